// Damaged or hostile stores at start-up: the whole program's windows are
// created on them, a whole game is played into the scores window and saved,
// and the board closes. Every row that was a whole number with a text name is
// kept; a store that cannot be written is told to the player by a "ZOVA"
// message from the scores window, while the setting goes unsaved silently.

#include "TestMain.h"

#include "main/Forms.h"
#include "main/Unit1.h"
#include "platform/BossKey.h"
#include "platform/UserStore.h"
#include "scores/Unit2.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

#include <random>

using namespace zova;

namespace {

// Asks the store itself for its file, so the test damages the very path that the program's own
// function gives.
QString StorePath() { return OpenUserStore()->fileName(); }
QString Key(const char *value, int row)
{
    return QStringLiteral("%1/%2%3").arg(QLatin1String(ScoresKey), QLatin1String(value)).arg(row);
}
QString SettingKey() { return QStringLiteral("%1/Default").arg(QLatin1String(ConfigKey)); }

// An INI text with these lines under the program's section; each line is
// "value=text" with value relative to the scores key, or "=text" for the setting.
QByteArray Ini(const QByteArrayList &lines)
{
    // Backslashes separate groups in the INI format of QSettings, so a score is reached as
    // Software/Zova_GASPERINDO/Scores/Score1. A line "=1" keeps its sign and ends up as
    // Config\Default=1.
    QByteArray out("[Software]\n");
    for (const QByteArray &line : lines) {
        if (line.startsWith('='))
            out += "Zova_GASPERINDO\\Config\\Default" + line + "\n";
        else
            out += "Zova_GASPERINDO\\Scores\\" + line + "\n";
    }
    return out;
}

QByteArray GoodTable()
{
    // The scores come before the names and the setting comes last; the truncated row below depends
    // on this order.
    return Ini({"Score1=150", "Score2=120", "Score3=90", "Score4=60", "Score5=30", "Nom1=Ana", "Nom2=Bob",
                "Nom3=Cy", "Nom4=Dee", "Nom5=Eve", "=1"});
}

QList<QMessageBox *> OpenMessages()
{
    QList<QMessageBox *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            out << box;
    return out;
}

// Rows given as "row|score|name", the rows that must survive.
using Rows = QStringList;

} // namespace

class HostileStoreTest : public QObject {
    Q_OBJECT

