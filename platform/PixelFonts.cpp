/*
 * Sets the font of root and its descendants to their fontPixelSize property, in pixels; widgets
 * without that property keep theirs.
 */
#include "platform/PixelFonts.h"

#include <QWidget>

namespace zova {

namespace {
void Apply(QWidget *w)
{
    const QVariant px = w->property("fontPixelSize");
    if (px.isValid()) {
        QFont f = w->font();
        f.setPixelSize(px.toInt());
        w->setFont(f);
    }
}
} // namespace

void ApplyPixelFonts(QWidget *root)
{
    Apply(root);
    for (QWidget *w : root->findChildren<QWidget *>())
        Apply(w);
}

} // namespace zova
