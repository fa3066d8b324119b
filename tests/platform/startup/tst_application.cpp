// An error escaping an event handler: shown in the program's error display,
// and the program goes on.

#include "TestMain.h"

#include "platform/startup/Application.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <stdexcept>

namespace {

// Walks the top-level widgets for a visible message box with the error display's object name, so a
// hidden box or another message does not count. Returns null when there is none, which lets the
// tests poll it both for the box appearing and for it going away.
QMessageBox *ErrorBox()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()
            && box->objectName() == QLatin1String("ApplicationError"))
            return box;
    return nullptr;
}

// What a handler may throw.
void Fail(const QString &kind)
{
    // A kind other than the two named here, such as "int" in the rows below, falls through to the
    // thrown 42, which is no std::exception and so carries no text to show.
    if (kind == QLatin1String("runtime_error"))
        throw std::runtime_error("Division par z\xc3\xa9ro");
    if (kind == QLatin1String("out_of_range"))
        throw std::out_of_range("index 7");
    throw 42;
}

// A window whose handlers fail, as a handler of the board might.
class Failing : public QWidget {
public:
    QString kind;
    int pressed = 0;

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        ++pressed; // done before the failure: it stays done
        Fail(kind);
    }
    void keyPressEvent(QKeyEvent *) override { Fail(kind); }
};

} // namespace

class TestApplication : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        // A box left by a failed row would be found by ErrorBox() in the next one. Deleting while
        // looping is fine because topLevelWidgets() returns a list of its own.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox *>(w))
                delete w;
    }

    void errorShownAndProgramGoesOn_data()
    {
        QTest::addColumn<QString>("source"); // the event the handler runs for
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        // Decoded from the same UTF-8 bytes that Fail() throws, so the row also checks that the
        // accent survives the way from what() to the box.
        const QString division = QString::fromUtf8("Division par z\xc3\xa9ro");
        QTest::newRow("timer, standard error") << "timer" << "runtime_error" << division;
        QTest::newRow("timer, anything else") << "timer" << "int" << "Erreur inattendue";
        QTest::newRow("click, standard error") << "click" << "out_of_range" << "index 7";
        QTest::newRow("key, anything else") << "key" << "int" << "Erreur inattendue";
        QTest::newRow("menu action, standard error") << "action" << "runtime_error" << division;
    }

    void errorShownAndProgramGoesOn()
    {
        QFETCH(QString, source);
        QFETCH(QString, kind);
        QFETCH(QString, text);

        Failing window;
        window.kind = kind;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QAction action;
        QObject::connect(&action, &QAction::triggered, &window, [kind] { Fail(kind); });
        if (source == "timer") {
            // The zero timer fires only once QTRY_VERIFY below runs the event loop, so the throw
            // starts inside event handling and not in this function.
            QTimer::singleShot(0, &window, [kind] { Fail(kind); });
        } else if (source == "click") {
            // mouseClick delivers its events before it returns, so the count can be checked at
            // once.
            QTest::mouseClick(&window, Qt::LeftButton);
            QCOMPARE(window.pressed, 1);
        } else if (source == "key") {
            QTest::keyClick(&window, Qt::Key_A);
        } else {
            // Triggered from a timer for the same reason: a direct trigger() would throw straight
            // through the test function.
            QTimer::singleShot(0, &action, &QAction::trigger);
        }

        QTRY_VERIFY(ErrorBox());
        QMessageBox *box = ErrorBox();
        QCOMPARE(box->windowTitle(), QStringLiteral("ZOVA"));
        QCOMPARE(box->text(), text);
        QCOMPARE(box->buttons().size(), 1);

        // The event loop goes on: later events still reach their handlers.
        bool later = false;
        QTimer::singleShot(0, &window, [&later] { later = true; });
        QTRY_VERIFY(later);
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        QTRY_VERIFY(!ErrorBox());
    }

    void oneBoxForRepeatedErrors()
    {
        Failing window;
        window.kind = "runtime_error";
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The first box is not closed before the second click, so both errors compete for the
        // display.
        QTest::mouseClick(&window, Qt::LeftButton);
        window.kind = "out_of_range";
        QTest::mouseClick(&window, Qt::LeftButton);
        QCOMPARE(window.pressed, 2);

        int boxes = 0;
        // Counts every match, since ErrorBox() stops at the first and would hide a second box.
        for (QWidget *w : QApplication::topLevelWidgets())
            boxes += w->isVisible() && w->objectName() == QLatin1String("ApplicationError");
        QCOMPARE(boxes, 1);
        QCOMPARE(ErrorBox()->text(), QStringLiteral("index 7")); // the latest
    }
};

ZOVA_TEST_MAIN_WITH(TestApplication, zova::Application)
#include "tst_application.moc"
