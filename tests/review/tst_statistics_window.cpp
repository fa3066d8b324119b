// "Statistiques" as the player reads it, on figures made here: the
// sentences with each number form, the contracts in the board's order,
// whole names with nothing cut, round ticks, the pages' frame closed.

#include "ByHand.h"
#include "TestMain.h"
#include "Typed.h"

#include "bench/history/MakeGame.h"
#include "engine/GameRecord.h"
#include "review/history/Unit6.h"

#include <QAccessible>
#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QValueAxis>

#include <sys/resource.h>

using namespace zova;

// Feeds the statistics window with figures and checks what comes out: summary sentences, table
// cells, plot axes, accessible names and drawn pixels. The figures are built in memory by Figures,
// or read back from a history database that SQL statements have edited. Each test hands them over
// through setFigures and then inspects the window's public widgets; a test that measures layout or
// pixels first shows the window and waits until it is exposed. The metatype declared here lets
// HistoryFigures travel through the QtTest data columns into QFETCH.
Q_DECLARE_METATYPE(zova::HistoryFigures)

namespace {

// Lines as the window writes them, "~" for the no-break space.
QStringList Lines(std::initializer_list<const char *> lines)
{
    QStringList out;
    for (const char *l : lines)
        out << Typed(l);
    return out;
}

// `games` games of 230 points, costs as given (the last 50 are the recent ones).
HistoryFigures Figures(int games, double meanCost, double trend)
{
    // All games score 230, so mean, median, best and the single filled bar of scoreCounts agree
    // with each other.
    HistoryFigures f;
    f.games = games;
    f.mean = f.median = 230;
    f.best = 230;
    f.bonusShare = 0.5;
    // One slot more than the highest score, so that this score is itself a valid index.
    f.scoreCounts.assign(HighestScore() + 1, 0);
    f.scoreCounts[230] = games;
    // Holds at most 50 entries: 80 games give 50, 20 give 20, and no game gives an empty list.
    f.recentCosts.assign(std::min(games, 50), meanCost);
    f.meanCost = f.recentCost = meanCost;
    // Stored as given and not derived from recentCosts, whose values are all equal. A data row can
    // thus ask for a slope that its flat costs would not show.
    f.costTrend = trend;
    // Contract ids start at 1, so index 0 of these arrays is left alone.
    for (int id = 1; id <= ContractCount; ++id) {
        f.contractMean[id] = OptimalContractMean[id] * 0.9;
        // Integer division: 2 games give 0 zeros, 20 games give 6.
        f.zeroCount[id] = games / 3;
    }
    return f;
}

// Returns the text of the visible text items in a chart's scene, axis labels included. The cast is
// unchecked, so the widget passed in must be a chart view. The order is the scene's stacking
// order, not the reading order, so callers look for a text and do not rely on its position.
QStringList SceneTexts(QWidget *chartView)
{
    QStringList texts;
    for (QGraphicsItem *item : static_cast<QChartView *>(chartView)->scene()->items())
        if (auto *text = dynamic_cast<QGraphicsTextItem *>(item); text && text->isVisible())
            texts << text->toPlainText();
    return texts;
}

// Gives the first axis of that orientation, or null when there is none or when it is not a value
// axis. Callers check for null before they read the range.
QValueAxis *ValueAxis(QWidget *chartView, Qt::Orientation orientation)
{
    return qobject_cast<QValueAxis *>(static_cast<QChartView *>(chartView)->chart()->axes(orientation).value(0));
}

} // namespace

// Holds one window per data row. QtTest runs init and cleanup around each row, so no figures or
// page choice carry over from one to the next.
class StatisticsWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm6> window;

