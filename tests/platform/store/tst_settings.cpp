// The settings table (platform/store/Settings.h) against the store itself:
// every declared value reads as its default in a new store, is written at its
// declared key by the code that owns it and read back, and nothing the board
// keeps is missing from the table.

#include "TestMain.h"

#include "main/Advice.h"
#include "main/services/Config.h"
#include "main/Unit1.h"
#include "platform/store/Settings.h"
#include "platform/store/UserStore.h"
#include "scores/ScoreTable.h"

#include <QAction>
#include <QFile>
#include <QSettings>

using namespace zova;

Q_DECLARE_METATYPE(const Setting *)

namespace {

// The store's file as any INI reader sees it, without the program's code.
QVariant Raw(const QString &key)
{
    QSettings file(UserStorePath(), QSettings::IniFormat);
    return file.value(key);
}

QStringList RawKeys()
{
    QSettings file(UserStorePath(), QSettings::IniFormat);
    QStringList keys = file.allKeys();
    keys.sort();
    return keys;
}

int Rows(const Setting &s) { return s.rows > 0 ? s.rows : 1; }

// A value of the setting's type other than its default, distinct per row.
QString Other(const Setting &s, int row)
{
    switch (s.type) {
    case SettingType::Switch:
        return QStringLiteral("1");
    case SettingType::Score:
        return QString::number(300 - row);
    case SettingType::Text:
        break;
    }
    return QStringLiteral("Zoé %1").arg(row);
}

// Writes through the code that owns the setting, then reads back through it.
QStringList WriteAndRead(const Setting &s, const std::function<QString(int)> &value)
{
    QStringList read;
    if (s.type == SettingType::Switch) {
        const bool one = value(0) == QLatin1String("1");
        if (!StoreConfigValue(s, one))
            return {QStringLiteral("<not written>")};
        read << (StoredConfig().isOne(s) ? QStringLiteral("1") : QStringLiteral("0"));
        return read;
    }
    ScoreTable table;
    for (int row = 1; row <= ScoreRows; ++row) {
        if (s.type == SettingType::Score)
            table.rows[row - 1].score = value(row);
        else
            table.rows[row - 1].name = value(row);
    }
    if (!SaveScoreTable(table))
        return {QStringLiteral("<not written>")};
    ScoreTable back;
    if (!LoadScoreTable(back))
        return {QStringLiteral("<not read>")};
    for (const ScoreEntry &entry : back.rows)
        read << (s.type == SettingType::Score ? entry.score : entry.name);
    return read;
}

QStringList Keys(const Setting &s)
{
    QStringList keys;
    if (s.rows == 0)
        keys << SettingKey(s);
    for (int row = 1; row <= s.rows; ++row)
        keys << SettingKey(s, row);
    return keys;
}

} // namespace

class SettingsTest : public QObject {
    Q_OBJECT
private slots:
    void init() { QFile::remove(UserStorePath()); }

    void eachSetting_data()
    {
        QTest::addColumn<const Setting *>("setting");
        for (const Setting &s : Settings::All)
            QTest::newRow(s.name) << &s;
    }

    // A new store reads as the declared defaults, through the setting's own reader.
    void defaultsHold_data() { eachSetting_data(); }
    void defaultsHold()
    {
        QFETCH(const Setting *, setting);
        if (setting->type == SettingType::Switch) {
            QCOMPARE(StoredConfig().isOne(*setting), SettingDefault(*setting) == QLatin1String("1"));
            return;
        }
        ScoreTable table;
        table.rows[2].score = QStringLiteral("77"); // overwritten by the store's defaults
        table.rows[2].name = QStringLiteral("x");
        QVERIFY(LoadScoreTable(table));
        for (int row = 1; row <= setting->rows; ++row) {
            const ScoreEntry &entry = table.rows[row - 1];
            QCOMPARE(setting->type == SettingType::Score ? entry.score : entry.name,
                     SettingDefault(*setting));
            // The new table is written with the same defaults at the declared keys.
            QCOMPARE(Raw(SettingKey(*setting, row)).toString(), SettingDefault(*setting));
        }
    }

    // Written by its owner, a value lands at its declared key as plain text
    // and is read back the same; the default then goes back the same way.
    void roundTrips_data() { eachSetting_data(); }
    void roundTrips()
    {
        QFETCH(const Setting *, setting);
        const Setting &s = *setting;
        QStringList expected;
        for (int row = s.rows > 0 ? 1 : 0; row <= s.rows; ++row)
            expected << Other(s, row);
        QCOMPARE(WriteAndRead(s, [&](int row) { return Other(s, row); }), expected);
        for (int i = 0; i < Rows(s); ++i) {
            const QVariant raw = Raw(Keys(s)[i]);
            QCOMPARE(raw.typeId(), QMetaType::QString);
            QCOMPARE(raw.toString(), expected[i]);
        }
        const QStringList defaults(Rows(s), SettingDefault(s));
        QCOMPARE(WriteAndRead(s, [&](int) { return SettingDefault(s); }), defaults);
        for (int i = 0; i < Rows(s); ++i)
            QCOMPARE(Raw(Keys(s)[i]).toString(), defaults[i]);
    }

    // What a run of the board leaves in the store is what the table
    // declares, key for key, and the keys are those stores have always had.
    void theTableIsEveryStoredValue()
    {
        {
            TForm1 board;
            board.LoadConfig();
            QVERIFY(CreateScoreTableIfMissing());
            board.findChild<QAction *>(QStringLiteral("AideJeu1"))->trigger(); // aid off
            board.SaveConfig();
            // The advice's own switch, without building its table here.
            QVERIFY(StoreAdviceSetting(true));
        }
        QStringList declared;
        for (const Setting &s : Settings::All)
            declared << Keys(s);
        declared.sort();
        QCOMPARE(RawKeys(), declared);
        QCOMPARE(declared, QStringList({
            QStringLiteral("Software/Zova_GASPERINDO/Config/Conseils"),
            QStringLiteral("Software/Zova_GASPERINDO/Config/Default"),
            QStringLiteral("Software/Zova_GASPERINDO/Scores/Nom1"),
            QStringLiteral("Software/Zova_GASPERINDO/Scores/Nom2"),
            QStringLiteral("Software/Zova_GASPERINDO/Scores/Nom3"),
            QStringLiteral("Software/Zova_GASPERINDO/Scores/Nom4"),
            QStringLiteral("Software/Zova_GASPERINDO/Scores/Nom5"),
            QStringLiteral("Software/Zova_GASPERINDO/Scores/Score1"),
            QStringLiteral("Software/Zova_GASPERINDO/Scores/Score2"),
            QStringLiteral("Software/Zova_GASPERINDO/Scores/Score3"),
            QStringLiteral("Software/Zova_GASPERINDO/Scores/Score4"),
            QStringLiteral("Software/Zova_GASPERINDO/Scores/Score5"),
        }));
        QCOMPARE(Raw(SettingKey(Settings::AidOff)).toString(), QStringLiteral("1"));
        QCOMPARE(Raw(SettingKey(Settings::Advice)).toString(), QStringLiteral("1"));
    }
};

ZOVA_TEST_MAIN(SettingsTest)
#include "tst_settings.moc"
