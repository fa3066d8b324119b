#pragma once
// A two-state lamp: a small round light, lime while off and red once lit.
// The board places one beside each contract row and lights it when the
// contract is filled.

#include <QWidget>

class TVrLed : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool active READ isActive WRITE setActive)
public:
    static constexpr int LampSize = 9;

    explicit TVrLed(QWidget *parent = nullptr);

    bool isActive() const { return m_active; }
    void setActive(bool active);

    QSize sizeHint() const override { return {17, 17}; }

    // The colours of the two states, also used by the tests.
    static QColor offColor() { return QColor(0, 255, 0); }
    static QColor onColor() { return QColor(255, 0, 0); }

    // Where the lamp sits inside a widget of the given size: centred.
    static QRect lampRect(const QSize &widgetSize);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_active = false;
};