private slots:
    void init()
    {
        // The host is left at its defaults: what these tests display comes from setFigures.
        window = std::make_unique<TForm6>(HistoryHost{});
    }
    // Runs after a failed check too, so a window left open by one row is gone before the next is
    // built.
    void cleanup() { window.reset(); }

    void sentences_data();
    void sentences();
    void boardOrder();
    void nothingCut_data();
    void nothingCut();
    void readOnOpening();
    void frameClosed();
    void figuresWithinTheRules_data();
    void figuresWithinTheRules();
};

void StatisticsWindowTest::sentences_data()
{
    // The lines column lists whole lines that must be present, in any order. The absent column is
    // a fragment that must appear nowhere in the summary; an empty one means there is nothing to
    // look for.
    QTest::addColumn<HistoryFigures>("figures");
    QTest::addColumn<QStringList>("lines"); // lines the summary holds
    QTest::addColumn<QString>("absent");

    // With one game there is no slope to speak of, so the sentence is singular and must not claim
    // "stable", even though the trend is 0.
    QTest::newRow("one game") << Figures(1, 12, 0)
        << Lines({"Coût moyen par partie~: 12,0~points", "Sur la dernière partie~: 12,0~points"}) << "stable";
    // French keeps the singular below 2, so 0,0 takes "point" without an s, as do the 1,0 and 1,5
    // of the next rows.
    QTest::newRow("0, stable") << Figures(2, 0, 0)
        << Lines({"Coût moyen par partie~: 0,0~point", "Sur les 2 dernières parties~: 0,0~point, stable"}) << "";
    QTest::newRow("1, rising by 1") << Figures(5, 1, 1)
        << Lines({"Coût moyen par partie~: 1,0~point",
                       "Sur les 5 dernières parties~: 1,0~point, en hausse de 1,0~point par partie"}) << "";
    QTest::newRow("1,5, falling by 1,5") << Figures(20, 1.5, -1.5)
        << Lines({"Sur les 20 dernières parties~: 1,5~point, en baisse de 1,5~point par partie"}) << "";
    QTest::newRow("2, rising by 2") << Figures(20, 2, 2)
        << Lines({"Coût moyen par partie~: 2,0~points",
                       "Sur les 20 dernières parties~: 2,0~points, en hausse de 2,0~points par partie"}) << "";
    // Of 80 games the sentence covers the last 50. The slope -8.19 is written with one decimal and
    // without its sign, since "en baisse" already tells the direction; the unrounded 8,19 must not
    // show.
    QTest::newRow("10, falling by 8,19") << Figures(80, 10, -8.19)
        << Lines({"Sur les 50 dernières parties~: 10,0~points, en baisse de 8,2~points par partie"}) << "8,19";
    // The number form follows the rounded figure, not the raw one: 1.96 is below 2 but is written
    // 2,0, and so takes the plural.
    QTest::newRow("1,96 is written 2,0") << Figures(20, 1.96, 0)
        << Lines({"Coût moyen par partie~: 2,0~points"}) << "";
    // -0.04 rounds to 0,0, and a fall of 0,0 would contradict itself, so the sentence says
    // "stable" instead.
    QTest::newRow("too small to show") << Figures(20, 3, -0.04)
        << Lines({"Sur les 20 dernières parties~: 3,0~points, stable"}) << "baisse";
    // Luck and play against the optimal player on the same dice.
    HistoryFigures split = Figures(20, 3, 0);
    // The split needs its own counts of games, total and recent, which Figures does not fill.
    split.splitGames = 20;
    // Luck is what the optimal player scored above the usual mean: 240.06 - 235.06 = +5.0. Play is
    // meanSkill as it stands, -12.0.
    split.meanOptimal = 240.06; // the optimal mean is 235,06
    split.meanSkill = -12;
    split.recentSplits = 20;
    // Opposite signs, so that a mix-up of the two trends would swap "baisse" and "hausse" in the
    // expected line.
    split.luckTrend = -0.5;
    split.skillTrend = 1.5;
    // "Chance" must not appear: it is the name of a contract, and the summary says "hasard" for
    // luck.
    QTest::newRow("luck and play") << split
        << Lines({"Part du hasard~: +5,0~points en moyenne, part du jeu~: −12,0~points en moyenne (face au joueur "
                  "optimal sur les mêmes dés)",
                  "Sur les 20 dernières~: part du hasard en baisse de 0,5~point par partie, part du jeu en hausse de "
                  "1,5~point par partie"}) << "Chance";
    // The split fields keep their defaults here, so the luck and play lines must be left out
    // altogether. The empty list requires no line.
    QTest::newRow("no optimal player yet") << Figures(20, 3, 0) << QStringList{} << "hasard";
    QTest::newRow("percent held to its figure") << Figures(20, 3, 0) << Lines({"Bonus obtenu~: 50,0~% des parties"}) << "";
    // Without a finished game there is nothing to average: the cost sentence gives way to a plain
    // statement.
    QTest::newRow("no game") << Figures(0, 0, 0)
        << Lines({"Parties jouées~: 0", "Aucune partie terminée dans l’historique."}) << "Coût";
}

