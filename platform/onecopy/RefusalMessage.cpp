/*
 * Keeps a message's channel open for one object's lifetime; the static call asks over a temporary
 * channel of the same name.
 */
#include "platform/onecopy/RefusalMessage.h"

#include "platform/onecopy/ForwardChannel.h"

namespace zova {

RefusalMessage::RefusalMessage(const QString &name, QWidget *message)
    : m_message(message), m_channel(MakeForwardChannel(name, ChannelHolder::RefusalMessage))
{
    // Without a channel the message simply is not brought forward.
    m_channel->open([this] {
        // Runs later from the event loop, when the widget may be deleted and the QPointer null.
        if (m_message) {
            m_message->raise();
            m_message->activateWindow();
        }
    });
}

RefusalMessage::~RefusalMessage()
{
    m_channel->close();
}

bool RefusalMessage::BringOtherForward(const QString &name)
{
    // With false, no open message means an immediate no, not retries until AnswerMs.
    return MakeForwardChannel(name, ChannelHolder::RefusalMessage)->ask(AnswerMs, false);
}

} // namespace zova
