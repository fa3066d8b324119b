// What assistive tools are told about the board and the scores window, asked
// through Qt's accessibility interfaces as a screen reader's bridge would.

#include "TestMain.h"
#include "ScriptedDice.h"

#include "engine/Game.h"
#include "main/Unit1.h"
#include "info/Unit3.h"
#include "platform/a11y/Announcer.h"
#include "platform/widgets/ScrollingCredits.h"
#include "scores/ScoreRows.h"
#include "scores/Unit2.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include <deque>
#include <memory>

using namespace zova;

namespace {

QAccessibleInterface *Iface(QObject *o) { return QAccessible::queryAccessibleInterface(o); }

QStringList ChildNames(QAccessibleInterface *parent)
{
    QStringList names;
    for (int i = 0; i < parent->childCount(); ++i)
        names << parent->child(i)->text(QAccessible::Name);
    return names;
}

} // namespace

class AccessibleTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form;
    std::deque<int> rolls;
    std::unique_ptr<QSignalSpy> said; // the board's spoken lines

    QStringList saidLines() const
    {
        QStringList lines;
        for (const QList<QVariant> &args : *said)
            lines << args.first().toString();
        return lines;
    }

    template <typename T> T *w(const char *name) { return form->findChild<T *>(QLatin1String(name)); }
    void throwDice(std::initializer_list<int> five)
    {
        rolls.insert(rolls.end(), five);
        form->Button1Click();
    }