    QString m_store;

private slots:
    void init()
    {
        m_store = StorePath();
        QDir(QFileInfo(m_store).absolutePath()).removeRecursively();
        // Covers a plain file standing at the folder's path, which removeRecursively does not take
        // away.
        QFile::remove(QFileInfo(m_store).absolutePath());
    }
    void cleanup()
    {
        for (QMessageBox *box : OpenMessages())
            box->close();
        // The windows are destroyed first, and only then is the store under them removed.
        DestroyForms();
        QFileInfo folder(QFileInfo(m_store).absolutePath());
        if (folder.isDir())
            QDir(folder.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(folder.absoluteFilePath());
    }

    void playsAndKeepsValidRows_data()
    {
        QTest::addColumn<QString>("kind");       // file, folder-is-file, file-is-dir
        QTest::addColumn<QByteArray>("contents"); // for "file"
        // Only the rows listed here are checked; a row left out is not required to be absent.
        QTest::addColumn<Rows>("kept");
        QTest::addColumn<bool>("aidOff");        // the aid starts off
        QTest::addColumn<bool>("writable");

        const Rows all{"1|150|Ana", "2|120|Bob", "3|90|Cy", "4|60|Dee", "5|30|Eve"};
        QTest::newRow("good store") << "file" << GoodTable() << all << true << true;

        QByteArray big(1 << 20, 'x');
        QTest::newRow("1 MB name") << "file"
            << Ini({"Score1=150", "Nom1=" + big, "Score2=120", "Nom2=Bob", "Score3=0", "Nom3=", "Score4=0",
                    "Nom4=", "Score5=0", "Nom5="})
            << Rows{"1|150|" + QString::fromLatin1(big), "2|120|Bob"} << false << true;

        // Values QSettings reads as other kinds than text: an int, a point, bytes, lists.
        QTest::newRow("wrong kinds") << "file"
            << Ini({"Score1=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x96)", "Nom1=@Point(1 2)", "Score2=120", "Nom2=Bob",
                    "Score3=@ByteArray(90)", "Nom3=Cy", "Score4=60", "Nom4=D, ee", "Score5=30", "Nom5=Eve",
                    "=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x1)"})
            << Rows{"2|120|Bob", "4|60|D, ee", "5|30|Eve"} << false << true;

        // 99999999999 does not fit a 32-bit int, "1, 2" is read as a list and abc is no number, so
        // these rows are not expected back. -5 is a whole number and stays. The comma makes
        // QSettings read "E, ve" as two texts, which must come back as one name.
        QTest::newRow("lists, words, signs, huge") << "file"
            << Ini({"Score1=99999999999", "Nom1=Ana", "Score2=1, 2", "Nom2=Bob", "Score3=abc", "Nom3=Cy",
                    "Score4=-5", "Nom4=Dee", "Score5=30", "Nom5=E, ve", "=1, 1"})
            << Rows{"4|-5|Dee", "5|30|E, ve"} << false << true;

        // Row 1 has a name but no number. The rows after it must still be kept, so reading may not
        // stop at the first bad one.
        QTest::newRow("empty first score") << "file"
            << Ini({"Score1=", "Nom1=Ana", "Score2=120", "Nom2=Bob", "Score3=90", "Nom3=Cy", "Score4=60",
                    "Nom4=Dee", "Score5=30", "Nom5=Eve", "=1"})
            << Rows{"2|120|Bob", "3|90|Cy", "4|60|Dee", "5|30|Eve"} << true << true;

        // Only row 2 has both values: row 4 lacks its name and row 5 its score.
        QTest::newRow("missing values") << "file" << Ini({"Score2=120", "Nom2=Bob", "Score4=60", "Nom5=Eve"})
            << Rows{"2|120|Bob"} << false << true;

        QByteArray cut = GoodTable();
        // Keeps the five characters of the key and one of the name. Nom4, Nom5 and the setting
        // fall away, so rows 4 and 5 are expected with empty names and the aid starts on.
        cut.truncate(cut.indexOf("Nom3=") + 6); // "Nom3=C"
        QTest::newRow("truncated") << "file" << cut 
            << Rows{"1|150|Ana", "2|120|Bob", "3|90|C", "4|60|", "5|30|"} << false << true;

        // The line end that Ini adds is taken off again, so the file stops in the middle of the
        // variant.
        QTest::newRow("truncated variant") << "file"
            << Ini({"Score1=150", "Nom1=Ana", "Score2=@Variant(\\0\\0\\0\\x2\\0"}).chopped(1)
            << Rows{"1|150|Ana"} << false << true;

        // The C++ standard fixes the output of mt19937 for a given seed, so the same bytes are
        // tried everywhere.
        std::mt19937 gen(77);
        QByteArray noise(4096, '\0');
        for (char &c : noise)
            c = char(gen() & 0xff);
        QTest::newRow("binary") << "file" << noise << Rows{} << false << true;
        // The lines before the damage still count.
        QTest::newRow("binary after a good table") << "file" << GoodTable() + noise << all << true << true;

        // A file in the folder's place, or a folder in the file's place, blocks writing without
        // touching access rights, so both rows also work under an administrator account.
        QTest::newRow("store folder is a file") << "folder-is-file" << QByteArray() << Rows{}
                                                << false << false;
        QTest::newRow("store file is a folder") << "file-is-dir" << QByteArray() << Rows{}
                                                << false << false;
    }

    void playsAndKeepsValidRows()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, contents);
        QFETCH(Rows, kept);
        QFETCH(bool, aidOff);
        QFETCH(bool, writable);

        const QString folder = QFileInfo(m_store).absolutePath();
        if (kind == QLatin1String("folder-is-file")) {
            QDir().mkpath(QFileInfo(folder).absolutePath());
            QFile f(folder);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (kind == QLatin1String("file-is-dir")) {
            QVERIFY(QDir().mkpath(m_store));
        } else {
            QVERIFY(QDir().mkpath(folder));
            QFile f(m_store);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(contents), contents.size());
        }

        // The store has to be ready before this call, as the score table and the aid setting are
        // compared with it right afterwards.
        CreateForms();
        QVERIFY(OpenMessages().isEmpty()); // nothing to tell at start-up
        auto keptRow = [](const QString &entry) {
            const QStringList p = entry.split(QLatin1Char('|'));
            // Everything after the second bar is the name, so a bar within it would survive.
            // "4|60|" gives row 4, the score 60 as text and an empty name.
            return std::make_tuple(p[0].toInt(), p[1], p.mid(2).join(QLatin1Char('|')));
        };
        for (const QString &entry : kept) {
            const auto [row, score, name] = keptRow(entry);
            QCOMPARE(ScoresForm()->table().rows[row - 1].score, score);
            // Prints only the row number, which keeps the 1 MB name out of the failure text.
            QVERIFY2(ScoresForm()->table().rows[row - 1].name == name, qPrintable(QStringLiteral("row %1 name").arg(row)));
        }
        QCOMPARE(!Form1->findChild<QAction *>(QStringLiteral("AideJeu1"))->isChecked(), aidOff);

