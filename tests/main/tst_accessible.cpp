// What assistive tools are told about the board and the scores window, asked
// through Qt's accessibility interfaces as a screen reader's bridge would.

#include "TestMain.h"
#include "ScriptedDice.h"

#include "engine/Game.h"
#include "main/Unit1.h"
#include "info/Unit3.h"
#include "platform/widgets/ScrollingCredits.h"
#include "scores/Unit2.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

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
    }
    void cleanup() { form.reset(); }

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

        QAccessibleInterface *hold = Iface(w<QCheckBox>("CheckBox2"));
        QCOMPARE(hold->text(QAccessible::Name), QStringLiteral("Garder le dé n°2"));
        QVERIFY(!hold->state().checked);
        form->ImageClick(2);
        QVERIFY(hold->state().checked);

        QCOMPARE(Iface(w<QLabel>("Label26"))->text(QAccessible::Name), QStringLiteral("TOUR N° : 1 / 13"));
        QCOMPARE(Iface(w<QLabel>("Label28"))->text(QAccessible::Name), QStringLiteral("LANCE N° : 1 / 3"));
        QCOMPARE(Iface(w<QLabel>("Label24"))->text(QAccessible::Name), QStringLiteral("SCORE : 0"));
        QCOMPARE(w<QLabel>("Label23")->buddy(), w<QWidget>("Label24"));

        const QStringList inContracts = ChildNames(Iface(w<QWidget>("GroupBox2")));
        QVERIFY(!inContracts.contains(QString()));
        QVERIFY(inContracts.contains(QStringLiteral("Chance")));
        const QStringList inDice = ChildNames(Iface(w<QWidget>("GroupBox1")));
        QVERIFY(!inDice.contains(QString()));
        QCOMPARE(inDice.filter(QStringLiteral("dé n°1"), Qt::CaseInsensitive).size(), 2); // picture and hold box
    }

    // The scores window reads its table row by row; the name field is named.
    void scoresRows()
    {
        TForm2 scores;
        QAccessibleInterface *window = Iface(&scores);
        const QStringList names = ChildNames(window);
        const QStringList rows = names.filter(QRegularExpression(QStringLiteral("^[1-5]\\. ")));
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows.first(), QStringLiteral("1. sans nom, 0 point"));
        for (const QString &n : names)
            QVERIFY2(!QRegularExpression(QStringLiteral("^\\d+$")).match(n).hasMatch(), qPrintable(n));
        QCOMPARE(Iface(scores.Edit3)->text(QAccessible::Name), QStringLiteral("Votre nom"));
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
