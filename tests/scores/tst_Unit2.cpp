// The scores window, driven offscreen: entry and view openings, saving,
// clearing, closing, the boss key and a store that cannot be written.

#include "TestMain.h"

#include "ScoreStoreFixture.h"
#include "platform/tray/BossKey.h"
#include "scores/Unit2.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

using namespace zova;
using namespace zova::testing;

namespace {

// Types text as the keyboard would, accented letters included.
void Type(QWidget *field, const QString &text)
{
    // One key press per character, with the letter carried in the event's text, so "é" needs no
    // key code. The field handles it as typing, its length limit included, and sendEvent returns
    // once that is done.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
    }
}

const QStringList Names5{"Anne", "Bob", "Cléo", "Dan", "Eve"};
// Must stay below Names5: globals of one file are initialised in order, and this one copies the
// names. The scores are ten apart, so the row of a new one is easy to see: 60 goes to row 1, 45 to
// row 2, 15 to row 5.
const ScoreTable Stored5 = MakeTable({"50", "40", "30", "20", "10"}, Names5);

// One window over a given store, opened like the board opens it.
struct Window {
    TForm2 form;
    // Handed to the form through the callback set in the constructor, so it has to be filled
    // before the form is opened for an entry.
    QString finalScore;
    // Counts how often the form reported its closing, over all the openings of this window.
    int closedCount = 0;

    // The callback keeps a pointer to this object, so a Window must stay where it was built and
    // not be copied.
    Window() { form.setScoreSource([this] { return finalScore; }); }
    ~Window()
    {
        // The boss key is shared by the whole process. A test that stops at a failed check while
        // the windows are hidden would otherwise leave them hidden for the next test.
        if (BossKey::instance()->isHidden())
            BossKey::instance()->Restore();
    }

    void openForEntry(const QString &score)
    {
        // Set first, because the form asks for the score through the callback.
        finalScore = score;
        form.ShowForEntry([this] { ++closedCount; });
    }
    void openForView() { form.ShowForView([this] { ++closedCount; }); }

    // In order of rank: index 0 is row 1. nameLabels and shownScores use the same order, so one
    // index means the same row in all of them.
    QList<QLineEdit *> fields() const { return {form.Edit1, form.Edit2, form.Edit3, form.Edit4, form.Edit5}; }
    QList<QLabel *> nameLabels() const
    {
        return {form.Label15, form.Label16, form.Label17, form.Label18, form.Label19};
    }
    QStringList shownScores() const
    {
        QStringList out;
        for (QLabel *l : {form.Label1, form.Label11, form.Label12, form.Label13, form.Label14})
            out << l->text();
        return out;
    }
    // The names as the player sees them: the label, or the open field.
    QStringList shownNames() const
    {
        QStringList out;
        // isVisibleTo asks whether the field would show if the form did, so this also works once
        // the window is closed or hidden.
        for (int i = 0; i < ScoreRows; ++i)
            out << (fields()[i]->isVisibleTo(&form) ? fields()[i]->text() : nameLabels()[i]->text());
        return out;
    }
    // Returns 1 to 5 for the row with the open field. With rows 2 and 4 open, row becomes 2 and
    // then -1; a third open field leaves it at -1, so a comparison with a real row fails.
    int openFieldRow() const // 0: none
    {
        int row = 0;
        for (int i = 0; i < ScoreRows; ++i)
            if (fields()[i]->isVisibleTo(&form))
                row = row ? -1 : i + 1; // -1: more than one field open
        return row;
    }
};

} // namespace

