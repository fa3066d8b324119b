#include "main/Unit7.h"

#include "engine/Duplicate.h"
#include "platform/a11y/Accessible.h"
#include "platform/a11y/Announcer.h"
#include "platform/tray/BossKey.h"
#include "platform/text/Figures.h"
#include "platform/widgets/PixelFonts.h"
#include "review/ReviewLook.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace zova::review;

TForm7::TForm7(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("ZOVA - Rejouer une partie"));
    zova::MakeToolWindow(this, QSize(330, 150));
    Paint(this, Grey);
    setFont(zova::NarrowFont(13));

    Label1 = new QLabel(zova::FrenchText(QStringLiteral("&Code de la partie :")), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(zova::NarrowFont(15, true));
    Paint(Label1, Grey);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFont(zova::NarrowFont(18, true));
    Edit1->setMaxLength(40);
    Edit1->setPlaceholderText(QStringLiteral("XXXXX-XXXXX-XXXX"));
    // The hint in the contracts' blue: readable on the navy (4.9 : 1) and
    // still unlike a typed code, which is grey.
    QPalette hint = Edit1->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        hint.setColor(g, QPalette::PlaceholderText, HintColour());
    Edit1->setPalette(hint);
    Label1->setBuddy(Edit1);

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    Label2->setMinimumHeight(34);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Paint(Label2, Yellow);

    Button1 = new QPushButton(QStringLiteral("&Jouer"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("&Annuler"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    connect(Button1, &QPushButton::clicked, this, &TForm7::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Edit1, &QLineEdit::textEdited, Label2, [this] { ShowProblem(QString()); });
    m_announcer = new zova::Announcer(this);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(Label1);
    layout->addWidget(Edit1);
    layout->addWidget(Label2);
    layout->addLayout(buttons);

    // The field and the buttons would take Esc first.
    for (QWidget *w : {static_cast<QWidget *>(Edit1), static_cast<QWidget *>(Button1),
                       static_cast<QWidget *>(Button2)})
        w->installEventFilter(this);
}

void TForm7::AskForCode()
{
    Edit1->clear();
    ShowProblem(QString());
    Edit1->setFocus();
}

void TForm7::ShowProblem(const QString &problem)
{
    // Each key typed clears the message: only a change is told, so that a
    // screen reader's queue is not flooded while the code is typed.
    if (problem == Label2->text() && !Edit1->accessibleDescription().isEmpty())
        return;
    Label2->setText(problem);
    // The field carries the message too: a screen reader reads it whenever
    // the field has the focus, and both buttons say it after their name.
    const QString usual = QStringLiteral("14 lettres et chiffres, comme XXXXX-XXXXX-XXXX");
    zova::SetAccessibleDescription(Edit1, problem.isEmpty() ? usual : problem);
    zova::SetAccessibleDescription(Button1, problem);
    zova::SetAccessibleDescription(Button2, problem);
}

QString TForm7::Problem(const QString &text)
{
    if (zova::ParseSeedCode(text.toStdString()))
        return QString();
    if (text.trimmed().isEmpty())
        return zova::FrenchText(QStringLiteral("Tapez le code d'une partie, tel que le Bilan le montre."));
    if (!zova::HasCodeForm(text.toStdString()))
        return zova::FrenchText(QStringLiteral("Ce n'est pas un code de partie : un code compte 14 lettres et "
                                               "chiffres, par exemple 2S6RQ-AYZC2-PB4M."));
    return zova::FrenchText(QStringLiteral("Ce code ne désigne aucune partie : une lettre ou un chiffre est sans "
                                           "doute mal recopié. Vérifiez-le."));
}

void TForm7::Button1Click()
{
    const QString problem = Problem(Edit1->text());
    if (!problem.isEmpty()) {
        ShowProblem(problem);
        Edit1->setFocus();
        Edit1->selectAll();
        // Said at once to a screen reader, after the field's selection.
        m_announcer->Announce(problem);
        return;
    }
    const zova::Seed seed = *zova::ParseSeedCode(Edit1->text().toStdString());
    accept();
    emit codeChosen(seed);
}

bool TForm7::FormKeyPress(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    // The boss key hides the program; the window itself stays as it is.
    zova::BossKey::instance()->HideToTray(true);
    return true;
}

void TForm7::keyPressEvent(QKeyEvent *event)
{
    // QDialog would close on Esc; here Esc is the boss key only.
    if (FormKeyPress(event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TForm7::eventFilter(QObject *watched, QEvent *event)
{
    // The type is tested first, since the cast holds only for key events. Returning true keeps
    // Escape from the child; other keys go on to it.
    if (event->type() == QEvent::KeyPress && FormKeyPress(static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}
