// A program killed outright while it saves leaves a store that reads back
// whole: no read error, the ten score values all from one table (the one
// there before or a newer one, never older), and a setting of "0" or "1".

#include "TestMain.h"

#include "platform/store/UserStore.h"
#include "scores/ScoreTable.h"

#include <QProcess>
#include <QThread>
#include <QRegularExpression>

#include <random>

using namespace zova;

namespace {

// The table number k of what the store holds, or a description of why it
// is not one whole table written by reliability_saver.
struct Reading {
    qint64 k = -1;
    QString problem;
    QString setting;
};

Reading ReadStore()
{
    Reading r;
    QSettings store(UserStorePath(), QSettings::IniFormat);
    if (store.status() != QSettings::NoError) {
        r.problem = QStringLiteral("store status %1").arg(int(store.status()));
        return r;
    }
    r.setting = store.value(QStringLiteral("%1/Default").arg(QLatin1String(ConfigKey))).toString();
    static const QRegularExpression nameForm(QStringLiteral("^k(\\d+)r(\\d)$"));
    for (int row = 0; row < ScoreRows; ++row) {
        const QString score = store.value(QStringLiteral("%1/Score%2").arg(QLatin1String(ScoresKey)).arg(row + 1)).toString();
        const QString name = store.value(QStringLiteral("%1/Nom%2").arg(QLatin1String(ScoresKey)).arg(row + 1)).toString();
        const auto m = nameForm.match(name);
        bool ok = false;
        const qint64 value = score.toLongLong(&ok);
        if (!m.hasMatch() || !ok || m.captured(2).toInt() != row) {
            r.problem = QStringLiteral("row %1 holds '%2' / '%3'").arg(row + 1).arg(score, name.left(40));
            return r;
        }
        const qint64 k = m.captured(1).toLongLong();
        if (value != 1000 * k + row || (r.k >= 0 && k != r.k)) {
            r.problem = QStringLiteral("rows from different tables: row %1 holds %2 / %3, row 1 was table %4")
                            .arg(row + 1).arg(score, name).arg(r.k);
            return r;
        }
        r.k = k;
    }
    return r;
}

} // namespace

class KilledSaveTest : public QObject {
    Q_OBJECT
private slots:
    void storeIsOldOrNewAfterEveryKill()
    {
        // Table 0 and its setting to start from.
        {
            auto store = OpenUserStore();
            store->setValue(QStringLiteral("%1/Default").arg(QLatin1String(ConfigKey)), QStringLiteral("0"));
            for (int row = 0; row < ScoreRows; ++row) {
                store->setValue(QStringLiteral("%1/Score%2").arg(QLatin1String(ScoresKey)).arg(row + 1), QString::number(row));
                store->setValue(QStringLiteral("%1/Nom%2").arg(QLatin1String(ScoresKey)).arg(row + 1), QStringLiteral("k0r%1").arg(row));
            }
            QVERIFY(CommitUserStore(*store));
        }
        Reading before = ReadStore();
        QVERIFY2(before.problem.isEmpty(), qPrintable(before.problem));

        std::mt19937 gen(20240607);
        int changed = 0;
        for (int run = 0; run < 100; ++run) {
            QProcess saver;
            saver.setProgram(QStringLiteral(SAVER_PATH));
            saver.setArguments({QString::number(before.k + 1)});
            saver.setProcessChannelMode(QProcess::SeparateChannels);
            saver.start();
            QVERIFY2(saver.waitForStarted(10000), qPrintable(saver.errorString()));
            QVERIFY2(saver.waitForReadyRead(10000), "the saver did not start its loop");
            // A few ms to tens of ms into the loop: mostly in the middle of a save.
            QThread::usleep(1000 + gen() % 40000);
            QVERIFY2(saver.state() == QProcess::Running,
                     qPrintable(QStringLiteral("run %1: the saver ended by itself: %2")
                                    .arg(run).arg(QString::fromLocal8Bit(saver.readAllStandardError()))));
            saver.kill(); // SIGKILL
            QVERIFY(saver.waitForFinished(10000));

            const Reading after = ReadStore();
            QVERIFY2(after.problem.isEmpty(), qPrintable(QStringLiteral("run %1: %2").arg(run).arg(after.problem)));
            QVERIFY2(after.k >= before.k,
                     qPrintable(QStringLiteral("run %1: table %2 came back after table %3").arg(run).arg(after.k).arg(before.k)));
            QVERIFY2(after.setting == QLatin1String("0") || after.setting == QLatin1String("1"),
                     qPrintable(QStringLiteral("run %1: setting '%2'").arg(run).arg(after.setting)));
            changed += after.k != before.k ? 1 : 0;
            before = after;
        }
        // A later start finds the store usable: loading keeps the last table.
        ScoreTable table;
        QString reason;
        QVERIFY2(LoadScoreTable(table, &reason), qPrintable(reason));
        QCOMPARE(table.rows[0].name, QStringLiteral("k%1r0").arg(before.k));
        qInfo("%d of 100 kills found a newer table than the run before", changed);
    }
};

ZOVA_TEST_MAIN(KilledSaveTest)
#include "tst_killed_save.moc"
