// Figures and French typography in the program's own texts: the decimal
// comma, the minus sign, the unit held to its figure, the no-break space
// before high punctuation, the typographic apostrophe, and dice written and
// said so that no voice takes them for a decimal.

#include "TestMain.h"
#include "Typed.h"

#include "platform/text/Figures.h"

#include <QRegularExpression>
#include <QTest>

using namespace zova;

// Checks the text helpers by exact string comparison, so an ordinary space where a no-break one
// belongs is a failure. Each _data function fills the table for the test of the same name, which
// Qt Test runs once per row. In the expected texts passed to Typed, a tilde marks the place of the
// no-break space.
class FiguresTest : public QObject {
    Q_OBJECT
private slots:
    void figure_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("text");
        QTest::newRow("decimal comma") << 235.06 << 1 << QStringLiteral("235,1");
        QTest::newRow("negative: minus sign") << -8.14 << 1 << QStringLiteral("\u22128,1");
        QTest::newRow("negative whole") << -12.0 << 0 << QStringLiteral("\u221212");
        // The sign has to be decided after rounding: -0.04 to one decimal is 0,0, and a minus
        // taken from the raw value would show a negative zero.
        QTest::newRow("rounds to zero: no sign") << -0.04 << 1 << QStringLiteral("0,0");
        QTest::newRow("zero") << 0.0 << 0 << QStringLiteral("0");
        // French usage would part the thousands with a space; Figure leaves the digits together.
        QTest::newRow("no grouping") << 12345.0 << 0 << QStringLiteral("12345");
        QTest::newRow("two decimals") << 10.666 << 2 << QStringLiteral("10,67");
    }
    void figure()
    {
        QFETCH(double, value);
        QFETCH(int, digits);
        QFETCH(QString, text);
        QCOMPARE(Figure(value, digits), text);
    }

    // Called with a whole number and no digit count, Figure gives no decimals but still uses the
    // typographic minus.
    void whole()
    {
        QCOMPARE(Figure(-5), QStringLiteral("\u22125"));
        QCOMPARE(Figure(375), QStringLiteral("375"));
    }

    void signedAndUnits_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("text");
        QTest::newRow("gain") << 15.94 << 1 << Typed("+15,9~points");
        QTest::newRow("loss") << -12.0 << 0 << Typed("\u221212~points");
        QTest::newRow("one point lost") << -1.0 << 0 << Typed("\u22121~point");
        QTest::newRow("none, either way") << -0.01 << 1 << Typed("0,0~point");
        // The raw 1.96 is below 2 and would take the singular in French, but the reader sees 2,0,
        // so the plural follows the rounded figure. In the row above, -0.01 likewise loses its
        // sign and reads as a singular zero.
        QTest::newRow("1,96 written 2,0") << 1.96 << 1 << Typed("+2,0~points");
    }
    void signedAndUnits()
    {
        QFETCH(double, value);
        QFETCH(int, digits);
        QFETCH(QString, text);
        // PointsOf receives the finished text, not the number, so it can only choose between
        // singular and plural from what is shown.
        QCOMPARE(PointsOf(SignedFigure(value, digits)), text);
    }

    // No digit count is passed: 45.56 comes out with one decimal.
    void percent() { QCOMPARE(Percent(45.56), Typed("45,6~%")); }

    void frenchText_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("shown");
        QTest::newRow("colon") << "Coût total : 10,7" << Typed("Coût total~: 10,7");
        QTest::newRow("semicolon and question") << "a ; b ?" << Typed("a~; b~?");
        // A missing space is inserted, also before a mark that ends the text.
        QTest::newRow("no space given") << "Attention! Voici:" << Typed("Attention~! Voici~:");
        QTest::newRow("apostrophe") << "l'historique" << QStringLiteral("l\u2019historique");
        QTest::newRow("code left alone") << "2S6RQ-AYZC2" << "2S6RQ-AYZC2";
        // A colon between two digits gets no space, unlike one after a word.
        QTest::newRow("time left alone") << "à 12:30" << "à 12:30";
        // Text that already has its no-break space comes back unchanged, so a second pass adds
        // nothing.
        QTest::newRow("already spaced") << Typed("a~: b") << Typed("a~: b");
        QTest::newRow("quotes") << "donné à « Rejouer »" << Typed("donné à «~Rejouer~»");
        // The line break after the colon must survive, and the mark on each line is treated.
        QTest::newRow("several lines") << "a :\nb :" << Typed("a~:\nb~:");
    }
    void frenchText()
    {
        QFETCH(QString, written);
        QFETCH(QString, shown);
        QCOMPARE(FrenchText(written), shown);
    }

    void dice_data()
    {
        QTest::addColumn<QList<int>>("faces");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("said");
        // The spoken form differs only in its last joint, "et" in place of the comma. One die
        // therefore has no joint, and an empty list gives a word rather than an empty string.
        QTest::newRow("five") << QList<int>{6, 1, 1, 4, 5} << "6, 1, 1, 4, 5" << "6, 1, 1, 4 et 5";
        QTest::newRow("two") << QList<int>{5, 6} << "5, 6" << "5 et 6";
        QTest::newRow("one") << QList<int>{3} << "3" << "3";
        QTest::newRow("none") << QList<int>{} << "aucun" << "aucun";
    }
    void dice()
    {
        QFETCH(QList<int>, faces);
        QFETCH(QString, shown);
        QFETCH(QString, said);
        const std::vector<int> v(faces.begin(), faces.end());
        QCOMPARE(DiceList(v), shown);
        QCOMPARE(SpokenDice(v), said);
        // Never a figure with a decimal comma: a comma is always followed by a space.
        QVERIFY(!QRegularExpression(QStringLiteral("\\d,\\d")).match(SpokenDice(v)).hasMatch());
    }
};

ZOVA_TEST_MAIN_WITH(FiguresTest, QCoreApplication)
#include "tst_figures.moc"
