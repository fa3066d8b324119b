// The command line: what starts the game, what is answered at once, what is
// refused.

#include "TestMain.h"

#include "app/CommandLine.h"

// Feeds argument lists to zova::ReadCommandLine and compares the outcome it returns: whether the
// game runs, the exit code, and the text for standard output and standard error. outcome_data()
// lays out the command lines and outcome() runs once per row, so a new case needs only a new row.
class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void outcome_data();
    void outcome();
};

void TestCommandLine::outcome_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("run");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); // a part of standard output, or "" for none
    QTest::addColumn<QString>("err"); // the first line of standard error, or "" for none

    const QString help = QStringLiteral("Utilisation : zova [options]");
    // The closing newline is part of the expected text: it pins the end of the version, which a
    // bare prefix would leave open.
    const QString version = QStringLiteral("zova " ZOVA_VERSION "\n");

    QTest::newRow("nothing: the game") << QStringList{} << true << 0 << "" << "";
    // Mixes the ways a value can come: as the next argument, after "=", and behind a double dash.
    // A value not taken with its option would be refused like the file name in the last row.
    QTest::newRow("Qt's options: the game")
        << QStringList{"-platform", "offscreen", "-qwindowtitle", "Dés", "-style=Fusion", "-reverse", "--display", ":3"}
        << true << 0 << "" << "";
    QTest::newRow("--help") << QStringList{"--help"} << false << 0 << help << "";
    QTest::newRow("-h") << QStringList{"-h"} << false << 0 << help << "";
    QTest::newRow("help beside a Qt option") << QStringList{"-platform", "xcb", "-h"} << false << 0 << help << "";
    QTest::newRow("--version") << QStringList{"--version"} << false << 0 << version << "";
    QTest::newRow("-v") << QStringList{"-v"} << false << 0 << version << "";
    QTest::newRow("unknown long option") << QStringList{"--bogus"} << false << 1 << ""
                                         << "zova : option inconnue « --bogus »";
    QTest::newRow("unknown short option") << QStringList{"-x"} << false << 1 << ""
                                          << "zova : option inconnue « -x »";
    // Only the option's name is quoted back; the "=rouge" part is dropped.
    QTest::newRow("unknown option with a value") << QStringList{"--couleur=rouge"} << false << 1 << ""
                                                 << "zova : option inconnue « --couleur »";
    // An unknown option wins over a request for help, even when the help comes first.
    QTest::newRow("unknown beside help") << QStringList{"--help", "--bogus"} << false << 1 << ""
                                         << "zova : option inconnue « --bogus »";
    QTest::newRow("Qt option without its value") << QStringList{"-platform"} << false << 1 << ""
                                                 << "zova : valeur manquante après « -platform »";
    QTest::newRow("a file name") << QStringList{"partie.txt"} << false << 1 << ""
                                 << "zova : argument inattendu « partie.txt »";
}

void TestCommandLine::outcome()
{
    QFETCH(QStringList, args);
    QFETCH(bool, run);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    // The first element stands where argv[0] would, ahead of the row's own arguments.
    const zova::CommandLineOutcome r = zova::ReadCommandLine(QStringList{"/usr/games/zova"} + args);
    QCOMPARE(r.run, run);
    // The code matters only when the game does not run; the 0 in the running rows is never
    // compared.
    if (!run)
        QCOMPARE(r.exitCode, exitCode);
    // An empty expectation needs its own comparison, because startsWith("") holds for every text.
    if (out.isEmpty())
        QCOMPARE(r.out, QString());
    else
        QVERIFY2(r.out.startsWith(out), qPrintable(r.out));
    if (err.isEmpty()) {
        QCOMPARE(r.err, QString());
    } else {
        // One line saying what is wrong, one pointing at the help.
        const QStringList lines = r.err.split('\n', Qt::SkipEmptyParts);
        // Skipping empty parts drops the piece after a final newline, so "a\nb\n" counts as two
        // lines.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], err);
        QCOMPARE(lines[1], QStringLiteral("Essayez « zova --help » pour plus d'informations."));
    }
}

ZOVA_TEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