void StatisticsWindowTest::sentences()
{
    QFETCH(HistoryFigures, figures);
    QFETCH(QStringList, lines);
    QFETCH(QString, absent);
    window->setFigures(figures);
    // Split into lines so that contains compares whole lines; a sentence with a word too many does
    // not pass.
    const QStringList shown = window->Label1->text().split(QLatin1Char('\n'));
    for (const QString &line : lines)
        QVERIFY2(shown.contains(line), qPrintable(line + QStringLiteral(" not in:\n") + shown.join('\n')));
    // A search for an empty string always succeeds, so an empty fragment has to be skipped.
    if (!absent.isEmpty())
        QVERIFY2(!window->Label1->text().contains(absent), qPrintable(window->Label1->text()));
    // Heard as said on screen.
    QCOMPARE(window->Label1->accessibleName(), shown.join(QStringLiteral(". ")));
}

void StatisticsWindowTest::boardOrder()
{
    window->setFigures(Figures(20, 5, 0));
    QTableWidget *grid = window->StringGrid1;
    // The chart's type is not visible through the window's member, hence the cast.
    auto *chart = static_cast<QChartView *>(window->Chart2)->chart();
    auto *categories = qobject_cast<QBarCategoryAxis *>(chart->axes(Qt::Horizontal).value(0));
    QVERIFY(categories);
    QCOMPARE(categories->count(), ContractCount);
    // The spoken description is one string with an entry per contract, separated by a no-break
    // space, a semicolon and a space.
    const QStringList spoken = window->Chart2->accessibleDescription().split(Typed("~; "));
    QCOMPARE(spoken.size(), ContractCount);
    for (int row = 0; row < ContractCount; ++row) {
        // The row is a position on the board and BoardOrder turns it into a contract id. Table,
        // axis and spoken text must give the same contract at the same position.
        const int id = BoardOrder[row];
        const QString name = QString::fromUtf8(ContractCaption(id));
        QCOMPARE(grid->item(row, 0)->text(), name);
        // The figure's cell carries the contract's name in its description, so the number can be
        // understood when it is heard alone.
        QVERIFY(grid->item(row, 1)->data(Qt::AccessibleDescriptionRole).toString().startsWith(name + ", "));
        QCOMPARE(categories->at(row), ShortContractName(id));
        // The axis has the short name, a screen reader the whole one.
        QVERIFY2(spoken[row].startsWith(name + Typed("~: vous ")), qPrintable(spoken[row]));
    }
    // Written out as literals, so a wrong order or caption is caught even if the loop above, which
    // takes both from the shared tables, agrees with itself.
    QCOMPARE(grid->item(6, 0)->text(), QStringLiteral("Triple (3 valeurs identiques)"));
    QCOMPARE(categories->at(6), QStringLiteral("Triple"));
    QCOMPARE(categories->at(12), QStringLiteral("Chance"));
}

