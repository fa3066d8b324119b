#include "scores/ScoreRows.h"

#include "platform/a11y/Accessible.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace {

// One row: an item of the list, the frame its only drawing.
class Row : public QWidget {
public:
    explicit Row(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Reached through the list, never by Tab on its own (the mouse goes
        // through it, so no click gives it the focus either).
        setFocusPolicy(Qt::ClickFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!hasFocus())
            return;
        QPainter p(this);
        p.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    void focusInEvent(QFocusEvent *) override { update(); }
    void focusOutEvent(QFocusEvent *) override { update(); }
};

} // namespace

TScoreRows::TScoreRows(QWidget *parent, int top, int rowHeight, int width) : QWidget(parent)
{
    setObjectName(QStringLiteral("ScoreRows"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, top, width, rowHeight * Count);
    zova::InstallAccessibility();
    zova::SetAccessibleRole(this, QAccessible::List);
    setAccessibleName(QStringLiteral("Meilleurs scores"));
    for (int i = 0; i < Count; ++i) {
        m_rows[i] = new Row(this);
        m_rows[i]->setObjectName(QStringLiteral("ScoreRow%1").arg(i + 1));
        m_rows[i]->setGeometry(0, i * rowHeight, width, rowHeight);
        zova::SetAccessibleRole(m_rows[i], QAccessible::ListItem);
        m_rows[i]->installEventFilter(this);
    }
    // Tab comes to the list once, and hands the keyboard to the row last read.
    setFocusPolicy(Qt::TabFocus);
}

void TScoreRows::focusInEvent(QFocusEvent *)
{
    goTo(m_current);
}

void TScoreRows::setRowText(int row, const QString &text) { zova::SetAccessibleName(m_rows[row], text); }

QString TScoreRows::rowText(int row) const { return m_rows[row]->accessibleName(); }

void TScoreRows::goTo(int row)
{
    m_current = std::clamp(row, 0, Count - 1);
    m_rows[m_current]->setFocus(Qt::OtherFocusReason);
}

void TScoreRows::leave(bool forward)
{
    // The rows are one stop: Tab goes on from the list as a whole.
    QWidget *w = this;
    do
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
    while (w != this && (isAncestorOf(w) || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)));
    if (w != this)
        w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool TScoreRows::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Up: goTo(m_current - 1); return true;
        case Qt::Key_Down: goTo(m_current + 1); return true;
        case Qt::Key_Home: goTo(0); return true;
        case Qt::Key_End: goTo(Count - 1); return true;
        case Qt::Key_Tab: leave(true); return true;
        case Qt::Key_Backtab: leave(false); return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
