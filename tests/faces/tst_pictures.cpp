// The board thrown with a damaged, hostile or oversized face picture
// (images/de3.bmp) or no pictures at all, from a working folder prepared for each case: no crash,
// every value label right, a die that lands on 3 keeps the picture it had,
// and the other faces still show.

#include "TestMain.h"
#include "ScriptedDice.h"

#include "main/Unit1.h"

#include <QLabel>
#include <QTemporaryDir>

#include <deque>
#include <memory>
#include <random>

#include <sys/stat.h>

namespace {

QImage Normal(const QImage &i) { return i.convertToFormat(QImage::Format_ARGB32); }

QByteArray Le32(quint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xff);
    return b;
}

// A valid two-colour bitmap of side x side pixels, a checkerboard.
QByteArray OneBitBmp(quint32 side)
{
    const quint32 rowBytes = (side + 31) / 32 * 4;
    const quint32 offset = 14 + 40 + 8;
    QByteArray b = "BM" + Le32(offset + rowBytes * side) + Le32(0) + Le32(offset);
    b += Le32(40) + Le32(side) + Le32(side) + QByteArray("\x01\x00\x01\x00", 4) + Le32(0) + Le32(rowBytes * side)
        + Le32(2835) + Le32(2835) + Le32(2) + Le32(0);
    b += QByteArray("\x00\x00\x80\x00\xff\xff\xff\x00", 8);
    for (quint32 y = 0; y < side; ++y)
        b += QByteArray(int(rowBytes), y % 2 ? '\x55' : '\xaa');
    return b;
}

} // namespace

class PicturesTest : public QObject {
    Q_OBJECT

    QString m_root; // the folder holding the program's own images/
    std::unique_ptr<QTemporaryDir> m_work;
    std::unique_ptr<TForm1> form;
    std::deque<int> rolls;

    QLabel *image(int die) { return form->findChild<QLabel *>(QStringLiteral("Image%1").arg(die)); }
    QString value(int die) { return form->findChild<QLabel *>(QStringLiteral("Label%1").arg(die + 5))->text(); }
    QImage face(int v) { return Normal(QImage(m_root + QStringLiteral("/images/de%1.bmp").arg(v))); }
    QImage shown(int die) { return image(die)->pixmap().isNull() ? QImage() : Normal(image(die)->pixmap().toImage()); }

private slots:
    void initTestCase()
    {
        m_root = QDir::currentPath();
        for (int v = 1; v <= 6; ++v)
            QVERIFY2(!face(v).isNull(), "the program's own faces must load");
    }
    void cleanup()
    {
        form.reset();
        QDir::setCurrent(m_root);
        m_work.reset();
    }

    void badFaceKeepsThePictureAndTheValue_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QByteArray>("de3"); // the file's new contents

        const QByteArray good = [this] {
            QFile f(m_root + QStringLiteral("/images/de3.bmp"));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QByteArray huge = good;
        huge.replace(18, 4, Le32(20000));
        huge.replace(22, 4, Le32(20000));
        QByteArray hugeSized = huge;
        hugeSized.replace(2, 4, Le32(54 + 20000u * 60000u)); // claims the size that would match
        std::mt19937 gen(3);
        QByteArray noise(good.size(), '\0');
        for (char &c : noise)
            c = char(gen() & 0xff);
        QByteArray bmNoise = noise;
        bmNoise[0] = 'B';
        bmNoise[1] = 'M';

        QTest::newRow("no images folder") << "no folder" << QByteArray();
        QTest::newRow("missing file") << "missing" << QByteArray();
        QTest::newRow("empty file") << "file" << QByteArray();
        QTest::newRow("truncated") << "file" << good.left(good.size() / 2);
        QTest::newRow("header only") << "file" << good.left(54);
        QTest::newRow("20000 x 20000 header") << "file" << huge;
        QTest::newRow("20000 x 20000, file size to match") << "file" << hugeSized;
        QTest::newRow("random bytes") << "file" << noise;
        QTest::newRow("random bytes after BM") << "file" << bmNoise;
        QTest::newRow("a folder") << "folder" << QByteArray();
        // Opening a pipe waits for a writer: the throw must not.
        QTest::newRow("a named pipe") << "fifo" << QByteArray();
        // Well formed, but bigger than any face needs: refused before decoding.
        QTest::newRow("4096 x 4096, 1 bit") << "file" << OneBitBmp(4096);
        QTest::newRow("257 x 257, 1 bit") << "file" << OneBitBmp(257);
    }

