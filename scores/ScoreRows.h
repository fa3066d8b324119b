#pragma once
// The top-5 table as a list for screen readers: one item per row
// ("1. Jean, 133 points"), read one at a time with the arrow keys. The items
// lie over the rows they name and draw nothing but a dotted frame round the
// row that has the keyboard; the mouse goes through them to the rows.

#include <QWidget>

#include <array>

class TScoreRows : public QWidget {
    Q_OBJECT
public:
    // Over rows `count` rows of `rowHeight` pixels from `top`, `width` wide.
    TScoreRows(QWidget *parent, int top, int rowHeight, int width);

    static constexpr int Count = 5;
    // Row i (0-based) says `text`.
    void setRowText(int row, const QString &text);
    QString rowText(int row) const;
    // The row that has, or takes, the keyboard.
    int currentRow() const { return m_current; }
    QWidget *rowWidget(int row) const { return m_rows[row]; }

    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    void goTo(int row);
    void leave(bool forward);

    std::array<QWidget *, Count> m_rows{};
    int m_current = 0;
};
