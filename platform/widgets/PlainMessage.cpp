#include "platform/widgets/PlainMessage.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace zova {

QMessageBox *NewPlainMessage(const QString &caption, const QString &text, QWidget *parent)
{
    auto *box = new QMessageBox(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    box->button(QMessageBox::Ok)->setIcon(QIcon());
    return box;
}

void KeepLinesWhole(QMessageBox *box)
{
    // The box lays its label out no narrower than the label's minimum width.
    auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (!label)
        return;
    const QFontMetrics fm(label->font());
    int widest = 0;
    for (const QString &line : box->text().split(QLatin1Char('\n')))
        widest = qMax(widest, fm.horizontalAdvance(line));
    // A pixel spare for the fractional widths of the glyphs.
    label->setMinimumWidth(widest + label->margin() * 2 + 1);
}

} // namespace zova
