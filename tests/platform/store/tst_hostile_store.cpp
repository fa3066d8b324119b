// Damaged or hostile stores at start-up: the whole program's windows are
// created on them, a whole game is played into the scores window and saved,
// and the board closes. Every row that was a whole number with a text name is
// kept; a store that cannot be written is told to the player by a "ZOVA"
// message from the scores window, while the setting goes unsaved silently.
// Also: a start and a quit leave a store untouched, two copies saving into one
// store keep each other's rows, and a failed save names its real cause.

#include "SmallDisk.h"
#include "TestMain.h"
#include "WholeGame.h"

#include "main/services/Config.h"
#include "main/Forms.h"
#include "main/Unit1.h"
#include "platform/tray/BossKey.h"
#include "platform/store/UserStore.h"
#include "scores/ScoreTable.h"
#include "scores/Unit2.h"

#include <QAction>
#include <QDir>
#include <QProcess>
#include <QStorageInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMessageBox>

#include <cstdio>
#include <memory>
#include <random>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

using namespace zova;

namespace {

QString StorePath() { return UserStorePath(); }

// What only another process can have: an ordinary user (root writes
// anywhere) or a mount namespace of its own (a small disk).
const QStringList AsNobody{QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                           QStringLiteral("--clear-groups")};
const QStringList OwnMounts{QStringLiteral("unshare"), QStringLiteral("--mount")};

// Runs the current test function and row again through `wrapper`; its
// output, with ok telling whether it passed.
QByteArray RunAgainThrough(QStringList wrapper, bool *ok)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZOVA_OWN_MOUNTS"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const QString program = wrapper.takeFirst();
    child.start(program, wrapper + QStringList{QCoreApplication::applicationFilePath(),
                                               QLatin1String(QTest::currentTestFunction()) + QLatin1Char(':')
                                                   + QLatin1String(QTest::currentDataTag())});
    *ok = child.waitForFinished(120000) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    return child.readAll();
}
// Sets an environment variable for a scope, and puts it back.
class EnvFor {
public:
    EnvFor(const char *name, const QByteArray &value) : m_name(name), m_before(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~EnvFor()
    {
        if (m_before.isNull())
            qunsetenv(m_name);
        else
            qputenv(m_name, m_before);
    }
    EnvFor(const EnvFor &) = delete;
    EnvFor &operator=(const EnvFor &) = delete;

private:
    const char *m_name;
    QByteArray m_before;
};

// Dates a file two minutes back, as a copy left by a run killed then.
bool MakeOld(const QString &path)
{
    struct timeval then[2];
    ::gettimeofday(&then[0], nullptr);
    then[0].tv_sec -= 120;
    then[1] = then[0];
    return ::utimes(QFile::encodeName(path).constData(), then) == 0;
}

QString Key(const char *value, int row)
{
    return QStringLiteral("%1/%2%3").arg(QLatin1String(ScoresKey), QLatin1String(value)).arg(row);
}
QString SettingKey() { return QStringLiteral("%1/Default").arg(QLatin1String(ConfigKey)); }

// An INI text with these lines under the program's section; each line is
// "value=text" with value relative to the scores key, or "=text" for the setting.
QByteArray Ini(const QByteArrayList &lines)
{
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
        QFile::remove(QFileInfo(m_store).absolutePath());
    }
    void cleanup()
    {
        for (QMessageBox *box : OpenMessages())
            box->close();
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

        QTest::newRow("lists, words, signs, huge") << "file"
            << Ini({"Score1=99999999999", "Nom1=Ana", "Score2=1, 2", "Nom2=Bob", "Score3=abc", "Nom3=Cy",
                    "Score4=-5", "Nom4=Dee", "Score5=30", "Nom5=E, ve", "=1, 1"})
            << Rows{"4|-5|Dee", "5|30|E, ve"} << false << true;

        QTest::newRow("empty first score") << "file"
            << Ini({"Score1=", "Nom1=Ana", "Score2=120", "Nom2=Bob", "Score3=90", "Nom3=Cy", "Score4=60",
                    "Nom4=Dee", "Score5=30", "Nom5=Eve", "=1"})
            << Rows{"2|120|Bob", "3|90|Cy", "4|60|Dee", "5|30|Eve"} << true << true;

        QTest::newRow("missing values") << "file" << Ini({"Score2=120", "Nom2=Bob", "Score4=60", "Nom5=Eve"})
            << Rows{"2|120|Bob"} << false << true;

        QByteArray cut = GoodTable();
        cut.truncate(cut.indexOf("Nom3=") + 6); // "Nom3=C"
        QTest::newRow("truncated") << "file" << cut 
            << Rows{"1|150|Ana", "2|120|Bob", "3|90|C", "4|60|", "5|30|"} << false << true;

        QTest::newRow("truncated variant") << "file"
            << Ini({"Score1=150", "Nom1=Ana", "Score2=@Variant(\\0\\0\\0\\x2\\0"}).chopped(1)
            << Rows{"1|150|Ana"} << false << true;

        std::mt19937 gen(77);
        QByteArray noise(4096, '\0');
        for (char &c : noise)
            c = char(gen() & 0xff);
        QTest::newRow("binary") << "file" << noise << Rows{} << false << true;
        // The lines before the damage still count.
        QTest::newRow("binary after a good table") << "file" << GoodTable() + noise << all << true << true;

        QTest::newRow("store folder is a file") << "folder-is-file" << QByteArray() << Rows{}
                                                << false << false;
        QTest::newRow("store file is a folder") << "file-is-dir" << QByteArray() << Rows{}
                                                << false << false;
        // Reading a pipe would wait for a writer for ever.
        QTest::newRow("store file is a pipe") << "fifo" << QByteArray() << Rows{} << false << false;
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
        } else if (kind == QLatin1String("fifo")) {
            QVERIFY(QDir().mkpath(folder));
            QCOMPARE(::mkfifo(QFile::encodeName(m_store).constData(), 0600), 0);
        } else {
            QVERIFY(QDir().mkpath(folder));
            QFile f(m_store);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(contents), contents.size());
        }

        CreateForms();
        QVERIFY(OpenMessages().isEmpty()); // nothing to tell at start-up
        auto keptRow = [](const QString &entry) {
            const QStringList p = entry.split(QLatin1Char('|'));
            return std::make_tuple(p[0].toInt(), p[1], p.mid(2).join(QLatin1Char('|')));
        };
        for (const QString &entry : kept) {
            const auto [row, score, name] = keptRow(entry);
            QCOMPARE(ScoresForm()->table().rows[row - 1].score, score);
            QVERIFY2(ScoresForm()->table().rows[row - 1].name == name, qPrintable(QStringLiteral("row %1 name").arg(row)));
        }
        QCOMPARE(!Form1->findChild<QAction *>(QStringLiteral("AideJeu1"))->isChecked(), aidOff);

        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        PlayWholeGame(Form1, 5);
        QTRY_VERIFY_WITH_TIMEOUT(Form2->isVisible(), 5000);
        const int final = Form1->findChild<QLabel *>(QStringLiteral("Label24"))->text().toInt();
        QLineEdit *field = nullptr;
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
            box->close();
        } else {
            const QList<QMessageBox *> told = OpenMessages();
            QVERIFY2(told.isEmpty(), qPrintable(QStringLiteral("told: ") + (told.isEmpty() ? QString() : told.first()->text())));
            QSettings store(m_store, QSettings::IniFormat);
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
            QCOMPARE(store.value(SettingKey()).toString(), aidOnAtEnd ? QStringLiteral("0") : QStringLiteral("1"));
        } else {
            QVERIFY(!QFileInfo(m_store).isFile());
        }
    }

    // A run that changes nothing leaves the store's file as it was, byte for
    // byte: hand-made lines, other encodings, comments and escapes included.
    void startAndQuitLeaveTheStoreAsItWas_data()
    {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<int>("switches"); // clicks on "&Aide au Jeu" during the run

        QTest::newRow("aid off") << QByteArray("1") << 0;
        QTest::newRow("aid on") << QByteArray("0") << 0;
        QTest::newRow("aid switched and back") << QByteArray("1") << 2;
    }
    void startAndQuitLeaveTheStoreAsItWas()
    {
        QFETCH(QByteArray, setting);
        QFETCH(int, switches);

        const QByteArray before = "; kept by hand\n[Software]\n"
                                  "Zova_GASPERINDO\\Scores\\Score1=42\nZova_GASPERINDO\\Scores\\Nom1=Andr\xe9\n"
                                  "Zova_GASPERINDO\\Scores\\Score2=007\nZova_GASPERINDO\\Scores\\Nom2=a,b\n"
                                  "Zova_GASPERINDO\\Scores\\Score3=5\nZova_GASPERINDO\\Scores\\Nom3=Ren\\u00e9\n"
                                  "Zova_GASPERINDO\\Scores\\Score4=0\nZova_GASPERINDO\\Scores\\Nom4=\n"
                                  "Zova_GASPERINDO\\Scores\\Score5=0\nZova_GASPERINDO\\Scores\\Nom5=\n"
                                  "Zova_GASPERINDO\\Config\\Default=" + setting + "\n";
        QVERIFY(QDir().mkpath(QFileInfo(m_store).absolutePath()));
        {
            QFile f(m_store);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(before), before.size());
        }

        CreateForms();
        for (int i = 0; i < switches; ++i)
            Form1->AideJeu1Click();
        QVERIFY(Form1->close());
        DestroyForms();

        QFile f(m_store);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    // Two copies of the program on one store, both with an entry open: each
    // save goes into the table as stored at that moment, and each opening
    // shows what the other copy saved.
    void twoCopiesKeepEachOthersRows()
    {
        TForm2 a, b;
        a.setScoreSource([] { return QStringLiteral("42"); });
        b.setScoreSource([] { return QStringLiteral("46"); });
        auto save = [](TForm2 &copy, const QString &name) {
            for (QLineEdit *e : {copy.Edit1, copy.Edit2, copy.Edit3, copy.Edit4, copy.Edit5})
                if (e->isVisibleTo(&copy))
                    e->setText(name);
            copy.Button1Click();
        };
        auto rows = [](const ScoreTable &t) {
            QStringList out;
            for (const ScoreEntry &r : t.rows)
                out << r.score + QLatin1Char(' ') + r.name;
            return out.join(QLatin1String(", "));
        };
        const QString both = QStringLiteral("46 BBB, 42 AAA, 0 , 0 , 0 ");

        a.ShowForEntry({});
        b.ShowForEntry({});
        QTRY_VERIFY(a.isVisible() && b.isVisible());
        save(a, QStringLiteral("AAA"));
        save(b, QStringLiteral("BBB"));
        QCOMPARE(rows(b.table()), both);
        ScoreTable stored;
        QVERIFY(LoadScoreTable(stored));
        QCOMPARE(rows(stored), both);

        // A's next opening shows B's row.
        a.close();
        QTRY_VERIFY(!a.isVisible());
        a.ShowForView();
        QTRY_VERIFY(a.isVisible());
        QCOMPARE(rows(a.table()), both);
        a.close();
        b.close();
    }

    // Two processes saving at once, as two copies of the program would: each
    // save reads, inserts and writes under the store's lock, so the table
    // ends as the best five of every score saved by either.
    void twoProcessesSaveAtOnce()
    {
        constexpr int Saves = 40;
        if (qEnvironmentVariableIsSet("ZOVA_SAVING_COPY")) {
            qputenv("XDG_CONFIG_HOME", qgetenv("ZOVA_SHARED_CONFIG"));
            const int copy = qEnvironmentVariableIntValue("ZOVA_SAVING_COPY");
            for (int k = 1; k <= Saves; ++k) {
                ScoreTable t;
                QString reason;
                QVERIFY2(SaveScoreEntry(t, 10 * k + copy, QStringLiteral("c%1-%2").arg(copy).arg(k), t, nullptr, &reason),
                         qPrintable(reason));
            }
            return;
        }

        QProcess copies[2];
        for (int copy = 0; copy < 2; ++copy) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("ZOVA_SHARED_CONFIG"), qEnvironmentVariable("XDG_CONFIG_HOME"));
            env.insert(QStringLiteral("ZOVA_SAVING_COPY"), QString::number(copy));
            copies[copy].setProcessEnvironment(env);
            copies[copy].setProcessChannelMode(QProcess::MergedChannels);
            copies[copy].start(QCoreApplication::applicationFilePath(), {QStringLiteral("twoProcessesSaveAtOnce")});
        }
        for (QProcess &copy : copies) {
            QVERIFY(copy.waitForFinished(120000));
            QVERIFY2(copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0, copy.readAll().constData());
        }

        ScoreTable stored;
        QVERIFY(LoadScoreTable(stored));
        for (int i = 0; i < ScoreRows; ++i) {
            const int k = Saves - i / 2, copy = 1 - i % 2; // 401, 400, 391, 390, 381
            QCOMPARE(stored.rows[i].score, QString::number(10 * k + copy));
            QCOMPARE(stored.rows[i].name, QStringLiteral("c%1-%2").arg(copy).arg(k));
        }
    }

    // A save that fails says why, by the first real cause.
    void saveFailureNamesTheCause_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("told"); // %1: the store file, %2: the missing folder, %3: the store's folder

        QTest::newRow("read-only file") << "read-only" << QStringLiteral("Le fichier « %1 » est en lecture seule.");
        QTest::newRow("link into a missing folder") << "dangling link" << QStringLiteral("Le dossier « %2 » n'existe pas.");
        QTest::newRow("pipe") << "fifo" << QStringLiteral("« %1 » n'est pas un fichier ordinaire.");
        QTest::newRow("full disk") << "full disk" << QStringLiteral("Le disque de « %3 » est plein.");
    }
    void saveFailureNamesTheCause()
    {
        QFETCH(QString, cause);
        QFETCH(QString, told);

        // Some causes need what this process does not have: an ordinary user
        // (root writes read-only files) or a small disk of its own. The case
        // then runs again in a process made so by a wrapper.
        QStringList wrapper;
        if (cause == QLatin1String("read-only") && ::geteuid() == 0)
            wrapper = AsNobody;
        else if (cause == QLatin1String("full disk") && !qEnvironmentVariableIsSet("ZOVA_OWN_MOUNTS"))
            wrapper = OwnMounts;
        if (!wrapper.isEmpty()) {
            if (cause == QLatin1String("full disk") && ::geteuid() != 0)
                QSKIP("not root: no small disk can be mounted to fill");
            if (QStandardPaths::findExecutable(wrapper.first()).isEmpty())
                QSKIP(qPrintable(wrapper.first() + QStringLiteral(" is missing: the case cannot be set up")));
            bool passed = false;
            const QByteArray out = RunAgainThrough(wrapper, &passed);
            QVERIFY2(passed, out.constData());
            if (out.contains("SKIP   :"))
                QSKIP(out.mid(out.indexOf("SKIP   :")).split('\n').first().constData());
            return;
        }

        const QString folder = QFileInfo(m_store).absolutePath();
        const QString missing = folder + QStringLiteral("/gone");
        struct Unmount {
            QString at;
            ~Unmount()
            {
                if (!at.isEmpty())
                    QProcess::execute(QStringLiteral("umount"), {at});
            }
        } unmount;
        if (cause == QLatin1String("full disk")) {
            // A disk of 64 KB over the configuration folder, then filled up.
            const QString disk = QFileInfo(folder).absolutePath();
            QVERIFY(QDir().mkpath(disk));
            if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                            QStringLiteral("size=64k"), QStringLiteral("zova-full"), disk}) != 0)
                QSKIP("no small disk could be mounted to fill");
            unmount.at = disk;
            QVERIFY(QDir().mkpath(folder));
            QFile filler(disk + QStringLiteral("/filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            while (filler.write(QByteArray(4096, 'x')) > 0) {
            }
        }
        QVERIFY(QDir().mkpath(folder));
        if (cause == QLatin1String("read-only")) {
            QVERIFY(QFile(m_store).open(QIODevice::WriteOnly));
            QVERIFY(QFile::setPermissions(m_store, QFileDevice::ReadOwner));
        } else if (cause == QLatin1String("dangling link")) {
            QVERIFY(QFile::link(missing + QStringLiteral("/ZOVA.ini"), m_store));
        } else if (cause == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(m_store).constData(), 0600), 0);
        }

        TForm2 scores;
        scores.setScoreSource([] { return QStringLiteral("42"); });
        scores.ShowForEntry({});
        QTRY_VERIFY(scores.isVisible());
        scores.Edit1->setText(QStringLiteral("Zed"));
        scores.Button1Click();
        QTRY_VERIFY_WITH_TIMEOUT(!OpenMessages().isEmpty(), 5000);
        QMessageBox *box = OpenMessages().first();
        QCOMPARE(box->text(), QStringLiteral("Impossible d\u2019enregistrer les scores.\n")
                                  + told.replace(QLatin1String("%1"), QDir::toNativeSeparators(m_store))
                                        .replace(QLatin1String("%2"), QDir::toNativeSeparators(missing))
                                        .replace(QLatin1String("%3"), QDir::toNativeSeparators(folder)));
        box->close();
        scores.close();
    }
    // A disk that fills up during a write: the new store does not fit, and
    // the old one stays whole, byte for byte, with the cause told. Before,
    // the file was left empty or cut short and the save taken for done.
    void fullDiskKeepsTheOldStore_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<bool>("linked"); // ZOVA.ini a link into the player's own folder on that disk
        QTest::newRow("score save") << "score" << false;
        QTest::newRow("Conseils switched") << "advice" << false;
        QTest::newRow("play aid switched") << "aid" << false;
        QTest::newRow("score save, store linked") << "score" << true;
    }
    void fullDiskKeepsTheOldStore()
    {
        QFETCH(QString, write);
        QFETCH(bool, linked);
        ZOVA_RUN_WITH_OWN_MOUNTS();

        const QString folder = QFileInfo(m_store).absolutePath();
        SmallDisk disk(QFileInfo(folder).absolutePath(), QStringLiteral("256k"));
        if (!disk.mounted())
            QSKIP("no small disk could be mounted to fill");
        QVERIFY(QDir().mkpath(folder));
        // A store far larger than what is left free: 130 values.
        QByteArray before = GoodTable() + "[Notes]\n";
        for (int i = 0; i < 120; ++i)
            before += "note" + QByteArray::number(i) + "=" + QByteArray(100, char('a' + i % 26)) + "\n";
        QString target = m_store;
        if (linked) {
            const QString dotfiles = QFileInfo(folder).absolutePath() + QStringLiteral("/dotfiles");
            QVERIFY(QDir().mkpath(dotfiles));
            target = dotfiles + QStringLiteral("/zova.ini");
            QVERIFY(QFile::link(target, m_store));
        }
        {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(before), before.size());
        }
        // Room for the save's lock file and a part of the new store.
        QVERIFY(disk.fill(8192));

        bool saved = true;
        QString reason;
        if (write == QLatin1String("score")) {
            ScoreTable t;
            saved = SaveScoreEntry(t, 500, QStringLiteral("Zed"), t, nullptr, &reason);
            QCOMPARE(reason, QStringLiteral("Le disque de « %1 » est plein.")
                                 .arg(QDir::toNativeSeparators(QFileInfo(target).absolutePath())));
        } else if (write == QLatin1String("advice")) {
            saved = StoreConfigValue(Settings::Advice, true);
        } else {
            saved = StoreAidSetting(true); // the table holds "1", aid off
        }
        QVERIFY(!saved);

        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        QCOMPARE(QFileInfo(m_store).isSymLink(), linked);
        // Nothing of the failed write is left beside it.
        QCOMPARE(QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(target).fileName()});
    }

    // The store's private working copy needs no temporary folder: with
    // TMPDIR missing, or full (another user filled it), and no runtime
    // folder, the table is read whole and a save is written. Where no copy
    // can be made anywhere (the store's own disk full too) the rows are still
    // read, and the save is refused naming that disk. Before, the copy was
    // made in TMPDIR only: only the defaults showed, and the save blamed
    // ZOVA.ini.
    void workingCopyNeedsNoTemporaryFolder_data()
    {
        QTest::addColumn<QString>("full"); // what is full or missing
        QTest::newRow("TMPDIR missing") << "tmp missing";
        QTest::newRow("TMPDIR full") << "tmp full";
        QTest::newRow("TMPDIR and the store's own disk full") << "store full";
    }
    void workingCopyNeedsNoTemporaryFolder()
    {
        QFETCH(QString, full);
        if (full != QLatin1String("tmp missing")) {
            ZOVA_RUN_WITH_OWN_MOUNTS();
        } else if (::geteuid() == 0) {
            // As an ordinary user, for whom no folder but their own can stand
            // in for a missing one (root's copy went to "/").
            if (QStandardPaths::findExecutable(AsNobody.first()).isEmpty())
                QSKIP("setpriv is missing: the case cannot be run as an ordinary user");
            bool passed = false;
            const QByteArray out = RunAgainThrough(AsNobody, &passed);
            QVERIFY2(passed, out.constData());
            return;
        }

        const QString folder = QFileInfo(m_store).absolutePath();
        QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        std::unique_ptr<SmallDisk> storeDisk, tmpDisk;
        if (full == QLatin1String("store full")) {
            storeDisk = std::make_unique<SmallDisk>(QFileInfo(folder).absolutePath(), QStringLiteral("64k"));
            if (!storeDisk->mounted())
                QSKIP("no small disk could be mounted to fill");
        }
        QVERIFY(QDir().mkpath(folder));
        {
            QFile f(m_store);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(GoodTable()), GoodTable().size());
        }
        const QString tmp = elsewhere.filePath(QStringLiteral("tmp"));
        if (full != QLatin1String("tmp missing")) {
            tmpDisk = std::make_unique<SmallDisk>(tmp, QStringLiteral("64k"));
            if (!tmpDisk->mounted())
                QSKIP("no small disk could be mounted to fill");
            QVERIFY(tmpDisk->fill(0));
        }
        if (storeDisk)
            QVERIFY(storeDisk->fill(0));
        // TMPDIR missing or on the full disk; no runtime folder.
        const EnvFor tmpdir("TMPDIR", tmp.toUtf8());
        const EnvFor runtime("XDG_RUNTIME_DIR", elsewhere.filePath(QStringLiteral("no-runtime")).toUtf8());

        ScoreTable t;
        QString reason;
        QVERIFY2(LoadScoreTable(t, &reason), qPrintable(reason));
        const QStringList stored{"150", "120", "90", "60", "30"};
        QCOMPARE(t.rows[0].name, QStringLiteral("Ana"));
        for (int i = 0; i < ScoreRows; ++i)
            QCOMPARE(t.rows[i].score, stored[i]);

        ScoreTable saved;
        const bool done = SaveScoreEntry(t, 140, QStringLiteral("Zed"), saved, nullptr, &reason);
        QFile f(m_store);
        QVERIFY(f.open(QIODevice::ReadOnly));
        if (full == QLatin1String("store full")) {
            QVERIFY(!done);
            QCOMPARE(reason, QStringLiteral("Le disque de « %1 » est plein.").arg(QDir::toNativeSeparators(folder)));
            QCOMPARE(f.readAll(), GoodTable());
        } else {
            QVERIFY2(done, qPrintable(reason));
            QSettings store(m_store, QSettings::IniFormat);
            QCOMPARE(store.value(Key("Score", 2)).toString(), QStringLiteral("140"));
            QCOMPARE(store.value(Key("Nom", 2)).toString(), QStringLiteral("Zed"));
            QCOMPARE(store.value(Key("Score", 5)).toString(), QStringLiteral("60"));
        }
        // No working copy outlives its reading.
        QCOMPARE(QDir(folder).entryList({QStringLiteral("ZOVA.ini.copy-*")}, QDir::Dirs | QDir::Hidden), QStringList());
    }

    // The working copy's own disk fills up between the opening and the
    // commit: the change cannot reach the copy whole, so the commit is
    // refused and the store kept byte for byte, rather than the copy's old or
    // cut bytes written and the change taken for saved. QSettings takes a
    // write cut short for done, and once it has read a damaged file it
    // reports no error of its own.
    void copyThatCannotTakeTheChangeIsNotCommitted_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<int>("left"); // bytes left free on the copy's disk
        const QByteArray damaged = GoodTable() + "[Software\n\x01\xff garbage\n";
        QTest::newRow("good store, disk full") << GoodTable() << 0;
        QTest::newRow("good store, one block left") << GoodTable() << 4096;
        QTest::newRow("damaged store, disk full") << damaged << 0;
    }
    void copyThatCannotTakeTheChangeIsNotCommitted()
    {
        QFETCH(QByteArray, before);
        QFETCH(int, left);
        ZOVA_RUN_WITH_OWN_MOUNTS();
        QTemporaryDir places;
        QVERIFY(places.isValid());
        const QString runtime = places.filePath(QStringLiteral("runtime"));
        SmallDisk disk(runtime, QStringLiteral("64k"));
        if (!disk.mounted())
            QSKIP("no small disk could be mounted to fill");
        QVERIFY(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        const EnvFor runtimeDir("XDG_RUNTIME_DIR", runtime.toUtf8());
        QVERIFY(QDir().mkpath(QFileInfo(m_store).absolutePath()));
        {
            QFile f(m_store);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(before), before.size());
        }

        const auto store = OpenUserStore();
        QVERIFY(store);
        QCOMPARE(QDir(runtime).entryList({QStringLiteral("ZOVA.ini.copy-*")}, QDir::Dirs).size(), 1);
        QVERIFY(disk.fill(left));
        store->setValue(Key("Nom", 1), QString(3 * 4096, QLatin1Char('Z')));
        QString reason;
        QVERIFY(!CommitUserStore(*store, &reason));
        QVERIFY(!reason.isEmpty());
        QFile f(m_store);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    // A copy of the store whose process was killed (at the rename, say)
    // leaves its folder: names and scores, readable by the player only. It is
    // made in the runtime folder, else in TMPDIR, else beside the store; the
    // next reading clears it once a minute old, and never the copy of a
    // reading still going on.
    void leftCopyIsCleared_data()
    {
        QTest::addColumn<QString>("place");
        QTest::newRow("runtime folder") << "runtime";
        QTest::newRow("TMPDIR, without a runtime folder") << "tmp";
        QTest::newRow("beside the store, without either") << "store";
        // A copy there would take blocks the save may need on a full disk.
        QTest::newRow("TMPDIR, when the runtime folder is on the store's disk") << "tmp elsewhere";
    }
    void leftCopyIsCleared()
    {
        if (qEnvironmentVariableIsSet("ZOVA_LEAVE_COPY_IN")) {
            // The killed process: it reads the store and ends on the spot.
            qputenv("XDG_CONFIG_HOME", qgetenv("ZOVA_LEAVE_COPY_IN"));
            qputenv("XDG_RUNTIME_DIR", qgetenv("ZOVA_LEAVE_RUNTIME"));
            const auto store = OpenUserStore();
            std::fflush(stdout);
            ::_exit(store ? 0 : 1);
        }
        QFETCH(QString, place);
        if (place == QLatin1String("tmp elsewhere"))
            ZOVA_RUN_WITH_OWN_MOUNTS();
        const QString folder = QFileInfo(m_store).absolutePath();
        QVERIFY(QDir().mkpath(folder));
        {
            QFile f(m_store);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(GoodTable()), GoodTable().size());
        }
        QTemporaryDir places;
        QVERIFY(places.isValid());
        const QString runtimeFolder = places.filePath(QStringLiteral("runtime"));
        const QString tmpFolder = places.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(runtimeFolder));
        QVERIFY(QFile::setPermissions(runtimeFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QVERIFY(QDir().mkpath(tmpFolder));
        std::unique_ptr<SmallDisk> otherDisk;
        if (place == QLatin1String("tmp elsewhere")) {
            otherDisk = std::make_unique<SmallDisk>(tmpFolder, QStringLiteral("64k"));
            if (!otherDisk->mounted())
                QSKIP("no disk of its own could be mounted for TMPDIR");
            QVERIFY(QStorageInfo(runtimeFolder).rootPath() == QStorageInfo(folder).rootPath());
        }
        // A place that cannot be used is a plain file: no one makes folders in it.
        const QString notAFolder = places.filePath(QStringLiteral("file"));
        {
            QFile f(notAFolder);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const bool withRuntime = place == QLatin1String("runtime") || place == QLatin1String("tmp elsewhere");
        const EnvFor runtime("XDG_RUNTIME_DIR", (withRuntime ? runtimeFolder : notAFolder).toUtf8());
        const EnvFor tmpdir("TMPDIR", (place == QLatin1String("store") ? notAFolder : tmpFolder).toUtf8());
        const QString expected = place == QLatin1String("runtime") ? runtimeFolder
                                 : place == QLatin1String("store") ? folder
                                                                   : tmpFolder;

        QProcess killed;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZOVA_LEAVE_COPY_IN"), qEnvironmentVariable("XDG_CONFIG_HOME"));
        env.insert(QStringLiteral("ZOVA_LEAVE_RUNTIME"), qEnvironmentVariable("XDG_RUNTIME_DIR"));
        killed.setProcessEnvironment(env);
        killed.start(QCoreApplication::applicationFilePath(), {QStringLiteral("leftCopyIsCleared")});
        QVERIFY(killed.waitForFinished(60000));
        QCOMPARE(killed.exitCode(), 0);

        auto copies = [&](const QString &in) {
            return QDir(in).entryList({QStringLiteral("ZOVA.ini.copy-*")}, QDir::Dirs | QDir::Hidden);
        };
        for (const QString &other : {runtimeFolder, tmpFolder, folder})
            QCOMPARE(copies(other).size(), other == expected ? 1 : 0);
        const QString leftFolder = expected + QLatin1Char('/') + copies(expected).first();
        QCOMPARE(QFileInfo(leftFolder).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile leftCopy(leftFolder + QStringLiteral("/ZOVA.ini"));
        QVERIFY(leftCopy.open(QIODevice::ReadOnly));
        QVERIFY(leftCopy.readAll().contains("Nom1=Ana"));

        // Under a minute old, it may be a reading being made: kept.
        std::unique_ptr<QSettings> live = OpenUserStore();
        QVERIFY(live);
        QVERIFY(QFileInfo::exists(leftFolder));
        live.reset();
        QVERIFY(MakeOld(leftFolder));
        live = OpenUserStore();
        QVERIFY(live);
        QVERIFY(!QFileInfo::exists(leftFolder));
        QCOMPARE(copies(expected).size(), 1); // the live reading's own
        // However old, a live reading's copy is kept.
        QVERIFY(MakeOld(expected + QLatin1Char('/') + copies(expected).first()));
        const auto next = OpenUserStore();
        QCOMPARE(copies(expected).size(), 2);
        QCOMPARE(live->value(Key("Nom", 1)).toString(), QStringLiteral("Ana"));
        live->setValue(Key("Nom", 1), QStringLiteral("Anaïs"));
        QVERIFY(CommitUserStore(*live));
        QCOMPARE(next->value(Key("Nom", 1)).toString(), QStringLiteral("Ana"));
    }

    // A store kept as a link into the player's own files stays a link; the
    // file it leads to is replaced whole.
    void linkedStoreIsWrittenWhereItLeads()
    {
        QTemporaryDir dotfiles;
        const QString target = dotfiles.filePath(QStringLiteral("zova.ini"));
        {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.write(GoodTable()) > 0);
        }
        QVERIFY(QDir().mkpath(QFileInfo(m_store).absolutePath()));
        QVERIFY(QFile::link(target, m_store));

        ScoreTable t;
        QString reason;
        QVERIFY2(SaveScoreEntry(t, 500, QStringLiteral("Zed"), t, nullptr, &reason), qPrintable(reason));
        QVERIFY(QFileInfo(m_store).isSymLink());
        QCOMPARE(QFileInfo(m_store).symLinkTarget(), target);
        QSettings kept(target, QSettings::IniFormat);
        QCOMPARE(kept.value(Key("Nom", 1)).toString(), QStringLiteral("Zed"));
        QCOMPARE(kept.value(Key("Nom", 2)).toString(), QStringLiteral("Ana"));
        QCOMPARE(QDir(dotfiles.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("zova.ini")});
    }

    // Lock files in the way of a write: the wait has a bound, and past it the
    // write is given up with the reason and the store kept. Before, a folder
    // at QSettings' own lock froze the program for good.
    void locksInTheWay_data()
    {
        QTest::addColumn<QString>("lock");
        QTest::addColumn<QString>("kind");   // "folder", "fifo", "held"
        QTest::addColumn<QString>("told");   // empty: the write goes through
        QTest::newRow("folder at ZOVA.ini.lock") << "ZOVA.ini.lock" << "folder" << QString();
        QTest::newRow("pipe at ZOVA.ini.lock") << "ZOVA.ini.lock" << "fifo" << QString();
        QTest::newRow("folder at the save lock") << "ZOVA.ini.save-lock" << "folder"
                                                 << QStringLiteral("« %1 » n'est pas un fichier ordinaire.");
        QTest::newRow("pipe at the save lock") << "ZOVA.ini.save-lock" << "fifo"
                                               << QStringLiteral("« %1 » n'est pas un fichier ordinaire.");
        QTest::newRow("save lock held") << "ZOVA.ini.save-lock" << "held"
                                        << QStringLiteral("Le fichier « %1 » reste verrouillé.");
    }
    void locksInTheWay()
    {
        QFETCH(QString, lock);
        QFETCH(QString, kind);
        QFETCH(QString, told);
        const QString folder = QFileInfo(m_store).absolutePath();
        const QString lockPath = folder + QLatin1Char('/') + lock;
        QVERIFY(QDir().mkpath(folder));
        {
            QFile f(m_store);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.write(GoodTable()) > 0);
        }
        std::unique_ptr<QLockFile> holder;
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(lockPath));
        } else if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(lockPath).constData(), 0600), 0);
        } else {
            holder = std::make_unique<QLockFile>(lockPath);
            QVERIFY(holder->tryLock(0));
        }

        ScoreTable t;
        QString reason;
        const bool saved = SaveScoreEntry(t, 500, QStringLiteral("Zed"), t, nullptr, &reason);
        const bool setting = StoreConfigValue(Settings::Advice, true);
        ScoreTable stored;
        LoadScoreTable(stored);
        if (told.isEmpty()) {
            QVERIFY2(saved, qPrintable(reason));
            QVERIFY(setting);
            QCOMPARE(stored.rows[0].name, QStringLiteral("Zed"));
            QCOMPARE(OpenUserStore()->value(QStringLiteral("%1/Conseils").arg(QLatin1String(ConfigKey))).toString(),
                     QStringLiteral("1"));
        } else {
            QVERIFY(!saved);
            QVERIFY(!setting);
            QCOMPARE(reason, told.arg(QDir::toNativeSeparators(lockPath)));
            QCOMPARE(stored.rows[0].name, QStringLiteral("Ana"));
            QFile f(m_store);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), GoodTable());
        }
    }
};

ZOVA_TEST_MAIN(HostileStoreTest)
#include "tst_hostile_store.moc"
