// "Conseils": the kept table is used only when intact, and the board shows
// the best play once the table is ready, and nothing at all when off.

#include "SmallDisk.h"
#include "TestMain.h"
#include "Typed.h"
#include "ScriptedDice.h"

#include "main/Advice.h"
#include "main/services/StrategyCache.h"
#include "main/services/StrategyTable.h"
#include "main/Unit1.h"
#include "platform/a11y/Announcer.h"
#include "platform/store/UserStore.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QHelpEvent>
#include <QToolTip>
#include <QtEndian>

#include <cmath>
#include <deque>
#include <memory>

using namespace zova;

Q_DECLARE_METATYPE(zova::Dice)

namespace {

const QString AdviceKey = QStringLiteral("Software/Zova_GASPERINDO/Config/Conseils");
const QString AidKey = QStringLiteral("Software/Zova_GASPERINDO/Config/Default");
// What "Espérance" means, said after the advice and shown as its tip.
const QString Meaning = Typed("Espérance~: le score final que vous ferez en moyenne si vous jouez au mieux "
                              "d’ici la fin de la partie");
QString Described(const QString &advice) { return advice + QStringLiteral(". ") + Meaning; }
constexpr int HeaderSize = 28; // magic 8, format 4, rules 4, count 4, checksum 8

// A table of the right size whose values are easy to tell apart.
Strategy Sample()
{
    std::vector<float> values(Strategy::ValueCount);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = float(i % 997) * 0.25f;
    return Strategy::FromValues(std::move(values));
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QVariant Stored(const QString &key) { return OpenUserStore()->value(key); }

} // namespace

class AdviceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form;
    std::deque<int> rolls;
    QTemporaryDir files;

    template <typename T> T *w(const char *name) { return form->findChild<T *>(QLatin1String(name)); }
    QAction *item() { return w<QAction>("Conseils1"); }
    AdviceBoard *board() { return form->findChild<AdviceBoard *>(); }
    QWidget *central() { return w<QWidget>("centralwidget"); }

    void throwDice(const Dice &five)
    {
        rolls.insert(rolls.end(), five.begin(), five.end());
        form->game().ThrowDice();
    }

    // The board without its two clocks, which change every second.
    QImage picture()
    {
        QImage img = central()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QPainter p(&img);
        p.fillRect(QRect(312, 232, img.width() - 312, img.height() - 232), Qt::black);
        return img;
    }

    // The colour where the frame around `widgets` would run, on its left side.
    QColor frameColour(const QImage &img, std::initializer_list<QWidget *> widgets, int margin)
    {
        QRect r;
        for (QWidget *x : widgets)
            r |= QRect(x->mapTo(central(), QPoint(0, 0)), x->size());
        return img.pixelColor(r.left() - margin, r.center().y());
    }

