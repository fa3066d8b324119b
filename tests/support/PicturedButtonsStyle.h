#pragma once
// A style that puts pictures on dialog buttons, as some desktops' styles do:
// a message box meant to show a plain "OK" shows its fault under it.

#include <QProxyStyle>

class PicturedButtonsStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *ret) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};
