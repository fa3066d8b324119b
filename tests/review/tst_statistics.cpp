// The history as the board uses it: a start maps neither Qt SQL nor Qt
// Charts; a finished game goes into the history; "Statistiques" shows it and
// keeps the keys of the other secondary windows; a data folder that cannot
// hold the history leaves the game playable, with one message.

#include "TestMain.h"
#include "WholeGame.h"

#include "main/Forms.h"
#include "main/HistoryLink.h"
#include "main/Unit1.h"
#include "platform/desktop/BossKey.h"
#include "review/HistoryModule.h"
#include "scores/Unit2.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTabWidget>
#include <QTableWidget>

using namespace zova;

namespace {

QString Maps()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) ? QString::fromLatin1(maps.readAll()) : QString();
}

void EndOneGame(unsigned seed)
{
    Form1->New1Click();
    PlayWholeGame(Form1, seed);
    QTRY_VERIFY_WITH_TIMEOUT(Form2 && Form2->isVisible(), 5000);
    Form2->close();
    QTRY_VERIFY(!Form2->isVisible());
}

QDialog *Statistics() { return LoadedHistoryModule() ? LoadedHistoryModule()->statisticsWindow() : nullptr; }

QList<QMessageBox *> HistoryMessages()
{
    QList<QMessageBox *> boxes;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("HistoryMessage") && w->isVisible())
            boxes << static_cast<QMessageBox *>(w);
    return boxes;
}

} // namespace

class StatisticsTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        CreateForms();
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
    }
    void cleanup()
    {
        BossKey::instance()->Restore();
        for (QMessageBox *box : HistoryMessages())
            box->close();
        DestroyForms();
    }

    void finishedGamesGoIntoTheHistory();
    void unwritableDataFolder();
};

void StatisticsTest::finishedGamesGoIntoTheHistory()
{
    if (!qEnvironmentVariableIsEmpty("ZOVA_BAD_DATA_FOLDER"))
        QSKIP("run with a data folder that works");
    // The start mapped neither library.
    QVERIFY(!Maps().contains(QStringLiteral("libQt6Sql")));
    QVERIFY(!Maps().contains(QStringLiteral("libQt6Charts")));

    EndOneGame(11);
    QTRY_VERIFY_WITH_TIMEOUT(Maps().contains(QStringLiteral("libQt6Sql")), 60000);
    const int first = Form1->game().state().total;
    EndOneGame(12);
    const int second = Form1->game().state().total;

    QAction *item = Form1->findChild<QAction *>(QStringLiteral("Statistiques1"));
    QVERIFY(item && item->isEnabled());
    item->trigger();
    QDialog *window = Statistics();
    QVERIFY(window);
    QTRY_VERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("ZOVA - Statistiques"));
    QVERIFY(Maps().contains(QStringLiteral("libQt6Charts")));
    auto *summary = window->findChild<QLabel *>(QStringLiteral("Label1"));
    QVERIFY(summary);
    QTRY_VERIFY2(summary->text().startsWith(QStringLiteral("Parties jouées : 2\n")), qPrintable(summary->text()));
    QVERIFY2(summary->text().contains(QStringLiteral("Meilleur : %1").arg(std::max(first, second))),
             qPrintable(summary->text()));
    QVERIFY(summary->text().contains(QStringLiteral("Joueur optimal : 235,1")));
    QVERIFY2(summary->text().contains(QStringLiteral("\nSur les 2 dernières parties : ")), qPrintable(summary->text()));
    auto *grid = window->findChild<QTableWidget *>(QStringLiteral("StringGrid1"));
    QVERIFY(grid);
    QCOMPARE(grid->rowCount(), 13);
    QVERIFY(grid->item(0, 1)->data(Qt::AccessibleDescriptionRole).toString().startsWith(QStringLiteral("Un, laissé à zéro ")));
    QVERIFY(window->findChild<QWidget *>(QStringLiteral("Chart1"))->accessibleDescription().contains(QStringLiteral(" : ")));
    QVERIFY(window->findChild<QWidget *>(QStringLiteral("Chart2"))->accessibleDescription().startsWith(QStringLiteral("Un : vous ")));

    // Esc is the boss key from any of its controls; the window comes back open.
    auto *pages = window->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    for (QWidget *target : {static_cast<QWidget *>(grid), static_cast<QWidget *>(window)}) {
        QTest::keyClick(target, Qt::Key_Escape);
        QVERIFY(BossKey::instance()->isHidden());
        BossKey::instance()->Restore();
        QTRY_VERIFY(window->isVisible());
    }
    // The pages turn by keyboard.
    pages->setFocus();
    QTest::keyClick(pages, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(pages->currentIndex(), 1);
    window->close();
    QTRY_VERIFY(!window->isVisible());
    QVERIFY(HistoryMessages().isEmpty());
}

void StatisticsTest::unwritableDataFolder()
{
    if (qEnvironmentVariableIsEmpty("ZOVA_BAD_DATA_FOLDER"))
        QSKIP("run by review_history_unwritable, in a process of its own");
    // The data folder is under a file: nothing can be made there.
    QFile blocker(qEnvironmentVariable("XDG_DATA_HOME"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    EndOneGame(11);
    QTRY_VERIFY_WITH_TIMEOUT(HistoryMessages().size() == 1, 60000);
    QVERIFY2(HistoryMessages().first()->text().contains(QStringLiteral("la partie continue sans historique")),
             qPrintable(HistoryMessages().first()->text()));
    HistoryMessages().first()->close();
    // The game goes on, and says it once only.
    EndOneGame(12);
    QTest::qWait(200);
    QVERIFY(HistoryMessages().isEmpty());
    QCOMPARE(Form1->game().record().completeTurns(), 13);
}

ZOVA_TEST_MAIN(StatisticsTest)
#include "tst_statistics.moc"