void StatisticsWindowTest::nothingCut_data()
{
    QTest::addColumn<int>("games");
    // Two games give 0 zeros per contract and twenty give 6, so the table is measured with both
    // kinds of content.
    QTest::newRow("two games") << 2;
    QTest::newRow("twenty games") << 20;
}

void StatisticsWindowTest::nothingCut()
{
    QFETCH(int, games);
    window->setFigures(Figures(games, 5, 0));
    window->show();
    // Column widths and the viewport have their real sizes once the window is laid out, so nothing
    // is measured before this.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    // Every cell and heading of the table has its whole text in view.
    QTableWidget *grid = window->StringGrid1;
    const QFontMetrics fm(grid->font());
    int columns = 0;
    for (int c = 0; c < grid->columnCount(); ++c) {
        // A heading is measured with the header's own font, which may differ from that of the
        // cells.
        int widest = QFontMetrics(grid->horizontalHeader()->font()).horizontalAdvance(
            grid->horizontalHeaderItem(c)->text());
        for (int row = 0; row < grid->rowCount(); ++row)
            widest = std::max(widest, fm.horizontalAdvance(grid->item(row, c)->text()));
        // Strictly wider, because a column exactly as wide as its text would leave no room for the
        // cell's margins.
        QVERIFY2(grid->columnWidth(c) > widest, qPrintable(QStringLiteral("column %1: %2 for %3 px of text")
                                                               .arg(c).arg(grid->columnWidth(c)).arg(widest)));
        columns += grid->columnWidth(c);
    }
    // The sum of the widths must fit too: columns that each suit their text could still run past
    // the right edge.
    QVERIFY(columns <= grid->viewport()->width());
    // and every row without scrolling.
    QCOMPARE(grid->verticalScrollBar()->maximum(), 0);
    QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);

    // The plots' labels are whole; the points go by tens from 0.
    window->PageControl1->setCurrentIndex(2);
    // Lets the page switch and the chart's layout take effect before the labels are read.
    QCoreApplication::processEvents();
    const QStringList texts = SceneTexts(window->Chart2);
    // A label that does not fit is shortened with dots, so both three full stops and the single
    // ellipsis character are looked for.
    for (const QString &t : texts)
        QVERIFY2(!t.contains(QStringLiteral("...")) && !t.contains(QChar(0x2026)), qPrintable(t));
    for (int id : BoardOrder)
        QVERIFY2(texts.contains(ShortContractName(id)), qPrintable(texts.join('|')));
    auto *points = qobject_cast<QValueAxis *>(
        static_cast<QChartView *>(window->Chart2)->chart()->axes(Qt::Vertical).value(0));
    QVERIFY(points);
    QCOMPARE(points->min(), 0.0);
    // The top is the largest mean rounded up to a full ten: 33,8 gives 40.
    QCOMPARE(points->max(), 40.0); // Grande suite, 33,8 at best
    for (const char *tick : {"0", "10", "20", "30", "40"})
        QVERIFY2(texts.contains(QLatin1String(tick)), qPrintable(texts.join('|')));
    // These would be labels of other steps: 8 for ticks by eights, 35 for ticks by fives. The list
    // is searched for whole labels, so the 8 cannot match inside a longer one.
    QVERIFY2(!texts.contains(QStringLiteral("8")) && !texts.contains(QStringLiteral("35")), qPrintable(texts.join('|')));
}

