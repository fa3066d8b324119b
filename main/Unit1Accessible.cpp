// What the board tells assistive tools: every die, hold box, contract row and
// display by name, in French, kept up to date as the game moves.

#include "main/Unit1.h"
#include "ui_Unit1.h"

#include "engine/Contracts.h"
#include "main/Advice.h"
#include "platform/a11y/Accessible.h"
#include "platform/a11y/Announcer.h"
#include "platform/widgets/VrLed.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>

#include <array>
#include <utility>

using namespace zova;

namespace {

QString Points(int n)
{
    return QStringLiteral("%1 point%2").arg(n).arg(n > 1 ? QStringLiteral("s") : QString());
}

// "Full (3 valeurs identiques+2 valeurs identiques)" is "Full" when spoken
// with its points.
QString ShortCaption(const QString &caption)
{
    const int paren = caption.indexOf(QStringLiteral(" ("));
    return paren < 0 ? caption : caption.left(paren);
}

// The displays: each caption with the value it names.
std::array<std::pair<QLabel *, QLabel *>, 6> CaptionedValues(const Ui::TForm1 *ui)
{
    return {{{ui->Label23, ui->Label24}, {ui->Label25, ui->Label26}, {ui->Label27, ui->Label28},
             {ui->Label33, ui->Label34}, {ui->Label31, ui->Label32}, {ui->Label35, ui->Label36}}};
}

} // namespace

void TForm1::SetUpAccessibility()
{
    InstallAccessibility();
    // A plain widget window is not announced as one by itself: the board is
    // the program's frame, with the menu bar and the board inside.
    SetAccessibleRole(this, QAccessible::Window);
    SetAccessibleRole(ui->GroupBox1, QAccessible::Grouping);
    SetAccessibleRole(ui->GroupBox2, QAccessible::Grouping);
    ui->GroupBox1->setAccessibleName(ui->GroupBox1->title());
    ui->GroupBox2->setAccessibleName(ui->GroupBox2->title());
    ui->GroupBox3->setAccessibleName(ui->GroupBox3->title());
    const std::array<QWidget *, 5> headings = {ui->Label1, ui->Label2, ui->Label3, ui->Label4,
                                               ui->Label5};
    for (int i = 0; i < 5; ++i) {
        SetAccessibleRole(m_controls.images[i], QAccessible::Graphic);
        // The heading and the value under the picture are said by the die.
        FoldAccessible(headings[i]);
        FoldAccessible(m_controls.values[i]);
    }
    // The lamps say what the rows say; the bracket is decoration.
    for (int id = 1; id <= ContractCount; ++id) {
        FoldAccessible(m_controls.lamps[id]);
        MakeAccessibleButton(m_controls.rows[id]);
    }
    FoldAccessible(ui->Image6);
    // Each caption is tied to its value, which carries both.
    for (const auto &[caption, value] : CaptionedValues(ui))
        caption->setBuddy(value);
    ui->Panel3->setAccessibleName(ui->Label35->text());
    m_announcer = new Announcer(ui->centralwidget);
    m_announced = m_game.state();
}

void TForm1::WatchAdviceForAssistiveTools()
{
    // The advice also changes outside the game's moves: when its table
    // arrives, and when "Conseils" is switched.
    connect(m_advice, &AdviceBoard::ready, this, &TForm1::AnnounceAdvice);
    connect(ui->Conseils1, &QAction::triggered, this, &TForm1::AnnounceAdvice);
}

void TForm1::DescribeForAssistiveTools()
{
    const GameState &s = m_game.state();
    for (int i = 0; i < 5; ++i) {
        // The value as the board shows it: "Nouveau" clears the pictures and
        // their values while the engine still holds the last game's dice.
        const QString shown = QString::fromStdString(m_game.displays().valueLabels[i]);
        const QString what = shown.isEmpty() ? QStringLiteral("pas encore lancé") : shown;
        zova::SetAccessibleName(m_controls.images[i], QStringLiteral("Dé n°%1 : %2").arg(i + 1).arg(what));
        // The pictures take no focus: the hold box, which does, says the value.
        QString hold = QStringLiteral("Garder le dé n°%1").arg(i + 1);
        if (!shown.isEmpty())
            hold += QStringLiteral(" : ") + shown;
        zova::SetAccessibleName(m_controls.holds[i], hold);
    }
    const bool choosing = s.phase == TurnPhase::Choosing;
    for (int id = 1; id <= ContractCount; ++id) {
        QLabel *row = m_controls.rows[id];
        const bool open = s.isOpen(id);
        zova::SetAccessibleName(row, choosing && open
                                         ? ShortCaption(row->text()) + QStringLiteral(" : ") + Points(ContractPoints(s.dice, id))
                                         : row->text());
        QString state = open ? QStringLiteral("libre") : QStringLiteral("rempli");
        if (open && m_lime[id])
            state += QStringLiteral(", meilleur choix");
        zova::SetAccessibleDescription(row, state);
    }
    // "SCORE : 42": the caption without its colon, then the value.
    for (const auto &[caption, value] : CaptionedValues(ui)) {
        QString name = caption->text();
        if (name.endsWith(QLatin1Char(':')))
            name.chop(1);
        zova::SetAccessibleName(value, name.trimmed() + QStringLiteral(" : ") + value->text());
    }
}

void TForm1::AnnounceChanges()
{
    const GameState &s = m_game.state();
    const GameState was = std::exchange(m_announced, s);
    // A throw: the five dice, which no focused control shows.
    if (s.throwCount > 0 && s.throwCount != was.throwCount) {
        QStringList dice;
        for (int v : s.dice)
            dice << QString::number(v);
        m_announcer->Announce(
            QStringLiteral("Lancer %1 sur 3 : %2").arg(s.throwCount).arg(dice.join(QStringLiteral(", "))));
    }
    // A fill: the row's points and the new score (the bonus when it comes).
    for (int id = 1; id <= ContractCount; ++id) {
        if (!was.isOpen(id) || s.isOpen(id))
            continue;
        const int bonus = s.bonus - was.bonus;
        QString line = ShortCaption(m_controls.rows[id]->text()) + QStringLiteral(" : ") + Points(s.total - was.total - bonus);
        if (bonus > 0)
            line += QStringLiteral(", BONUS : ") + QString::number(bonus);
        m_announcer->Announce(line + QStringLiteral(", SCORE : ") + QString::number(s.total));
    }
    AnnounceAdvice();
}

void TForm1::AnnounceAdvice()
{
    const QString advice = m_advice ? m_advice->adviceText() : QString();
    if (advice == m_announcedAdvice)
        return;
    m_announcedAdvice = advice;
    m_announcer->Announce(advice);
}
