#pragma once
// The About window: scrolling credits over the program's logo; a click on
// them opens the web site.

#include <QDialog>
#include <QUrl>

#include <functional>

class QKeyEvent;
class TScrollingCredits;

namespace Ui {
class TForm3;
}

class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(QWidget *parent = nullptr);
    ~TForm3() override;

    // Shows the window modally; `closed` runs once the player has closed it.
    void ShowAbout(std::function<void()> closed = {});

    static QString WebSite();

    void FormShow();
    void FormClose();
    // Esc hides the whole program (boss key) instead of closing the window.
    bool FormKeyPress(QKeyEvent *event);
    void ScrollingCredits1Click();

    // Opens an address in the user's browser; replaceable for tests.
    std::function<void(const QUrl &)> openUrl;

    TScrollingCredits *ScrollingCredits1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

public slots:
    void done(int result) override;

private:
    Ui::TForm3 *ui;
    bool m_open = false; // between FormShow and FormClose
    bool m_pictureLoaded = false;
};
