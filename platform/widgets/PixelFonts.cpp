#include "platform/widgets/PixelFonts.h"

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

QFont NarrowFont(int pixels, bool bold)
{
    QFont font(QStringLiteral("Arial Narrow"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void MakeToolWindow(QWidget *window, QSize client)
{
    window->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window->setFixedSize(client);
}

void FixFrame(QWidget *window)
{
    window->setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
}

} // namespace zova
