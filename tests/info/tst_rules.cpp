// The rules window and the points message.

#include "TestMain.h"
#include "PicturedButtonsStyle.h"

#include "info/PointsMessage.h"
#include "info/Unit4.h"
#include "platform/tray/BossKey.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextEdit>

namespace {

// Finds a visible message box by its object name, or returns null when there is none. The
// visibility test matters because a closed box can still exist as a widget. The name tells the
// points message from the error message.
QMessageBox *OpenMessageBox(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible() && box->objectName() == name)
            return box;
    return nullptr;
}

// The rows for both rulesText() and rulesLinesKeepTheirWords(). Numbers start at 1 while text
// blocks start at 0, so the tests look up block number - 1. Trailing spaces belong to the expected
// text, since rulesText() compares it exactly.
void AddRulesRows()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("expected");
        QTest::newRow("line 1") << 1 << QString::fromUtf16(u"La partie de Zova est composée de 13 contrats différents à remplir successivement. Chaque contrat ");
        QTest::newRow("line 2") << 2 << QString::fromUtf16(u"doit être rempli une fois et rapporte des points (voir plus bas). Un contrat peut être rempli dès lors que");
        QTest::newRow("line 3") << 3 << QString::fromUtf16(u"la combinaison obtenue correspond aux critères du contrat.");
        // An empty row stands for a blank paragraph, which is a block of its own; leaving it out
        // would shift the number of each line after it.
        QTest::newRow("line 4") << 4 << QString::fromUtf16(u"");
        QTest::newRow("line 5") << 5 << QString::fromUtf16(u"Pour chaque contrat, vous disposez de 3 lancés pour améliorer votre score. Pour lancer les dés, ");
        QTest::newRow("line 6") << 6 << QString::fromUtf16(u"cliquez sur le bouton \"LANCER\". ");
        QTest::newRow("line 7") << 7 << QString::fromUtf16(u"");
        QTest::newRow("line 8") << 8 << QString::fromUtf16(u"Après le premier lancé, sélectionnez les dés que vous souhaitez conserver pour remplir un contrat. ");
        QTest::newRow("line 9") << 9 << QString::fromUtf16(u"Pour sélectionner un dé, cliquez dessus à l'aide de votre souris. Répétez l'opération jusqu'au 3ème");
        QTest::newRow("line 10") << 10 << QString::fromUtf16(u"lancé.");
        QTest::newRow("line 11") << 11 << QString::fromUtf16(u"Rq: Vous pouvez à tout moment arrêter avant le 3ème lancé si la combinaison vous satisfait. Pour cela,");
        QTest::newRow("line 12") << 12 << QString::fromUtf16(u"vous devez cliquez sur le bouton \"ARRETER\".");
        QTest::newRow("line 13") << 13 << QString::fromUtf16(u"");
        QTest::newRow("line 14") << 14 << QString::fromUtf16(u"Si vous avez utilisé vos 3 lancés, vous devez attribuer la combinaison obtenue à l'un des contrats ");
        QTest::newRow("line 15") << 15 << QString::fromUtf16(u"restant à remplir.");
        QTest::newRow("line 16") << 16 << QString::fromUtf16(u"");
        QTest::newRow("line 17") << 17 << QString::fromUtf16(u"Pour faire votre choix entre différents contrats, placez le curseur au-dessus d'une des combinaisons qui ");
        QTest::newRow("line 18") << 18 << QString::fromUtf16(u"se trouvant en dans le cadre \"Combinaisons\".");
        QTest::newRow("line 19") << 19 << QString::fromUtf16(u"Le nombre de points correspondant apparait dans le cadre \"SCORE POSSIBLE\", si vous avez ");
        QTest::newRow("line 20") << 20 << QString::fromUtf16(u"selectionné l'option \"Aide au jeu\". Aussi, si l'option \"Aide au jeu est sélectionnée, la combinaison");
        QTest::newRow("line 21") << 21 << QString::fromUtf16(u"rapportant le plus de points est affichée avec la couleur verte.");
        QTest::newRow("line 22") << 22 << QString::fromUtf16(u"Pour valider votre choix, cliquez sur la combinaison à l'aide de votre souris.");
        QTest::newRow("line 23") << 23 << QString::fromUtf16(u"");
        QTest::newRow("line 24") << 24 << QString::fromUtf16(u"Vous pouvez dès lors relancer les dés pour obtenir une nouvelle combinaison et remplir un nouveau ");
        QTest::newRow("line 25") << 25 << QString::fromUtf16(u"contrat.");
        QTest::newRow("line 26") << 26 << QString::fromUtf16(u"");
        QTest::newRow("line 27") << 27 << QString::fromUtf16(u"La partie se termine lorsque vous avez rempli les 13 contrats. Votre score est automatiquement ");
        QTest::newRow("line 28") << 28 << QString::fromUtf16(u"enregistré dans le Top 5 si celui-ci est assez significatif pour y figurer. Dans ce cas, on vous");
        QTest::newRow("line 29") << 29 << QString::fromUtf16(u"demandera alors d'entrer votre nom. ");
        QTest::newRow("line 30") << 30 << QString::fromUtf16(u"En cliquant sur le bouton \"Option\" puis \"Nouveau\", vous pouvez relancer une nouvelle partie.");
        QTest::newRow("line 31") << 31 << QString::fromUtf16(u"");
        QTest::newRow("line 32") << 32 << QString::fromUtf16(u"");
        QTest::newRow("line 33") << 33 << QString::fromUtf16(u"Valeurs des contrats:");
        QTest::newRow("line 34") << 34 << QString::fromUtf16(u"");
        QTest::newRow("line 35") << 35 << QString::fromUtf16(u"=)> Contrat 1 à 6 : Somme des dés du contrat (somme de 1, de 2, ... de 6).");
        QTest::newRow("line 36") << 36 << QString::fromUtf16(u"=)> Triple : Somme des dés de la combinaison avec un minimum de 3 dés identiques.");
        QTest::newRow("line 37") << 37 << QString::fromUtf16(u"=)> Carré : Idem mais avec un minimum de 4 dés identiques.");
        QTest::newRow("line 38") << 38 << QString::fromUtf16(u"=)> Full : 25 points.");
        QTest::newRow("line 39") << 39 << QString::fromUtf16(u"=)> Petite suite : 30 points.");
        QTest::newRow("line 40") << 40 << QString::fromUtf16(u"=)> Grande suite : 40 points.");
        QTest::newRow("line 41") << 41 << QString::fromUtf16(u"=)> Zova : 50 points.");
        QTest::newRow("line 42") << 42 << QString::fromUtf16(u"=)> Chance : Somme des dés.");
        QTest::newRow("line 43") << 43 << QString::fromUtf16(u"");
        QTest::newRow("line 44") << 44 << QString::fromUtf16(u"Si le total des contrats de 1 à 6 est au moins égal à 62 points, vous remportez un bonus de 30 points.");
        QTest::newRow("line 45") << 45 << QString::fromUtf16(u"");
        QTest::newRow("line 46") << 46 << QString::fromUtf16(u"");
        QTest::newRow("line 47") << 47 << QString::fromUtf16(u"Rq: Ce logiciel une fonction dite \"Boss Key\" qui fait qu'à tout moment si vous cliquez sur la touche");
        QTest::newRow("line 48") << 48 << QString::fromUtf16(u"escape (Esc) le jeu se cache et un icone apparait dans le \"Tray\" (à coté de l'horloge). Cette fonction");
        QTest::newRow("line 49") << 49 << QString::fromUtf16(u"est utile si ne voulez pas vous faire prendre en train de jouer au bureau ;o)");
}

