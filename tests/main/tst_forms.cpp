// The program's windows as start-up makes them: the board alone at first; the
// scores, About and rules windows made when first needed and then kept, so
// that every way of reaching one finds the same window in the same state.

#include "BoardCase.h"
#include "TestMain.h"
#include "WholeGame.h"

#include "info/Unit3.h"
#include "info/Unit4.h"
#include "main/Forms.h"
#include "main/Unit1.h"
#include "platform/tray/BossKey.h"
#include "platform/store/UserStore.h"
#include "platform/widgets/ScrollingCredits.h"
#include "scores/Unit2.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTextEdit>


using namespace zova;

namespace {

QDialog *Made(const QString &window)
{
    if (window == QLatin1String("scores"))
        return Form2;
    if (window == QLatin1String("about"))
        return Form3;
    return Form4;
}

const char *MenuItem(const QString &window)
{
    if (window == QLatin1String("scores"))
        return "Scores1";
    if (window == QLatin1String("about"))
        return "About1";
    return "Help1";
}

// Windows of the program of one class, shown or not.
template <typename T> int Count()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        n += qobject_cast<T *>(w) != nullptr;
    return n;
}

int SecondaryWindows() { return Count<TForm2>() + Count<TForm3>() + Count<TForm4>(); }

void PressEsc(QWidget *window)
{
    QWidget *target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, Qt::Key_Escape);
}

} // namespace

class FormsTest : public QObject {
    Q_OBJECT

    void openFromMenu(const QString &window)
    {
        Form1->findChild<QAction *>(QLatin1String(MenuItem(window)))->trigger();
        QVERIFY(Made(window));
        QTRY_VERIFY_WITH_TIMEOUT(Made(window)->isVisible(), 5000);
        QCOMPARE(QApplication::activeModalWidget(), Made(window));
    }

private slots:
    void init() { ShowBoard(); }
    void cleanup()
    {
        TakeDownBoard();
        QCOMPARE(SecondaryWindows(), 0);
    }

    // Nothing of the three windows exists at start, nor after the boss key or
    // a second start have been used on the board alone.
    void onlyTheBoardAtStart()
    {
        QVERIFY(!Form2 && !Form3 && !Form4);
        QCOMPARE(SecondaryWindows(), 0);
        QVERIFY(BossKey::instance()->HideToTray());
        BossKey::instance()->Restore();
        Form1->ComeForward();
        QTRY_VERIFY_WITH_TIMEOUT(Form1->isVisible() && !Form1->isMinimized(), 5000);
        QVERIFY(!Form2 && !Form3 && !Form4);
        QCOMPARE(SecondaryWindows(), 0);
    }

