/*
 * Builds a window that goes through a game turn by turn: the dice thrown and held, the contract
 * taken, the better play where there was one, and what the difference cost. ShowReview stores the
 * record and a strategy, and fill turns both into the table, the summary, the game's code and the
 * bar chart. The strategy may be absent or not ready; fill then shows the turns with placeholders,
 * and setStrategy fills everything again from the stored record. Esc is kept from QDialog's own
 * handling and hides the program in the tray instead.
 */
#include "review/Unit5.h"

#include "engine/Duplicate.h"
#include "platform/desktop/BossKey.h"
#include "review/ReviewLook.h"
#include "platform/desktop/Dialogs.h"
#include "platform/desktop/Modal.h"
#include "platform/widgets/PixelFonts.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace zova;

namespace {

using namespace zova::review;

// The header labels, the column widths and the spoken names in fill are listed in this same order.
// ColumnCount must stay last, as it sizes the table and those loops.
enum Column { TurnColumn, ThrowsColumn, HeldColumn, ContractColumn, BestColumn, CostColumn, ColumnCount };

QString Q(const std::string &s) { return QString::fromStdString(s); }

QString Faces(const std::vector<int> &faces)
{
    return faces.empty() ? QStringLiteral("aucun") : Q(JoinValues(faces));
}

QString Ordinal(int n) { return n == 1 ? QStringLiteral("1er") : QStringLiteral("%1e").arg(n); }


} // namespace

// --- the bars -------------------------------------------------------------

TCostChart::TCostChart(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Chart1"));
    setAccessibleName(QStringLiteral("Coût par tour"));
    setMinimumHeight(110);
}

// The costs are indexed by turn number, from 1, so element 0 is not read. The number of turns must
// not exceed ContractCount, the last index of the array.
void TCostChart::setCosts(const std::array<double, ContractCount + 1> &costs, int turns)
{
    m_costs = costs;
    m_turns = turns;
    QStringList words;
    for (int t = 1; t <= turns; ++t)
        words << QStringLiteral("tour %1 : %2").arg(t).arg(TForm5::Decimal(costs[t]));
    // The bars are only painted, so this sentence is what a screen reader has to go by.
    setAccessibleDescription(words.join(QStringLiteral(" ; ")));
    update();
}

void TCostChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Navy);
    p.setFont(font());
    const QFontMetrics fm(font());
    // One strip above the bars leaves room for the figure over the tallest one, and one below
    // holds the turn numbers. In a widget 110 pixels high with a 13 pixel font, each strip takes
    // 15 and the bars get 80.
    const int labels = fm.height() + 2;
    const QRect area = rect().adjusted(4, labels, -4, -labels);
    // Starting at 1 keeps the division below from dividing by zero when no turn cost anything, and
    // keeps a lone cost of 0.2 from filling the whole height.
    double top = 1;
    for (int t = 1; t <= ContractCount; ++t)
        top = std::max(top, m_costs[t]);
    const int slot = area.width() / ContractCount;
    for (int t = 1; t <= ContractCount; ++t) {
        const QRect column(area.left() + (t - 1) * slot, area.top(), slot, area.height());
        p.setPen(Grey);
        p.drawText(QRect(column.left(), area.bottom() + 2, slot, labels), Qt::AlignHCenter | Qt::AlignTop,
                   QString::number(t));
        // A turn past the last one played keeps its number on the axis but gets no bar.
        if (t > m_turns)
            continue;
        // Adding 0.5 rounds to the nearest pixel: with 80 pixels and a top of 10, a cost of 2.4
        // gives 19.7 and so a bar of 19 pixels.
        const int h = int(area.height() * m_costs[t] / top + 0.5);
        const QRect bar(column.left() + slot / 5, area.bottom() - h, slot - 2 * (slot / 5), h);
        // A cost such as 0.04 would be written "0,0", so it gets no figure and the quieter colour.
        p.fillRect(bar, m_costs[t] > 0.05 ? Yellow : ContractBlue);
        if (m_costs[t] > 0.05) {
            p.setPen(Yellow);
            p.drawText(QRect(column.left(), bar.top() - labels, slot, labels), Qt::AlignHCenter | Qt::AlignBottom,
                       TForm5::Decimal(m_costs[t]));
        }
    }
    p.setPen(ContractBlue);
    p.drawLine(area.left(), area.bottom() + 1, area.right(), area.bottom() + 1);
}

// --- the window -----------------------------------------------------------

