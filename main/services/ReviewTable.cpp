/*
 * Shows the review at once, even without the optimal-play table, which then follows through
 * ready().
 */
#include "main/services/ReviewTable.h"

#include "main/Forms.h"
#include "main/services/StrategyTable.h"
#include "review/Unit5.h"

namespace zova {

void OpenBilan(const Game &game)
{
    const GameRecord *record = game.reviewableRecord();
    TForm5 *bilan = BilanForm();
    if (!record || !bilan)
        return;
    StrategyTable *table = StrategyTable::instance();
    if (!table->table()) {
        // Single-shot: the connection ends after one delivery, which is null if loading failed.
        QObject::connect(table, &StrategyTable::ready, bilan, &TForm5::setStrategy, Qt::SingleShotConnection);
        table->request();
    }
    bilan->ShowReview(*record, table->table());
}

} // namespace zova
