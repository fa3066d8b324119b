#pragma once
// The optimal-play table of the run, one for "Conseils", the reviews and the
// history: read from the cache (or built) on a thread of its own the first
// time one of them asks, never at start-up, then kept and shared until the
// end. Its thread is waited for when the program ends.

#include "engine/Strategy.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QThread;

namespace zova {

class StrategyTable : public QObject {
    Q_OBJECT
public:
    static StrategyTable *instance();
    ~StrategyTable() override;

    // Null until the table is there.
    std::shared_ptr<const Strategy> table() const { return m_table; }
    // Starts reading it, unless it is there or on its way; ready() follows.
    void request();
    // The table, waited for at most `ms` while it is on its way (the end of
    // the program, with no event loop to say it is ready); null past that.
    std::shared_ptr<const Strategy> waitForTable(int ms);
    // Reads or builds started in this run.
    int loads() const { return m_loads; }

signals:
    void ready(std::shared_ptr<const Strategy> table);

private:
    using QObject::QObject;
    std::shared_ptr<const Strategy> m_table;
    QPointer<QThread> m_loader;
    std::shared_ptr<std::shared_ptr<Strategy>> m_result; // where the loader puts it
    int m_loads = 0;
};

} // namespace zova
