#pragma once
// The rules window: the rules of the game as a text the player may scroll
// and even type into; it is hidden, not destroyed, between showings.

#include <QDialog>

#include <functional>

class QKeyEvent;
class QTextEdit;

namespace Ui {
class TForm4;
}

class TForm4 : public QDialog {
    Q_OBJECT
public:
    explicit TForm4(QWidget *parent = nullptr);
    ~TForm4() override;

    // Shows the window modally; `closed` runs once the player has closed it.
    void ShowRules(std::function<void()> closed = {});

    // Caret and scroll back at the start of the text, which stays as it is.
    void ShowFromTop();

    // Esc hides the whole program (boss key) instead of closing the window.
    // Returns true when the key was taken.
    bool FormKeyPress(QKeyEvent *event);

    // The boss key's action; returns false when the notification icon could
    // not be shown. Replaceable so that failure can be exercised.
    std::function<bool()> hideToTray;

    QTextEdit *RichEdit1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Ui::TForm4 *ui;
};