    void waitReady()
    {
        if (board()->isReady())
            return;
        QSignalSpy ready(board(), &AdviceBoard::ready);
        QVERIFY(ready.wait(120000));
    }

private slots:
    void init()
    {
        QFile::remove(UserStorePath());
        rolls.clear();
        form = std::make_unique<TForm1>();
        form->game().setRoll(QueuedRoll(rolls));
        form->LoadConfig();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void cleanup() { form.reset(); }

    // One table for the run: "Conseils" and the review asking at the same
    // moment, with no cache present, get it built once and hold the same copy;
    // a later opening reads nothing again. First of the cases, so that nothing
    // has read the table before it.
    void oneTableForTheRun()
    {
        StrategyTable *shared = StrategyTable::instance();
        QCOMPARE(shared->loads(), 0);
        QVERIFY(!QFile::exists(StrategyCachePath()));
        item()->trigger();            // Conseils
        shared->request();            // a review, as "Bilan" and the history ask
        QVERIFY(item()->text().contains(QStringLiteral("préparation")));
        waitReady();
        QVERIFY(shared->table());
        QCOMPARE(board()->table(), shared->table());
        QCOMPARE(shared->loads(), 1);
        QVERIFY(QFile::exists(StrategyCachePath())); // built, then kept

        // A new board with the advice on takes the same table at once.
        form = std::make_unique<TForm1>();
        form->LoadConfig();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        waitReady();
        QCOMPARE(board()->table(), shared->table());
        QCOMPARE(item()->text(), QStringLiteral("&Conseils"));
        shared->request();
        QCOMPARE(shared->loads(), 1);
    }

    void damagedCacheIsNotUsed_data()
    {
        QTest::addColumn<int>("offset"); // byte to change; -1: cut the file short; -2: remove it
        QTest::addColumn<quint32>("value");
        QTest::newRow("no file") << -2 << 0u;
        QTest::newRow("cut short") << -1 << 0u;
        QTest::newRow("other magic") << 0 << quint32('X');
        QTest::newRow("other format version") << 8 << 2u;
        QTest::newRow("other rules version") << 12 << Strategy::RulesVersion + 1;
        QTest::newRow("other value count") << 16 << 1000u;
        QTest::newRow("checksum changed") << 20 << 0x55u;
        QTest::newRow("first value changed") << HeaderSize << 0x40u;
        QTest::newRow("a value in the middle changed") << HeaderSize + 4 * 300001 + 2 << 0x7fu;
    }
    void damagedCacheIsNotUsed()
    {
        QFETCH(int, offset);
        QFETCH(quint32, value);
        const QString path = files.filePath(QStringLiteral("kept/strategy.bin"));
        const Strategy sample = Sample();
        QVERIFY(SaveStrategyCache(path, sample));
        QByteArray bytes = ReadAll(path);
        QCOMPARE(bytes.size(), HeaderSize + qsizetype(Strategy::ValueCount * 4));
        // The intact file gives back the very same table.
        QVERIFY(LoadStrategyCache(path).values() == sample.values());

        if (offset == -2) {
            QVERIFY(QFile::remove(path));
        } else if (offset == -1) {
            bytes.chop(4);
            WriteAll(path, bytes);
        } else if (offset == 8 || offset == 12 || offset == 16) {
            qToLittleEndian<quint32>(value, bytes.data() + offset);
            WriteAll(path, bytes);
        } else {
            bytes[offset] = char(bytes[offset] ^ char(value));
            WriteAll(path, bytes);
        }
        QVERIFY(!LoadStrategyCache(path).isReady());
        QFile::remove(path);
    }

    void damagedCacheIsRebuiltAndReplaced()
    {
        const QString path = files.filePath(QStringLiteral("kept/rebuilt.bin"));
        WriteAll(path, QByteArray(HeaderSize + qsizetype(Strategy::ValueCount * 4), 'Z'));

        const Strategy built = LoadOrBuildStrategy(path);
        QVERIFY(built.isReady());
        QVERIFY(built.values() == Strategy::Build().values());
        // Replaced by a file that is now used as it is.
        QVERIFY(LoadStrategyCache(path).values() == built.values());
        QFile::remove(path);
    }

    void cacheOverAFolderIsLeftAlone()
    {
        // A folder where the file should be: nothing to read, nothing written.
        const QString path = files.filePath(QStringLiteral("occupied/strategy.bin"));
        QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
        QVERIFY(!LoadStrategyCache(path).isReady());
        QVERIFY(!SaveStrategyCache(path, Sample()));
        QVERIFY(QFileInfo(path + QStringLiteral("/inside")).isDir());
    }

    // The cache is the program's own file: a link at its name is replaced,
    // and the file it led to is left as it was.
    void cacheLinkIsReplacedNotWrittenThrough()
    {
        const QString folder = files.filePath(QStringLiteral("linked"));
        QVERIFY(QDir().mkpath(folder));
        const QString notes = folder + QStringLiteral("/notes.txt");
        WriteAll(notes, "mes notes\n");
        const QString path = folder + QStringLiteral("/strategy.bin");
        QVERIFY(QFile::link(notes, path));

        const Strategy sample = Sample();
        QVERIFY(SaveStrategyCache(path, sample));
        QCOMPARE(ReadAll(notes), QByteArray("mes notes\n"));
        QVERIFY(!QFileInfo(path).isSymLink());
        QVERIFY(LoadStrategyCache(path).values() == sample.values());
    }

    // Temporary files of killed writes are cleared by the next write; one
    // that may belong to a write going on, and files of other names, stay.
    void cacheLeftoversAreCleared()
    {
        const QString folder = files.filePath(QStringLiteral("leftovers"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/strategy.bin");
        auto leave = [&](const QString &name, qint64 ageSecs) {
            const QString at = folder + QLatin1Char('/') + name;
            WriteAll(at, QByteArray(4096, 'x'));
            QFile f(at);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-ageSecs), QFileDevice::FileModificationTime));
        };
        leave(QStringLiteral("strategy.bin.aB3dE9"), 600);
        leave(QStringLiteral("strategy.bin.Zz0000"), 0);
        leave(QStringLiteral("strategy.bin.notes"), 600);

        QVERIFY(SaveStrategyCache(path, Sample()));
        QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        left.sort();
        QCOMPARE(left, (QStringList{QStringLiteral("strategy.bin"), QStringLiteral("strategy.bin.Zz0000"),
                                    QStringLiteral("strategy.bin.notes")}));
    }

