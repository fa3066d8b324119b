#include "info/PointsMessage.h"

#include "info/RulesText.h"
#include "info/Unit4.h"
#include "platform/widgets/PlainMessage.h"

#include <QMessageBox>
#include <QPointer>
#include <QStringList>

namespace zova {

QString PointsMessageText()
{
    // The contract values of the rules, but for the first line, which reads
    // "Contrat de 1 à 6" here.
    QStringList lines{QString::fromUtf16(u"=)> Contrat de 1 à 6 : Somme des dés du contrat (somme de 1, de 2, ... de 6).")};
    for (int i = RulesValuesFirstLine + 1; i < RulesValuesFirstLine + 8; ++i)
        lines << QString::fromUtf16(RulesLines[i]);
    return lines.join(QLatin1Char('\n'));
}

void ShowPointsMessage(QWidget *parent, TForm4 *rules)
{
    QMessageBox *box = NewPlainMessage(QStringLiteral("ZOVA - Points"), PointsMessageText(), parent);
    box->setObjectName(QStringLiteral("PointsMessage"));
    // Eight lines, one under the other.
    KeepLinesWhole(box);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    // The message passes through the rules view on the original, which then
    // shows its text from the top.
    QObject::connect(box, &QMessageBox::finished, box, [view = QPointer<TForm4>(rules)] {
        if (view)
            view->ShowFromTop();
    });
    box->show();
}

} // namespace zova
