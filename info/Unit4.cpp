#include "info/Unit4.h"
#include "ui_Unit4.h"

#include "info/Placement.h"
#include "platform/BossKey.h"
#include "platform/Modal.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QStringList>

namespace {

// One entry per paragraph; the breaks fall where the text was first laid
// out, some in mid-sentence, and the trailing blanks belong to the lines.
const char16_t *const RulesLines[] = {
    u"La partie de Zova est composée de 13 contrats différents à remplir successivement. Chaque contrat ",
    u"doit être rempli une fois et rapporte des points (voir plus bas). Un contrat peut être rempli dès lors que",
    u"la combinaison obtenue correspond aux critères du contrat.",
    u"",
    u"Pour chaque contrat, vous disposez de 3 lancés pour améliorer votre score. Pour lancer les dés, ",
    u"cliquez sur le bouton \"LANCER\". ",
    u"",
    u"Après le premier lancé, sélectionnez les dés que vous souhaitez conserver pour remplir un contrat. ",
    u"Pour sélectionner un dé, cliquez dessus à l'aide de votre souris. Répétez l'opération jusqu'au 3ème",
    u"lancé.",
    u"Rq: Vous pouvez à tout moment arrêter avant le 3ème lancé si la combinaison vous satisfait. Pour cela,",
    u"vous devez cliquez sur le bouton \"ARRETER\".",
    u"",
    u"Si vous avez utilisé vos 3 lancés, vous devez attribuer la combinaison obtenue à l'un des contrats ",
    u"restant à remplir.",
    u"",
    u"Pour faire votre choix entre différents contrats, placez le curseur au-dessus d'une des combinaisons qui ",
    u"se trouvant en dans le cadre \"Combinaisons\".",
    u"Le nombre de points correspondant apparait dans le cadre \"SCORE POSSIBLE\", si vous avez ",
    u"selectionné l'option \"Aide au jeu\". Aussi, si l'option \"Aide au jeu est sélectionnée, la combinaison",
    u"rapportant le plus de points est affichée avec la couleur verte.",
    u"Pour valider votre choix, cliquez sur la combinaison à l'aide de votre souris.",
    u"",
    u"Vous pouvez dès lors relancer les dés pour obtenir une nouvelle combinaison et remplir un nouveau ",
    u"contrat.",
    u"",
    u"La partie se termine lorsque vous avez rempli les 13 contrats. Votre score est automatiquement ",
    u"enregistré dans le Top 5 si celui-ci est assez significatif pour y figurer. Dans ce cas, on vous",
    u"demandera alors d'entrer votre nom. ",
    u"En cliquant sur le bouton \"Option\" puis \"Nouveau\", vous pouvez relancer une nouvelle partie.",
    u"",
    u"",
    u"Valeurs des contrats:",
    u"",
    u"=)> Contrat 1 à 6 : Somme des dés du contrat (somme de 1, de 2, ... de 6).",
    u"=)> Triple : Somme des dés de la combinaison avec un minimum de 3 dés identiques.",
    u"=)> Carré : Idem mais avec un minimum de 4 dés identiques.",
    u"=)> Full : 25 points.",
    u"=)> Petite suite : 30 points.",
    u"=)> Grande suite : 40 points.",
    u"=)> Zova : 50 points.",
    u"=)> Chance : Somme des dés.",
    u"",
    u"Si le total des contrats de 1 à 6 est au moins égal à 62 points, vous remportez un bonus de 30 points.",
    u"",
    u"",
    u"Rq: Ce logiciel une fonction dite \"Boss Key\" qui fait qu'à tout moment si vous cliquez sur la touche",
    u"escape (Esc) le jeu se cache et un icone apparait dans le \"Tray\" (à coté de l'horloge). Cette fonction",
    u"est utile si ne voulez pas vous faire prendre en train de jouer au bureau ;o)",
};

// What the program shows for an error nobody catches: its text in a plain
// message box under the program's title, without stopping anything.
void ShowError(QWidget *parent, const QString &text)
{
    auto *box = new QMessageBox(QMessageBox::Critical, QStringLiteral("ZOVA"), text, QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("ErrorMessage"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
}

} // namespace

TForm4::TForm4(QWidget *parent) : QDialog(parent), ui(new Ui::TForm4)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(497, 449);
    RichEdit1 = ui->RichEdit1;

    QFont font(QStringLiteral("Arial Narrow"));
    font.setPixelSize(13);
    RichEdit1->setFont(font);
    QPalette colours = RichEdit1->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Base, QColor(0, 0, 128));
        colours.setColor(group, QPalette::Text, QColor(0, 255, 128));
    }
    RichEdit1->setPalette(colours);

    QStringList lines;
    for (const char16_t *line : RulesLines)
        lines << QString::fromUtf16(line);
    RichEdit1->setPlainText(lines.join(QLatin1Char('\n')));

    // The text view takes every key it gets, Esc included, before the window.
    RichEdit1->installEventFilter(this);

    hideToTray = [] { return zova::BossKey::instance()->HideToTray(true); };
}

TForm4::~TForm4()
{
    delete ui;
}

void TForm4::ShowRules(std::function<void()> closed)
{
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    zova::CentreOnScreen(this);
    zova::ShowModal(this, std::move(closed));
}

bool TForm4::FormKeyPress(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    // Unlike the other windows, a failure to show the icon is not dropped
    // here: the player is told.
    if (!hideToTray())
        ShowError(this, QStringLiteral("Cannot Create System Shell Notification Icon"));
    return true;
}

void TForm4::keyPressEvent(QKeyEvent *event)
{
    if (!FormKeyPress(event))
        QDialog::keyPressEvent(event); // would close the window on Esc
}

bool TForm4::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == RichEdit1 && event->type() == QEvent::KeyPress)
        return FormKeyPress(static_cast<QKeyEvent *>(event));
    return QDialog::eventFilter(watched, event);
}
