#include "platform/a11y/Announcer.h"

#include "platform/a11y/Accessible.h"

#include <QAccessible>
#include <QTimer>

namespace zova {

Announcer::Announcer(QWidget *window) : QWidget(window)
{
    setObjectName(QStringLiteral("Announcer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
    InstallAccessibility();
    SetAccessibleRole(this, QAccessible::Notification);
    // Never drawn: it only exists for the assistive tools.
    hide();
}

void Announcer::Announce(const QString &line)
{
    if (line.isEmpty())
        return;
    if (m_pending.isEmpty())
        QTimer::singleShot(0, this, &Announcer::say);
    m_pending << line;
}

void Announcer::say()
{
    if (m_pending.isEmpty())
        return;
    m_last = m_pending.join(QStringLiteral(". "));
    m_pending.clear();
    SetAccessibleName(this, m_last);
    // "Shown": a notification comes up; screen readers read it then. The
    // widget itself stays hidden, so nothing on screen changes.
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    emit announced(m_last);
}

} // namespace zova
