/*
 * Loads the optimal-play table on a worker thread: request() starts it, the finished handler
 * stores the result and emits ready(), and waitForTable() collects it without an event loop.
 */
#include "main/services/StrategyTable.h"

#include "main/services/StrategyCache.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace zova {

StrategyTable *StrategyTable::instance()
{
    static QPointer<StrategyTable> one;
    if (!one)
        one = new StrategyTable(QCoreApplication::instance());
    return one;
}

StrategyTable::~StrategyTable()
{
    // The table is being read or built: let it finish rather than end under it.
    if (m_loader)
        m_loader->wait();
    delete m_loader;
}

void StrategyTable::request()
{
    if (m_table || m_loader)
        return;
    ++m_loads;
    // Shared with the thread, which therefore never touches this object.
    auto result = m_result = std::make_shared<std::shared_ptr<Strategy>>();
    const QString path = StrategyCachePath();
    m_loader = QThread::create([result, path] { *result = std::make_shared<Strategy>(LoadOrBuildStrategy(path)); });
    connect(m_loader, &QThread::finished, this, [this, result] {
        m_loader->deleteLater();
        m_loader = nullptr;
        // A failed load leaves m_table null, still emits ready(), and lets request() try again.
        if (*result && (*result)->isReady())
            m_table = std::move(*result);
        emit ready(m_table);
    });
    m_loader->start(QThread::LowPriority);
}

std::shared_ptr<const Strategy> StrategyTable::waitForTable(int ms)
{
    // The result is read only after wait() succeeds, once the thread has finished writing it.
    if (!m_table && m_loader && m_loader->wait(QDeadlineTimer(ms)) && *m_result && (*m_result)->isReady())
        m_table = *m_result;
    return m_table;
}

} // namespace zova