// The points message as it should read, line by line.
QStringList PointsLines()
{
    return {
        QString::fromUtf16(u"=)> Contrat de 1 à 6 : Somme des dés du contrat (somme de 1, de 2, ... de 6)."),
        QString::fromUtf16(u"=)> Triple : Somme des dés de la combinaison avec un minimum de 3 dés identiques."),
        QString::fromUtf16(u"=)> Carré : Idem mais avec un minimum de 4 dés identiques."),
        QString::fromUtf16(u"=)> Full : 25 points."),
        QString::fromUtf16(u"=)> Petite suite : 30 points."),
        QString::fromUtf16(u"=)> Grande suite : 40 points."),
        QString::fromUtf16(u"=)> Zova : 50 points."),
        QString::fromUtf16(u"=)> Chance : Somme des dés."),
    };
}

void AddPointsRows()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("expected");
    const QStringList lines = PointsLines();
    for (int i = 0; i < lines.size(); ++i)
        QTest::addRow("line %d", i + 1) << i + 1 << lines.at(i);
}

} // namespace

// As the form is built anew for each test and each data row, text typed in one of them is gone in
// the next. The style and the boss key belong to the whole application instead; cleanup() resets
// the boss key.
class TestRules : public QObject {
    Q_OBJECT

    TForm4 *form = nullptr;

