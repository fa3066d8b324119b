// Names pasted into the scores window's entry: control characters and line
// or paragraph separators are dropped before they reach the field (and the
// store, where a line break would draw row 1 over row 2); every printable
// character is kept, up to the field's 20.

#include "TestMain.h"

#include "scores/ScoreTable.h"
#include "scores/Unit2.h"

#include <QClipboard>
#include <QLineEdit>

class NamesTest : public QObject {
    Q_OBJECT

private slots:
    void pastedNameKeepsPrintableText_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");

        QTest::newRow("line break and tab") << QStringLiteral("line1\nline2\tT") << QStringLiteral("line1line2T");
        QTest::newRow("return, bell, escape, delete")
            << QStringLiteral("A\rB\aC\x1b" "D\x7f" "E") << QStringLiteral("ABCDE");
        QTest::newRow("C1 and separators")
            << QStringLiteral("A\u0085B\u2028C\u2029D\u009bE") << QStringLiteral("ABCDE");
        QTest::newRow("every script") << QStringLiteral("Zoé Ψ 漢字 \U0001F3B2 ٣")
                                      << QStringLiteral("Zoé Ψ 漢字 \U0001F3B2 ٣");
        QTest::newRow("twenty at most") << QStringLiteral("abcdefghijklmnopqrstuvwxyz")
                                        << QStringLiteral("abcdefghijklmnopqrst");
    }
    void pastedNameKeepsPrintableText()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, kept);

        ScopedClear clear;
        TForm2 scores;
        scores.setScoreSource([] { return QStringLiteral("42"); });
        scores.ShowForEntry({});
        QTRY_VERIFY(scores.Edit1->isVisible());

        QGuiApplication::clipboard()->setText(pasted);
        scores.Edit1->paste();
        QCOMPARE(scores.Edit1->text(), kept);

        scores.Button1Click();
        zova::ScoreTable stored;
        QVERIFY(zova::LoadScoreTable(stored));
        QCOMPARE(stored.rows[0].name, kept);
        scores.close();
    }

private:
    // Each case starts from an empty table.
    struct ScopedClear {
        ScopedClear()
        {
            zova::ScoreTable t;
            zova::ClearScoreTable(t);
        }
    };
};

ZOVA_TEST_MAIN(NamesTest)
#include "tst_names.moc"
