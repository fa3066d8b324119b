#pragma once
// A refused copy's "already open" message, while it is on screen, answers the
// requests to come forward of copies refused after it: the board behind it
// would otherwise come up over the message and take the keys meant for it
// (Return would throw the dice).

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

namespace zova {

class ForwardChannel;

class RefusalMessage {
public:
    // Answers for `message` from now on; `name` is the single-instance name.
    RefusalMessage(const QString &name, QWidget *message);
    ~RefusalMessage(); // answers no more

    RefusalMessage(const RefusalMessage &) = delete;
    RefusalMessage &operator=(const RefusalMessage &) = delete;

    // For a refused copy whose own message has closed: brings forward the
    // message of another refused copy still on screen; false when none is.
    static bool BringOtherForward(const QString &name);

    // How long a refused copy waits for an open message to answer.
    static constexpr int AnswerMs = 1000;

private:
    QPointer<QWidget> m_message;
    std::unique_ptr<ForwardChannel> m_channel;
};

} // namespace zova
