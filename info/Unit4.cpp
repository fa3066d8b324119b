#include "info/Unit4.h"
#include "ui_Unit4.h"

#include "platform/dialogs/Dialogs.h"
#include "info/RulesText.h"
#include "platform/widgets/PixelFonts.h"
#include "platform/tray/BossKey.h"
#include "platform/dialogs/Modal.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextEdit>
#include <QMessageBox>
#include <QStringList>

namespace {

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
    zova::MakeToolWindow(this, QSize(497, 449));
    zova::FixFrame(this);
    RichEdit1 = ui->RichEdit1;
    RichEdit1->setAccessibleName(QStringLiteral("Règles du jeu"));

    const QFont font = zova::NarrowFont(13);
    RichEdit1->setFont(font);
    QPalette colours = RichEdit1->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Base, QColor(0, 0, 128));
        colours.setColor(group, QPalette::Text, QColor(0, 255, 128));
    }
    RichEdit1->setPalette(colours);
    // A pixel of inner margin, as the classic multi-line view keeps beside
    // its scroll bar: the stored lines were broken to fit that width.
    RichEdit1->document()->setDocumentMargin(1);

    QStringList lines;
    for (const char16_t *line : zova::RulesLines)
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
    if (!isVisible())
        zova::CentreOnScreen(this);
    zova::ShowModal(this, std::move(closed));
}

void TForm4::ShowFromTop()
{
    RichEdit1->moveCursor(QTextCursor::Start);
    RichEdit1->verticalScrollBar()->setValue(0);
    RichEdit1->horizontalScrollBar()->setValue(0);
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