// Each test starts from the five stored rows that init writes, drives the form as a player would,
// and compares two things: what the form shows, through Window, and what a fresh reader finds in
// the store, through Stored. The difference between them matters, because an entry changes the
// display long before it is saved.
class TestUnit2 : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Removes the folder that unwritableStore puts in place of the file, in case that test
        // stopped before its own removal. With a folder there, the store could not be written.
        QDir(StorePath()).removeRecursively();
        QVERIFY(SetStore(Stored5));
    }

    void looks()
    {
        // Built but not shown, so what is checked is the state the constructor leaves.
        TForm2 w;
        QCOMPARE(w.windowTitle(), QStringLiteral("SCORES"));
        QCOMPARE(w.minimumSize(), QSize(267, 177));
        // The same as the minimum, so the window cannot be resized.
        QCOMPARE(w.maximumSize(), QSize(267, 177));
        QCOMPARE(w.windowType(), Qt::Tool);
        QVERIFY(w.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(w.Button1->text(), QStringLiteral("&OK"));
        QVERIFY(w.Button1->isDefault());
        QCOMPARE(w.Button2->text(), QStringLiteral("&Effacer"));
        QCOMPARE(w.Button1->geometry(), QRect(112, 152, 81, 25));
        QCOMPARE(w.Button2->geometry(), QRect(192, 152, 75, 25));
        QCOMPARE(w.Button1->font().pixelSize(), 20);
        QVERIFY(w.Button1->font().bold());
        QCOMPARE(w.Label8->text(), QStringLiteral("Rang"));
        QCOMPARE(w.Label9->text(), QStringLiteral("Nom"));
        QCOMPARE(w.Label10->text(), QStringLiteral("Score"));
        QCOMPARE(w.Label10->font().pixelSize(), 16);
        QCOMPARE(w.Label15->font().family(), QStringLiteral("Arial Narrow"));
        QVERIFY(w.Label15->font().bold());
        QVERIFY(!w.Label1->font().bold());
        QVERIFY(w.Label7->isHidden());
        QVERIFY(w.Label7->text().isEmpty());
        for (QLineEdit *e : {w.Edit1, w.Edit2, w.Edit3, w.Edit4, w.Edit5}) {
            // isHidden is true for a widget that was hidden itself. isVisible would prove nothing
            // here, as it is false for all the children of a window not yet shown.
            QVERIFY(e->isHidden());
            QVERIFY(!e->hasFrame());
            QCOMPARE(e->maxLength(), 20);
            QCOMPARE(e->size(), QSize(121, 17));
        }
        // The Tab key goes from "&OK" to "&Effacer".
        QCOMPARE(w.Button1->nextInFocusChain(), w.Button2);
        // The stored table is read at creation.
        QCOMPARE(w.Label16->text(), QStringLiteral("Bob"));
        QCOMPARE(w.Label14->text(), QStringLiteral("10"));
    }

    void entry_data()
    {
        QTest::addColumn<QString>("score");
        // The row where the field opens, counted from 1; 0 means the score does not rank. In the
        // names column the new row is empty, since nothing is typed yet.
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("scores");
        QTest::addColumn<QStringList>("names");

        // The other rows move down by one and the last, Eve with 10, drops out.
        QTest::newRow("new best") << "60" << 1 << QStringList{"60", "50", "40", "30", "20"}
                                  << QStringList{"", "Anne", "Bob", "Cléo", "Dan"};
        // A tie goes to the newcomer: the new 30 takes row 3 and Cléo's 30 moves to row 4.
        QTest::newRow("equal to row 3") << "30" << 3 << QStringList{"50", "40", "30", "30", "20"}
                                        << QStringList{"Anne", "Bob", "", "Cléo", "Dan"};
        // Just above the lowest score: it replaces that row and moves no other.
        QTest::newRow("last place") << "11" << 5 << QStringList{"50", "40", "30", "20", "11"}
                                    << QStringList{"Anne", "Bob", "Cléo", "Dan", ""};
        QTest::newRow("does not rank") << "9" << 0 << QStringList{"50", "40", "30", "20", "10"} << Names5;
        // An empty score must not be taken for a 0 or open a field.
        QTest::newRow("score display not a number") << "" << 0 << QStringList{"50", "40", "30", "20", "10"}
                                                    << Names5;
    }

    void entry()
    {
        QFETCH(QString, score);
        QFETCH(int, row);
        QFETCH(QStringList, scores);
        QFETCH(QStringList, names);

        Window w;
        w.openForEntry(score);
        QVERIFY(w.form.isVisible());
        QCOMPARE(w.form.Label7->text(), QStringLiteral("New"));
        QCOMPARE(w.form.Button1->text(), QStringLiteral("&OK"));
        // While this is false, "&OK" saves; once it is true, the same button closes.
        QVERIFY(!w.form.CloseMode);
        QCOMPARE(w.openFieldRow(), row);
        QCOMPARE(w.shownScores(), scores);
        QCOMPARE(w.shownNames(), names);
        // Without a rank there is no field to look at, and row - 1 would not be a valid index.
        if (row) {
            QLineEdit *field = w.fields()[row - 1];
            QVERIFY(w.nameLabels()[row - 1]->isHidden());
            QVERIFY(field->text().isEmpty());
            QCOMPARE(field->palette().color(QPalette::Base), QColor(0, 0, 128));
            QCOMPARE(field->palette().color(QPalette::Text), QColor(255, 255, 0));
            // Asks the form which child has its focus, which does not depend on the window being
            // the active one.
            QCOMPARE(w.form.focusWidget(), field);
        }
        // Nothing reaches the store before "&OK".
        QCOMPARE(Stored("Score"), Scores(Stored5));
        QCOMPARE(Stored("Nom"), Names5);
    }

    void nonRankingScoreSavesThenCloses()
    {
        // A leading zero makes a save visible even though the new score changes no row.
        QVERIFY(SetStore(MakeTable({"050", "40", "30", "20", "10"}, Names5)));
        Window w;
        // Shown as it is stored; the zero goes away with the save and not with the reading.
        QCOMPARE(w.shownScores().first(), QStringLiteral("050"));
        w.openForEntry("5");
        QCOMPARE(w.openFieldRow(), 0);

        // The first click saves and turns the button into "&FERMER"; the window stays open and
        // reports nothing yet.
        w.form.Button1->click();
        QCOMPARE(Stored("Score"), Scores(Stored5)); // rewritten as plain decimal
        QCOMPARE(Stored("Nom"), Names5);
        QCOMPARE(w.form.Button1->text(), QStringLiteral("&FERMER"));
        QVERIFY(w.form.Label7->text().isEmpty());
        QVERIFY(w.form.isVisible());
        QCOMPARE(w.closedCount, 0);

        // The second click closes, calls back once and puts "&OK" back for the next opening.
        w.form.Button1->click();
        QVERIFY(!w.form.isVisible());
        QCOMPARE(w.closedCount, 1);
        QCOMPARE(w.form.Button1->text(), QStringLiteral("&OK"));
    }

    void enterSavesTheName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::newRow("accented") << "Zoé" << "Zoé";
        QTest::newRow("empty") << "" << "";
        // 25 letters are typed and the first 20 kept, A to T, because the field takes no more.
        QTest::newRow("longer than 20") << "ABCDEFGHIJKLMNOPQRSTUVWXY" << "ABCDEFGHIJKLMNOPQRST";
    }

    void enterSavesTheName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        Window w;
        // 45 lies between 50 and 40, so the field that opens is Edit2.
        w.openForEntry("45");
        QCOMPARE(w.openFieldRow(), 2);
        Type(w.form.Edit2, typed);
        // Return in the field does what a click on "&OK" does.
        QTest::keyClick(w.form.Edit2, Qt::Key_Return);

        QCOMPARE(Stored("Score"), (QStringList{"50", "45", "40", "30", "20"}));
        // The name is stored beside its score in row 2, and Eve has left the table.
        QCOMPARE(Stored("Nom"), (QStringList{"Anne", saved, "Bob", "Cléo", "Dan"}));
        QCOMPARE(w.openFieldRow(), 0);
        // The label takes the field's place again, with the saved name.
        QVERIFY(w.form.Label16->isVisibleTo(&w.form));
        QCOMPARE(w.form.Label16->text(), saved);
        QVERIFY(w.form.Label7->text().isEmpty());
        QCOMPARE(w.form.Button1->text(), QStringLiteral("&FERMER"));
        QVERIFY(w.form.isVisible());
        QCOMPARE(w.closedCount, 0);
    }

    void clear_data()
    {
        QTest::addColumn<bool>("entry");
        QTest::newRow("from an entry") << true;
        QTest::newRow("from the menu") << false;
    }

    void clear()
    {
        QFETCH(bool, entry);
        Window w;
        if (entry) {
            // Clearing in the middle of an entry must also discard the row and the letters not yet
            // saved.
            w.openForEntry("45");
            Type(w.form.Edit2, "Al");
        } else {
            w.openForView();
        }
        w.form.Button2->click();
        QVERIFY(!w.form.findChild<QMessageBox *>()); // no question asked
        QCOMPARE(Stored("Score"), Zeros);
        QCOMPARE(Stored("Nom"), NoNames);
        // The setting that SetStore puts beside the scores is still there, so clearing removes the
        // scores and not the whole store.
        QCOMPARE(OpenUserStore()->value(ConfigValue()).toString(), QStringLiteral("1"));
        QCOMPARE(w.shownScores(), Zeros);
        QCOMPARE(w.shownNames(), NoNames);
        QCOMPARE(w.openFieldRow(), entry ? 2 : 0); // an open field stays, emptied
        // The cleared table is already stored, so the next click has nothing to save and just
        // closes.
        QCOMPARE(w.form.Button1->text(), QStringLiteral("&FERMER"));

        w.form.Button1->click();
        QCOMPARE(w.closedCount, 1);
        // Checked again after the close: the interrupted entry, 45 and "Al", must not be written
        // back by it.
        QCOMPARE(Stored("Score"), Zeros);
        QCOMPARE(Stored("Nom"), NoNames);

        // A new opening closes the field that was still there and shows the same zeros.
        w.openForView();
        QCOMPARE(w.shownScores(), Zeros);
        QCOMPARE(w.shownNames(), NoNames);
        QCOMPARE(w.openFieldRow(), 0);
    }

    void closeDuringEntryKeepsTheStoredTable()
    {
        Window w;
        w.openForEntry("60");
        Type(w.form.Edit1, "Al");
        w.form.close(); // the caption bar's close button
        QVERIFY(!w.form.isVisible());
        QCOMPARE(w.closedCount, 1);
        QCOMPARE(Stored("Score"), Scores(Stored5));
        QCOMPARE(Stored("Nom"), Names5);
        // Closing also takes back what is displayed: the rows that made room for 60 return to
        // their places.
        QCOMPARE(w.shownScores(), Scores(Stored5));
        QCOMPARE(w.shownNames(), Names5);
        QCOMPARE(w.openFieldRow(), 0);
        QVERIFY(w.form.Label7->text().isEmpty());
        QCOMPARE(w.form.Button1->text(), QStringLiteral("&OK"));

        w.openForView();
        QCOMPARE(w.form.Button1->text(), QStringLiteral("&FERMER"));
        w.form.close();
        // One report per closing, from an entry and from a view alike.
        QCOMPARE(w.closedCount, 2);

        // The next game ranks against the stored rows, not the unsaved 60.
        w.openForEntry("45");
        QCOMPARE(w.openFieldRow(), 2);
        QCOMPARE(w.shownScores(), (QStringList{"50", "45", "40", "30", "20"}));
    }

    void viewMode()
    {
        Window w;
        w.openForView();
        QCOMPARE(w.form.Button1->text(), QStringLiteral("&FERMER"));
        QCOMPARE(w.form.Button2->text(), QStringLiteral("&Effacer"));
        // A view starts where an entry arrives after its save, so the first click closes.
        QVERIFY(w.form.CloseMode);
        QCOMPARE(w.openFieldRow(), 0);
        QCOMPARE(w.shownScores(), Scores(Stored5));
        QCOMPARE(w.shownNames(), Names5);

        w.form.Button1->click();
        QVERIFY(!w.form.isVisible());
        QCOMPARE(w.closedCount, 1);
        QCOMPARE(w.form.Button1->text(), QStringLiteral("&OK"));
        // Looking at the table and closing it writes nothing.
        QCOMPARE(Stored("Score"), Scores(Stored5));
    }

    void reactivationDoesNotInsertAgain()
    {
        Window w;
        w.openForEntry("60");
        Type(w.form.Edit1, "Al");
        // Kept for the comparison below: a second insertion of 60 would push another row out.
        const QStringList scores = w.shownScores();

        // Activation is tried in three ways: a real hide and restore, a direct call of the
        // handler, and the event Qt sends when a window becomes active.
        QVERIFY(BossKey::instance()->HideToTray(true));
        BossKey::instance()->Restore();
        QVERIFY(w.form.isVisible());
        w.form.FormActivate();
        QEvent activate(QEvent::ActivationChange);
        QApplication::sendEvent(&w.form, &activate);

        QCOMPARE(w.shownScores(), scores);
        QCOMPARE(w.openFieldRow(), 1);
        QCOMPARE(w.form.Edit1->text(), QStringLiteral("Al"));

        w.form.Button1->click();
        // 60 appears once, with the name typed before the window was hidden.
        QCOMPARE(Stored("Score"), (QStringList{"60", "50", "40", "30", "20"}));
        QCOMPARE(Stored("Nom"), (QStringList{"Al", "Anne", "Bob", "Cléo", "Dan"}));
    }

    void escapeIsTheBossKey_data()
    {
        QTest::addColumn<QString>("target");
        // The widgets are named by their object name. Form2 is the window itself.
        QTest::newRow("window") << "Form2";
        QTest::newRow("name field") << "Edit1";
        // A field that is not open still gets the key here, so Escape must work whichever child
        // receives it.
        QTest::newRow("hidden name field") << "Edit3";
        QTest::newRow("OK") << "Button1";
        QTest::newRow("Effacer") << "Button2";
    }

    void escapeIsTheBossKey()
    {
        QFETCH(QString, target);
        Window w;
        w.openForEntry("60");
        Type(w.form.Edit1, "Al");
        // findChild searches the descendants and not the form itself, so the window needs its own
        // case.
        QWidget *to = target == w.form.objectName() ? &w.form : w.form.findChild<QWidget *>(target);
        QVERIFY(to);
        // A plain QDialog takes Escape as a refusal and emits finished. A count of 0 proves that
        // the key hid the window without closing it.
        QSignalSpy finished(&w.form, &QDialog::finished);

        QTest::keyClick(to, Qt::Key_Escape);
        QVERIFY(BossKey::instance()->isHidden());
        QCOMPARE(finished.count(), 0);
        QCOMPARE(w.closedCount, 0);

        BossKey::instance()->Restore();
        QVERIFY(w.form.isVisible());
        // The entry goes on where it was left: same mode, same open field, same letters, same
        // rows.
        QCOMPARE(w.form.Label7->text(), QStringLiteral("New"));
        QCOMPARE(w.form.Button1->text(), QStringLiteral("&OK"));
        QCOMPARE(w.openFieldRow(), 1);
        QCOMPARE(w.form.Edit1->text(), QStringLiteral("Al"));
        QCOMPARE(w.shownScores(), (QStringList{"60", "50", "40", "30", "20"}));
    }

    // A path that cannot be written even by an administrator: the store file
    // is a folder.
    void unwritableStore()
    {
        Window w;
        w.openForEntry("60");
        Type(w.form.Edit1, "Al");
        // The file has to go first, since a folder cannot be made where a file of that name
        // stands.
        QVERIFY(QFile::remove(StorePath()));
        QVERIFY(QDir().mkpath(StorePath()));

        w.form.Button1->click();
        // The click has returned although the message is still open, so the box does not block. It
        // is found as a child of the form.
        auto *box = w.form.findChild<QMessageBox *>();
        QVERIFY(box);
        QVERIFY(box->isVisible());
        QCOMPARE(box->windowTitle(), QStringLiteral("ZOVA"));
        QVERIFY(box->text().startsWith(QStringLiteral("Impossible d\u2019enregistrer les scores.\n")));
        // Longer than the fixed sentence: a second line with more text must follow it.
        QVERIFY(box->text().size() > QStringLiteral("Impossible d\u2019enregistrer les scores.\n").size());
        // Deleted so that the search after the next click cannot find this box again.
        delete box;
        // The failed save leaves the entry as it was, field and letters included, so the player
        // can try again.
        QCOMPARE(w.form.Label7->text(), QStringLiteral("New"));
        QCOMPARE(w.form.Button1->text(), QStringLiteral("&OK"));
        QCOMPARE(w.openFieldRow(), 1);
        QCOMPARE(w.form.Edit1->text(), QStringLiteral("Al"));

        w.form.Button2->click();
        box = w.form.findChild<QMessageBox *>();
        QVERIFY(box);
        QVERIFY(box->text().startsWith(QStringLiteral("Impossible d\u2019effacer les scores.\n")));
        delete box;
        // A clear that fails changes nothing on screen either: the rows stay, and "&OK" can still
        // save.
        QCOMPARE(w.form.Button1->text(), QStringLiteral("&OK"));
        QCOMPARE(w.shownScores(), (QStringList{"60", "50", "40", "30", "20"}));

        // With the folder gone, the path can be written again, and the same click that failed now
        // stores the whole entry.
        QVERIFY(QDir(StorePath()).removeRecursively());
        w.form.Button1->click();
        QVERIFY(!w.form.findChild<QMessageBox *>());
        QCOMPARE(w.form.Button1->text(), QStringLiteral("&FERMER"));
        QCOMPARE(Stored("Score"), (QStringList{"60", "50", "40", "30", "20"}));
        QCOMPARE(Stored("Nom"), (QStringList{"Al", "Anne", "Bob", "Cléo", "Dan"}));
    }

    void placement()
    {
        Window w;
        w.openForView();
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // Measured against the available area, which leaves out any panel or taskbar.
        const QPoint offCentre = w.form.geometry().center() - area.center();
        QVERIFY(qAbs(offCentre.x()) <= 3 && qAbs(offCentre.y()) <= 3); // frame and rounding

        const QPoint moved = area.topLeft() + QPoint(30, 40);
        w.form.move(moved);
        w.form.close();
        // Centring belongs to the first opening. A later one, even of the other kind, keeps the
        // place the player chose.
        w.openForEntry("5");
        // pos and move both include the window frame, so they can be compared directly.
        QCOMPARE(w.form.pos(), moved);
    }

    void longStoredNames()
    {
        const QString wide(40, QChar(u'W'));
        const QString huge(HugeNameLength, QChar(u'é'));
        // The same wide name stands in rows 1 and 2, so the difference between their labels comes
        // from the row and not from the text.
        QVERIFY(SetStore(MakeTable({"50", "40", "30", "20", "10"}, {wide, wide, huge, "", ""})));
        Window w;
        w.openForView();
        QCOMPARE(w.form.Label15->text(), wide);
        // The first row's label grows past 121 pixels to fit its name, while those of rows 2 and 3
        // keep that width; the text they hold is complete all the same.
        QVERIFY(w.form.Label15->width() > 121);
        QCOMPARE(w.form.Label16->text(), wide);
        QCOMPARE(w.form.Label16->width(), 121);
        QCOMPARE(w.form.Label17->text(), huge);
        QCOMPARE(w.form.Label17->width(), 121);

        // A save of other rows keeps the long names whole.
        w.form.close();
        // 15 ranks below 20 and above 10, so the rows with the long names do not move.
        w.openForEntry("15");
        QCOMPARE(w.openFieldRow(), 5);
        w.form.Button1->click();
        // No cut at the field's 20 characters: that limit applies to typing, not to names already
        // stored. The last name is the new row's, left empty.
        QCOMPARE(Stored("Nom"), (QStringList{wide, wide, huge, "", ""}));
    }
};

ZOVA_TEST_MAIN(TestUnit2)
#include "tst_Unit2.moc"
