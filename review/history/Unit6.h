#pragma once
// "Statistiques": the player's games from the history, beside the optimal
// player's. Figures in words first, then two plots: the spread of final
// scores with the optimal mean marked, and the mean points of each contract.

#include "review/HistoryModule.h"
#include "review/history/History.h"

#include <QDialog>

class QKeyEvent;
class QLabel;
class QTabWidget;
class QTableWidget;
class QPushButton;

class TForm6 : public QDialog {
    Q_OBJECT
    // False while the history is being read, the figures shown still the last ones.
    Q_PROPERTY(bool filled READ isFilled NOTIFY filledChanged)
public:
    explicit TForm6(const zova::HistoryHost &host, QWidget *parent = nullptr);
    ~TForm6() override;

    // `failure`, when set, says why the history could not be read.
    void setFigures(const zova::HistoryFigures &figures, const QString &failure = QString());
    // Shown at once while the figures are read.
    void setReading();
    bool isFilled() const { return m_filled; }

    bool FormKeyPress(QKeyEvent *event);

    QLabel *Label1 = nullptr;            // the figures in words
    QTableWidget *StringGrid1 = nullptr; // by contract
    QTabWidget *PageControl1 = nullptr;
    QWidget *Chart1 = nullptr;           // final scores
    QWidget *Chart2 = nullptr;           // points per contract
    QPushButton *Button1 = nullptr;      // "&Fermer"

signals:
    void filledChanged(bool filled);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    zova::HistoryHost m_host;
    bool m_filled = false;
};

namespace zova {
// The optimal player's figures, from the engine's self-play (zova_selfplay
// --policy optimal --games 200000 --seed 1): mean final score (the table's
// exact value), and by contract the
// mean points and the share of games it is left at 0.
extern const double OptimalMean;
extern const std::array<double, ContractCount + 1> OptimalContractMean;
extern const std::array<double, ContractCount + 1> OptimalZeroShare;
// Short names for the plots' axis.
QString ShortContractName(int id);
} // namespace zova
