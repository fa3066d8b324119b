#pragma once
// The application object. An error that escapes an event handler is shown in
// the program's error display (a message box under the title "ZOVA" with the
// error's text) and the event loop goes on; the handlers that drop their
// errors still catch them themselves.

#include <QApplication>

class QMessageBox;

namespace zova {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // The error display: one box at a time, showing the latest error; it
    // returns at once, the box staying until OK.
    static void ShowError(const QString &text);
};

} // namespace zova
