#pragma once
// The game board, the program's main window. It mirrors the engine's state and
// turns clicks into engine operations; the rules stay in engine/.

#include "engine/Game.h"
#include "main/BoardControls.h"

#include <QDate>
#include <QWidget>

#include <array>

namespace Ui { class TForm1; }
class QLabel;
class QCheckBox;
class TVrLed;
class TFocusFrame;
namespace zova { class AdviceBoard; class Announcer; }

class TForm1 : public QWidget, private zova::GameEvents {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    zova::Game &game() { return m_game; }
    // The controls other windows and layers work on, made once with the board.
    const zova::BoardControls &controls() const { return m_controls; }

    // Reads the saved play-aid setting; the last step of creation.
    void LoadConfig();
    void SaveConfig();

    // Colour of a contract label: normal or lime (best open contract).
    static QColor NormalColour() { return QColor(128, 128, 255); }
    static QColor LimeColour() { return QColor(0, 255, 0); }
    bool isLime(int id) const { return m_lime[id]; }

    // Handlers of the board's events.
    void Button1Click();
    void Button2Click();
    void ImageClick(int die);
    void ContractClick(int id);
    void New1Click();
    void AideJeu1Click();
    void Scores1Click();
    void Quit1Click();
    void Help1Click();
    void Points1Click();
    void About1Click();
    void Bilan1Click();
    void Statistiques1Click();
    // Duplicate play: the day's dice, or a game's dice again from its code.
    void PartieDuJour1Click();
    void Rejouer1Click();
    // "?" > "Code de la partie…": which game is in play and its code, which
    // goes to the clipboard.
    void CodePartie1Click();
    // "Partie du jour du 3 janvier : code 74Z6P-N99GS-2CFJ", "Partie rejouée :
    // code …", "Partie en cours : code …".
    QString GameInPlayText() const;

    // Brings the board forward at the request of a second copy.
    void ComeForward();

signals:
    void closed();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;   // FormClose
    void keyPressEvent(QKeyEvent *event) override;  // FormKeyPress
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What the engine asks of the board.
    void ShowDieFace(int value, int die) override;
    void ClearDieFaces() override;
    void HighlightBestContracts() override;
    void ResetContractColours() override;
    void GameOver() override;
    void ShowScoresWindow(std::function<void()> closed) override;
    void Changed() override;

    void FormKeyPress(QKeyEvent *event);
    void PlayCode(zova::Seed seed);
    // Tells screen readers which game has just started.
    void AnnounceGameInPlay();
    void PaintContract(int id);
    // Keyboard play: a focused open row is chosen with Space or Return, the
    // arrow keys move between the rows.
    bool RowKeyPress(int id, QKeyEvent *event);
    void FocusRow(int from, int step);
    void FocusAtPhaseChange(zova::TurnPhase before);
    // The boss key's "no control has the focus": the menu bar and the
    // contract rows (labels, which take no focus on the original board) count
    // as none.
    bool IsNoControl(QWidget *focus) const;
    // The contract whose row `w` is, or 0.
    int RowOf(const QObject *w) const;
    // Names, roles and states for assistive tools (Unit1Accessible.cpp).
    void SetUpAccessibility();
    void DescribeForAssistiveTools();
    // What a screen reader says when the game moves: the dice of a throw, the
    // points of a fill, the advice when it changes.
    void AnnounceChanges();
    void AnnounceAdvice();
    void WatchAdviceForAssistiveTools();

    Ui::TForm1 *ui;
    zova::Game m_game;
    zova::BoardControls m_controls;
    std::array<bool, zova::ContractCount + 1> m_lime{};
    zova::AdviceBoard *m_advice = nullptr; // "Conseils"
    TFocusFrame *m_focusFrame = nullptr;
    std::array<int, zova::ContractCount> m_rowOrder{}; // ContractIds top to bottom
    zova::TurnPhase m_phase = zova::TurnPhase::AwaitingThrow;
    zova::Announcer *m_announcer = nullptr;
    zova::GameState m_announced;   // the game as last told
    QString m_announcedAdvice;
    bool m_gameToAnnounce = false; // a game started while the board had not the keyboard
    QDate m_dayOfGame;             // the day whose game is in play, when it is one
};
