#pragma once
// The scores window: shows the top-5 table, takes the name of a player whose
// finished game enters it, saves it and clears it. Always shown modally.

#include "scores/ScoreTable.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class Ui_TForm2;
class TScoreRows;

class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);
    ~TForm2() override;

    // The board's final score display (its Label24); read as a whole number
    // when the window opens for an entry.
    void setScoreSource(std::function<QString()> source);

    // End of a game: marks the opening as an entry and shows the window
    // modally; `closed` runs once it has closed.
    void ShowForEntry(std::function<void()> closed);
    // The menu's "&Scores": shows the table modally.
    void ShowForView(std::function<void()> closed = {});

    // The table as the window holds it.
    const zova::ScoreTable &table() const { return m_table; }

    // Handlers.
    void FormActivate();
    void Button1Click();
    void Button2Click();
    void FormClose();
    bool FormKeyPress(QKeyEvent *event); // true when the key was taken
    void ShowNameLabels();

    // Controls.
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
           *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr, *Label10 = nullptr,
           *Label11 = nullptr, *Label12 = nullptr, *Label13 = nullptr, *Label14 = nullptr, *Label15 = nullptr,
           *Label16 = nullptr, *Label17 = nullptr, *Label18 = nullptr, *Label19 = nullptr;
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr, *Edit5 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr;
    // The rows as a list for screen readers (scores/ScoreRows.h).
    TScoreRows *rowsList() const { return m_rowsList; }

    // True while Button1 reads "&FERMER" and closes the window.
    bool CloseMode = false;

protected:
    // Tells the player that the store could not be written. Not blocking: the
    // box is modal to this window and deletes itself when closed.
    virtual void ReportStoreProblem(const QString &text);

    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowTable();
    // Names for assistive tools (Unit2Accessible.cpp).
    void SetUpAccessibility();
    void DescribeForAssistiveTools();
    void SetCloseMode(bool closeMode);
    void PlaceBeforeShowing();

    std::unique_ptr<Ui_TForm2> ui;
    std::array<QLabel *, zova::ScoreRows> m_nameLabels{};
    std::array<QLabel *, zova::ScoreRows> m_scoreLabels{};
    std::array<QLineEdit *, zova::ScoreRows> m_nameFields{};
    TScoreRows *m_rowsList = nullptr; // the rows for screen readers

    // Names live here rather than only in the fields: a field holds at most
    // 20 characters and would cut longer stored names.
    zova::ScoreTable m_table;
    // The rows as stored, kept from the insertion until the entry is saved or
    // cleared; a close in between puts them back.
    std::optional<zova::ScoreTable> m_beforeEntry;
    std::optional<int> m_entryRow; // 1..5, the open name field
    std::optional<qint32> m_entryScore; // the finished game's score, until saved or closed
    std::function<QString()> m_scoreSource;
    bool m_activated = false; // the entry steps run once per opening
    bool m_placed = false;
};
