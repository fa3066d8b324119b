#include "info/PointsMessage.h"

#include <QMessageBox>
#include <QStringList>

namespace zova {

namespace {

// Line 1 reads "Contrat de 1 à 6" here, unlike the rules text.
const char16_t *const PointsLines[] = {
    u"=)> Contrat de 1 à 6 : Somme des dés du contrat (somme de 1, de 2, ... de 6).",
    u"=)> Triple : Somme des dés de la combinaison avec un minimum de 3 dés identiques.",
    u"=)> Carré : Idem mais avec un minimum de 4 dés identiques.",
    u"=)> Full : 25 points.",
    u"=)> Petite suite : 30 points.",
    u"=)> Grande suite : 40 points.",
    u"=)> Zova : 50 points.",
    u"=)> Chance : Somme des dés.",
};

} // namespace

QString PointsMessageText()
{
    QStringList lines;
    for (const char16_t *line : PointsLines)
        lines << QString::fromUtf16(line);
    return lines.join(QLatin1Char('\n'));
}

void ShowPointsMessage(QWidget *parent)
{
    auto *box = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("ZOVA - Points"), PointsMessageText(),
                                QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("PointsMessage"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
}

} // namespace zova
