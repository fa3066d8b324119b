// The play-aid setting: read once at start-up, written at every close.

#include "TestMain.h"

#include "main/services/Config.h"
#include "main/Unit1.h"
#include "platform/store/UserStore.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <memory>

namespace {
const QString Key = QStringLiteral("Software/Zova_GASPERINDO/Config/Default");

QAction *Aid(TForm1 &form) { return form.findChild<QAction *>(QStringLiteral("AideJeu1")); }
QString StoreFile() { return zova::UserStorePath(); }
} // namespace

class ConfigTest : public QObject {
    Q_OBJECT
private slots:
    void init() { QFile::remove(StoreFile()); }

    void storedValueDecidesTheAid_data()
    {
        QTest::addColumn<QVariant>("stored"); // invalid: no value at all
        QTest::addColumn<bool>("aidOn");
        QTest::newRow("no key") << QVariant() << true;
        QTest::newRow("1") << QVariant(QStringLiteral("1")) << false;
        QTest::newRow("0") << QVariant(QStringLiteral("0")) << true;
        QTest::newRow("empty") << QVariant(QString()) << true;
        QTest::newRow("01") << QVariant(QStringLiteral("01")) << true;
        QTest::newRow("blank 1") << QVariant(QStringLiteral(" 1")) << true;
        QTest::newRow("2") << QVariant(QStringLiteral("2")) << true;
        QTest::newRow("true") << QVariant(QStringLiteral("true")) << true;
        // A number is written to the INI file as plain text, so what is not
        // text there is one of Qt's typed forms, here "@ByteArray(1)".
        QTest::newRow("1, not as text") << QVariant(QByteArray("1")) << true;
    }
    void storedValueDecidesTheAid()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, aidOn);
        if (stored.isValid()) {
            auto store = zova::OpenUserStore();
            store->setValue(Key, stored);
            QVERIFY(zova::CommitUserStore(*store));
        }
        TForm1 form;
        form.LoadConfig();
        QCOMPARE(Aid(form)->isChecked(), aidOn);
        QCOMPARE(form.game().state().aidOn, aidOn);
        QCOMPARE(form.findChild<QWidget *>(QStringLiteral("Panel3"))->isVisibleTo(&form), aidOn);
    }

    // The start reads the store from memory. Readings follow one another
    // closely and each sees the file as it is then, also when a change kept
    // its size (QSettings keeps what it read of a file by name and time).
    void everyReadingSeesTheFileAsItIs()
    {
        QVERIFY(QDir().mkpath(QFileInfo(StoreFile()).absolutePath()));
        for (int i = 0; i < 200; ++i) {
            const bool off = i % 2 == 0;
            QFile file(StoreFile());
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray("[Software]\nZova_GASPERINDO\\Config\\Default=") + (off ? "1" : "0") + "\n");
            file.close();
            const zova::StoredConfig stored;
            QCOMPARE(zova::StoredAidOff(stored), off);
        }
    }

    void keyWithoutDefaultValueLeavesTheAidOn()
    {
        {
            auto store = zova::OpenUserStore();
            store->setValue(QStringLiteral("Software/Zova_GASPERINDO/Config/Other"), QStringLiteral("1"));
            QVERIFY(zova::CommitUserStore(*store));
        }
        TForm1 form;
        form.LoadConfig();
        QVERIFY(Aid(form)->isChecked());
    }

    void everyCloseWritesTheSetting()
    {
        {
            TForm1 form;
            form.LoadConfig();
            form.show();
            form.close(); // aid on
        }
        QCOMPARE(zova::OpenUserStore()->value(Key).toString(), QStringLiteral("0"));
        {
            TForm1 form;
            form.LoadConfig();
            Aid(form)->trigger(); // off
            form.show();
            form.close();
        }
        QCOMPARE(zova::OpenUserStore()->value(Key).toString(), QStringLiteral("1"));
        TForm1 form;
        form.LoadConfig();
        QVERIFY(!Aid(form)->isChecked());
        QVERIFY(!form.findChild<QWidget *>(QStringLiteral("Panel3"))->isVisibleTo(&form));
    }

    void unwritableStoreDoesNotStopTheClose()
    {
        // A folder where the store file should be: no one can write it, root included.
        const QString file = StoreFile();
        QVERIFY(QDir().mkpath(file));
        bool closed = false;
        {
            TForm1 form;
            connect(&form, &TForm1::closed, this, [&] { closed = true; });
            form.show();
            QVERIFY(form.close());
        }
        QVERIFY(closed);
        QVERIFY(QDir(file).removeRecursively());
    }
};

ZOVA_TEST_MAIN(ConfigTest)
#include "tst_config.moc"
