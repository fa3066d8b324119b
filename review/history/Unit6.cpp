/*
 * Builds the statistics dialog once with empty charts, then refills it each time setFigures is
 * called. setReading changes the label and lowers the filled flag; setFigures rewrites the label
 * and the table, drops the old series and axes, draws both charts anew and raises the flag.
 * Contract ids index the figure arrays from 1, and BoardOrder turns a table row or a bar's
 * position into an id, which keeps rows, bars, axis names and tooltips aligned. Label, table and
 * charts also carry spoken text made from the figures. Escape, from the dialog or its filtered
 * children, ends in one handler that calls the host.
 */
#include "review/history/Unit6.h"

#include "platform/widgets/PixelFonts.h"
#include "review/ReviewLook.h"

#include <QAccessibleWidget>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsLayout>
#include <QChartView>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zova {

// Serves twice in setFigures: as the dashed line's place on the score axis, and as the base that
// luck is measured from. A mean of 240.06 for the optimal player on the player's own dice gives
// 240.06 - 235.06, so 5 points of luck.
const double OptimalMean = 235.06;
// Index 0 unused; 1..13 by ContractId.
const std::array<double, ContractCount + 1> OptimalContractMean = {
    0, 1.821, 5.250, 8.535, 12.194, 15.731, 19.387, 10.089, 23.095, 29.599, 33.792, 16.341, 22.347, 14.694};
// Fractions of 1, not percentages: setFigures multiplies by 100 before formatting, so 0.4553 is
// passed on as 45.53.
const std::array<double, ContractCount + 1> OptimalZeroShare = {
    0, 0.0835, 0.0110, 0.0054, 0.0043, 0.0035, 0.0051, 0.4553, 0.0762, 0.0134, 0.1552, 0.6732, 0.0, 0.0791};

// An id outside 1..ContractCount gives a null string instead of reading past the table.
QString ShortContractName(int id)
{
    // Indexed by contract id, with an empty entry at 0 to keep the ids 1-based. The bytes are
    // UTF-8 because of the accents, hence fromUtf8 below.
    static const char *const names[] = {"",      "Un",     "Deux",   "Trois",  "Quatre", "Cinq",   "Six",
                                        "Carré", "Full",   "P. suite", "G. suite", "Zova", "Chance", "Triple"};
    return id >= 1 && id <= ContractCount ? QString::fromUtf8(names[id]) : QString();
}

} // namespace zova

using namespace zova;

namespace {

using namespace zova::review;

// The optimal player, in every plot.
const QColor Cyan(0, 255, 255);


// "Full (3 valeurs identiques+2 valeurs identiques) : vous 20,5, optimal 23,1"
QString ContractFigures(int id, double mean)
{
    // The id must be within 1..ContractCount, since it indexes the means unchecked. The three
    // texts go in with one arg call, so a percent sign inside one of them is not taken for a place
    // marker.
    return FrenchText(QStringLiteral("%1 : vous %2, optimal %3")
        .arg(QString::fromUtf8(ContractCaption(id)), Decimal(mean), Decimal(OptimalContractMean[id])));
}

// A figure held within what a contract or a game can give: whatever the
// history held, the plots' ranges and ticks are the rules' own.
double Within(double value, double highest)
{
    // NaN passes through std::clamp unchanged and would spoil an axis range, so it becomes 0, as
    // do the infinities. With a highest of 30, 37.2 gives 30 and -4 gives 0. `highest` must not be
    // negative, or clamp's bounds would be reversed.
    return std::isfinite(value) ? std::clamp(value, 0.0, highest) : 0.0;
}

// The chart has no parent here; the QChartView it is handed to in NewView takes ownership.
QChart *NewChart(const QString &title)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    chart->setTitleBrush(Grey);
    chart->setTitleFont(NarrowFont(15, true));
    chart->setBackgroundBrush(Navy);
    chart->setBackgroundRoundness(0);
    chart->legend()->setLabelColor(Grey);
    chart->legend()->setFont(NarrowFont(13));
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setAnimationOptions(QChart::NoAnimation);
    // The page is the frame: the plot takes its width, for the contracts' names.
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setMargins(QMargins(4, 4, 8, 4));
    return chart;
}

