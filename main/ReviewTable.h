#pragma once
// The optimal-play table as the reviews use it: read from the cache (or
// built) on a thread of its own the first time a review is asked for, never
// at start-up, then kept for the rest of the run.

#include "engine/Game.h"
#include "engine/Strategy.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QThread;

namespace zova {

class ReviewTable : public QObject {
    Q_OBJECT
public:
    static ReviewTable *instance();
    ~ReviewTable() override;

    // Null until the table is there.
    std::shared_ptr<const Strategy> table() const { return m_table; }
    // Starts reading it, once; ready() follows.
    void request();

signals:
    void ready(std::shared_ptr<const Strategy> table);

private:
    using QObject::QObject;
    std::shared_ptr<const Strategy> m_table;
    QPointer<QThread> m_loader;
};

// "Bilan de la partie" on the game the board plays, or the last one.
void OpenBilan(const Game &game);

} // namespace zova
