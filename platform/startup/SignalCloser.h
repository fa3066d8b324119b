#pragma once
// The ways a session ends the program from outside. A logout or a terminal
// sends SIGTERM, SIGHUP or SIGINT; these are turned into a signal on the
// user-interface thread, so that they close the board like "Quitter" does. A
// lost display ends the process from inside the window system's code through
// exit(); a last step registered here still runs then.

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace zova {

class SignalCloser : public QObject {
    Q_OBJECT
public:
    // Takes over SIGTERM, SIGINT and SIGHUP until destroyed.
    explicit SignalCloser(QObject *parent = nullptr);
    ~SignalCloser() override;

signals:
    void closeRequested();

private:
    void readSignal();
    QSocketNotifier *m_notifier = nullptr;
};

// `step` runs once should the process end through exit() while it is set,
// that is without returning from start-up. Setting an empty step disarms it.
void RunAtAbruptExit(std::function<void()> step);

} // namespace zova