// Uses setters of the base axis class alone, so the same call serves the numeric axes and the
// category axis of contract names.
void StyleAxis(QAbstractAxis *axis)
{
    axis->setLabelsBrush(Grey);
    axis->setLabelsFont(NarrowFont(12));
    axis->setLinePenColor(ContractBlue);
    axis->setGridLineColor(QColor(0, 0, 192));
    axis->setTitleBrush(Grey);
    axis->setTitleFont(NarrowFont(12));
}

// A page of the tabs. Fusion lays the page over the bottom row of the
// frame's light inner line, which then stops at the sides with nothing
// joining them: the page's ground ends one row short of it.
QWidget *InFrame(QWidget *content)
{
    // The page starts without a parent and addTab adopts it. Adding the content to the layout
    // moves it under the page, whatever parent it was built with, so the charts made under
    // PageControl1 end up inside their pages.
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 1);
    layout->addWidget(content);
    return page;
}

// Qt reads the tabs' stack of pages as a "layered pane", which a screen
// reader says on the way into a page; as a plain grouping it says nothing.
QAccessibleInterface *PagesAccessible(const QString &key, QObject *object)
{
    // The factory serves the whole process, so class name, parent name and window name must all
    // match before it answers. Null leaves the object to Qt's other factories, and renaming
    // PageControl1 or Form6 would silently turn this off.
    QObject *tabs = object->parent();
    if (key == QLatin1String("QStackedWidget") && tabs && tabs->objectName() == QLatin1String("PageControl1")
        && qobject_cast<QWidget *>(tabs)->window()->objectName() == QLatin1String("Form6"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Client);
    return nullptr;
}

// Ownership of the chart passes to the view, which is why callers keep the view and ask it for its
// chart later.
QChartView *NewView(QChart *chart, const QString &name, QWidget *parent)
{
    auto *view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->setAccessibleName(name);
    view->setBackgroundBrush(Navy);
    view->setFocusPolicy(Qt::NoFocus); // the page's tab takes the keys
    return view;
}

} // namespace

