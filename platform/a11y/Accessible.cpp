#include "platform/a11y/Accessible.h"

#include "platform/a11y/AccessibilityBus.h"

#include "platform/widgets/ScrollingCredits.h"
#include "platform/widgets/VrAnalogClock.h"
#include "platform/widgets/VrClock.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QFocusFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QTime>
#include <QWidget>

#include <vector>

namespace zova {

namespace {

const char FoldedProperty[] = "zovaAccessibleFolded";
const char RoleProperty[] = "zovaAccessibleRole";
const char ButtonProperty[] = "zovaAccessibleButton";

bool IsFolded(const QWidget *w) { return w->property(FoldedProperty).toBool(); }

// A widget whose children, less the folded ones, are its elements.
class FoldingWidget : public QAccessibleWidget {
public:
    FoldingWidget(QWidget *w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

    int childCount() const override { return int(children().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> list = children();
        return index >= 0 && index < list.size() ? QAccessible::queryAccessibleInterface(list.at(index)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(children().indexOf(qobject_cast<QWidget *>(child->object()))) : -1;
    }

private:
    // As Qt's own widgets list them, without windows, menus and focus frames.
    QList<QWidget *> children() const
    {
        QList<QWidget *> list;
        for (QObject *o : widget()->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            if (w && !w->isWindow() && !qobject_cast<QFocusFrame *>(w) && !qobject_cast<QMenu *>(w)
                && !IsFolded(w))
                list << w;
        }
        return list;
    }
};

// A contract row: a label chosen like a button.
class RowButton : public FoldingWidget {
public:
    explicit RowButton(QWidget *w) : FoldingWidget(w, QAccessible::Button) {}

    QStringList actionNames() const override
    {
        return widget()->isEnabled() ? QStringList{pressAction()} : QStringList{};
    }
    QStringList keyBindingsForAction(const QString &) const override { return {QStringLiteral("Space")}; }
    void doAction(const QString &action) override
    {
        if (action != pressAction() || !widget()->isEnabled())
            return;
        // The same road as the keyboard; posted, since the tool's call must
        // return before the board changes under it.
        QCoreApplication::postEvent(widget(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
        QCoreApplication::postEvent(widget(), new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
    }
};

// The clocks: their time as text, read when asked (no event every second).
// A label rather than a clock: the bus knows no clock role.
class ClockText : public QAccessibleWidget {
public:
    ClockText(QWidget *w, QString what) : QAccessibleWidget(w, QAccessible::StaticText), m_what(std::move(what)) {}
    QString text(QAccessible::Text t) const override
    {
        const QString time = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
        if (t == QAccessible::Name)
            return m_what + QStringLiteral(" : ") + time;
        if (t == QAccessible::Value)
            return time;
        return QAccessibleWidget::text(t);
    }

private:
    QString m_what;
};

// One line of the credits: text, or a link when it is an address.
class CreditElement : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    CreditElement(TScrollingCredits *view, int line) : m_view(view), m_line(line) {}

    bool isValid() const override { return m_view; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_view); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (!m_view || (t != QAccessible::Name && t != QAccessible::Value))
            return {};
        return m_view->lines().value(m_line).text;
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return m_view ? QRect(m_view->mapToGlobal(QPoint(0, 0)), m_view->size()) : QRect(); }
    QAccessible::Role role() const override { return isLink() ? QAccessible::Link : QAccessible::StaticText; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        if (isLink())
            s.linked = true;
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface && isLink() ? static_cast<QAccessibleActionInterface *>(this)
                                                             : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
    void doAction(const QString &action) override
    {
        // The view opens its web site on any click.
        if (m_view && action == pressAction())
            QMetaObject::invokeMethod(m_view, &TScrollingCredits::clicked, Qt::QueuedConnection);
    }

private:
    // The addresses: underlined and coloured, unlike the underlined title.
    bool isLink() const
    {
        if (!m_view)
            return false;
        const CreditLine line = m_view->lines().value(m_line);
        return line.underline && line.color.isValid();
    }
    QPointer<TScrollingCredits> m_view;
    int m_line;
};

// The credits view: its non-empty lines, in order.
class CreditsView : public QAccessibleWidget {
public:
    explicit CreditsView(TScrollingCredits *view) : QAccessibleWidget(view, QAccessible::Pane) {}
    ~CreditsView() override { clear(); }

    QString text(QAccessible::Text t) const override
    {
        const QString own = QAccessibleWidget::text(t);
        return t == QAccessible::Name && own.isEmpty() ? QStringLiteral("Crédits") : own;
    }

    int childCount() const override { return int(elements().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const auto &list = elements();
        return index >= 0 && index < int(list.size()) ? list[index] : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto &list = elements();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == child)
                return int(i);
        return -1;
    }

private:
    const std::vector<QAccessibleInterface *> &elements() const
    {
        auto *view = static_cast<TScrollingCredits *>(widget());
        const QList<CreditLine> lines = view->lines();
        if (m_builtFor != view->Credits()) {
            const_cast<CreditsView *>(this)->clear();
            for (int i = 0; i < lines.size(); ++i)
                if (!lines.at(i).text.isEmpty()) {
                    auto *e = new CreditElement(view, i);
                    QAccessible::registerAccessibleInterface(e);
                    m_elements.push_back(e);
                }
            m_builtFor = view->Credits();
        }
        return m_elements;
    }
    void clear()
    {
        for (QAccessibleInterface *e : m_elements)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(e));
        m_elements.clear();
        m_builtFor.clear();
    }
    mutable std::vector<QAccessibleInterface *> m_elements;
    mutable QStringList m_builtFor;
};

QAccessibleInterface *Factory(const QString &, QObject *object)
{
    auto *w = qobject_cast<QWidget *>(object);
    if (!w)
        return nullptr;
    if (w->property(ButtonProperty).toBool())
        return new RowButton(w);
    const QVariant role = w->property(RoleProperty);
    if (role.isValid())
        return new FoldingWidget(w, QAccessible::Role(role.toInt()));
    if (qobject_cast<TVrClock *>(w))
        return new ClockText(w, QStringLiteral("Horloge numérique"));
    if (qobject_cast<TVrAnalogClock *>(w))
        return new ClockText(w, QStringLiteral("Horloge à aiguilles"));
    if (auto *credits = qobject_cast<TScrollingCredits *>(w))
        return new CreditsView(credits);
    return nullptr;
}

// An interface made before the widget was marked (a screen reader asks as
// soon as a widget exists) is dropped, so that the next question gets ours.
void Remake(QWidget *widget)
{
    if (QAccessibleInterface *old = QAccessible::queryAccessibleInterface(widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
}

} // namespace

// Factories are asked last installed first, and Qt installs its own for the
// standard widgets while the application object is built: ours comes after,
// so that it answers for the marked plain labels and group boxes.
void InstallAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(Factory);
    // A screen reader started after the program still finds it.
    FollowAccessibilitySwitch();
}

void FoldAccessible(QWidget *widget) { widget->setProperty(FoldedProperty, true); }

void SetAccessibleRole(QWidget *widget, QAccessible::Role role)
{
    widget->setProperty(RoleProperty, int(role));
    Remake(widget);
}

void MakeAccessibleButton(QWidget *label)
{
    label->setProperty(ButtonProperty, true);
    Remake(label);
}

void RenewAccessible(QWidget *widget) { Remake(widget); }

void SetAccessibleName(QWidget *widget, const QString &name)
{
    if (widget->accessibleName() != name)
        widget->setAccessibleName(name);
}

void SetAccessibleDescription(QWidget *widget, const QString &description)
{
    if (widget->accessibleDescription() != description)
        widget->setAccessibleDescription(description);
}

} // namespace zova