    // A changed view: text typed in the middle, scrolled down, caret set.
    void changeTheView()
    {
        // Shown first, so that the text is laid out and the scroll bar has a range to move in.
        form->ShowRules();
        form->RichEdit1->setFocus();
        QTextCursor cursor(form->RichEdit1->document()->findBlockByNumber(32)); // "Valeurs des contrats:"
        // The caret goes behind the colon, so the paragraph becomes "Valeurs des contrats: typed"
        // and the number of blocks stays 49.
        cursor.movePosition(QTextCursor::EndOfBlock);
        // A QTextCursor made from the document is separate from the view's caret. Without this
        // call the typing would go to wherever the view's own caret stands.
        form->RichEdit1->setTextCursor(cursor);
        QTest::keyClicks(form->RichEdit1, QStringLiteral(" typed"));
        // Has to follow the typing, because typing scrolls the view to keep the caret in sight.
        // The middle differs from both ends, so a reset to the top and a kept position can be told
        // apart.
        form->RichEdit1->verticalScrollBar()->setValue(form->RichEdit1->verticalScrollBar()->maximum() / 2);
    }

private slots:
    // Set once for the whole run, before the first form is built. QApplication takes ownership of
    // the style, so cleanup() has nothing to delete.
    void initTestCase() { QApplication::setStyle(new PicturedButtonsStyle); }
    void init() { form = new TForm4; }

    void cleanup()
    {
        zova::BossKey::instance()->Restore();
        // A failed test can leave a box open, and OpenMessageBox() would then find it in the next
        // test. The loop runs over a list returned by value, so deleting widgets does not change
        // what it walks through. The boxes go before the form, which may be the parent of some.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox *>(w))
                delete w;
        delete form;
        form = nullptr;
    }