    void firstOpening_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("path");
        for (const char *window : {"scores", "about", "rules"})
            for (const char *path : {"menu", "esc inside", "second start"})
                QTest::addRow("%s, %s", window, path) << window << path;
        QTest::newRow("scores, end of game") << "scores" << "end of game";
    }
    // The first opening makes the window; the boss key and a second start
    // find it open and leave it so; a later opening shows the same window.
    void firstOpening()
    {
        QFETCH(QString, window);
        QFETCH(QString, path);

        if (path == QLatin1String("end of game")) {
            PlayWholeGame(Form1, 11);
            QVERIFY(Form2);
            QTRY_VERIFY_WITH_TIMEOUT(Form2->isVisible(), 5000);
            QCOMPARE(Form2->Label7->text(), QStringLiteral("New"));
        } else {
            openFromMenu(window);
        }
        QDialog *made = Made(window);
        QVERIFY(made);
        QCOMPARE(SecondaryWindows(), 1);

        if (path == QLatin1String("esc inside")) {
            PressEsc(made);
            QVERIFY(BossKey::instance()->isHidden());
            QVERIFY(made->isHidden() || made->isMinimized());
            BossKey::instance()->Restore();
        } else if (path == QLatin1String("second start")) {
            Form1->ComeForward();
        }
        // Still open, modal and on top of the board; nothing made twice.
        QTRY_VERIFY_WITH_TIMEOUT(made->isVisible() && !made->isMinimized(), 5000);
        QVERIFY(Form1->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), made);
        QCOMPARE(Made(window), made);
        QCOMPARE(SecondaryWindows(), 1);

        made->close();
        QTRY_VERIFY(!made->isVisible());
        openFromMenu(window);
        QCOMPARE(Made(window), made);
        QCOMPARE(SecondaryWindows(), 1);
    }

    // The final score entered is the board's own SCORE display, whatever
    // else in the board's window bears that display's name: here a label
    // another part of the program might add, named alike, and met first by
    // any lookup by name.
    void finalScoreIsTheBoardsDisplay()
    {
        auto *alike = new QLabel(QStringLiteral("351"), Form1);
        alike->setObjectName(QStringLiteral("Label24"));
        alike->hide();
        PlayWholeGame(Form1, 11);
        QVERIFY(Form2);
        QTRY_VERIFY_WITH_TIMEOUT(Form2->isVisible(), 5000);
        const int total = Form1->game().state().total;
        QVERIFY(total != 351);
        const std::array<QLineEdit *, 5> fields = {Form2->Edit1, Form2->Edit2, Form2->Edit3,
                                                   Form2->Edit4, Form2->Edit5};
        const std::array<QLabel *, 5> scores = {Form2->Label1, Form2->Label11, Form2->Label12,
                                                Form2->Label13, Form2->Label14};
        int entry = -1;
        for (int i = 0; i < 5; ++i)
            if (fields[i]->isVisible())
                entry = i;
        QVERIFY2(entry >= 0, "the game's score takes a row of the table");
        QCOMPARE(scores[entry]->text(), QString::number(total));
        delete alike;
    }

    // Kept windows keep what the player left in them: the scores window its
    // place, the rules text its edits; the credits start again from below.
    void keptBetweenOpenings()
    {
        openFromMenu(QStringLiteral("scores"));
        Form2->move(Form2->pos() + QPoint(37, 23));
        const QPoint moved = Form2->pos();
        Form2->close();
        openFromMenu(QStringLiteral("scores"));
        QCOMPARE(Form2->pos(), moved);
        Form2->close();

        openFromMenu(QStringLiteral("rules"));
        Form4->RichEdit1->setPlainText(QStringLiteral("notes du joueur"));
        Form4->close();
        openFromMenu(QStringLiteral("rules"));
        QCOMPARE(Form4->RichEdit1->toPlainText(), QStringLiteral("notes du joueur"));
        Form4->close();

        openFromMenu(QStringLiteral("about"));
        const int start = Form3->ScrollingCredits1->scrollOffset();
        QTRY_VERIFY_WITH_TIMEOUT(Form3->ScrollingCredits1->scrollOffset() != start, 5000);
        Form3->close();
        openFromMenu(QStringLiteral("about"));
        QCOMPARE(Form3->ScrollingCredits1->scrollOffset(), start);
        QVERIFY(Form3->ScrollingCredits1->Animate());
    }

    // "&Points" from the board: the rules window, opened and scrolled
    // before, shows its text from the top afterwards.
    void pointsPutTheRulesBackAtTheTop()
    {
        openFromMenu(QStringLiteral("rules"));
        QTextCursor end(Form4->RichEdit1->document());
        end.movePosition(QTextCursor::End);
        Form4->RichEdit1->setTextCursor(end);
        Form4->RichEdit1->ensureCursorVisible();
        QVERIFY(Form4->RichEdit1->verticalScrollBar()->value() > 0);
        Form4->close();
        QTRY_VERIFY(!Form4->isVisible());

        Form1->findChild<QAction *>(QStringLiteral("Points1"))->trigger();
        QMessageBox *box = nullptr;
        QTRY_VERIFY((box = Form1->findChild<QMessageBox *>(QStringLiteral("PointsMessage"))));
        box->button(QMessageBox::Ok)->click();
        openFromMenu(QStringLiteral("rules"));
        QCOMPARE(Form4->RichEdit1->verticalScrollBar()->value(), 0);
        QCOMPARE(Form4->RichEdit1->textCursor().position(), 0);
    }

    // The scores key is made with the default table at start-up when the
    // store has none; a store that holds one is not written by a start and
    // a quit.
    void scoresKeyAtStart_data()
    {
        QTest::addColumn<QString>("stored"); // the store file's text; empty: no file
        QTest::addColumn<bool>("made");
        QTest::newRow("no store") << QString() << true;
        QTest::newRow("setting only") << QStringLiteral("[Software]\nZova_GASPERINDO\\Config\\Default=1\n") << true;
        QTest::newRow("table") << QStringLiteral("[Software]\nZova_GASPERINDO\\Config\\Default=0\n"
                                                 "Zova_GASPERINDO\\Scores\\Nom1=Ada\nZova_GASPERINDO\\Scores\\Score1=007\n")
                               << false;
        QTest::newRow("Score1 alone") << QStringLiteral("[Software]\nZova_GASPERINDO\\Config\\Default=0\n"
                                                        "Zova_GASPERINDO\\Scores\\Score1=0\n")
                                     << false;
    }
    void scoresKeyAtStart()
    {
        QFETCH(QString, stored);
        QFETCH(bool, made);
        DestroyForms();
        const QString path = UserStorePath();
        QFile::remove(path);
        if (!stored.isEmpty()) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(stored.toUtf8());
        }

        CreateForms();
        QVERIFY(!Form2); // made, not read into a window
        if (made) {
            auto store = OpenUserStore();
            for (int row = 1; row <= 5; ++row) {
                QCOMPARE(store->value(QStringLiteral("Software/Zova_GASPERINDO/Scores/Score%1").arg(row)),
                         QVariant(QStringLiteral("0")));
                QVERIFY(store->contains(QStringLiteral("Software/Zova_GASPERINDO/Scores/Nom%1").arg(row)));
                QCOMPARE(store->value(QStringLiteral("Software/Zova_GASPERINDO/Scores/Nom%1").arg(row)).toString(),
                         QString());
            }
            if (!stored.isEmpty()) // what was there stays
                QCOMPARE(store->value(QStringLiteral("Software/Zova_GASPERINDO/Config/Default")),
                         QVariant(QStringLiteral("1")));
        } else {
            Form1->close();
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(file.readAll()), stored);
        }
    }

    // A start writes a new store's defaults once the board is painted, so
    // the board never waits for the disk; a run that ends unpainted still
    // leaves them.
    void scoresDefaultsAfterFirstPaint_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::newRow("board painted") << true;
        QTest::newRow("ended before any paint") << false;
    }
    void scoresDefaultsAfterFirstPaint()
    {
        QFETCH(bool, shown);
        DestroyForms();
        const QString path = UserStorePath();
        QFile::remove(path);
        auto hasTable = [] { return OpenUserStore()->contains(QStringLiteral("Software/Zova_GASPERINDO/Scores/Score5")); };

        CreateForms(ScoresDefaults::AfterFirstPaint);
        QVERIFY(!hasTable());
        QApplication::processEvents();
        QVERIFY(!hasTable()); // not before the board is painted
        if (shown) {
            Form1->show();
            QVERIFY(QTest::qWaitForWindowExposed(Form1));
            QTRY_VERIFY(hasTable());
        } else {
            DestroyForms();
            QVERIFY(hasTable());
            CreateForms();
        }
        QCOMPARE(OpenUserStore()->value(QStringLiteral("Software/Zova_GASPERINDO/Scores/Score1")),
                 QVariant(QStringLiteral("0")));
    }

    // The one-copy check is answered once the board's controls are built.
    // A refused start takes its board down unseen: no window is left, and
    // the store stays as the running copy has it, also a new one without
    // the scores' table.
    void refusedStartLeavesNothing_data()
    {
        QTest::addColumn<QByteArray>("store"); // empty: no file at all
        QTest::newRow("no store yet") << QByteArray();
        QTest::newRow("aid off, no table") << QByteArray("[Software]\nZova_GASPERINDO\\Config\\Default=1\n");
    }
    void refusedStartLeavesNothing()
    {
        QFETCH(QByteArray, store);
        DestroyForms();
        const QString path = UserStorePath();
        QFile::remove(path);
        if (!store.isEmpty()) {
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(store) == store.size());
        }
        const QDateTime written = QFileInfo(path).lastModified();
        const qsizetype windows = QApplication::topLevelWidgets().size();
        int asked = 0;
        QVERIFY(!CreateForms(ScoresDefaults::AfterFirstPaint, [&] {
            ++asked;
            return false;
        }));
        QCOMPARE(asked, 1);
        QVERIFY(!Form1);
        QCOMPARE(QApplication::topLevelWidgets().size(), windows);
        QTest::qWait(50);
        DestroyForms();
        QCOMPARE(QFileInfo::exists(path), !store.isEmpty());
        if (!store.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), store);
            QCOMPARE(QFileInfo(path).lastModified(), written);
        }
        CreateForms();
    }
};

ZOVA_TEST_MAIN(FormsTest)
#include "tst_forms.moc"