    void badFaceKeepsThePictureAndTheValue()
    {
        QFETCH(QString, damage);
        QFETCH(QByteArray, de3);

        m_work = std::make_unique<QTemporaryDir>();
        QVERIFY(m_work->isValid());
        const QString images = m_work->path() + QStringLiteral("/images");
        if (damage != QLatin1String("no folder")) {
            QVERIFY(QDir().mkpath(images));
            for (int v = 1; v <= 6; ++v)
                if (v != 3)
                    QVERIFY(QFile::copy(m_root + QStringLiteral("/images/de%1.bmp").arg(v), images + QStringLiteral("/de%1.bmp").arg(v)));
            if (damage == QLatin1String("file")) {
                QFile f(images + QStringLiteral("/de3.bmp"));
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(de3);
            } else if (damage == QLatin1String("folder")) {
                QVERIFY(QDir().mkpath(images + QStringLiteral("/de3.bmp")));
            } else if (damage == QLatin1String("fifo")) {
                QCOMPARE(::mkfifo(QFile::encodeName(images + QStringLiteral("/de3.bmp")).constData(), 0600), 0);
            }
        }
        QVERIFY(QDir::setCurrent(m_work->path()));

        rolls.clear();
        form = std::make_unique<TForm1>();
        form->game().setRoll(QueuedRoll(rolls));
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        const bool anyFaces = damage != QLatin1String("no folder");

        // First throw: die 1 and die 4 land on 3 with nothing shown before.
        rolls = {3, 1, 2, 3, 4};
        form->Button1Click();
        const int first[] = {3, 1, 2, 3, 4};
        for (int d = 1; d <= 5; ++d) {
            QCOMPARE(value(d), QString::number(first[d - 1]));
            if (first[d - 1] == 3 || !anyFaces)
                QVERIFY2(image(d)->pixmap().isNull(), qPrintable(QStringLiteral("die %1 shows a picture").arg(d)));
            else
                QVERIFY2(shown(d) == face(first[d - 1]), qPrintable(QStringLiteral("die %1's face").arg(d)));
        }

        // Second throw: dice 2 and 5 land on 3 and keep their old faces; die
        // 1 leaves 3 for 5. Die 3 is held and stays as it is.
        form->ImageClick(3);
        rolls = {5, 3, 6, 6, 3};
        form->Button1Click();
        const int second[] = {5, 3, 2, 6, 3};
        const int pictured[] = {5, 1, 2, 6, 4}; // the faces the areas show afterwards
        for (int d = 1; d <= 5; ++d) {
            QCOMPARE(value(d), QString::number(second[d - 1]));
            if (anyFaces)
                QVERIFY2(shown(d) == face(pictured[d - 1]), qPrintable(QStringLiteral("die %1's face").arg(d)));
            else
                QVERIFY(image(d)->pixmap().isNull());
        }
        QCOMPARE(form->game().state().dice, (zova::Dice{5, 3, 2, 6, 3}));

        // The turn and the game go on: a contract takes the dice as shown.
        form->Button2Click();
        form->ContractClick(zova::Trois);
        QCOMPARE(form->findChild<QLabel *>(QStringLiteral("Label24"))->text(),
                 QString::number(zova::ContractPoints(zova::Dice{5, 3, 2, 6, 3}, zova::Trois)));
    }
};

ZOVA_TEST_MAIN(PicturesTest)
#include "tst_pictures.moc"