TForm6::TForm6(const HistoryHost &host, QWidget *parent) : QDialog(parent), m_host(host)
{
    setObjectName(QStringLiteral("Form6"));
    // Paired with removeFactory in the destructor, as the registration does not end with the
    // dialog by itself.
    QAccessible::installFactory(PagesAccessible);
    setWindowTitle(QStringLiteral("ZOVA - Statistiques"));
    MakeToolWindow(this, QSize(720, 560));
    Paint(this, Grey);
    setFont(NarrowFont(13));

    // The figures in words head the window, outside the pages, as Bilan's
    // do: a screen reader reads them with the window's title when it opens.
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(NarrowFont(15, true));
    Label1->setWordWrap(true);
    Label1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Paint(Label1, Yellow);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    auto *summary = new QWidget;
    Paint(summary, Grey);
    StringGrid1 = new QTableWidget(ContractCount, 4, summary);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setAccessibleName(QStringLiteral("Contrats"));
    StringGrid1->setHorizontalHeaderLabels({QStringLiteral("Contrat"), QStringLiteral("Laissé à zéro"),
                                            QStringLiteral("Vos points en moyenne"),
                                            QStringLiteral("Joueur optimal")});
    StringGrid1->verticalHeader()->hide();
    // Rows of one line: the thirteen contracts in view at once.
    StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the table for the next control instead of stepping through its cells; the arrow
    // keys still move between rows.
    StringGrid1->setTabKeyNavigation(false);
    StringGrid1->setAlternatingRowColors(true);
    // The contracts' whole names set the first column; the figures share the rest.
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Must follow the call above, which sets the mode of all columns and would overwrite this one.
    StringGrid1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    Paint(StringGrid1, ContractBlue);
    auto *summaryLayout = new QVBoxLayout(summary);
    summaryLayout->addWidget(StringGrid1, 1);
    PageControl1->addTab(InFrame(summary), QStringLiteral("&Résumé"));

    auto *scores = NewChart(QStringLiteral("Vos scores finals"));
    // The member is a plain QWidget pointer, and setFigures casts it back to QChartView unchecked,
    // so the same type must be kept here. The same holds for Chart2.
    Chart1 = NewView(scores, QStringLiteral("Répartition des scores finals"), PageControl1);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    PageControl1->addTab(InFrame(Chart1), QStringLiteral("S&cores"));
    auto *contracts = NewChart(QStringLiteral("Points moyens par contrat"));
    Chart2 = NewView(contracts, QStringLiteral("Points moyens par contrat"), PageControl1);
    Chart2->setObjectName(QStringLiteral("Chart2"));
    PageControl1->addTab(InFrame(Chart2), QStringLiteral("C&ontrats"));

    Button1 = new QPushButton(QStringLiteral("&Fermer"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(Label1);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(Button1, 0, Qt::AlignRight);

    // The children that can hold the focus get key presses before the dialog does, so the filter
    // looks at them first.
    for (QWidget *w : {static_cast<QWidget *>(PageControl1), static_cast<QWidget *>(StringGrid1),
                       static_cast<QWidget *>(Button1)})
        w->installEventFilter(this);
    // The tab bar is a widget of its own and takes the tabs' focus; a filter on PageControl1 does
    // not see the keys sent to it.
    PageControl1->tabBar()->installEventFilter(this);
}

void TForm6::setReading()
{
    Label1->setText(FrenchText(QStringLiteral("Lecture de l'historique…")));
    Label1->setAccessibleName(Label1->text());
    // The flag changes before the signal, so a slot that reads isFilled gets the new value. The
    // table and the charts are left alone.
    m_filled = false;
    emit filledChanged(false);
}

// May be called again and again: each call replaces the label, the cells, the series and the axes.
// It ends with the form marked as filled even when `failure` is set, the figures being shown under
// the message.
void TForm6::setFigures(const HistoryFigures &f, const QString &failure)
{
    QStringList lines;
    // A failure has to be the first line: the typography loop further down skips index 0 when
    // there is one.
    if (!failure.isEmpty())
        lines << failure;
    lines << QStringLiteral("Parties jouées : %1").arg(f.games);
    // Without a game there is no mean or median to tell, so the averages, the cost and the luck
    // lines all stay out.
    if (f.games > 0) {
        lines << QStringLiteral("Moyenne : %1    Médiane : %2    Meilleur : %3")
                     .arg(Decimal(f.mean), Decimal(f.median), QString::number(f.best));
        lines << QStringLiteral("Joueur optimal : %1 en moyenne").arg(Decimal(OptimalMean));
        lines << QStringLiteral("Bonus obtenu : %1 des parties").arg(Percent(100 * f.bonusShare));
        // Three cases: no cost yet gives a notice, a single recent cost is told without a trend,
        // and two or more are told with one.
        if (f.recentCosts.empty()) {
            lines << QStringLiteral("Coût moyen par partie : pas encore calculé");
        } else {
            lines << QStringLiteral("Coût moyen par partie : %1").arg(Points(f.meanCost));
            if (f.recentCosts.size() == 1) {
                lines << QStringLiteral("Sur la dernière partie : %1").arg(Points(f.recentCost));
            } else {
                lines << QStringLiteral("Sur les %1 dernières parties : %2, %3")
                             .arg(f.recentCosts.size())
                             .arg(Points(f.recentCost), TrendText(f.costTrend));
            }
        }
        // Luck and play: the optimal player on the players' own dice.
        if (f.splitGames > 0) {
            // Named so that no contract's name ("Chance") can be read into them.
            lines << QStringLiteral("%1 : %2 en moyenne, %3 : %4 en moyenne (face au joueur optimal sur les "
                                    "mêmes dés)")
                         .arg(LuckWords(), SignedPoints(f.meanOptimal - OptimalMean), SkillWords().toLower(),
                              SignedPoints(f.meanSkill));
            // A trend needs at least two games, and the wording is plural.
            if (f.recentSplits > 1)
                lines << QStringLiteral("Sur les %1 dernières : %2 %3, %4 %5")
                             .arg(f.recentSplits)
                             .arg(LuckWords().toLower(), TrendText(f.luckTrend), SkillWords().toLower(),
                                  TrendText(f.skillTrend));
        }
    } else {
        lines << QStringLiteral("Aucune partie terminée dans l'historique.");
    }
    // Games kept before the optimal-play table was there: their review's
    // figures come once it is.
    if (const int unreviewed = f.unreviewed; f.games > 0 && unreviewed > 0)
        lines << (unreviewed == 1 ? QStringLiteral("1 partie n'a pas encore de bilan : elle n'est pas comptée dans le "
                                                   "coût.")
                                  : QStringLiteral("%1 parties n'ont pas encore de bilan : elles ne sont pas comptées "
                                                   "dans le coût.")
                                        .arg(unreviewed));
    // The two wordings use the same place markers, %1 for the count and %2 for the highest score,
    // so the args after the parentheses fit whichever is chosen. This line appears even when no
    // valid game is left.
    if (f.outOfRange > 0)
        lines << (f.outOfRange == 1
                      ? QStringLiteral("%1 partie au score impossible (hors de 0 à %2) n'est pas comptée dans les scores.")
                      : QStringLiteral("%1 parties au score impossible (hors de 0 à %2) ne sont pas comptées dans "
                                       "les scores."))
                     .arg(f.outOfRange)
                     .arg(HighestScore());
    // The program's own lines in French typography; the failure, which may
    // name a file, stays as told.
    for (int i = failure.isEmpty() ? 0 : 1; i < lines.size(); ++i)
        lines[i] = FrenchText(lines[i]);
    Label1->setText(lines.join(QLatin1Char('\n')));
    // Full stops replace the line breaks, so the figures are spoken as separate sentences.
    Label1->setAccessibleName(lines.join(QStringLiteral(". ")));

    for (int row = 0; row < ContractCount; ++row) {
        // The row is a place in the display order, while the arrays below are indexed by contract
        // id.
        const int id = BoardOrder[row];
        // With 3 zeros in 12 games the share is 100.0 * 3 / 12 = 25. No games gives 0 instead of a
        // division by zero, and 100.0 keeps the division from truncating.
        const QString zero = QStringLiteral("%1 (%2, optimal %3)")
                                 .arg(f.zeroCount[id])
                                 .arg(Percent(f.games ? 100.0 * f.zeroCount[id] / f.games : 0))
                                 .arg(Percent(100 * OptimalZeroShare[id]));
        const QStringList cells = {QString::fromUtf8(ContractCaption(id)), zero, Decimal(f.contractMean[id]),
                                   Decimal(OptimalContractMean[id])};
        // The full row is put on each of its four cells, so whichever cell is current, its
        // description tells the whole contract.
        const QString spoken = QStringLiteral("%1, laissé à zéro %2, vos points en moyenne %3, joueur optimal %4")
                                   .arg(cells[0], cells[1], cells[2], cells[3]);
        for (int c = 0; c < 4; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            item->setData(Qt::AccessibleDescriptionRole, spoken);
            if (c > 0)
                item->setTextAlignment(Qt::AlignCenter);
            // The table owns the item and deletes the one it replaces, so repeated calls do not
            // pile up cells.
            StringGrid1->setItem(row, c, item);
        }
    }

    // Final scores in steps of 10 points, as a stepped outline.
    auto *scores = static_cast<QChartView *>(Chart1)->chart();
    // Deletes the old series, which also ends their links to the old axes before those are taken
    // out.
    scores->removeAllSeries();
    for (QAbstractAxis *a : scores->axes())
        scores->removeAxis(a);
    // The bins cover the scores a game can make (checked when read), so
    // their count is bounded whatever the file holds.
    constexpr int Step = 10;
    // The axis ends on the multiple of 10 above the best score, and never before 310: a best of
    // 287 is raised to 300 and gives 310, one of 347 gives 340 + 10 = 350. HighestScore() must be
    // at least 300 for the clamp to be valid.
    const int top = std::clamp(f.best, 300, HighestScore()) / Step * Step + Step;
    // A top of 310 gives 32 bins, 0 to 31. The last one starts at top itself, so that a score
    // equal to top still has a valid index; the outline and the spoken list stop before it.
    std::vector<int> bins(top / Step + 1, 0);
    std::vector<qint64> counts(bins.size(), 0);
    // Negative counts add nothing, and the sums are 64-bit because ten int counts together could
    // overflow an int.
    for (int s = 0; s < int(f.scoreCounts.size()) && s <= top; ++s)
        counts[s / Step] += std::max(0, f.scoreCounts[s]);
    // Sums too large for an int are capped just short of its limit instead of wrapping when
    // narrowed.
    for (size_t b = 0; b < bins.size(); ++b)
        bins[b] = int(std::min<qint64>(counts[b], std::numeric_limits<int>::max() - Step));
    // There are always bins, top being at least 300, so the iterator can be dereferenced even with
    // no games.
    const int highest = *std::max_element(bins.begin(), bins.end());
    auto *outline = new QLineSeries;
    outline->setName(QStringLiteral("Vos parties"));
    outline->setPen(QPen(Yellow, 2));
    // Two points at the same height draw each flat step: 4 games in bin 23 give (230, 4) and (240,
    // 4). The next bin starts at x = 240 too, which draws the vertical edge.
    for (int b = 0; b + 1 < int(bins.size()); ++b) {
        outline->append(b * Step, bins[b]);
        outline->append((b + 1) * Step, bins[b]);
    }
    auto *optimal = new QLineSeries;
    optimal->setName(FrenchText(QStringLiteral("Moyenne du joueur optimal : %1").arg(Decimal(OptimalMean))));
    optimal->setPen(QPen(Cyan, 2, Qt::DashLine));
    optimal->append(OptimalMean, 0);
    // The same height as the top of the y axis, so the line spans the plot, and it still has a
    // length when there are no games.
    optimal->append(OptimalMean, std::max(1, highest));
    scores->addSeries(outline);
    scores->addSeries(optimal);
    auto *x = new QValueAxis;
    x->setRange(0, top);
    x->setTickType(QValueAxis::TicksDynamic);
    x->setTickAnchor(0);
    x->setTickInterval(50);
    x->setLabelFormat(QStringLiteral("%d"));
    x->setTitleText(QStringLiteral("score final"));
    auto *y = new QValueAxis;
    // At least 1, as an axis from 0 to 0 would have no extent.
    y->setRange(0, std::max(1, highest));
    // Whole games only: no tick between two counts.
    y->setTickType(QValueAxis::TicksDynamic);
    y->setTickAnchor(0);
    // A highest count of 23 gives 23 / 5 + 1 = 5, so ticks at 0, 5, 10, 15 and 20; a count of 3
    // gives 1, a tick for each game.
    y->setTickInterval(std::max(1, highest / 5 + 1)); // five ticks or so, whatever the count
    y->setLabelFormat(QStringLiteral("%d"));
    y->setTitleText(QStringLiteral("parties"));
    StyleAxis(x);
    StyleAxis(y);
    scores->addAxis(x, Qt::AlignBottom);
    scores->addAxis(y, Qt::AlignLeft);
    // A series can be attached to an axis once both belong to the chart, so this comes after
    // addSeries and addAxis.
    for (QLineSeries *s : {outline, optimal}) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
    QStringList spokenBins;
    // Empty bins are left unsaid. The upper bound is inclusive, so bin 23 is told as 230 to 239
    // and no score seems to belong to two bins.
    for (int b = 0; b + 1 < int(bins.size()); ++b)
        if (bins[b])
            spokenBins << QStringLiteral("de %1 à %2 : %3").arg(b * Step).arg((b + 1) * Step - 1).arg(bins[b]);
    Chart1->setAccessibleDescription(FrenchText(spokenBins.join(QStringLiteral(" ; "))));

    // Mean points by contract, the player's beside the optimal player's.
    auto *contracts = static_cast<QChartView *>(Chart2)->chart();
    contracts->removeAllSeries();
    for (QAbstractAxis *a : contracts->axes())
        contracts->removeAxis(a);
    auto *mine = new QBarSet(QStringLiteral("Vous"));
    auto *best = new QBarSet(QStringLiteral("Joueur optimal"));
    mine->setColor(Yellow);
    best->setColor(Cyan);
    QStringList names;
    double most = 1;
    std::array<double, ContractCount + 1> means{};
    // Bars and names are appended in BoardOrder, so a bar's index is its place in that order; the
    // hover handler below relies on this.
    for (int id : BoardOrder) {
        // The bounded mean is kept by id, and the bar, the spoken description and the tooltip all
        // use it, so they agree.
        means[id] = Within(f.contractMean[id], HighestPoints(id));
        *mine << means[id];
        *best << OptimalContractMean[id];
        names << ShortContractName(id);
        most = std::max({most, means[id], OptimalContractMean[id]});
    }
    auto *bars = new QBarSeries;
    // The order of the two sets is the order of the bars within a contract: the player's first,
    // then the optimal player's.
    bars->append(mine);
    bars->append(best);
    contracts->addSeries(bars);
    auto *categories = new QBarCategoryAxis;
    categories->append(names);
    // Ticks every 10 points from 0, the top one above the highest bar.
    auto *points = new QValueAxis;
    // Rounds up to a multiple of 10: the largest optimal mean, 33.792, gives ceil(3.3792) * 10 =
    // 40, and a player's mean of 42.5 would give 50.
    points->setRange(0, std::ceil(most / 10) * 10);
    points->setTickType(QValueAxis::TicksDynamic);
    points->setTickAnchor(0);
    points->setTickInterval(10);
    points->setLabelFormat(QStringLiteral("%d"));
    points->setTitleText(QStringLiteral("points"));
    StyleAxis(categories);
    StyleAxis(points);
    contracts->addAxis(categories, Qt::AlignBottom);
    contracts->addAxis(points, Qt::AlignLeft);
    bars->attachAxis(categories);
    bars->attachAxis(points);
    // The axis has the short names; the whole ones are heard and shown over a bar.
    QStringList spokenContracts;
    for (int id : BoardOrder)
        spokenContracts << ContractFigures(id, means[id]);
    Chart2->setAccessibleDescription(FrenchText(spokenContracts.join(QStringLiteral(" ; "))));
    // `means` is captured by value because the local array is gone by the time the mouse moves.
    // The connection ends with the series, which the next removeAllSeries deletes, so handlers do
    // not add up. Leaving a bar, or an index outside the contracts, hides the tooltip.
    connect(bars, &QBarSeries::hovered, Chart2, [means](bool on, int index) {
        if (!on || index < 0 || index >= ContractCount)
            QToolTip::hideText();
        else
            QToolTip::showText(QCursor::pos(), ContractFigures(BoardOrder[index], means[BoardOrder[index]]));
    });
    // Set after the label, table and charts are complete and before the signal, so a listener
    // finds everything in place.
    m_filled = true;
    emit filledChanged(true);
}

TForm6::~TForm6()
{
    // Removed with the dialog, so Qt stops calling the function for other widgets.
    QAccessible::removeFactory(PagesAccessible);
}

// Returns true when the key is used up. Escape counts as used even if the host gave no hideToTray,
// so it does not reach QDialog, which would reject the dialog.
bool TForm6::FormKeyPress(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    if (m_host.hideToTray)
        m_host.hideToTray();
    return true;
}

// Keys other than Escape keep QDialog's usual handling, such as Enter pressing the default button.
void TForm6::keyPressEvent(QKeyEvent *event)
{
    if (!FormKeyPress(event))
        QDialog::keyPressEvent(event);
}

// True stops the key before the child sees it; false lets the child handle it as usual, so the
// arrows still work in the table and the tabs. Events other than key presses go to the base class.
bool TForm6::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType())
        return FormKeyPress(static_cast<QKeyEvent *>(event));
    return QDialog::eventFilter(watched, event);
}
