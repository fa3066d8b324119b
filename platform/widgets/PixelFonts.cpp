/*
 * Sets widget fonts in pixels and prepares window frames. While a PixelFontsWhileBuilding object
 * lives, it filters the whole application's events, and a widget given the size property has its
 * font changed at once.
 */
#include "platform/widgets/PixelFonts.h"

#include <QCoreApplication>
#include <QDynamicPropertyChangeEvent>
#include <QWidget>

namespace zova {

namespace {
const char PixelSizeProperty[] = "fontPixelSize";

void Apply(QWidget *w)
{
    const QVariant px = w->property(PixelSizeProperty);
    // An invalid value means the property was removed, which sends the same event; the font then
    // stays as it is.
    if (px.isValid()) {
        QFont f = w->font();
        f.setPixelSize(px.toInt());
        w->setFont(f);
    }
}
} // namespace

PixelFontsWhileBuilding::PixelFontsWhileBuilding()
{
    QCoreApplication::instance()->installEventFilter(this);
}

PixelFontsWhileBuilding::~PixelFontsWhileBuilding()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool PixelFontsWhileBuilding::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::DynamicPropertyChange && watched->isWidgetType()
        && static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == PixelSizeProperty)
        Apply(static_cast<QWidget *>(watched));
    // The event is only observed, so it still reaches the widget.
    return false;
}

QFont NarrowFont(int pixels, bool bold)
{
    QFont font(QStringLiteral("Arial Narrow"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void MakeToolWindow(QWidget *window, QSize client)
{
    // This replaces the window's whole set of flags, so FixFrame has to come after it. Changing
    // flags also hides a window already shown.
    window->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window->setFixedSize(client);
}

void FixFrame(QWidget *window)
{
    window->setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
}

} // namespace zova
