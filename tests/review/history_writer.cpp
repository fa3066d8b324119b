// Writes one scripted game into a history file and, asked to, ends itself
// with SIGKILL in the middle of the game's rows.
//   history_writer PATH [ROWS_BEFORE_KILL]

#include "review/history/History.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

using namespace zova;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const int killAfter = argc > 2 ? std::atoi(argv[2]) : -1;
    History history(QString::fromLocal8Bit(argv[1]));
    QString message;
    if (!history.open(&message)) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return 3;
    }
    GameRecord record;
    record.finished = true;
    record.score = 123;
    GameReview review;
    for (int turn = 1; turn <= 13; ++turn)
        for (int step = 1; step <= 3; ++step) {
            Decision d;
            d.turn = turn;
            d.step = DecisionStep(step);
            d.dice = {1, 2, 3, 4, 5};
            d.contract = turn;
            d.valued = true;
            d.bestValue = 200;
            d.chosenValue = 199;
            review.decisions.push_back(d);
        }
    review.totalCost = 39;
    int rows = 0;
    history.setRowHook([&] {
        if (++rows == killAfter)
            std::raise(SIGKILL);
    });
    return history.addGame(record, review, QDateTime::currentDateTimeUtc(), &message) ? 0 : 4;
}