        // A whole game, three throws a turn and the first open row.
        auto dice = std::make_shared<std::mt19937>(5);
        // The lambda shares ownership of the generator, so copies of it draw from one sequence.
        // The remainder is 0 to 5, and adding 1 makes it a die value. The fixed seed gives the
        // same throws in each run.
        Form1->game().setRoll([dice] { return int((*dice)() % 6) + 1; });
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        for (int turn = 0; turn < 13; ++turn) {
            for (int t = 0; t < 3; ++t)
                Form1->Button1Click();
            // Takes the lowest open id. The search has no upper end and relies on a row still
            // being open in each of the 13 turns.
            int id = 1;
            while (!Form1->game().state().isOpen(id))
                ++id;
            Form1->ContractClick(id);
        }
        QTRY_VERIFY_WITH_TIMEOUT(Form2->isVisible(), 5000);
        const int final = Form1->findChild<QLabel *>(QStringLiteral("Label24"))->text().toInt();
        QLineEdit *field = nullptr;
        // The pointer stays null when no edit field is shown, and then no name is entered and the
        // checks on "Zed" are skipped.
        for (QLineEdit *e : {Form2->Edit1, Form2->Edit2, Form2->Edit3, Form2->Edit4, Form2->Edit5})
            if (e->isVisibleTo(Form2))
                field = e;
        if (field)
            field->setText(QStringLiteral("Zed"));
        Form2->Button1Click();

        if (!writable) {
            QTRY_VERIFY_WITH_TIMEOUT(!OpenMessages().isEmpty(), 5000);
            QMessageBox *box = OpenMessages().first();
            QCOMPARE(box->windowTitle(), QStringLiteral("ZOVA"));
            // Closed here, or the later check that no message is open would find it.
            box->close();
        } else {
            const QList<QMessageBox *> told = OpenMessages();
            QVERIFY2(told.isEmpty(), qPrintable(QStringLiteral("told: ") + (told.isEmpty() ? QString() : told.first()->text())));
            QSettings store(m_store, QSettings::IniFormat);
            // Holds for the damaged rows too: after the save the file must be readable INI again.
            QCOMPARE(store.status(), QSettings::NoError);
            QStringList scores, names;
            for (int row = 1; row <= ScoreRows; ++row) {
                scores << store.value(Key("Score", row)).toString();
                names << store.value(Key("Nom", row)).toString();
            }
            // Every kept row is still stored, one place lower when the game
            // ranked above it; the old row 5 may have dropped out.
            for (const QString &entry : kept) {
                const auto [row, score, name] = keptRow(entry);
                bool found = false;
                for (int i = 0; i < ScoreRows; ++i)
                    found = found || (scores[i] == score && names[i] == name);
                // With the good table and a final score of 100 the list becomes 150, 120, 100, 90,
                // 60, and the old 30 may drop out. With a final score of 20, losing row 5 would be
                // an error.
                QVERIFY2(found || (row == 5 && final >= score.toInt()),
                         qPrintable(QStringLiteral("row %1 (%2) lost: %3").arg(row).arg(score, scores.join(','))));
            }
            if (field)
                QVERIFY2(names.contains(QStringLiteral("Zed")) && scores[names.indexOf(QStringLiteral("Zed"))] == QString::number(final),
                         qPrintable(scores.join(',') + " / " + names.join(',').left(200)));
        }
        Form2->close();
        QTRY_VERIFY_WITH_TIMEOUT(!Form2->isVisible(), 5000);

        // The board closes: the setting is stored, or silently not.
        const bool aidOnAtEnd = Form1->findChild<QAction *>(QStringLiteral("AideJeu1"))->isChecked();
        QVERIFY(Form1->close());
        QVERIFY(OpenMessages().isEmpty());
        if (writable) {
            QSettings store(m_store, QSettings::IniFormat);
            QCOMPARE(store.status(), QSettings::NoError);
            // The stored value is the reverse of the check mark: "0" for aid on and "1" for off,
            // in the same sense as the "=1" line that makes the aid start off.
            QCOMPARE(store.value(SettingKey()).toString(), aidOnAtEnd ? QStringLiteral("0") : QStringLiteral("1"));
        } else {
            // No plain file may have appeared at the store's path: it is still a folder in one
            // case and cannot exist below a file in the other.
            QVERIFY(!QFileInfo(m_store).isFile());
        }
    }
};

ZOVA_TEST_MAIN(HostileStoreTest)
#include "tst_hostile_store.moc"
