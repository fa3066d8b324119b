#pragma once
// A history file changed by hand, as another program (`sqlite3`) would.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QtGlobal>

// Runs `statements` on the file on a connection of its own; false, with the
// failing statement warned, at the first that fails.
inline bool RunOn(const QString &path, const QStringList &statements)
{
    const QString name = QStringLiteral("by-hand");
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        for (const QString &statement : statements)
            if (ok && !q.exec(statement)) {
                qWarning("%s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
                ok = false;
            }
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}
