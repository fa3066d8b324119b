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
    // Reads or builds started in this run.
    int loads() const { return m_loads; }

signals:
    void ready(std::shared_ptr<const Strategy> table);

private:
    using QObject::QObject;
    std::shared_ptr<const Strategy> m_table;
    QPointer<QThread> m_loader;
    int m_loads = 0;
};

} // namespace zova
