// Fills a history file with made-up games, for zova_history_bench.
//   zova_history_fill PATH GAMES

#include "review/history/History.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <cstdio>
#include <random>

#include "MakeGame.h"

using namespace zova;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const int games = std::atoi(argv[2]);
    History history(QString::fromLocal8Bit(argv[1]));
    QString message;
    if (!history.open(&message)) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return 1;
    }
    // Filling only: no waiting for the disk after each game.
    QSqlQuery(QSqlDatabase::database(history.connectionName())).exec(QStringLiteral("PRAGMA synchronous = OFF"));
    std::mt19937 rng(1);
    GameRecord record;
    GameReview review;
    for (int g = 0; g < games; ++g) {
        MakeGame(rng, record, review);
        if (!history.addGame(record, review, QDateTime::currentDateTimeUtc(), &message)) {
            std::fprintf(stderr, "%s\n", qPrintable(message));
            return 1;
        }
    }
    return 0;
}