    void window()
    {
        QCOMPARE(form->windowTitle(), QString::fromUtf16(u"ZOVA - Règles du jeu"));
        QCOMPARE(form->size(), QSize(497, 449));
        QCOMPARE(form->minimumSize(), form->maximumSize());
        QCOMPARE(form->windowType(), Qt::Tool);
        QTextEdit *view = form->findChild<QTextEdit *>(QStringLiteral("RichEdit1"));
        QVERIFY(view);
        QCOMPARE(view, form->RichEdit1);
        // Modality and the view's geometry are checked after showing, when the window has its
        // final state.
        form->ShowRules();
        QCOMPARE(form->windowModality(), Qt::ApplicationModal);
        QCOMPARE(view->geometry(), QRect(0, 0, 497, 449));
        QCOMPARE(view->frameShape(), QFrame::NoFrame);
        // The rules can be typed into; otherKeysGoToTheText() and changeTheView() depend on it.
        QVERIFY(!view->isReadOnly());
        // With the scroll bar always there, the width left for the text does not depend on how
        // long the text is, so the lines wrap at the same places.
        QCOMPARE(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(view->lineWrapMode(), QTextEdit::WidgetWidth);
        QCOMPARE(view->palette().color(QPalette::Base), QColor(0, 0, 128));
        QCOMPARE(view->palette().color(QPalette::Text), QColor(0, 255, 128));
        QCOMPARE(view->font().family(), QStringLiteral("Arial Narrow"));
        QCOMPARE(view->font().pixelSize(), 13);
    }

    void rulesText_data() { AddRulesRows(); }

    void rulesText()
    {
        QFETCH(int, number);
        QFETCH(QString, expected);
        QTextDocument *doc = form->RichEdit1->document();
        // As many blocks as AddRulesRows() has rows. Without this check an extra paragraph at the
        // end would go unnoticed, since each row looks at its own line alone.
        QCOMPARE(doc->blockCount(), 49);
        QCOMPARE(doc->findBlockByNumber(number - 1).text(), expected);
    }

    // The stored lines were broken to fit the view: one that still wraps
    // must not leave a single word alone on its last line.
    void rulesLinesKeepTheirWords_data() { AddRulesRows(); }

    void rulesLinesKeepTheirWords()
    {
        QFETCH(int, number);
        form->ShowRules();
        // Line counts mean something once the view is laid out at its real width, so the test
        // waits until the window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(form));
        const QTextBlock block = form->RichEdit1->document()->findBlockByNumber(number - 1);
        QTextLayout *layout = block.layout();
        QVERIFY(layout && layout->lineCount() >= 1);
        // The line fits as it was stored, so there is no remainder to judge. Returning here also
        // keeps the expected failures below from being set for a line that does not wrap.
        if (layout->lineCount() == 1)
            return;
        const QTextLine last = layout->lineAt(layout->lineCount() - 1);
        // The part of the paragraph on its last visual line. It is trimmed because many stored
        // lines end in a space, which would otherwise pass for a gap between two words: "contrat "
        // must count as one word, "Chaque contrat" as two.
        const QString rest = block.text().mid(last.textStart(), last.textLength()).trimmed();
        const qreal room = layout->lineAt(0).width();
        // Used in the failure message alone: it shows how many pixels the line misses by, next to
        // the room there is.
        const qreal needed = QFontMetricsF(form->RichEdit1->font()).horizontalAdvance(block.text().trimmed());
        const QByteArray alone = QStringLiteral("line %1 leaves \"%2\" alone: %3 px wide for %4 px")
                                     .arg(number).arg(rest).arg(needed).arg(room).toUtf8();
        // Drawn with the narrow typeface's metric twin these two are some
        // pixels wider than any view beside a scroll bar can hold.
        QEXPECT_FAIL("line 11", alone.constData(), Continue);
        QEXPECT_FAIL("line 17", alone.constData(), Continue);
        QVERIFY2(rest.contains(QLatin1Char(' ')), alone.constData());
    }

    void pointsText_data() { AddPointsRows(); }

    void pointsText()
    {
        QFETCH(int, number);
        QFETCH(QString, expected);
        const QStringList lines = zova::PointsMessageText().split(QLatin1Char('\n'));
        // Also rules out a line break at the end of the message, which would make split() return a
        // ninth, empty part.
        QCOMPARE(lines.size(), 8);
        QCOMPARE(lines.at(number - 1), expected);
    }

    void pointsMessageBox()
    {
        // Returns with the box still open, so the test can look it up and click it. A call that
        // waited for the answer would hang here.
        zova::ShowPointsMessage(form);
        QMessageBox *box = OpenMessageBox(QStringLiteral("PointsMessage"));
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("ZOVA - Points"));
        QCOMPARE(box->icon(), QMessageBox::NoIcon);
        QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(box->buttons().size(), 1);
        QCOMPARE(box->windowModality(), Qt::ApplicationModal);
        QCOMPARE(box->text(), PointsLines().join(QLatin1Char('\n')));
        // Checked under the style set in initTestCase(), so a picture put on the button by way of
        // its icon would show up here.
        QVERIFY(box->button(QMessageBox::Ok)->icon().isNull());

        // Each line on a line of its own: eight lines at the label's width.
        QVERIFY(QTest::qWaitForWindowExposed(box));
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        const QFontMetrics fm(label->font());
        // Lays the text out again at the label's width with word wrap on. With a line spacing of
        // 15, eight lines are 120 high and 120 / 15 = 8; one wrapped line would make it 135 and
        // the result 9. Rounding absorbs a pixel or two of difference in the font's height.
        const QRect laidOut = fm.boundingRect(label->contentsRect(), Qt::TextWordWrap | int(label->alignment()), box->text());
        QCOMPARE(qRound(double(laidOut.height()) / fm.lineSpacing()), 8);
        // The label must be at least as tall as its text, or the last lines would be cut off.
        QVERIFY(label->height() >= laidOut.height());

        // The box may be deleted once it is closed. QPointer turns null in that case, where a
        // plain pointer would dangle in the check after the click.
        QPointer<QMessageBox> watch(box);
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        QVERIFY(!watch || !watch->isVisible());
    }

    // After "&Points" the rules view keeps its text, typing included, and
    // shows it from the top.
    void pointsShowTheRulesFromTheTop()
    {
        changeTheView();
        const QString text = form->RichEdit1->toPlainText();
        QVERIFY(text.contains(QStringLiteral("Valeurs des contrats: typed\n")));
        // Caret and scroll bar must first be away from the top, or the checks for 0 at the end
        // would pass without anything having been reset.
        QVERIFY(form->RichEdit1->textCursor().position() > 0);
        QVERIFY(form->RichEdit1->verticalScrollBar()->value() > 0);
        form->hide();

        // Here the rules window is also passed as second argument, unlike in pointsMessageBox().
        // This is the call after which the view is expected back at its top.
        zova::ShowPointsMessage(form, form);
        QMessageBox *box = OpenMessageBox(QStringLiteral("PointsMessage"));
        QVERIFY(box);
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);

