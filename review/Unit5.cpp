/*
 * Draws the end-of-game review window and the bar chart of what each turn cost against the best
 * play. ShowReview() and setStrategy() store their inputs and then call fill(), which recomputes
 * m_review from m_record and m_strategy and rewrites the table, the labels, the chart and the copy
 * button. ResultText() and DuplicateText() read m_record and m_review, so they give current text
 * once fill() has set the review. Without a ready strategy the turns are still listed, with
 * placeholders where figures would go. Escape is routed through FormKeyPress(), both from the
 * dialog itself and from the child widgets it filters.
 */
#include "review/Unit5.h"

#include "engine/Duplicate.h"
#include "platform/tray/BossKey.h"
#include "review/ReviewLook.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/Modal.h"
#include "platform/widgets/PixelFonts.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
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

// The order here is shared by position with the header labels and widths in the constructor and
// with the spoken names in fill(); a column added or moved must change in all of them.
enum Column { TurnColumn, ThrowsColumn, HeldColumn, ContractColumn, BestColumn, CostColumn, ColumnCount };

// fromStdString() reads the bytes as UTF-8, so accented text from the engine must arrive in that
// encoding.
QString Q(const std::string &s) { return QString::fromStdString(s); }

// The faces a best keep holds, from its counts.
std::vector<int> KeptFaces(const std::array<int, 7> &counts)
{
    // Index 0 of the counts is unused: the index is the face itself. Counts of 2 at index 1 and 1
    // at index 5 give 1, 1, 5, in ascending order; all zeros give an empty list.
    std::vector<int> faces;
    for (int f = 1; f <= 6; ++f)
        faces.insert(faces.end(), counts[f], f);
    return faces;
}

// French ordinals: 1 gives "1er", 2 gives "2e".
QString Ordinal(int n) { return n == 1 ? QStringLiteral("1er") : QStringLiteral("%1e").arg(n); }


} // namespace

// --- the bars -------------------------------------------------------------

TCostChart::TCostChart(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Chart1"));
    setAccessibleName(QStringLiteral("Coût par tour"));
    setMinimumHeight(110);
}

void TCostChart::setCosts(const std::array<double, ContractCount + 1> &costs, int turns)
{
    // The whole array is copied, but `turns` says how far it counts. It must not exceed
    // ContractCount, since the loop below indexes the costs with it; 0 leaves the description
    // empty and the chart without bars.
    m_costs = costs;
    m_turns = turns;
    QStringList words;
    for (int t = 1; t <= turns; ++t)
        words << QStringLiteral("tour %1 : %2").arg(t).arg(TForm5::Decimal(costs[t]));
    // The bars are only painted, so this description is what a screen reader has to tell their
    // values.
    setAccessibleDescription(FrenchText(words.join(QStringLiteral(" ; "))));
    update();
}

void TCostChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Navy);
    p.setFont(font());
    const QFontMetrics fm(font());
    // One text line is kept free above the bars for the figure over the tallest one, and one below
    // for the turn numbers.
    const int labels = fm.height() + 2;
    const QRect area = rect().adjusted(4, labels, -4, -labels);
    // Starting at 1 avoids a division by zero when no turn cost anything, and keeps small costs
    // small: if the largest is 0.4, its bar takes 40% of the height instead of all of it.
    double top = 1;
    for (int t = 1; t <= ContractCount; ++t)
        top = std::max(top, m_costs[t]);
    // Whole pixels per turn; the remainder stays empty on the right. An area 700 wide gives 13
    // slots of 53 and leaves 11 pixels over.
    const int slot = area.width() / ContractCount;
    for (int t = 1; t <= ContractCount; ++t) {
        const QRect column(area.left() + (t - 1) * slot, area.top(), slot, area.height());
        p.setPen(Grey);
        p.drawText(QRect(column.left(), area.bottom() + 2, slot, labels), Qt::AlignHCenter | Qt::AlignTop,
                   QString::number(t));
        // Tested after the number is drawn, so the axis shows all the turns even when few have
        // been played.
        if (t > m_turns)
            continue;
        // Adding 0.5 before the cut to int rounds to the nearest pixel: with a height of 80, a
        // cost of 2 and a top of 3, 53.3 + 0.5 becomes 53.
        const int h = int(area.height() * m_costs[t] / top + 0.5);
        // A fifth of the slot is left free on both sides: a slot of 53 gives margins of 10 and a
        // bar 33 wide.
        const QRect bar(column.left() + slot / 5, area.bottom() - h, slot - 2 * (slot / 5), h);
        // 0.05 is half of the last decimal shown. A cost of 0.04 would read as zero, so it keeps
        // the quiet colour and gets no figure.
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

    // The row count is fixed at one per turn; fill() replaces the items and does not add or remove
    // rows.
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
    // In Column order. They add up to 673, within the 704 pixels that a width of 720 leaves
    // between the two layout margins of 8.
    const int widths[ColumnCount] = {40, 160, 105, 150, 168, 50};
    for (int c = 0; c < ColumnCount; ++c)
        StringGrid1->setColumnWidth(c, widths[c]);
    // Sets the default text colour of the cells; fill() overrides it item by item in the cost
    // column.
    Paint(StringGrid1, ContractBlue);

    Chart1 = new TCostChart(this);
    Chart1->setFont(NarrowFont(11));

    Button1 = new QPushButton(QStringLiteral("&Fermer"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    CheckBox1 = new QCheckBox(QStringLiteral("Signer du &nom :"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Paint(CheckBox1, Grey);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setAccessibleName(QStringLiteral("Nom"));
    Edit1->setMaxLength(40);
    // Matches the box's unticked initial state; the connection below acts only on later changes.
    Edit1->setEnabled(false);
    connect(CheckBox1, &QCheckBox::toggled, Edit1, &QWidget::setEnabled);
    Button2 = new QPushButton(QStringLiteral("Copier le &résultat"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAccessibleDescription(
        QStringLiteral("met la date ou le code, le score, celui du joueur optimal et les deux parts dans le presse-papiers"));
    // The text is built at the click, not kept from fill(), because the name and the tick can
    // change in between. An empty result leaves the clipboard as it was.
    connect(Button2, &QPushButton::clicked, this, [this] {
        const QString text = ResultText();
        if (!text.isEmpty())
            QApplication::clipboard()->setText(text);
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(StringGrid1, 1);
    auto *chartCaption = new QLabel(QStringLiteral("Coût par tour (points perdus en moyenne)"), this);
    chartCaption->setFont(NarrowFont(13, true));
    layout->addWidget(chartCaption);
    layout->addWidget(Chart1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Button2);
    bottom->addWidget(CheckBox1);
    bottom->addWidget(Edit1);
    bottom->addStretch(1);
    bottom->addWidget(Button1);
    layout->addLayout(bottom);

    // The table, the buttons and the name would take Esc first.
    for (QWidget *w : {static_cast<QWidget *>(StringGrid1), static_cast<QWidget *>(Button1),
                       static_cast<QWidget *>(Button2), static_cast<QWidget *>(CheckBox1),
                       static_cast<QWidget *>(Edit1)})
        w->installEventFilter(this);
}

QString TForm5::Decimal(double value)
{
    // The qualification is needed: a plain Decimal() here would find this member first and call
    // itself without end.
    return review::Decimal(value);
}

QString TForm5::BestPlayText(const Decision &d)
{
    // A choice of contract has its own wording and no throw to name. For the other steps the
    // enum's value is printed as the throw number, so their numbering matters to this text.
    if (d.step == DecisionStep::Choice)
        return Q(d.bestActionText());
    const QString after = QStringLiteral(" après le %1 lancer").arg(Ordinal(int(d.step)));
    if (d.bestStop)
        return QStringLiteral("ARRETER") + after;
    // All counts zero means every die is thrown again; it needs its own words, since the list of
    // kept faces would be empty.
    if (d.bestKept == std::array<int, 7>{})
        return QStringLiteral("ne garder aucun dé") + after;
    return QStringLiteral("garder ") + DiceList(KeptFaces(d.bestKept)) + after;
}

void TForm5::ShowReview(const GameRecord &record, std::shared_ptr<const Strategy> strategy)
{
    // A copy is kept because setStrategy() may run fill() again later, when the caller's record
    // could have changed or gone.
    m_record = record;
    m_strategy = std::move(strategy);
    fill();
    // A window already on screen stays where the player has moved it.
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
    // Refills from the record already held, so the costs appear in place of the placeholders
    // without a new call to ShowReview().
    m_strategy = std::move(strategy);
    fill();
}

void TForm5::fill()
{
    const bool ready = m_strategy && m_strategy->isReady();
    // Must come before everything below, which reads m_review. While the table is not ready an
    // empty review replaces the last one, so no figures of an earlier game remain.
    m_review = ready ? ReviewGame(m_record, *m_strategy) : GameReview();

    // Ends as the number of the last completed turn, not as a count; the chart and the summary
    // both use it.
    int turns = 0;
    for (int row = 0; row < ContractCount; ++row) {
        // Turns are matched by their number, not by their place in the record. A turn begun but
        // not complete is left null and shown as not yet played.
        const TurnRecord *turn = nullptr;
        for (const TurnRecord &t : m_record.turns)
            if (t.turn == row + 1 && t.complete())
                turn = &t;
        QStringList cells(ColumnCount);
        QStringList heard(ColumnCount); // what a screen reader says instead, where it differs
        cells[TurnColumn] = QString::number(row + 1);
        if (turn) {
            turns = row + 1;
            // Shown as the board says dice ("6, 1, 1, 4, 5"); heard with the
            // last die after "et", which no voice takes for a decimal.
            QStringList throws, held, throwsHeard, heldHeard;
            for (const Dice &d : turn->throws) {
                const std::vector<int> faces(d.begin(), d.end());
                throws << DiceList(faces);
                throwsHeard << SpokenDice(faces);
            }
            // `next` is the number of the throw that follows the hold: a turn with two holds asks
            // for heldFaces(2) and heldFaces(3), one with none skips the loop.
            for (int next = 2; next <= int(turn->holds.size()) + 1; ++next) {
                held << DiceList(turn->heldFaces(next));
                heldHeard << SpokenDice(turn->heldFaces(next));
            }
            if (turn->stopped) {
                held << QStringLiteral("ARRETER");
                heldHeard << QStringLiteral("ARRETER");
            }
            cells[ThrowsColumn] = throws.join(QStringLiteral(" / "));
            cells[HeldColumn] = held.join(QStringLiteral(" / "));
            heard[ThrowsColumn] = throwsHeard.join(QStringLiteral(" ; puis "));
            heard[HeldColumn] = heldHeard.join(QStringLiteral(" ; puis "));
            cells[ContractColumn] = FrenchText(QStringLiteral("%1 : %2").arg(Q(ContractCaption(turn->contract))).arg(turn->points));
            QStringList best;
            // One decision without a value is enough to make the turn's cost unknown, shown as "?"
            // below.
            bool valued = ready;
            for (const Decision &d : m_review.decisions) {
                if (d.turn != row + 1)
                    continue;
                valued = valued && d.valued;
                if (d.differs())
                    best << BestPlayText(d);
            }
            // Empty while the table is awaited; after that, "idem" says that no decision of the
            // turn differed from the best play.
            cells[BestColumn] = !ready ? QString() : best.isEmpty() ? QStringLiteral("idem") : best.join(QStringLiteral(" ; "));
            cells[CostColumn] = !ready ? QStringLiteral("…") : valued ? Decimal(m_review.turnCost[row + 1]) : QStringLiteral("?");
        }
        // A screen reader moving through the table reads a whole turn at once.
        QStringList spoken;
        const QStringList names = {QStringLiteral("Tour"), QStringLiteral("lancers"), QStringLiteral("dés gardés"),
                                   QStringLiteral("contrat"), QStringLiteral("meilleur jeu"), QStringLiteral("coût")};
        // Empty cells are left out, so an unplayed third turn reads "Tour 3, pas encore joué".
        for (int c = 0; c < ColumnCount; ++c)
            if (!cells[c].isEmpty())
                spoken << names[c] + QLatin1Char(' ') + (heard[c].isEmpty() ? cells[c] : heard[c]);
        if (!turn)
            spoken << QStringLiteral("pas encore joué");
        const QString rowText = spoken.join(QStringLiteral(", "));
        for (int c = 0; c < ColumnCount; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            item->setData(Qt::AccessibleDescriptionRole, rowText);
            if (!heard[c].isEmpty())
                item->setData(Qt::AccessibleTextRole, heard[c]);
            if (c == TurnColumn || c == CostColumn)
                item->setTextAlignment(Qt::AlignCenter);
            if (c == CostColumn)
                item->setForeground(Yellow);
            // The table takes ownership of the new item and deletes the one it replaces, so
            // repeated fills do not pile up items.
            StringGrid1->setItem(row, c, item);
        }
    }
    // Has to follow the filling: with word wrap on, the row heights depend on the texts just set.
    StringGrid1->resizeRowsToContents();

    QString summary;
    if (!ready) {
        summary = QStringLiteral("Préparation du bilan…");
    } else {
        // French keeps the singular for 0 and 1, hence the test against 2: "1 tour sur 13", "4
        // tours sur 13".
        summary = m_record.finished
            ? QStringLiteral("Score final : %1").arg(m_record.score)
            : QStringLiteral("Partie en cours : %1 sur 13").arg(turns >= 2 ? QStringLiteral("%1 tours").arg(turns)
                                                                               : QStringLiteral("%1 tour").arg(turns));
        summary += QStringLiteral("    Espérance du meilleur jeu : %1    Coût total : %2")
                       .arg(Decimal(m_review.bestFromStart), Points(m_review.totalCost));
    }
    Label1->setText(FrenchText(summary));
    Label2->setText(DuplicateText());
    // Zero turns while the table is awaited leaves the axis without bars, rather than showing
    // turns as if they had cost nothing.
    Chart1->setCosts(m_review.turnCost, ready ? turns : 0);
    const bool shared = m_record.seeded && m_record.kind != GameKind::Ordinary;
    for (QWidget *w : {static_cast<QWidget *>(Button2), static_cast<QWidget *>(CheckBox1),
                       static_cast<QWidget *>(Edit1)})
        w->setVisible(shared);
    // Visible but greyed for a shared game that has no result yet, such as one still in progress.
    // ResultText() uses m_review, so this must come after the review is made.
    Button2->setEnabled(!ResultText().isEmpty());
}

QDate TForm5::DayOf(Seed seed, const QDate &today)
{
    // The seed is not turned back into a date; the seeds of today and the six days before are
    // recomputed and compared. A game dealt three days ago matches at back = 3, and addDays()
    // carries the search across month ends.
    for (int back = 0; back < 7; ++back) {
        const QDate day = today.addDays(-back);
        if (DaySeed(day.year(), day.month(), day.day()) == seed)
            return day;
    }
    return QDate();
}

QString TForm5::ResultText() const
{
    if (!m_record.seeded || m_record.kind == GameKind::Ordinary || !m_record.finished)
        return QString();
    const auto split = SplitLuckAndSkill(m_record, m_review);
    if (!split)
        return QString();
    const QString code = Q(SeedCode(m_record.seed));
    QString game;
    // Judged against the date at the time of the call: the same game is named by its day during
    // that week and by its code alone afterwards.
    const QDate day = m_record.kind == GameKind::OfTheDay ? DayOf(m_record.seed, QDate::currentDate()) : QDate();
    if (day.isValid())
        game = QStringLiteral("ZOVA, partie du jour du %1 (code %2)")
                   .arg(QLocale(QLocale::French, QLocale::France).toString(day, QStringLiteral("d MMMM yyyy")), code);
    else
        game = QStringLiteral("ZOVA, partie %1").arg(code);
    // These four lines are counted on below, where mid(0, 4) and the test on the size separate
    // them from the name; a line added here must change both.
    QStringList lines{game,
                      QStringLiteral("Score : %1").arg(Points(m_record.score, 0)),
                      QStringLiteral("Joueur optimal sur les mêmes dés : %1").arg(Points(split->optimalScore, 0)),
                      QStringLiteral("%1 : %2 ; %3 : %4")
                          .arg(LuckWords(), SignedPoints(split->luck, 1), SkillWords().toLower(),
                               SignedPoints(split->skill, 0))};
    // simplified() trims the ends and folds inner whitespace to single spaces, so a name of blanks
    // counts as none.
    const QString name = Edit1->text().simplified();
    if (CheckBox1->isChecked() && !name.isEmpty())
        lines << QStringLiteral("Joueur : %1").arg(name);
    // The typography goes on the program's words only; the name stays as typed.
    QString text = FrenchText(lines.mid(0, 4).join(QLatin1Char('\n')));
    // The fifth entry serves only as the sign that a name is wanted; its line is rebuilt here so
    // that FrenchText() does not touch the name.
    if (lines.size() > 4)
        text += QLatin1Char('\n') + FrenchText(QStringLiteral("Joueur : ")) + name;
    return text;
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
    code += m_record.advised ? QStringLiteral(", jouée avec les conseils.") : QStringLiteral(", jouée sans les conseils.");
    QStringList lines{code};
    // As the wording below defines them, the two parts add up to the player's score minus the
    // mean: with a mean of 245, an optimal score of 261 and a player's 249, luck is +16, play is
    // −12, and the sum is +4. Without a split, the code line stands alone.
    if (const auto split = SplitLuckAndSkill(m_record, m_review)) {
        // Luck and play are named so that no contract's name ("Chance") can
        // be read into them.
        lines << QStringLiteral("Le joueur optimal, avec les mêmes dés : %1.").arg(Points(split->optimalScore, 0))
              << QStringLiteral("%1 : %2 (son score sur ces dés moins sa moyenne de %3) ; "
                                "%4 : %5 (votre score moins le sien).")
                     .arg(LuckWords(), SignedPoints(split->luck, 1), Decimal(split->optimalMean),
                          SkillWords().toLower(), SignedPoints(split->skill, 0));
    }
    return FrenchText(lines.join(QLatin1Char('\n')));
}

bool TForm5::FormKeyPress(QKeyEvent *event)
{
    // False hands the key back to the caller's normal handling; true means it was used up here and
    // must go no further.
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
    // The type is tested first because the cast to QKeyEvent is valid only for key events.
    // Returning false for other keys lets the watched widget handle them, so typing and table
    // navigation still work.
    if (event->type() == QEvent::KeyPress
        && (watched == StringGrid1 || watched == Button1 || watched == Button2 || watched == CheckBox1
            || watched == Edit1))
        return FormKeyPress(static_cast<QKeyEvent *>(event));
    return QDialog::eventFilter(watched, event);
}