// The figures are the window's own, outside the pages; the way into a page
// is through nothing a screen reader names ("layered pane").
void StatisticsWindowTest::readOnOpening()
{
    window->setFigures(Figures(2, 5, 0));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // A label inside a page would belong to that page and not to the window itself.
    QCOMPARE(window->Label1->parentWidget(), window.get());
    QAccessibleInterface *dialog = QAccessible::queryAccessibleInterface(window.get());
    // indexOfChild returns -1 for an object that is not a direct child, so this checks the
    // accessible tree as well as the widget tree.
    QVERIFY(dialog->indexOfChild(QAccessible::queryAccessibleInterface(window->Label1)) >= 0);
    // Climbs from the table to the window through what a screen reader would announce on the way
    // in. A container may have the client role as long as it has no name to be read out.
    for (QAccessibleInterface *a = QAccessible::queryAccessibleInterface(window->StringGrid1); a && a != dialog; a = a->parent()) {
        QVERIFY2(a->role() != QAccessible::LayeredPane, qPrintable(a->object()->objectName()));
        if (a->role() == QAccessible::Client)
            QVERIFY(a->text(QAccessible::Name).isEmpty());
    }
}

void StatisticsWindowTest::frameClosed()
{
    window->setFigures(Figures(20, 5, 0));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Each line of the frame's sides, as it is drawn half-way down, runs
    // along its bottom too, under the middle of the page.
    QTabWidget *pages = window->PageControl1;
    const QColor ground = Qt::darkBlue; // the page's navy
    for (int p = 0; p < pages->count(); ++p) {
        pages->setCurrentIndex(p);
        const QImage img = window->grab().toImage();
        // Both rectangles are in window coordinates, like the image. The pane includes the tab
        // widget's frame and the page does not, so the strip between their left edges holds the
        // side lines.
        const QRect pane(pages->mapTo(window.get(), QPoint(0, 0)), pages->size());
        const QRect page(pages->currentWidget()->mapTo(window.get(), QPoint(0, 0)), pages->currentWidget()->size());
        const int middle = page.center().y();
        for (int x = pane.left(); x < page.left(); ++x) {
            const QColor side = img.pixelColor(x, middle);
            // Columns in the page's own colour are background, not a line of the frame.
            if (side == ground)
                continue;
            bool joined = false;
            // Goes down from just inside the page's last row to the last row of the pane. QRect's
            // bottom is the last row itself, hence the <=.
            for (int y = page.bottom() - 1; y <= pane.bottom(); ++y)
                joined = joined || img.pixelColor(page.center().x(), y) == side;
            QVERIFY2(joined, qPrintable(QStringLiteral("page %1: the side line %2 at x = %3 has no bottom")
                                            .arg(p).arg(side.name()).arg(x)));
        }
    }
}

// Whatever a hand has written into the history (its running totals or its
// games), the plots' ranges are the rules' own: one value of 1e300 once made
// an axis with a tick every 10 points up to it (22 GB, then the kernel's
// kill). The figures are those of the games as the rules read them.
void StatisticsWindowTest::figuresWithinTheRules_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<int>("unreviewed"); // games whose cost cannot be a review's
    // Makes a data row from a single statement. The count of unreviewed games is 0 unless the edit
    // spoils a game's cost.
    const auto row = [](const char *name, const QString &edit, int unreviewed = 0) {
        QTest::newRow(name) << QStringList{edit} << unreviewed;
    };
    row("a contract's total of 1e300", QStringLiteral("UPDATE games_totals SET chance = 1e300"));
    // SQLite gives NULL for a division by zero, so the total becomes a missing value.
    row("a contract's total not a number", QStringLiteral("UPDATE games_totals SET chance = 0.0 / 0"));
    row("a contract's total below zero", QStringLiteral("UPDATE games_totals SET zova = -5"));
    row("a contract's total in words", QStringLiteral("UPDATE games_totals SET full = 'abc'"));
    // 9e999 is beyond the range of a double and is read as infinity.
    row("a contract's total infinite", QStringLiteral("UPDATE games_totals SET chance = 9e999"));
    // The smallest excess: 12 games allow 5 * 12 = 60 points, and this writes 61, a mean of about
    // 5.08 where 5 is the most.
    row("a contract's total just past its games", QStringLiteral("UPDATE games_totals SET un = 5 * games + 1"));
    row("a cost of 1e300", QStringLiteral("UPDATE games_totals SET cost = 1e300"));
    row("luck and play of 1e300", QStringLiteral("UPDATE games_totals SET optimal = 1e300, skill = -1e300"));
    // Four thousand million does not fit in a signed 32-bit int, whose largest value is
    // 2147483647.
    row("a huge count of games", QStringLiteral("UPDATE games_totals SET games = 4000000000, bonuses = 0"));
    row("a huge count of zeros", QStringLiteral("UPDATE games_totals SET chance_zeros = 4000000000"));
    row("a game's contract of 1e300", QStringLiteral("UPDATE games SET chance = 1e300 WHERE id = 1"));
    row("a game's contract in words", QStringLiteral("UPDATE games SET chance = 'abc' WHERE id = 1"));
    // The 1 says that this game then counts as not reviewed. Edits of a contract or of the optimal
    // score leave the review standing, so they expect 0.
    row("a game's cost of 1e300", QStringLiteral("UPDATE games SET expected_cost = 1e300 WHERE id = 1"), 1);
    row("a game's cost infinite", QStringLiteral("UPDATE games SET expected_cost = 9e999 WHERE id = 1"), 1);
    row("a game's cost below zero", QStringLiteral("UPDATE games SET expected_cost = -5 WHERE id = 1"), 1);
    row("a game's cost in words", QStringLiteral("UPDATE games SET expected_cost = 'abc' WHERE id = 1"), 1);
    row("a game's optimal score of 1e300", QStringLiteral("UPDATE games SET optimal_score = 1e300 WHERE id = 1"));
}

