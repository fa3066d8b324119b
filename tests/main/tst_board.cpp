// The game board driven through its controls, as a player would.

#include "TestMain.h"
#include "ScriptedDice.h"
#include "PicturedButtonsStyle.h"

#include "engine/Game.h"
#include "main/Unit1.h"
#include "platform/tray/BossKey.h"
#include "platform/widgets/VrLed.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <deque>
#include <memory>

using namespace zova;

namespace {

// Rows of the contracts group top to bottom: label, contract, lamp.
struct Row { const char *label; int id; const char *lamp; };
const Row Rows[] = {
    {"Label11", Un, "VrLed1"},    {"Label12", Deux, "VrLed2"},         {"Label13", Trois, "VrLed3"},
    {"Label14", Quatre, "VrLed4"}, {"Label15", Cinq, "VrLed5"},        {"Label16", Six, "VrLed6"},
    {"Label29", Triple, "VrLed7"}, {"Label17", Carre, "VrLed8"},       {"Label18", Full, "VrLed9"},
    {"Label19", PetiteSuite, "VrLed10"}, {"Label20", GrandeSuite, "VrLed11"},
    {"Label21", Zova, "VrLed13"}, {"Label22", Chance, "VrLed12"},
};

QMessageBox *OpenMessage()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            return box;
    return nullptr;
}

// The text colours a row is drawn in, as on the screen: which of the
// board's row colours, and the greys a disabled text can take, its pixels
// hold. Antialiased edges blend into the navy; the strokes' cores do not.
QList<QColor> DrawnColours(const QImage &board, const QWidget *form, const QLabel *row)
{
    const QColor known[] = {TForm1::NormalColour(), TForm1::LimeColour(), QColor(128, 128, 128),
                            QColor(190, 190, 190), QColor(192, 192, 192)};
    const QRect r(row->mapTo(form, QPoint(0, 0)), row->size());
    QList<QColor> found;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            for (const QColor &c : known)
                if (board.pixelColor(x, y) == c && !found.contains(c))
                    found << c;
    return found;
}

} // namespace

class BoardTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form;
    std::deque<int> rolls;

    template <typename T> T *w(const char *name) { return form->findChild<T *>(QLatin1String(name)); }
    QString text(const char *name) { return w<QLabel>(name)->text(); }
    void click(const char *name) { QTest::mouseClick(w<QWidget>(name), Qt::LeftButton); }
    void clickLabel(const char *name)
    {
        QWidget *l = w<QWidget>(name);
        QTest::mouseClick(l, Qt::LeftButton, {}, QPoint(3, l->height() / 2));
    }
    void throwDice(std::initializer_list<int> five)
    {
        rolls.insert(rolls.end(), five);
        click("Button1");
    }
    void hover(QWidget *target, QPoint pos) { QTest::mouseMove(target, pos); }

