// Loading the score table from any store file: the load ends with a table
// of five rows whatever the file holds, and the program's own save of it
// reads back as written.
#include "platform/store/UserStore.h"
#include "scores/ScoreTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {
QTemporaryDir *Home = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    Home = new QTemporaryDir;
    qputenv("XDG_CONFIG_HOME", Home->path().toLocal8Bit());
    QDir().mkpath(Home->path() + QStringLiteral("/GASPERINDO"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    {
        QFile store(zova::UserStorePath());
        if (!store.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        store.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    zova::ScoreTable table;
    zova::LoadScoreTable(table);
    zova::ScoreTable written = table;
    zova::InsertScore(written, 123);
    QString reason;
    if (zova::SaveScoreTable(written, &reason)) {
        zova::ScoreTable back;
        if (!zova::LoadScoreTable(back))
            std::abort();
        for (int i = 0; i < zova::ScoreRows; ++i)
            if (back.rows[i].score != written.rows[i].score || back.rows[i].name != written.rows[i].name)
                std::abort();
    }
    return 0;
}