void StatisticsWindowTest::figuresWithinTheRules()
{
    QFETCH(QStringList, edits);
    QFETCH(int, unreviewed);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("historique.sqlite"));
    const QString untouched = dir.filePath(QStringLiteral("as-written.sqlite"));
    constexpr int Games = 12;
    {
        // Two databases receive the same games: one is edited, the other serves as the reference.
        // The block closes both before RunOn changes the files.
        History history(path), copy(untouched);
        // A fixed seed gives the same twelve games on each run, so a failure can be repeated.
        std::mt19937 rng(7);
        GameRecord record;
        GameReview review;
        QString message;
        for (int g = 0; g < Games; ++g) {
            MakeGame(rng, record, review);
            QVERIFY(history.addGame(record, review, QDateTime::currentDateTimeUtc(), &message));
            QVERIFY(copy.addGame(record, review, QDateTime::currentDateTimeUtc(), &message));
        }
        HistoryFigures f;
        QVERIFY(history.read(f, &message)); // the totals made, then edited
    }
    QVERIFY(RunOn(path, edits));
    // What the edited game stands for: the same game with the edited figure
    // left out (a cost no review gives is a game not reviewed).
    QStringList same = edits;
    // The branch is chosen by how the statement begins. Edits of games_totals match none of them
    // and leave the reference unchanged: damaged totals must make no difference to the figures. A
    // new row that edits another column of games needs its own branch here.
    if (edits.first().startsWith(QLatin1String("UPDATE games SET chance")))
        same = {QStringLiteral("UPDATE games SET chance = 99 WHERE id = 1")};
    else if (edits.first().startsWith(QLatin1String("UPDATE games SET expected_cost")))
        same = {QStringLiteral("UPDATE games SET expected_cost = NULL WHERE id = 1")};
    else if (edits.first().startsWith(QLatin1String("UPDATE games SET optimal_score")))
        same = {QStringLiteral("UPDATE games SET optimal_score = NULL WHERE id = 1")};
    else
        same = {};
    QVERIFY(RunOn(untouched, same));

    HistoryFigures f, expected;
    QString message;
    {
        // Newly opened histories, so the figures come from the edited files and not from anything
        // the first objects held.
        History history(path);
        QVERIFY2(history.read(f, &message), qPrintable(message));
        History reference(untouched);
        QVERIFY2(reference.read(expected, &message), qPrintable(message));
    }
    // Built and drawn under a cap on memory: a plot sized by the file's
    // figures would end this process (std::bad_alloc) rather than the machine's.
    // (Not under AddressSanitizer, whose shadow memory alone is terabytes of
    // address space; the build without it runs the same case under the cap.)