        // Showing the window does not itself move the view: closingKeepsTextCaretAndScroll() finds
        // caret and scroll bar unchanged after ShowRules(). The zeros below therefore come from
        // the points message.
        form->ShowRules();
        QCOMPARE(form->RichEdit1->toPlainText(), text);
        QCOMPARE(form->RichEdit1->textCursor().position(), 0);
        QCOMPARE(form->RichEdit1->verticalScrollBar()->value(), 0);
        QCOMPARE(form->RichEdit1->document()->blockCount(), 49);
    }

    void closingKeepsTextCaretAndScroll()
    {
        int closedCount = 0;
        // changeTheView() calls ShowRules() a second time, without a callback, while the window is
        // open. The count of 1 after closing shows that this neither drops the first callback nor
        // makes it run twice.
        form->ShowRules([&] { ++closedCount; });
        changeTheView();
        const QString text = form->RichEdit1->toPlainText();
        const int caret = form->RichEdit1->textCursor().position();
        const int scroll = form->RichEdit1->verticalScrollBar()->value();

        QVERIFY(form->close());
        QVERIFY(!form->isVisible());
        QCOMPARE(closedCount, 1);

        // The same window object is shown again, so typed text, caret and scroll position are all
        // expected to survive the close.
        form->ShowRules();
        QVERIFY(form->isVisible());
        QCOMPARE(form->RichEdit1->toPlainText(), text);
        QCOMPARE(form->RichEdit1->textCursor().position(), caret);
        QCOMPARE(form->RichEdit1->verticalScrollBar()->value(), scroll);
    }

    void escHidesTheProgram_data()
    {
        // Esc can arrive by two ways: at the text view, which normally has the focus and handles
        // keys itself, or at the window. Both have to end at the boss key.
        QTest::addColumn<bool>("onView");
        QTest::newRow("text view") << true;
        QTest::newRow("window") << false;
    }

    void escHidesTheProgram()
    {
        QFETCH(bool, onView);
        changeTheView();
        const QString text = form->RichEdit1->toPlainText();
        const int scroll = form->RichEdit1->verticalScrollBar()->value();
        // Counts whether the dialog ended. Hiding with Esc must leave it unfinished, or Restore()
        // would have no open rules window to bring back.
        QSignalSpy finished(form, &QDialog::finished);

        // The cast gives both branches of the conditional a common type; a QTextEdit pointer and a
        // TForm4 pointer don't convert to each other.
        QTest::keyClick(onView ? static_cast<QWidget *>(form->RichEdit1) : form, Qt::Key_Escape);
        QVERIFY(zova::BossKey::instance()->isHidden());
        QCOMPARE(finished.count(), 0);
        // The box iconFailureIsShown() looks for; it must not appear when hiding has worked.
        QVERIFY(!OpenMessageBox(QStringLiteral("ErrorMessage")));

        zova::BossKey::instance()->Restore();
        QVERIFY(form->isVisible());
        QCOMPARE(finished.count(), 0);
        QCOMPARE(form->RichEdit1->toPlainText(), text);
        QCOMPARE(form->RichEdit1->verticalScrollBar()->value(), scroll);
    }

    void otherKeysGoToTheText()
    {
        form->ShowRules();
        form->RichEdit1->setFocus();
        // Puts the caret before the first letter, so the typed "Xy" has to show up at the very
        // start of the text.
        form->RichEdit1->moveCursor(QTextCursor::Start);
        QTest::keyClicks(form->RichEdit1, QStringLiteral("Xy"));
        QVERIFY(!zova::BossKey::instance()->isHidden());
        QVERIFY(form->RichEdit1->toPlainText().startsWith(QStringLiteral("XyLa partie de Zova")));
    }

    // The same two targets for the key as in escHidesTheProgram(), so failure is tested on both
    // ways too.
    void iconFailureIsShown_data() { escHidesTheProgram_data(); }

    void iconFailureIsShown()
    {
        QFETCH(bool, onView);
        // Stands in for the real hiding step and reports failure, which can't be brought about
        // reliably on a real desktop. It has to be set before the key is pressed.
        form->hideToTray = [] { return false; };
        form->ShowRules();
        form->RichEdit1->setFocus();
        QSignalSpy finished(form, &QDialog::finished);

        QTest::keyClick(onView ? static_cast<QWidget *>(form->RichEdit1) : form, Qt::Key_Escape);
        // The error box is open by the time keyClick() returns, and it does not block the test.
        QMessageBox *box = OpenMessageBox(QStringLiteral("ErrorMessage"));
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("ZOVA"));
        QCOMPARE(box->text(), QStringLiteral("Cannot Create System Shell Notification Icon"));
        QCOMPARE(box->buttons().size(), 1);
        // When hiding fails, nothing else may change: the window stays visible, the dialog is not
        // finished and the boss key does not count the program as hidden.
        QVERIFY(form->isVisible());
        QCOMPARE(finished.count(), 0);
        QVERIFY(!zova::BossKey::instance()->isHidden());
    }
};

// As a class with Q_OBJECT in a .cpp needs its moc output in the same source, the include has to
// stay below the class.
ZOVA_TEST_MAIN(TestRules)
#include "tst_rules.moc"