    // A disk too small for the table: the write fails and nothing of it is
    // put in place; a table kept before stays as it was.
    void cacheOnAFullDiskIsNeverPutInPlace_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<bool>("kept");
        QTest::newRow("no room for a table") << "1m" << false;
        QTest::newRow("room for the kept table only") << "3m" << true;
    }
    void cacheOnAFullDiskIsNeverPutInPlace()
    {
        QFETCH(QString, size);
        QFETCH(bool, kept);
        ZOVA_RUN_WITH_OWN_MOUNTS();

        const QString folder = files.filePath(QStringLiteral("small"));
        SmallDisk disk(folder, size);
        if (!disk.mounted())
            QSKIP("no small disk could be mounted");
        const QString path = folder + QStringLiteral("/strategy.bin");
        std::vector<float> other(Strategy::ValueCount, 1.5f);
        const Strategy old = Strategy::FromValues(std::move(other));
        QByteArray before;
        if (kept) {
            QVERIFY(SaveStrategyCache(path, old));
            before = ReadAll(path);
            QVERIFY(!before.isEmpty());
        }

        QVERIFY(!SaveStrategyCache(path, Sample()));
        QCOMPARE(QFileInfo::exists(path), kept);
        if (kept) {
            QCOMPARE(ReadAll(path), before);
            QVERIFY(LoadStrategyCache(path).values() == old.values());
        }
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 kept ? QStringList{QStringLiteral("strategy.bin")} : QStringList{});
    }

    void itemStandsBelowThePlayAidAndStartsOff()
    {
        const QList<QAction *> actions = w<QMenu>("File1")->actions();
        QCOMPARE(actions.indexOf(item()), actions.indexOf(w<QAction>("AideJeu1")) + 1);
        QCOMPARE(item()->text(), QStringLiteral("&Conseils"));
        QVERIFY(item()->isCheckable());
        QVERIFY(!item()->isChecked());
        QVERIFY(!board()->isVisible());
        QVERIFY(board()->expectationText().isEmpty());
    }

    void switchedOnItPreparesThenAdvises()
    {
        throwDice({6, 6, 6, 2, 3});
        item()->trigger();
        // The table comes from another thread; meanwhile the item says so.
        if (!board()->isReady()) {
            QVERIFY(item()->text() != QStringLiteral("&Conseils"));
            QVERIFY(item()->text().startsWith(QStringLiteral("&Conseils")));
            QVERIFY(!board()->isVisible());
        }
        waitReady();
        QCOMPARE(item()->text(), QStringLiteral("&Conseils"));
        QVERIFY(board()->isVisible());
        QCOMPARE(Stored(AdviceKey).toString(), QStringLiteral("1"));
        QVERIFY(!Stored(AidKey).isValid()); // the play aid's value is its own

        // First throw of a game: the three sixes are kept.
        QImage img = picture();
        const QColor mark = AdviceBoard::MarkColour();
        for (int die = 1; die <= 5; ++die) {
            auto *image = central()->findChild<QLabel *>(QStringLiteral("Image%1").arg(die));
            auto *value = central()->findChild<QLabel *>(QStringLiteral("Label%1").arg(die + 5));
            auto *hold = central()->findChild<QCheckBox *>(QStringLiteral("CheckBox%1").arg(die));
            QCOMPARE(frameColour(img, {image, value, hold}, 2) == mark, die <= 3);
        }
        QVERIFY(frameColour(img, {w<QWidget>("Panel2")}, 3) != mark);

        // The expected final score, with a French decimal comma.
        const QString text = board()->expectationText();
        QVERIFY2(QRegularExpression(Typed("^Espérance~: \\d+,\\d$")).match(text).hasMatch(), qPrintable(text));
        QCOMPARE(QString(text).remove(0, 12).replace(',', '.').toDouble(),
                 std::round(board()->advice().expected * 10) / 10);
        // Screen readers hear the same advice.
        QCOMPARE(board()->accessibleName(), text);
        QCOMPARE(board()->accessibleDescription(), Described(QStringLiteral("Conseil : garder les dés n°1, 2, 3")));

        // Five sixes held after the next throw: stopping is best, with Zova to fill.
        form->game().ToggleHold(1);
        form->game().ToggleHold(2);
        form->game().ToggleHold(3);
        throwDice({1, 1, 1, 6, 6});
        img = picture();
        QVERIFY(frameColour(img, {w<QWidget>("Panel2")}, 3) == mark);
        QCOMPARE(board()->accessibleDescription(), Described(QStringLiteral("Conseil : ARRETER")));
        form->game().StopThrowing();
        img = picture();
        QCOMPARE(board()->advice().bestContract, int(Zova));
        QCOMPARE(board()->accessibleDescription(), Described(QStringLiteral("Conseil : ") + w<QLabel>("Label21")->text()));
        QVERIFY(frameColour(img, {w<QLabel>("Label21")}, 2) == mark);
        QVERIFY(frameColour(img, {w<QLabel>("Label22")}, 2) != mark);
    }

    // "Espérance" says what it is: its tip over the figure and its
    // description say it is the final score expected with the best play.
    void expectationExplained()
    {
        throwDice({6, 6, 6, 2, 3});
        item()->trigger();
        waitReady();
        QVERIFY(!board()->expectationText().isEmpty());
        QVERIFY2(board()->accessibleDescription().endsWith(Meaning), qPrintable(board()->accessibleDescription()));
        const QRect where = board()->expectationRect();
        QVERIFY(!where.isEmpty());
        QHelpEvent over(QEvent::ToolTip, where.center(), central()->mapToGlobal(where.center()));
        QApplication::sendEvent(central(), &over);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), Meaning);
        QToolTip::hideText();
        // Elsewhere on the board no tip is forced.
        QHelpEvent away(QEvent::ToolTip, QPoint(2, 2), central()->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(central(), &away);
        QVERIFY(!away.isAccepted());
    }

    // Screen readers hear the advice when it changes: alone when the table
    // arrives, with the dice after a throw, and nothing once switched off.
    void adviceIsSpokenWhenItChanges()
    {
        auto *announcer = form->findChild<Announcer *>();
        QVERIFY(announcer);
        QSignalSpy said(announcer, &Announcer::announced);
        throwDice({6, 6, 6, 2, 3});
        QTRY_COMPARE(said.size(), 1);
        QCOMPARE(said.last().first().toString(), QStringLiteral("Lancer 1 sur 3 : 6, 6, 6, 2, 3"));

        item()->trigger();
        waitReady();
        QTRY_COMPARE(said.size(), 2);
        QCOMPARE(said.last().first().toString(), QStringLiteral("Conseil : garder les dés n°1, 2, 3"));

        form->game().ToggleHold(1);
        form->game().ToggleHold(2);
        form->game().ToggleHold(3);
        throwDice({1, 1, 1, 6, 6});
        QTRY_COMPARE(said.last().first().toString(), QStringLiteral("Lancer 2 sur 3 : 6, 6, 6, 6, 6. Conseil : ARRETER"));
        form->game().StopThrowing();
        QTRY_COMPARE(said.last().first().toString(), QStringLiteral("Conseil : ") + w<QLabel>("Label21")->text());

        // The same advice again is not said again; switched off, nothing.
        const int before = said.size();
        form->game().PreviewContract(int(Chance));
        item()->trigger();
        form->game().ChooseContract(int(Zova));
        QTRY_COMPARE(said.size(), before + 1);
        QCOMPARE(said.last().first().toString(), w<QLabel>("Label21")->text().section(QLatin1Char(' '), 0, 0)
                                                     + QStringLiteral(" : 50 points, SCORE : 50"));
    }

    // The marks lie on the navy ground: whatever they frame, they change no
    // pixel that a control draws (the panels' bevels, the hold boxes, the
    // rows' text).
    void marksChangeOnlyTheGround()
    {
        item()->trigger();
        waitReady();
        auto check = [&](const char *what) {
            const QImage with = picture();
            item()->trigger(); // off: the board as without the advice
            const QImage without = picture();
            item()->trigger();
            int changed = 0;
            for (int y = 0; y < with.height(); ++y)
                for (int x = 0; x < with.width(); ++x)
                    if (with.pixel(x, y) != without.pixel(x, y)) {
                        ++changed;
                        QVERIFY2(without.pixelColor(x, y) == QColor(0, 0, 128),
                                 qPrintable(QStringLiteral("%1: a mark over a drawn pixel at %2,%3").arg(what).arg(x).arg(y)));
                    }
            QVERIFY2(changed > 0, what);
        };
        throwDice({6, 6, 6, 2, 3});
        check("dice to keep");
        form->game().ToggleHold(1);
        form->game().ToggleHold(2);
        form->game().ToggleHold(3);
        throwDice({1, 1, 1, 6, 6});
        QCOMPARE(board()->accessibleDescription(), Described(QStringLiteral("Conseil : ARRETER")));
        check("ARRETER");
        form->game().StopThrowing();
        check("best contract");
    }

    void switchedOffTheBoardIsAsBefore()
    {
        throwDice({2, 5, 5, 1, 3});
        const QImage before = picture();
        item()->trigger();
        waitReady();
        QVERIFY(picture() != before); // marks and text shown
        item()->trigger();
        QCOMPARE(picture(), before);
        QVERIFY(board()->expectationText().isEmpty());
        QCOMPARE(Stored(AdviceKey).toString(), QStringLiteral("0"));
    }

    // Both settings come from the start's one reading of the store.
    void storedOnPreparesAtStart_data()
    {
        QTest::addColumn<bool>("aidOff");
        QTest::newRow("aid on") << false;
        QTest::newRow("aid off too") << true;
    }
    void storedOnPreparesAtStart()
    {
        QFETCH(bool, aidOff);
        {
            auto store = OpenUserStore();
            store->setValue(AdviceKey, QStringLiteral("1"));
            if (aidOff)
                store->setValue(AidKey, QStringLiteral("1"));
            QVERIFY(CommitUserStore(*store));
        }
        form = std::make_unique<TForm1>();
        form->LoadConfig();
        form->show();
        QCOMPARE(w<QAction>("AideJeu1")->isChecked(), !aidOff);
        QVERIFY(item()->isChecked());
        waitReady();
        QVERIFY(board()->isVisible());
        QVERIFY(board()->advice().valid);
        QVERIFY(!board()->expectationText().isEmpty());
    }

    void untouchedSettingIsNotWritten()
    {
        form->show();
        form->close();
        QVERIFY(!Stored(AdviceKey).isValid());
    }
};

ZOVA_TEST_MAIN(AdviceTest)
#include "tst_advice.moc"