TForm5::TForm5(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("ZOVA - Bilan de la partie"));
    MakeToolWindow(this, QSize(720, 520));
    Paint(this, Grey);
    setFont(NarrowFont(13));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(NarrowFont(15, true));
    Label1->setWordWrap(true);
    Paint(Label1, Yellow);

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    Label2->setTextInteractionFlags(Qt::TextSelectableByMouse); // the code can be copied
    Paint(Label2, Grey);

    StringGrid1 = new QTableWidget(ContractCount, ColumnCount, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setAccessibleName(QStringLiteral("Tours de la partie"));
    StringGrid1->setHorizontalHeaderLabels({QStringLiteral("Tour"), QStringLiteral("Lancers"),
                                            QStringLiteral("Dés gardés"), QStringLiteral("Contrat"),
                                            QStringLiteral("Meilleur jeu"), QStringLiteral("Coût")});
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setTabKeyNavigation(false); // Tab leaves the table for the button
    StringGrid1->setWordWrap(true);
    StringGrid1->setAlternatingRowColors(true);
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    StringGrid1->horizontalHeader()->setStretchLastSection(false);
    // These add up to 673 of the 704 pixels between the layout's margins, which leaves 31 for the
    // table's frame and a vertical scroll bar.
    const int widths[ColumnCount] = {40, 160, 105, 150, 168, 50};
    for (int c = 0; c < ColumnCount; ++c)
        StringGrid1->setColumnWidth(c, widths[c]);
    Paint(StringGrid1, ContractBlue);

    Chart1 = new TCostChart(this);
    Chart1->setFont(NarrowFont(11));

    Button1 = new QPushButton(QStringLiteral("&Fermer"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    // The table alone has a stretch factor, so it takes the height the other rows leave over.
    layout->addWidget(StringGrid1, 1);
    auto *chartCaption = new QLabel(QStringLiteral("Coût par tour (points perdus en moyenne)"), this);
    chartCaption->setFont(NarrowFont(13, true));
    layout->addWidget(chartCaption);
    layout->addWidget(Chart1);
    layout->addWidget(Button1, 0, Qt::AlignRight);

    // The table and the button would take Esc first.
    StringGrid1->installEventFilter(this);
    Button1->installEventFilter(this);
}

QString TForm5::Decimal(double value)
{
    return review::Decimal(value);
}

// Before the final choice, the step's numeric value is printed as the number of the throw just
// made, so those enumerators must keep matching the throws. A stop is tested before the kept dice,
// so that it is not worded as keeping none.
QString TForm5::BestPlayText(const Decision &d)
{
    if (d.step == DecisionStep::Choice)
        return Q(d.bestActionText());
    const QString after = QStringLiteral(" après le %1 lancer").arg(Ordinal(int(d.step)));
    if (d.bestStop)
        return QStringLiteral("ARRETER") + after;
    if (d.bestKept == std::array<int, 7>{})
        return QStringLiteral("ne garder aucun dé") + after;
    return QStringLiteral("garder ") + Q(d.bestActionText()) + after;
}

void TForm5::ShowReview(const GameRecord &record, std::shared_ptr<const Strategy> strategy)
{
    m_record = record;
    m_strategy = std::move(strategy);
    // The window is filled before it is shown, with placeholders if the strategy is still missing.
    fill();
    // A window already open stays where the player has moved it.
    if (!isVisible())
        CentreOnScreen(this);
    ShowModal(this);
    // Each opening starts at the first turn, selected, wherever the last one
    // was left.
    StringGrid1->setFocus();
    StringGrid1->setCurrentCell(0, 0);
    StringGrid1->scrollToTop();
    StringGrid1->horizontalScrollBar()->setValue(0);
}

void TForm5::setStrategy(std::shared_ptr<const Strategy> strategy)
{
    // The game is reviewed afresh from the stored record, which replaces the placeholders once the
    // strategy is ready. A null strategy brings them back.
    m_strategy = std::move(strategy);
    fill();
}

void TForm5::fill()
{
    const bool ready = m_strategy && m_strategy->isReady();
    // Without a ready strategy the review is an empty one. Its costs and decisions must then not
    // be shown as results, hence the tests of ready further down.
    m_review = ready ? ReviewGame(m_record, *m_strategy) : GameReview();

    int turns = 0;
    for (int row = 0; row < ContractCount; ++row) {
        // This stays null for a turn not yet complete, so a turn in progress is listed as not
        // played. If several complete turns had the same number, the last would win.
        const TurnRecord *turn = nullptr;
        for (const TurnRecord &t : m_record.turns)
            if (t.turn == row + 1 && t.complete())
                turn = &t;
        QStringList cells(ColumnCount);
        cells[TurnColumn] = QString::number(row + 1);
        if (turn) {
            // This ends as the highest complete turn number, which the summary shows as the count
            // of turns played and the chart takes as its last bar.
            turns = row + 1;
            QStringList throws, held;
            for (const Dice &d : turn->throws)
                throws << Q(DiceText(d));
            // Each hold is looked up by the throw that follows it: two holds are read with 2 and
            // 3.
            for (int next = 2; next <= int(turn->holds.size()) + 1; ++next)
                held << Faces(turn->heldFaces(next));
            if (turn->stopped)
                held << QStringLiteral("ARRETER");
            cells[ThrowsColumn] = throws.join(QStringLiteral(" / "));
            cells[HeldColumn] = held.join(QStringLiteral(" / "));
            cells[ContractColumn] = QStringLiteral("%1 : %2").arg(Q(ContractCaption(turn->contract))).arg(turn->points);
            QStringList best;
            // A single decision without a value is enough to show the turn's cost as "?" instead
            // of a figure.
            bool valued = ready;
            for (const Decision &d : m_review.decisions) {
                if (d.turn != row + 1)
                    continue;
                valued = valued && d.valued;
                if (d.differs())
                    best << BestPlayText(d);
            }
            // Blank means not reviewed yet, while "idem" means that no decision of the turn
            // differed from the best play.
            cells[BestColumn] = !ready ? QString() : best.isEmpty() ? QStringLiteral("idem") : best.join(QStringLiteral(" ; "));
            cells[CostColumn] = !ready ? QStringLiteral("…") : valued ? Decimal(m_review.turnCost[row + 1]) : QStringLiteral("?");
        }
        // A screen reader moving through the table reads a whole turn at once.
        QStringList spoken;
        const QStringList names = {QStringLiteral("Tour"), QStringLiteral("lancers"), QStringLiteral("dés gardés"),
                                   QStringLiteral("contrat"), QStringLiteral("meilleur jeu"), QStringLiteral("coût")};
        // Empty cells are left out, so turn 5 before it is played reads "Tour 5, pas encore joué".
        for (int c = 0; c < ColumnCount; ++c)
            if (!cells[c].isEmpty())
                spoken << names[c] + QLatin1Char(' ') + cells[c];
        if (!turn)
            spoken << QStringLiteral("pas encore joué");
        const QString rowText = spoken.join(QStringLiteral(", "));
        for (int c = 0; c < ColumnCount; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            item->setData(Qt::AccessibleDescriptionRole, rowText);
            if (c == TurnColumn || c == CostColumn)
                item->setTextAlignment(Qt::AlignCenter);
            if (c == CostColumn)
                item->setForeground(Yellow);
            // The table owns its items and deletes the one it replaces, so filling again leaks
            // nothing.
            StringGrid1->setItem(row, c, item);
        }
    }
    // Row heights depend on the wrapped texts, so they are worked out after every cell is set.
    StringGrid1->resizeRowsToContents();

    QString summary;
    if (!ready) {
        summary = QStringLiteral("Préparation du bilan…");
    } else {
        summary = m_record.finished
            ? QStringLiteral("Score final : %1").arg(m_record.score)
            : QStringLiteral("Partie en cours : %1 sur 13").arg(turns >= 2 ? QStringLiteral("%1 tours").arg(turns)
                                                                               : QStringLiteral("%1 tour").arg(turns));
        summary += QStringLiteral("    Espérance du meilleur jeu : %1    Coût total : %2")
                       .arg(Decimal(m_review.bestFromStart), Points(m_review.totalCost));
    }
    Label1->setText(summary);
    Label2->setText(DuplicateText());
    // Until the review is ready the chart is told of 0 turns, and draws its axis and numbers
    // without bars.
    Chart1->setCosts(m_review.turnCost, ready ? turns : 0);
}

QString TForm5::DuplicateText() const
{
    // Dice that did not come from a seed (never in play) have no code.
    if (!m_record.seeded)
        return QString();
    QString code = QStringLiteral("Code de la partie : %1").arg(Q(SeedCode(m_record.seed)));
    if (m_record.kind == GameKind::OfTheDay)
        code += QStringLiteral(" (partie du jour)");
    else if (m_record.kind == GameKind::Replayed)
        code += QStringLiteral(" (partie rejouée)");
    // This follows the remark on the kind of game, if there is one, and closes the sentence in
    // either case.
    code += m_record.advised ? QStringLiteral(", jouée avec les conseils.") : QStringLiteral(", jouée sans les conseils.");
    QStringList lines{code};
    // Without a split only the code line is returned. As the text words it, an optimal score of
    // 250 with a mean of 235.1 is a luck of 14.9, and a player's score of 230 is then a skill of
    // -20; mean, luck and skill add up to the player's score.
    if (const auto split = SplitLuckAndSkill(m_record, m_review)) {
        lines << QStringLiteral("Le joueur optimal, avec les mêmes dés : %1.").arg(Points(split->optimalScore, 0))
              << QStringLiteral("Chance : %1 (son score sur ces dés moins sa moyenne de %2) ; "
                                "jeu : %3 (votre score moins le sien).")
                     .arg(SignedPoints(split->luck, 1), Decimal(split->optimalMean), SignedPoints(split->skill, 0));
    }
    return lines.join(QLatin1Char('\n'));
}

// Returns true when the key was used up. Both callers rely on this: eventFilter to keep Esc from
// the table and the button, keyPressEvent to keep it from QDialog.
bool TForm5::FormKeyPress(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    // A failure to show the icon is dropped: nothing is hidden then.
    BossKey::instance()->HideToTray(true);
    return true;
}

void TForm5::keyPressEvent(QKeyEvent *event)
{
    if (!FormKeyPress(event))
        QDialog::keyPressEvent(event); // would close the window on Esc
}

bool TForm5::eventFilter(QObject *watched, QEvent *event)
{
    // Any other key gives false here and goes on to the table or the button, so arrows and Space
    // work as usual.
    if (event->type() == QEvent::KeyPress && (watched == StringGrid1 || watched == Button1))
        return FormKeyPress(static_cast<QKeyEvent *>(event));
    return QDialog::eventFilter(watched, event);
}
