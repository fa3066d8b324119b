/*
 * Loads the strategy on a worker thread and hands it to the review window. OpenBilan shows the
 * game at once, with a null table if none is loaded yet; ready() delivers it later. One object, a
 * child of the application, keeps the result.
 */
#include "main/ReviewTable.h"

#include "main/Forms.h"
#include "main/StrategyCache.h"
#include "review/Unit5.h"

#include <QCoreApplication>
#include <QThread>

namespace zova {

ReviewTable *ReviewTable::instance()
{
    static QPointer<ReviewTable> one;
    if (!one)
        one = new ReviewTable(QCoreApplication::instance());
    return one;
}

ReviewTable::~ReviewTable()
{
    // The table is being read or built: let it finish rather than end under it.
    if (m_loader)
        m_loader->wait();
    delete m_loader;
}

void ReviewTable::request()
{
    if (m_table || m_loader)
        return;
    // Held by both lambdas: the worker fills it, and m_table is set only in the finished handler,
    // on this object's thread.
    auto result = std::make_shared<std::shared_ptr<Strategy>>();
    const QString path = StrategyCachePath();
    m_loader = QThread::create([result, path] { *result = std::make_shared<Strategy>(LoadOrBuildStrategy(path)); });
    connect(m_loader, &QThread::finished, this, [this, result] {
        m_loader->deleteLater();
        m_loader = nullptr;
        // If the load fails, ready() still fires, with null, and a later request() starts a new
        // thread.
        if (*result && (*result)->isReady())
            m_table = *result;
        emit ready(m_table);
    });
    m_loader->start(QThread::LowPriority);
}

void OpenBilan(const Game &game)
{
    const GameRecord *record = game.reviewableRecord();
    TForm5 *bilan = BilanForm();
    if (!record || !bilan)
        return;
    ReviewTable *table = ReviewTable::instance();
    if (!table->table()) {
        QObject::connect(table, &ReviewTable::ready, bilan, &TForm5::setStrategy, Qt::SingleShotConnection);
        table->request();
    }
    bilan->ShowReview(*record, table->table());
}

} // namespace zova
