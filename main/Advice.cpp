/*
 * Turns a menu switch into marks painted over the board. Switching on, from the stored setting or
 * the menu, leads to startBuilding, which takes the shared strategy table at once or waits for its
 * ready signal; tableArrived keeps the table and showState shows the layer. refresh then turns the
 * current game state into m_advice, the one result that the painting, the tooltip and the
 * accessible texts read, so it has to run after each change of the game.
 */
#include "main/Advice.h"

#include "main/services/Config.h"
#include "main/services/StrategyTable.h"
#include "platform/a11y/Accessible.h"
#include "platform/text/Figures.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QHelpEvent>
#include <QTimer>
#include <QToolTip>

namespace zova {

bool StoredAdviceOn(const StoredConfig &stored) { return stored.isOne(Settings::Advice); }

bool StoreAdviceSetting(bool on) { return StoreConfigValue(Settings::Advice, on); }

AdviceBoard::AdviceBoard(QWidget *board, QAction *item, const Game &game,
                         const BoardControls &controls)
    : QWidget(board), m_item(item), m_game(game), m_board(controls)
{
    setObjectName(QStringLiteral("Conseils"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    SetAccessibleRole(this, QAccessible::StaticText);
    // Kept before any suffix is added, so that the plain caption can be put back when the table
    // arrives.
    m_itemText = m_item->text();
    m_item->setCheckable(true);
    connect(m_item, &QAction::triggered, this, &AdviceBoard::Conseils1Click);

    setGeometry(board->rect());
    board->installEventFilter(this);
    hide();
}

void AdviceBoard::LoadSetting(const StoredConfig &stored)
{
    if (!StoredAdviceOn(stored) || m_on)
        return;
    m_on = true;
    // setChecked does not emit triggered, so Conseils1Click is not run and the setting just read
    // is not written back.
    m_item->setChecked(true);
    m_item->setText(m_itemText + QStringLiteral(" (préparation…)"));
    // At start-up the table is read once the board has been drawn, so that
    // reading it never competes with the board's first showing.
    if (parentWidget()->isVisible())
        startBuilding();
    else
        m_buildAfterFirstPaint = true;
    showState();
}

// The switch takes effect even when the store cannot be written. Switching off does not cancel a
// table already asked for: it is kept on arrival while the layer stays hidden.
void AdviceBoard::Conseils1Click(bool on)
{
    m_on = on;
    StoreAdviceSetting(on);
    if (on)
        startBuilding();
    showState();
}

void AdviceBoard::startBuilding()
{
    if (m_table)
        return;
    StrategyTable *shared = StrategyTable::instance();
    if (shared->table()) { // read already, for a review
        tableArrived(shared->table());
        return;
    }
    m_item->setText(m_itemText + QStringLiteral(" (préparation…)"));
    // The unique connection keeps a single delivery when the player switches off and on again
    // before the table is there.
    connect(shared, &StrategyTable::ready, this, &AdviceBoard::tableArrived, Qt::UniqueConnection);
    shared->request();
}

void AdviceBoard::tableArrived(std::shared_ptr<const Strategy> table)
{
    disconnect(StrategyTable::instance(), &StrategyTable::ready, this, &AdviceBoard::tableArrived);
    m_table = std::move(table);
    m_item->setText(m_itemText);
    showState();
    emit ready();
}

void AdviceBoard::showState()
{
    // Visibility is settled before refresh, because expectationText is empty while the layer is
    // hidden and the accessible name would be lost.
    setVisible(m_on && m_table);
    if (isVisible())
        raise();
    refresh();
}

void AdviceBoard::refresh()
{
    if (!m_on || !m_table) {
        m_advice = Advice();
        return;
    }
    m_advice = m_table->advise(m_game.state());
    // Screen readers get the marks in words.
    SetAccessibleName(this, expectationText());
    QStringList description{adviceText(), ExpectationMeaning()};
    // Without a mark to describe, the empty advice is dropped so that the description does not
    // begin with a stray separator.
    description.removeAll(QString());
    SetAccessibleDescription(this, description.join(QStringLiteral(". ")));
    update();
}

// Dice are named from 1, left to right: holds on indexes 0 and 2 give "garder les dés n°1, 3". No
// hold at all means throwing all five again. An option index of 0 is valid, whereas a contract
// must be above 0.
QString AdviceBoard::adviceText() const
{
    if (!m_advice.valid)
        return QString();
    const GameState &s = m_game.state();
    if (s.phase == TurnPhase::Throwing && m_advice.bestKeep >= 0) {
        const KeepOption &best = m_advice.keeps[m_advice.bestKeep];
        if (best.stop)
            return QStringLiteral("Conseil : ARRETER");
        QStringList dice;
        for (int i = 0; i < 5; ++i)
            if (best.hold[i])
                dice << QString::number(i + 1);
        if (dice.isEmpty())
            return QStringLiteral("Conseil : relancer les cinq dés");
        return (dice.size() == 1 ? QStringLiteral("Conseil : garder le dé n°") : QStringLiteral("Conseil : garder les dés n°"))
            + dice.join(QStringLiteral(", "));
    }
    if (s.phase == TurnPhase::Choosing && m_advice.bestContract > 0 && m_board.rows[m_advice.bestContract])
        return QStringLiteral("Conseil : ") + m_board.rows[m_advice.bestContract]->text();
    return QString();
}

QString AdviceBoard::expectationText() const
{
    if (!isVisible() || !m_advice.valid)
        return QString();
    return FrenchText(QStringLiteral("Espérance : ")) + Figure(m_advice.expected, 1);
}

QString AdviceBoard::ExpectationMeaning()
{
    return FrenchText(QStringLiteral("Espérance : le score final que vous ferez en moyenne si vous jouez au mieux "
                                     "d'ici la fin de la partie"));
}

QRect AdviceBoard::expectationRect() const
{
    if (!m_board.bonusCaption)
        return QRect();
    const QRect caption = frameOf({m_board.bonusCaption}, 0);
    const int height = m_board.rows[Un] ? QFontMetrics(m_board.rows[Un]->font()).height() : 16;
    // frameOf with margin 0 ends one pixel short, so a caption 20 high at y 100 gives a bottom of
    // 118 and the text starts at y 130.
    return QRect(caption.left(), caption.bottom() + 12, 190, height);
}

// Unites the widgets in board coordinates, skipping null ones; each must be a descendant of the
// board for mapTo. The right and bottom edges get one less because drawRect draws its far lines at
// left + width: for pixels 10 to 29 and margin 2, the lines fall at 8 and 31, both two away.
QRect AdviceBoard::frameOf(const QList<QWidget *> &widgets, int margin) const
{
    QRect r;
    for (QWidget *w : widgets)
        if (w)
            r |= QRect(w->mapTo(parentWidget(), QPoint(0, 0)), w->size());
    return r.adjusted(-margin, -margin, margin - 1, margin - 1);
}

void AdviceBoard::paintEvent(QPaintEvent *)
{
    if (!m_advice.valid)
        return;
    QPainter p(this);
    p.setPen(QPen(MarkColour(), 2));
    p.setBrush(Qt::NoBrush);

    const GameState &s = m_game.state();
    if (s.phase == TurnPhase::Throwing && m_advice.bestKeep >= 0) {
        const KeepOption &best = m_advice.keeps[m_advice.bestKeep];
        if (best.stop) {
            // Round the button's panel, clear of its bevel and of the focus
            // frame that lies one pixel outside it.
            const QWidget *panelWidget = m_board.stop->parentWidget();
            const QRect panel(panelWidget->mapTo(parentWidget(), QPoint(0, 0)), panelWidget->size());
            // Growing by 3 and cutting out the growth by 1 leaves a band two pixels thick, filled
            // exactly, with one free pixel beside the panel.
            const QRegion ring = QRegion(panel.adjusted(-3, -3, 3, 3)).subtracted(QRegion(panel.adjusted(-1, -1, 1, 1)));
            for (const QRect &r : ring)
                p.fillRect(r, MarkColour());
        } else {
            for (int i = 0; i < 5; ++i)
                if (best.hold[i])
                    p.drawRect(frameOf({m_board.images[i], m_board.values[i], m_board.holds[i]}, 2));
        }
    } else if (s.phase == TurnPhase::Choosing && m_advice.bestContract > 0) {
        p.drawRect(frameOf({m_board.rows[m_advice.bestContract]}, 2));
    }

    // Under the bonus, where the group has room.
    if (m_board.bonusCaption && m_board.rows[Un]) {
        p.setFont(m_board.rows[Un]->font());
        p.setPen(MarkColour());
        p.drawText(expectationRect(), Qt::AlignLeft | Qt::AlignVCenter, expectationText());
    }
}

bool AdviceBoard::eventFilter(QObject *watched, QEvent *event)
{
    // The layer lets the mouse through: the board below asks for the tip
    // over the figure it draws.
    if (watched == parentWidget() && event->type() == QEvent::ToolTip && isVisible()
        && !expectationText().isEmpty()) {
        auto *help = static_cast<QHelpEvent *>(event);
        // The layer covers the board's whole rectangle, so the event's position and the figure's
        // rectangle share coordinates. Elsewhere the event goes on to the board.
        if (expectationRect().contains(help->pos())) {
            QToolTip::showText(help->globalPos(), ExpectationMeaning(), parentWidget(), expectationRect());
            return true;
        }
    }
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    if (watched == parentWidget() && event->type() == QEvent::Paint && m_buildAfterFirstPaint) {
        m_buildAfterFirstPaint = false;
        // The filter sees the paint event before the board handles it, so the start is put off
        // until control is back in the event loop. The flag is cleared first to do this once, and
        // m_on is tested again since the player may have switched off in between.
        QTimer::singleShot(0, this, [this] {
            if (m_on)
                startBuilding();
        });
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zova