#ifndef __SANITIZE_ADDRESS__
    rlimit before{};
    QCOMPARE(::getrlimit(RLIMIT_AS, &before), 0);
    rlimit capped = before;
    // 4 << 30 is 4 GiB. Only the soft limit is lowered, because a process can raise that one again
    // up to the hard limit; the min keeps it from going above the hard limit, which setrlimit
    // would refuse.
    capped.rlim_cur = std::min<rlim_t>(before.rlim_max, rlim_t(4) << 30);
    QCOMPARE(::setrlimit(RLIMIT_AS, &capped), 0);
#endif
    window->setFigures(f, message);
    window->show();
    // The result is kept and checked after the limit is restored. A QVERIFY that failed here would
    // return at once and leave the cap on for the tests that follow.
    const bool exposed = QTest::qWaitForWindowExposed(window.get());
    window->PageControl1->setCurrentIndex(2);
    // The image is not used: grabbing it makes the contracts' plot really draw while the cap
    // holds.
    window->grab();
#ifndef __SANITIZE_ADDRESS__
    QCOMPARE(::setrlimit(RLIMIT_AS, &before), 0);
#endif
    QVERIFY(exposed);

    int most = 0;
    for (int id = 1; id <= ContractCount; ++id)
        most = std::max(most, HighestPoints(id));
    QValueAxis *points = ValueAxis(window->Chart2, Qt::Vertical);
    QVERIFY(points);
    // The axis may go up to the next full ten above the best contract: a best of 45 would allow
    // 50.
    QVERIFY2(points->max() <= std::ceil(most / 10.0) * 10, qPrintable(QString::number(points->max())));
    QValueAxis *scores = ValueAxis(window->Chart1, Qt::Horizontal), *count = ValueAxis(window->Chart1, Qt::Vertical);
    QVERIFY(scores && count);
    // Leaves room for one step of ten above the highest score the rules allow.
    QVERIFY(scores->max() <= HighestScore() + 10);
    // Even if all the games had the same score, a bar could not be taller than their number.
    QVERIFY(count->max() <= Games);
    const QString text = window->Label1->text();
    QVERIFY2(text.contains(Typed("Parties jouées~: %1").arg(Games)), qPrintable(text));
    // Compared as two booleans, so the sentence must show when a game lacks a review and must be
    // missing when none does.
    QCOMPARE(text.contains(QStringLiteral("pas encore de bilan")), unreviewed > 0);

    // The figures: those of the games as the rules read them.
    QCOMPARE(f.games, Games);
    QCOMPARE(f.unreviewed, unreviewed);
    // From here on the edited history must give the same figures as the reference, so a value that
    // was merely forced into range would still be noticed.
    QCOMPARE(f.scoreCounts, expected.scoreCounts);
    QCOMPARE(f.meanCost, expected.meanCost);
    QCOMPARE(f.recentCosts, expected.recentCosts);
    QCOMPARE(f.splitGames, expected.splitGames);
    QCOMPARE(f.meanOptimal, expected.meanOptimal);
    QCOMPARE(f.meanSkill, expected.meanSkill);
    for (int id = 1; id <= ContractCount; ++id) {
        QCOMPARE(f.contractMean[id], expected.contractMean[id]);
        QCOMPARE(f.zeroCount[id], expected.zeroCount[id]);
        // Holds whatever the reference says, so two readings wrong in the same way do not pass. It
        // also fails for a value that is not a number, since comparisons with one are false.
        QVERIFY(f.contractMean[id] >= 0 && f.contractMean[id] <= HighestPoints(id));
    }
}

ZOVA_TEST_MAIN(StatisticsWindowTest)
#include "tst_statistics_window.moc"
