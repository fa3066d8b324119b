// Saves the play-aid setting and the score table over and over, each save a
// new numbered table, until it is killed. Says "GO" once it has started and
// ends on its own after 30 s at most.
//   reliability_saver FIRST   tables FIRST, FIRST+1, ...
// Table k: row r holds the score 1000 * k + r and the name "k<k>r<r>"; the
// setting written just before it is "0" for even k and "1" for odd k.

#include "main/services/Config.h"
#include "scores/ScoreTable.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    qint64 k = std::atoll(argv[1]);
    std::puts("GO");
    std::fflush(stdout);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000) {
        zova::StoreAidSetting(k % 2 == 0);
        zova::ScoreTable table;
        for (int r = 0; r < zova::ScoreRows; ++r) {
            table.rows[r].score = QString::number(1000 * k + r);
            table.rows[r].name = QStringLiteral("k%1r%2").arg(k).arg(r);
        }
        QString reason;
        if (!zova::SaveScoreTable(table, &reason)) {
            std::fprintf(stderr, "save %lld failed: %s\n", k, qPrintable(reason));
            return 3;
        }
        ++k;
    }
    return 0;
}
