#pragma once
// "Conseils": the best play shown on the board. A see-through layer over the
// board frames the dice to keep (or "ARRETER" when stopping is best) and the
// best contract to fill, and writes the expected final score. The table
// behind it is the run's one (main/services/StrategyTable.h), asked for the first
// time the advice is switched on; until it is there the menu item says so
// and nothing is shown. Switched off, the layer is hidden and the board is as
// without it.

#include "engine/Game.h"
#include "engine/Strategy.h"
#include "main/BoardControls.h"

#include <QWidget>

#include <array>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QPushButton;

namespace zova {

class StoredConfig;

// The stored switch, Settings::Advice (platform/store/Settings.h).
bool StoredAdviceOn(const StoredConfig &stored);
bool StoreAdviceSetting(bool on);

class AdviceBoard : public QWidget {
    Q_OBJECT
public:
    // `board` is the board's central widget; `controls` its controls the
    // marks are drawn round.
    AdviceBoard(QWidget *board, QAction *item, const Game &game, const BoardControls &controls);

    // Switches the advice on as stored; the last step of the board's creation.
    void LoadSetting(const StoredConfig &stored);
    // The game changed: the advice follows.
    void refresh();

    bool isOn() const { return m_on; }
    bool isReady() const { return m_table != nullptr; }
    // The table the advice reads, null until it is there.
    std::shared_ptr<const Strategy> table() const { return m_table; }
    const Advice &advice() const { return m_advice; }
    // "Espérance : 231,4", or empty while nothing is shown.
    QString expectationText() const;
    // What "Espérance" means, as its tooltip and its description say it.
    static QString ExpectationMeaning();
    // Where the expectation is written, in the board's coordinates.
    QRect expectationRect() const;
    // The marks in words ("Conseil : garder les dés n°1, 2, 3"), or empty.
    QString adviceText() const;
    // The colour of every mark.
    static QColor MarkColour() { return QColor(0, 255, 255); }

signals:
    void ready(); // the table has arrived

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Conseils1Click(bool on);
    void startBuilding();
    void tableArrived(std::shared_ptr<const Strategy> table);
    void showState();
    QRect frameOf(const QList<QWidget *> &widgets, int margin) const;

    QAction *m_item;
    const Game &m_game;
    BoardControls m_board;
    QString m_itemText;
    bool m_on = false;
    bool m_buildAfterFirstPaint = false; // stored on: read the table once the board shows
    std::shared_ptr<const Strategy> m_table;
    Advice m_advice;
};

} // namespace zova