private slots:
    void initTestCase() { QApplication::setStyle(new PicturedButtonsStyle); }
    void init()
    {
        rolls.clear();
        form = std::make_unique<TForm1>();
        form->game().setRoll(QueuedRoll(rolls));
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void cleanup()
    {
        if (QMessageBox *box = OpenMessage())
            box->close();
        form.reset();
    }

    void startUpOffersOnlyTheFirstThrow()
    {
        QVERIFY(w<QPushButton>("Button1")->isEnabled());
        QVERIFY(!w<QPushButton>("Button2")->isEnabled());
        QVERIFY(!w<QGroupBox>("GroupBox1")->isEnabled());
        QVERIFY(!w<QGroupBox>("GroupBox2")->isEnabled());
        QCOMPARE(text("Label24"), QStringLiteral("0"));
        QCOMPARE(text("Label34"), QStringLiteral("0"));
        QCOMPARE(text("Label32"), QStringLiteral("0"));
        QCOMPARE(text("Label36"), QStringLiteral("0"));
        QCOMPARE(text("Label26"), QStringLiteral("0 / 13"));
        QCOMPARE(text("Label28"), QStringLiteral("0 / 3"));
        QVERIFY(w<QAction>("AideJeu1")->isChecked());
        QVERIFY(w<QWidget>("Panel3")->isVisible());
        for (const Row &r : Rows) {
            QVERIFY(w<QLabel>(r.label)->isEnabledTo(w<QWidget>("GroupBox2")));
            QVERIFY(!w<TVrLed>(r.lamp)->isActive());
        }
        // Clicks on a die before the first throw hold nothing.
        clickLabel("Image1");
        QVERIFY(!w<QCheckBox>("CheckBox1")->isChecked());
        QCOMPARE(form->windowTitle(), QStringLiteral("ZOVA v1.1"));
        // The menu bar across the top, the board right under it.
        const QWidget *board = w<QWidget>("centralwidget");
        const QWidget *menus = w<QWidget>("MainMenu1");
        QCOMPARE(board->size(), QSize(497, 449));
        QCOMPARE(menus->geometry(), QRect(0, 0, 497, menus->sizeHint().height()));
        QCOMPARE(board->pos(), QPoint(0, menus->height()));
        QCOMPARE(form->size(), QSize(497, menus->height() + 449));
        QCOMPARE(form->minimumSize(), form->maximumSize());
    }

    void controlsStandWhereTheBoardPutsThem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("dice group") << "GroupBox1" << QRect(0, 0, 305, 105);
        QTest::newRow("contracts group") << "GroupBox2" << QRect(0, 112, 305, 337);
        QTest::newRow("information group") << "GroupBox3" << QRect(312, 112, 185, 121);
        QTest::newRow("die 4 picture") << "Image4" << QRect(208, 32, 23, 23);
        QTest::newRow("hold box 5") << "CheckBox5" << QRect(276, 72, 17, 17);
        QTest::newRow("LANCER panel") << "Panel1" << QRect(363, 8, 92, 33);
        QTest::newRow("LANCER") << "Button1" << QRect(4, 4, 85, 25);
        QTest::newRow("ARRETER panel") << "Panel2" << QRect(368, 72, 83, 33);
        QTest::newRow("ARRETER") << "Button2" << QRect(4, 4, 75, 25);
        QTest::newRow("preview panel") << "Panel3" << QRect(128, 10, 174, 25);
        QTest::newRow("bracket") << "Image6" << QRect(72, 24, 25, 136);
        QTest::newRow("dial clock") << "VrAnalogClock1" << QRect(312, 232, 185, 217);
        QTest::newRow("segment clock") << "VrClock1" << QRect(359, 428, 92, 20);
        QTest::newRow("Zova lamp") << "VrLed13" << QRect(8, 288, 17, 17);
    }
    void controlsStandWhereTheBoardPutsThem()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QWidget *c = form->findChild<QWidget *>(name);
        QVERIFY(c);
        QCOMPARE(c->geometry(), geometry);
    }

    // Sizes are character heights in pixels, whatever the screen's DPI.
    void textsInTheirPixelSizes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pixels");
        QTest::newRow("dice group title") << "GroupBox1" << 13;
        QTest::newRow("information group title") << "GroupBox3" << 13;
        QTest::newRow("a die's value") << "Label6" << 13;
        QTest::newRow("total") << "Label23" << 20;
        QTest::newRow("LANCER") << "Button1" << 21;
        QTest::newRow("ARRETER") << "Button2" << 16;
    }
    void textsInTheirPixelSizes()
    {
        QFETCH(QString, name);
        QFETCH(int, pixels);
        QWidget *c = form->findChild<QWidget *>(name);
        QVERIFY(c);
        QCOMPARE(c->font().pixelSize(), pixels);
        QCOMPARE(c->font().family(), QStringLiteral("Arial Narrow"));
    }

    void wholeGamePlayedByClicks()
    {
        // Every turn throws 2,2,2,5,5 three times and fills the next row down.
        int committed = 0;
        Dice hand{2, 2, 2, 5, 5};
        for (int turn = 1; turn <= 13; ++turn) {
            for (int t = 1; t <= 3; ++t) {
                throwDice({2, 2, 2, 5, 5});
                QCOMPARE(text("Label28"), QStringLiteral("%1 / 3").arg(t));
                QCOMPARE(text("Label26"), QStringLiteral("%1 / 13").arg(turn));
                QCOMPARE(text("Label8"), QStringLiteral("2"));
                QCOMPARE(text("Label10"), QStringLiteral("5"));
            }
            QVERIFY(!w<QPushButton>("Button1")->isEnabled());
            QVERIFY(w<QGroupBox>("GroupBox2")->isEnabled());
            const Row &r = Rows[turn - 1];
            clickLabel(r.label);
            committed += ContractPoints(hand, r.id);
            QVERIFY(w<TVrLed>(r.lamp)->isActive());
            QVERIFY(!w<QLabel>(r.label)->isEnabledTo(w<QWidget>("GroupBox2")));
            QCOMPARE(text("Label28"), QStringLiteral("3 / 3")); // kept until the next throw
            QCOMPARE(text("Label24"), QString::number(form->game().state().total));
        }
        // Upper section: 6 + 10 = 16, no bonus.
        QCOMPARE(text("Label34"), QStringLiteral("16"));
        QCOMPARE(text("Label32"), QStringLiteral("0"));
        QCOMPARE(text("Label24"), QString::number(committed));
        QCOMPARE(text("Label26"), QStringLiteral("13 / 13"));

        // After the game LANCER only says so.
        QVERIFY(w<QPushButton>("Button1")->isEnabled());
        click("Button1");
        QMessageBox *box = OpenMessage();
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("La partie est terminée"));
        QCOMPARE(box->windowTitle(), QStringLiteral("ZOVA"));
        QCOMPARE(box->icon(), QMessageBox::NoIcon);
        QCOMPARE(box->buttons().size(), 1);
        QVERIFY(box->button(QMessageBox::Ok)->icon().isNull());
        QCOMPARE(text("Label24"), QString::number(committed));
        QCOMPARE(text("Label28"), QStringLiteral("3 / 3"));
        box->close();

        // A new game sets every display back.
        w<QAction>("New1")->trigger();
        QCOMPARE(text("Label24"), QStringLiteral("0"));
        QCOMPARE(text("Label26"), QStringLiteral("0 / 13"));
        QCOMPARE(text("Label6"), QString());
        QVERIFY(w<QLabel>("Image1")->pixmap().isNull());
        for (const Row &r : Rows)
            QVERIFY(!w<TVrLed>(r.lamp)->isActive());
    }

    void heldDiceKeepTheirValueAndPicture()
    {
        throwDice({3, 4, 5, 6, 1});
        QVERIFY(!w<QLabel>("Image1")->pixmap().isNull()); // read from images/
        clickLabel("Image2");                              // the picture holds like its box
        click("CheckBox4");
        QVERIFY(w<QCheckBox>("CheckBox2")->isChecked());
        QVERIFY(form->game().state().held[3]);
        throwDice({1, 1, 1, 1, 1});
        QCOMPARE(text("Label6"), QStringLiteral("1"));
        QCOMPARE(text("Label7"), QStringLiteral("4"));
        QCOMPARE(text("Label9"), QStringLiteral("6"));
        click("Button2"); // ARRETER after two throws
        QCOMPARE(text("Label28"), QStringLiteral("2 / 3"));
        QVERIFY(!w<QGroupBox>("GroupBox1")->isEnabled());
        QVERIFY(w<QGroupBox>("GroupBox2")->isEnabled());
    }

    void hoverPreview()
    {
        // 1,1,1,3,5 with Chance already filled.
        throwDice({6, 6, 6, 6, 6});
        click("Button2");
        clickLabel("Label22");
        throwDice({1, 1, 1, 3, 5});
        click("Button2");
        QWidget *group = w<QWidget>("GroupBox2");

        hover(w<QWidget>("Label11"), QPoint(3, 8));
        QCOMPARE(text("Label36"), QStringLiteral("3"));
        hover(w<QWidget>("Label29"), QPoint(3, 8));
        QCOMPARE(text("Label36"), QStringLiteral("3"));
        // Over a lamp nothing runs.
        hover(w<QWidget>("VrLed1"), QPoint(8, 8));
        QCOMPARE(text("Label36"), QStringLiteral("3"));
        // The filled Chance row counts as bare group.
        hover(w<QWidget>("Label22"), QPoint(3, 8));
        QCOMPARE(text("Label36"), QStringLiteral("0"));
        hover(w<QWidget>("Label14"), QPoint(3, 8));
        QCOMPARE(text("Label36"), QStringLiteral("0")); // Quatre is worth 0
        hover(w<QWidget>("Label15"), QPoint(3, 8));
        QCOMPARE(text("Label36"), QStringLiteral("5"));
        hover(group, QPoint(290, 330));
        QCOMPARE(text("Label36"), QStringLiteral("0"));

        // Once the contract is chosen the group is disabled and nothing reacts.
        clickLabel("Label11");
        throwDice({6, 6, 6, 6, 6});
        hover(w<QWidget>("Label16"), QPoint(3, 8));
        QCOMPARE(text("Label36"), QStringLiteral("0"));
    }

    void bestContractsTurnLime()
    {
        throwDice({2, 2, 2, 5, 5});
        click("Button2");
        for (const Row &r : Rows)
            QCOMPARE(form->isLime(r.id), r.id == Full);
        QCOMPARE(w<QLabel>("Label18")->palette().color(QPalette::WindowText), TForm1::LimeColour());
        QCOMPARE(w<QLabel>("Label11")->palette().color(QPalette::WindowText), TForm1::NormalColour());
        clickLabel("Label18"); // the choice puts every colour back
        for (const Row &r : Rows)
            QVERIFY(!form->isLime(r.id));
    }

    // Open rows are drawn in their colour, normal or lime, and filled ones
    // in grey, in every phase: also while the group is disabled between
    // throws, and also rows that have had the keyboard focus.
    void rowsDrawnInTheirColours_data()
    {
        QTest::addColumn<QString>("moment");
        QTest::newRow("Un after the first choice") << "first choice";
        QTest::newRow("lime row not taken") << "lime not taken";
        QTest::newRow("all rows after Nouveau") << "new game";
        QTest::newRow("aid on between throws") << "aid between throws";
        QTest::newRow("choosing") << "choosing";
    }
    void rowsDrawnInTheirColours()
    {
        QFETCH(QString, moment);
        // Every open row gets the focus while the player chooses, as the
        // keyboard and the start of the choice give it.
        auto choose = [&](const char *label) {
            for (const Row &r : Rows)
                if (form->game().state().isOpen(r.id))
                    w<QWidget>(r.label)->setFocus(Qt::TabFocusReason);
            if (label)
                clickLabel(label);
        };
        throwDice({2, 2, 2, 5, 5});
        click("Button2"); // Full lime
        if (moment == QLatin1String("choosing")) {
            choose(nullptr);
        } else if (moment == QLatin1String("first choice")) {
            choose("Label12"); // Deux
        } else if (moment == QLatin1String("lime not taken")) {
            choose("Label22"); // Chance, Full stays open
        } else if (moment == QLatin1String("new game")) {
            choose("Label18");
            throwDice({1, 1, 1, 3, 5});
            click("Button2");
            choose("Label11");
            form->New1Click();
        } else {
            choose("Label12");
            w<QAction>("AideJeu1")->trigger(); // off
            throwDice({6, 6, 6, 6, 6});
            w<QAction>("AideJeu1")->trigger(); // on again: lime at once, on the dice as they lie
            QVERIFY(form->isLime(Zova));
        }
        const QImage board = form->grab().toImage();
        for (const Row &r : Rows) {
            const bool open = form->game().state().isOpen(r.id);
            const QColor want = !open ? QColor(128, 128, 128)
                                      : form->isLime(r.id) ? TForm1::LimeColour() : TForm1::NormalColour();
            QCOMPARE(DrawnColours(board, form.get(), w<QLabel>(r.label)), QList<QColor>{want});
        }
    }

    // A checkable menu item shows its mark when checked and nothing at all
    // when not, like an item that cannot be checked.
    void uncheckedMenuItemsShowNothing()
    {
        auto *options = w<QMenu>("File1");
        QAction *aid = w<QAction>("AideJeu1");
        QAction *advice = w<QAction>("Conseils1");
        QVERIFY(aid->isCheckable() && advice->isCheckable());
        options->popup(form->mapToGlobal(QPoint(0, 0)));
        QVERIFY(QTest::qWaitForWindowExposed(options));
        // Where a checked item's mark is drawn: its box and tick, in the
        // column left of the captions.
        // The menu's ground: its commonest colour.
        QColor ground;
        {
            const QImage img = options->grab().toImage();
            QHash<QRgb, int> count;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    ++count[img.pixel(x, y)];
            ground = QColor::fromRgb(std::max_element(count.begin(), count.end()).key());
        }
        // Non-ground pixels of an item left of `limit` (relative to the
        // item), inside the menu's frame.
        const int frame = options->style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, options) + 2;
        auto drawn = [&](QAction *item, int limit) {
            const QImage img = options->grab().toImage();
            const QRect row = options->actionGeometry(item);
            QRect marks;
            for (int y = qMax(row.top(), frame); y <= row.bottom() && y < img.height() - frame; ++y)
                for (int x = qMax(row.left(), frame); x < row.left() + limit && x < img.width() - frame; ++x)
                    if (img.pixelColor(x, y) != ground)
                        marks |= QRect(x - row.left(), y - row.top(), 1, 1);
            return marks;
        };
        // The captions start where "&Nouveau", which cannot be checked, shows its first pixel.
        const int captions = drawn(w<QAction>("New1"), options->width()).left();
        QVERIFY(captions > frame);
        QVERIFY(aid->isChecked());
        const QRect mark = drawn(aid, captions - 1);
        QVERIFY(!mark.isEmpty());
        QVERIFY(!advice->isChecked());
        // Nothing where the mark would go, as for "&Nouveau", which cannot be checked.
        auto emptyColumn = [&](QAction *item) { return drawn(item, captions - 1).isEmpty(); };
        QVERIFY(emptyColumn(w<QAction>("New1")));
        QVERIFY(emptyColumn(advice));
        aid->trigger();
        QVERIFY(!aid->isChecked());
        QVERIFY(emptyColumn(aid));
        options->hide();
    }

    void aidSwitch()
    {
        QAction *aid = w<QAction>("AideJeu1");
        // First turn, before its throwing ended: the box comes back, nothing is coloured.
        aid->trigger();
        QVERIFY(!aid->isChecked());
        QVERIFY(!w<QWidget>("Panel3")->isVisible());
        throwDice({6, 6, 6, 6, 6});
        aid->trigger();
        QVERIFY(aid->isChecked());
        QVERIFY(w<QWidget>("Panel3")->isVisible());
        for (const Row &r : Rows)
            QVERIFY(!form->isLime(r.id));
        click("Button2");
        QVERIFY(form->isLime(Zova));
        // Off: every lime goes back to normal, and the end of throwing colours nothing.
        aid->trigger();
        QVERIFY(!form->isLime(Zova));
        clickLabel("Label21");
        throwDice({6, 6, 6, 6, 6});
        click("Button2");
        for (const Row &r : Rows)
            QVERIFY(!form->isLime(r.id));
        // On again during a later turn: coloured at once on the dice as they lie.
        aid->trigger();
        QVERIFY(form->isLime(Chance));
        QVERIFY(form->isLime(Six));
    }

    void escapeFollowsTheFocus()
    {
        BossKey *key = BossKey::instance();
        key->setMainWindow(form.get());
        throwDice({1, 2, 3, 4, 5});
        w<QWidget>("Button2")->setFocus();
        QTest::keyClick(form.get(), Qt::Key_Escape);
        QVERIFY(!key->isHidden());
        w<QWidget>("CheckBox3")->setFocus();
        QTest::keyClick(form.get(), Qt::Key_Escape);
        QVERIFY(!key->isHidden());
        w<QWidget>("Button1")->setFocus();
        QTest::keyClick(form.get(), Qt::Key_Escape);
        QVERIFY(key->isHidden());
        key->Restore();
        QVERIFY(!key->isHidden());
        // Nothing of the game changed on the way.
        QCOMPARE(text("Label28"), QStringLiteral("1 / 3"));
        QCOMPARE(text("Label10"), QStringLiteral("5"));
    }
};

ZOVA_TEST_MAIN(BoardTest)
#include "tst_board.moc"
