#pragma once
// "Rejouer une partie…": asks for a game's code, as Bilan shows it, and hands
// its seed back. A code that is not one is said so under the field and the
// window stays open; Esc is the boss key, as in the other secondary windows.

#include "engine/GameRecord.h"

#include <QColor>
#include <QDialog>

namespace zova { class Announcer; }
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

class TForm7 : public QDialog {
    Q_OBJECT
public:
    explicit TForm7(QWidget *parent = nullptr);

    // Opens with an empty field and no message.
    void AskForCode();

    QLabel *Label1 = nullptr;       // "Code de la partie :"
    QLineEdit *Edit1 = nullptr;     // the code
    QLabel *Label2 = nullptr;       // what is wrong with it, empty otherwise
    QPushButton *Button1 = nullptr; // "&Jouer"
    QPushButton *Button2 = nullptr; // "&Annuler"

    void Button1Click();
    bool FormKeyPress(QKeyEvent *event);

    // The message for a code that is not one, empty for a good one.
    static QString Problem(const QString &text);
    // The field's hint "XXXXX-XXXXX-XXXX", on the navy ground.
    static QColor HintColour() { return QColor(128, 128, 255); }
    // The announcer that says a refused code (for tests).
    zova::Announcer *announcer() const { return m_announcer; }

signals:
    void codeChosen(zova::Seed seed);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Shows the message under the field and gives it to screen readers.
    void ShowProblem(const QString &problem);

    zova::Announcer *m_announcer = nullptr;
};