private slots:
    void init()
    {
        rolls.clear();
        form = std::make_unique<TForm1>();
        form->game().setRoll(QueuedRoll(rolls));
        said = std::make_unique<QSignalSpy>(form->findChild<Announcer *>(), &Announcer::announced);
    }
    void cleanup()
    {
        said.reset();
        form.reset();
    }

    // A contract row is a button named by its caption, described by its
    // state; while choosing it says its points, the best ones "meilleur choix".
    void contractRows_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("startName");
        QTest::addColumn<QString>("choosingName");
        QTest::addColumn<QString>("choosingDescription");
        // Dice 2 2 2 5 5: a full house, worth 25; Triple worth 6 (the three twos).
        QTest::newRow("Full") << "Label18" << "Full (3 valeurs identiques+2 valeurs identiques)"
                              << "Full : 25 points" << "libre, meilleur choix";
        QTest::newRow("Triple") << "Label29" << "Triple (3 valeurs identiques)" << "Triple : 6 points" << "libre";
        QTest::newRow("Un") << "Label11" << "Un" << "Un : 0 point" << "libre";
        QTest::newRow("Cinq") << "Label15" << "Cinq" << "Cinq : 10 points" << "libre";
    }
    void contractRows()
    {
        QFETCH(QString, label);
        QFETCH(QString, startName);
        QFETCH(QString, choosingName);
        QFETCH(QString, choosingDescription);
        QLabel *row = form->findChild<QLabel *>(label);
        QAccessibleInterface *iface = Iface(row);
        QCOMPARE(iface->role(), QAccessible::Button);
        QCOMPARE(iface->text(QAccessible::Name), startName);
        QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("libre"));

        throwDice({2, 2, 2, 5, 5});
        form->Button2Click();
        QCOMPARE(iface->text(QAccessible::Name), choosingName);
        QCOMPARE(iface->text(QAccessible::Description), choosingDescription);
        QVERIFY(!iface->state().disabled);

        // Pressed through its action (as a screen reader would): filled.
        QVERIFY(iface->actionInterface());
        QVERIFY(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(iface->text(QAccessible::Description), QStringLiteral("rempli"));
        QCOMPARE(iface->text(QAccessible::Name), startName);
        QVERIFY(iface->state().disabled);
        QVERIFY(iface->actionInterface()->actionNames().isEmpty());
    }

    // Dice, hold boxes and displays by name; no unnamed element among the
    // contracts (the lamps are folded into their rows).
    void boardNames()
    {
        QCOMPARE(Iface(w<QLabel>("Image3"))->text(QAccessible::Name), QStringLiteral("Dé n°3 : pas encore lancé"));
        throwDice({1, 2, 3, 4, 6});
        QCOMPARE(Iface(w<QLabel>("Image3"))->text(QAccessible::Name), QStringLiteral("Dé n°3 : 3"));
        QCOMPARE(Iface(w<QLabel>("Image5"))->text(QAccessible::Name), QStringLiteral("Dé n°5 : 6"));

        // The hold box, which takes the focus where the picture does not,
        // says the value too.
        QAccessibleInterface *hold = Iface(w<QCheckBox>("CheckBox2"));
        QCOMPARE(hold->text(QAccessible::Name), QStringLiteral("Garder le dé n°2 : 2"));
        QVERIFY(!hold->state().checked);
        form->ImageClick(2);
        QVERIFY(hold->state().checked);
        throwDice({5, 5, 5, 5, 5}); // the held die keeps its 2
        QCOMPARE(hold->text(QAccessible::Name), QStringLiteral("Garder le dé n°2 : 2"));
        QCOMPARE(Iface(w<QCheckBox>("CheckBox1"))->text(QAccessible::Name), QStringLiteral("Garder le dé n°1 : 5"));

        QCOMPARE(Iface(w<QLabel>("Label26"))->text(QAccessible::Name), QStringLiteral("TOUR N° : 1 / 13"));
        QCOMPARE(Iface(w<QLabel>("Label28"))->text(QAccessible::Name), QStringLiteral("LANCE N° : 2 / 3"));
        QCOMPARE(Iface(w<QLabel>("Label24"))->text(QAccessible::Name), QStringLiteral("SCORE : 0"));
        QCOMPARE(w<QLabel>("Label23")->buddy(), w<QWidget>("Label24"));

        const QStringList inContracts = ChildNames(Iface(w<QWidget>("GroupBox2")));
        QVERIFY(!inContracts.contains(QString()));
        QVERIFY(inContracts.contains(QStringLiteral("Chance")));
        const QStringList inDice = ChildNames(Iface(w<QWidget>("GroupBox1")));
        QVERIFY(!inDice.contains(QString()));
        QCOMPARE(inDice.filter(QStringLiteral("dé n°1"), Qt::CaseInsensitive).size(), 2); // picture and hold box
    }

    // "Nouveau" clears the dice on screen: their names lose the last game's
    // values with the pictures, mid-turn and with a die held.
    void diceNamesClearedByNewGame()
    {
        throwDice({1, 2, 3, 4, 6});
        form->ImageClick(2);
        form->New1Click();
        for (int i = 1; i <= 5; ++i) {
            QCOMPARE(Iface(w<QLabel>(qPrintable(QStringLiteral("Image%1").arg(i))))->text(QAccessible::Name),
                     QStringLiteral("Dé n°%1 : pas encore lancé").arg(i));
            QCOMPARE(Iface(w<QCheckBox>(qPrintable(QStringLiteral("CheckBox%1").arg(i))))->text(QAccessible::Name),
                     QStringLiteral("Garder le dé n°%1").arg(i));
        }
        // The next throw names them again.
        throwDice({6, 5, 4, 3, 2});
        QCOMPARE(Iface(w<QLabel>("Image1"))->text(QAccessible::Name), QStringLiteral("Dé n°1 : 6"));
        QCOMPARE(Iface(w<QCheckBox>("CheckBox5"))->text(QAccessible::Name), QStringLiteral("Garder le dé n°5 : 2"));
    }

    // Before any throw the hold boxes have no value to say.
    void holdBoxesBeforeAThrow()
    {
        for (int n = 1; n <= 5; ++n)
            QCOMPARE(Iface(form->findChild<QCheckBox *>(QStringLiteral("CheckBox%1").arg(n)))->text(QAccessible::Name),
                     QStringLiteral("Garder le dé n°%1").arg(n));
        QVERIFY(said->isEmpty());
    }

    // What is said without the focus moving, as a notification that comes
    // up: each throw's dice, and each fill's points with the new score.
    void spokenMoves_data()
    {
        QTest::addColumn<QList<int>>("dice");   // 5 per throw
        QTest::addColumn<int>("stopAfter");     // throws before ARRETER (3: none needed)
        QTest::addColumn<int>("row");           // ContractId filled; 0: none
        QTest::addColumn<int>("upperBefore");   // upper-section sum before the fill
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("one throw") << QList<int>{1, 2, 3, 4, 6} << 0 << 0 << 0
                                   << QStringList{"Lancer 1 sur 3 : 1, 2, 3, 4, 6"};
        QTest::newRow("three throws, a full")
            << QList<int>{1, 1, 1, 1, 1, 6, 6, 6, 6, 6, 2, 2, 2, 5, 5} << 3 << int(Full) << 0
            << QStringList{"Lancer 1 sur 3 : 1, 1, 1, 1, 1", "Lancer 2 sur 3 : 6, 6, 6, 6, 6",
                           "Lancer 3 sur 3 : 2, 2, 2, 5, 5", "Full : 25 points, SCORE : 25"};
        QTest::newRow("stopped, nothing scored") << QList<int>{2, 2, 3, 4, 6} << 1 << int(Un) << 0
                                                 << QStringList{"Lancer 1 sur 3 : 2, 2, 3, 4, 6", "Un : 0 point, SCORE : 0"};
        QTest::newRow("the bonus with the fill")
            << QList<int>{6, 6, 6, 6, 1} << 1 << int(Six) << 40
            << QStringList{"Lancer 1 sur 3 : 6, 6, 6, 6, 1", "Six : 24 points, BONUS : 30, SCORE : 54"};
    }
    void spokenMoves()
    {
        QFETCH(QList<int>, dice);
        QFETCH(int, stopAfter);
        QFETCH(int, row);
        QFETCH(int, upperBefore);
        QFETCH(QStringList, lines);
        // Earlier contracts worth upperBefore, as far as the bonus goes.
        form->game().state().upperSum = upperBefore;
        for (int i = 0; i < dice.size(); i += 5) {
            throwDice({dice[i], dice[i + 1], dice[i + 2], dice[i + 3], dice[i + 4]});
            // Each throw is said on its own, once the board has settled.
            QTRY_COMPARE(said->size(), i / 5 + 1);
            QCOMPARE(saidLines().last(), lines[i / 5]);
            if (i / 5 + 1 == stopAfter)
                form->Button2Click();
        }
        if (row) {
            form->ContractClick(row);
            QTRY_COMPARE(saidLines(), lines);
        }
        // Nothing more is said, and tools read the last line from a
        // notification.
        QTest::qWait(50);
        QCOMPARE(saidLines(), lines);
        QAccessibleInterface *line = Iface(form->findChild<Announcer *>());
        QCOMPARE(line->role(), QAccessible::Notification);
        QCOMPARE(line->text(QAccessible::Name), lines.last());
    }

    // The scores window reads its table as a list, one item per row, which
    // the arrow keys go through one at a time; the name field is named.
    void scoresRows()
    {
        TForm2 scores;
        QAccessibleInterface *window = Iface(&scores);
        const QStringList names = ChildNames(window);
        // No row said by the window itself: they are the list's items.
        QVERIFY2(names.filter(QRegularExpression(QStringLiteral("^[1-5]\\. "))).isEmpty(), qPrintable(names.join('|')));
        for (const QString &n : names)
            QVERIFY2(!QRegularExpression(QStringLiteral("^\\d+$")).match(n).hasMatch(), qPrintable(n));
        QAccessibleInterface *list = Iface(scores.rowsList());
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Meilleurs scores"));
        QVERIFY(names.contains(QStringLiteral("Meilleurs scores")));
        QCOMPARE(list->childCount(), 5);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(list->child(i)->role(), QAccessible::ListItem);
            QCOMPARE(list->child(i)->text(QAccessible::Name), QStringLiteral("%1. sans nom, 0 point").arg(i + 1));
        }
        QCOMPARE(Iface(scores.Edit3)->text(QAccessible::Name), QStringLiteral("Votre nom"));

        // Tab after the buttons reaches the list, on its first row; the arrows
        // move one row at a time, each focus said to the screen reader.
        scores.show();
        QVERIFY(QTest::qWaitForWindowActive(&scores));
        // The window opens on its first button, as before the list.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(scores.Button1));
        scores.Button2->setFocus();
        QTest::keyClick(scores.Button2, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), scores.rowsList()->rowWidget(0));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), scores.rowsList()->rowWidget(1));
        QVERIFY(Iface(scores.rowsList()->rowWidget(1))->state().focused);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), scores.rowsList()->rowWidget(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QCOMPARE(QApplication::focusWidget(), scores.rowsList()->rowWidget(4));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down); // stays on the last row
        QCOMPARE(QApplication::focusWidget(), scores.rowsList()->rowWidget(4));
        // Tab leaves the list for "OK"; back in, on the row last read.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(scores.Button1));
        QTest::keyClick(scores.Button1, Qt::Key_Backtab);
        QTRY_COMPARE(QApplication::focusWidget(), scores.rowsList()->rowWidget(4));
        scores.close();
    }

    // The About window's credits read as lines of text, the addresses as
    // links that open the web site.
    void aboutCredits()
    {
        TForm3 about;
        QList<QUrl> opened;
        about.openUrl = [&opened](const QUrl &url) { opened << url; };
        QAccessibleInterface *view = Iface(about.ScrollingCredits1);
        QStringList lines, links;
        QAccessibleInterface *site = nullptr;
        for (int i = 0; i < view->childCount(); ++i) {
            QAccessibleInterface *line = view->child(i);
            QCOMPARE(view->indexOfChild(line), i);
            lines << line->text(QAccessible::Name);
            if (line->role() == QAccessible::Link) {
                links << line->text(QAccessible::Name);
                if (line->text(QAccessible::Name) == TForm3::WebSite())
                    site = line;
            } else {
                QCOMPARE(line->role(), QAccessible::StaticText);
            }
        }
        QCOMPARE(lines.first(), QStringLiteral("ZOVA")); // no markers
        QVERIFY(lines.contains(QStringLiteral("v1.1")));
        QVERIFY(!lines.contains(QString())); // empty lines left out
        QCOMPARE(links.size(), 2);
        QVERIFY(site);
        site->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(opened, QList<QUrl>{QUrl(TForm3::WebSite())});
    }
};

ZOVA_TEST_MAIN(AccessibleTest)
#include "tst_accessible.moc"
