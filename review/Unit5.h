#pragma once
// "Bilan de la partie": a game gone through against the best play. Each turn
// shows its throws, the dice held, the contract taken, the best keep or
// contract where the play differed, and what the differences cost on average;
// beneath, the cost of each turn as bars. Hidden, not destroyed, between
// showings, like the other secondary windows.

#include "engine/Review.h"

#include <QDate>
#include <QDialog>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The cost of each turn as a bar; read out as one line per turn.
class TCostChart : public QWidget {
    Q_OBJECT
public:
    explicit TCostChart(QWidget *parent = nullptr);
    // Index 1..13; empty turns draw no bar.
    void setCosts(const std::array<double, zova::ContractCount + 1> &costs, int turns);
    const std::array<double, zova::ContractCount + 1> &costs() const { return m_costs; }
    int turns() const { return m_turns; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::array<double, zova::ContractCount + 1> m_costs{};
    int m_turns = 0;
};

class TForm5 : public QDialog {
    Q_OBJECT
public:
    explicit TForm5(QWidget *parent = nullptr);

    // Shows the review of `record` modally; with no table yet the turns are
    // listed and the costs follow once setStrategy() brings it.
    void ShowReview(const zova::GameRecord &record, std::shared_ptr<const zova::Strategy> strategy);
    void setStrategy(std::shared_ptr<const zova::Strategy> strategy);

    const zova::GameReview &review() const { return m_review; }

    // Esc hides the whole program (boss key); the window stays open.
    bool FormKeyPress(QKeyEvent *event);

    QLabel *Label1 = nullptr;          // score, best play from the start, total cost
    QLabel *Label2 = nullptr;          // the game's code; the optimal player on the same dice
    QTableWidget *StringGrid1 = nullptr;
    TCostChart *Chart1 = nullptr;
    QPushButton *Button1 = nullptr;    // "&Fermer"
    // A day's game or a replayed one: its result as a short text to paste
    // in a message, signed with the name typed beside it when ticked.
    QPushButton *Button2 = nullptr;    // "Copier le &résultat"
    QCheckBox *CheckBox1 = nullptr;    // "Signer du &nom :"
    QLineEdit *Edit1 = nullptr;        // the name

    // The text "Copier le résultat" puts on the clipboard; empty when the
    // game has none to share (not a shared game, not over, no table yet).
    QString ResultText() const;
    // The date a day's game was dealt for, when it is today or one of the
    // six days before; null otherwise.
    static QDate DayOf(zova::Seed seed, const QDate &today);

    // Numbers as the player reads them: "235,1".
    static QString Decimal(double value);
    // The better play of one decision: "ne garder aucun dé après le 2e lancer".
    static QString BestPlayText(const zova::Decision &decision);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill();
    QString DuplicateText() const;

    zova::GameRecord m_record;
    std::shared_ptr<const zova::Strategy> m_strategy;
    zova::GameReview m_review;
};
