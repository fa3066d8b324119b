#pragma once
// The application's style, as Qt would choose it, except that the style's
// own icons are made when first drawn, not when a control is built. Every
// menu bar is built with an icon for its overflow button, which the board's
// never shows; making it reads a PNG whose type Qt finds by asking every
// image plugin, so three plugins, libjpeg and the PNG decoder stayed in the
// game's memory (about 400 kB) for a picture nobody sees.

#include <QProxyStyle>

namespace zova {

class DeferredIcons : public QProxyStyle {
    Q_OBJECT
public:
    DeferredIcons();

    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};

// Made the application's style; before the first window.
void UseDeferredIcons();

// The name of the style the application's is built on, for a proxy of the
// same kind.
QString ApplicationStyleName();

} // namespace zova
