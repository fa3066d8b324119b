#include "scores/Unit2.h"

#include "platform/widgets/PixelFonts.h"
#include "platform/tray/BossKey.h"
#include "platform/dialogs/Modal.h"
#include "platform/text/Figures.h"
#include "scores/PrintableText.h"
#include "scores/ScoreRows.h"
#include "ui_Unit2.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>

namespace {

const QString NewMarker = QStringLiteral("New");

} // namespace

TForm2::TForm2(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui_TForm2>())
{
    ui->setupUi(this);
    Label1 = ui->Label1; Label2 = ui->Label2; Label3 = ui->Label3; Label4 = ui->Label4;
    Label5 = ui->Label5; Label6 = ui->Label6; Label7 = ui->Label7; Label8 = ui->Label8;
    Label9 = ui->Label9; Label10 = ui->Label10; Label11 = ui->Label11; Label12 = ui->Label12;
    Label13 = ui->Label13; Label14 = ui->Label14; Label15 = ui->Label15; Label16 = ui->Label16;
    Label17 = ui->Label17; Label18 = ui->Label18; Label19 = ui->Label19;
    Edit1 = ui->Edit1; Edit2 = ui->Edit2; Edit3 = ui->Edit3; Edit4 = ui->Edit4; Edit5 = ui->Edit5;
    Button1 = ui->Button1; Button2 = ui->Button2;
    m_nameLabels = {Label15, Label16, Label17, Label18, Label19};
    m_scoreLabels = {Label1, Label11, Label12, Label13, Label14};
    m_nameFields = {Edit1, Edit2, Edit3, Edit4, Edit5};

    zova::MakeToolWindow(this, QSize(267, 177));
    zova::FixFrame(this);

    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setAutoFillBackground(true);

    setFont(zova::NarrowFont(13, false));
    for (QLabel *header : {Label8, Label9, Label10})
        header->setFont(zova::NarrowFont(16, true));
    for (QLabel *label : {Label2, Label3, Label4, Label5, Label6})
        label->setFont(zova::NarrowFont(13, true));
    for (QLabel *label : m_nameLabels)
        label->setFont(zova::NarrowFont(13, true));
    for (QLabel *label : m_scoreLabels)
        label->setFont(zova::NarrowFont(13, false));
    for (QPushButton *button : {Button1, Button2})
        button->setFont(zova::NarrowFont(20, true));
    for (QLineEdit *field : m_nameFields) {
        field->setFont(zova::NarrowFont(13, true));
        QPalette pal = field->palette();
        pal.setColor(QPalette::Base, face.color(QPalette::Button));
        field->setPalette(pal);
    }

    // Esc must reach the boss key from every control that takes the keyboard.
    for (QWidget *w : {static_cast<QWidget *>(Edit1), static_cast<QWidget *>(Edit2),
                       static_cast<QWidget *>(Edit3), static_cast<QWidget *>(Edit4),
                       static_cast<QWidget *>(Edit5), static_cast<QWidget *>(Button1),
                       static_cast<QWidget *>(Button2)})
        w->installEventFilter(this);
    // Names are one line of printable text, typed or pasted.
    for (QLineEdit *field : m_nameFields)
        field->setValidator(new zova::PrintableText(field));

    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm2::Button2Click);

    // When the store cannot be read the rows show the defaults; nothing is
    // written then, so nothing stored is lost.
    zova::LoadScoreTable(m_table);
    SetUpAccessibility();
    ShowTable();
}

TForm2::~TForm2() = default;

void TForm2::setScoreSource(std::function<QString()> source) { m_scoreSource = std::move(source); }

void TForm2::ShowForEntry(std::function<void()> closed)
{
    Label7->setText(NewMarker);
    PlaceBeforeShowing();
    zova::ShowModal(this, std::move(closed));
}

void TForm2::ShowForView(std::function<void()> closed)
{
    PlaceBeforeShowing();
    zova::ShowModal(this, std::move(closed));
}

void TForm2::PlaceBeforeShowing()
{
    // Centred the first time; afterwards wherever the player left it.
    if (m_placed)
        return;
    m_placed = true;
    zova::CentreOnScreen(this);
}

void TForm2::ShowTable()
{
    for (int i = 0; i < zova::ScoreRows; ++i) {
        const zova::ScoreEntry &row = m_table.rows[i];
        m_scoreLabels[i]->setText(row.score);
        m_scoreLabels[i]->adjustSize();
        m_nameFields[i]->setText(row.name);
        m_nameLabels[i]->setText(row.name);
    }
    // Row 1's name widens with its text; rows 2 to 5 keep 121 px and clip.
    Label15->adjustSize();
    DescribeForAssistiveTools();
}

void TForm2::SetCloseMode(bool closeMode)
{
    CloseMode = closeMode;
    Button1->setText(closeMode ? QStringLiteral("&FERMER") : QStringLiteral("&OK"));
}

void TForm2::FormActivate()
{
    // A re-activation (after the boss key, or a click back into the window)
    // must not insert the same score again.
    if (m_activated)
        return;
    m_activated = true;

    // Another copy of the program may have saved or cleared the table since
    // it was last read: show it as stored now. When the store cannot be read
    // the rows stay as they were.
    zova::ScoreTable stored;
    if (zova::LoadScoreTable(stored)) {
        m_table = stored;
        ShowTable();
    }

    if (Label7->text() != NewMarker) {
        SetCloseMode(true);
        return;
    }

    const std::optional<qint32> score =
        m_scoreSource ? zova::ParseScore(m_scoreSource().trimmed()) : std::nullopt;
    m_entryScore = score;
    if (!score)
        return; // no final score to place: the table stays as shown and "&OK" saves it

    m_beforeEntry = m_table;
    m_entryRow = zova::InsertScore(m_table, *score);
    ShowTable();
    if (m_entryRow) {
        QLineEdit *field = m_nameFields[*m_entryRow - 1];
        m_nameLabels[*m_entryRow - 1]->hide();
        QPalette pal = field->palette();
        pal.setColor(QPalette::Base, QColor(0, 0, 128));
        pal.setColor(QPalette::Text, QColor(255, 255, 0));
        field->setPalette(pal);
        field->clear();
        field->show();
        field->setFocus();
    }
}

void TForm2::Button1Click()
{
    if (CloseMode) {
        SetCloseMode(false);
        close();
        return;
    }

    // The score goes into the table as stored at the moment of the save, not
    // as shown: rows saved meanwhile by another copy stay.
    const QString name = m_entryRow ? m_nameFields[*m_entryRow - 1]->text() : QString();
    zova::ScoreTable saved;
    QString reason;
    if (!zova::SaveScoreEntry(m_beforeEntry.value_or(m_table), m_entryScore, name, saved, nullptr, &reason)) {
        // Stay in the entry with the name as typed; "&OK" tries again.
        // The reason may name a file: only the program's own words are retouched.
        ReportStoreProblem(zova::FrenchText(QStringLiteral("Impossible d'enregistrer les scores.\n")) + reason);
        return;
    }
    m_table = saved;
    m_beforeEntry.reset();
    m_entryRow.reset();
    m_entryScore.reset();
    ShowTable();
    Label7->clear();
    ShowNameLabels();
    SetCloseMode(true);
}

void TForm2::Button2Click()
{
    zova::ScoreTable cleared;
    QString reason;
    if (!zova::ClearScoreTable(cleared, &reason)) {
        ReportStoreProblem(zova::FrenchText(QStringLiteral("Impossible d'effacer les scores.\n")) + reason);
        return;
    }
    // The new entry goes with the rest; its field, if open, stays open and
    // empty until the window closes.
    m_table = cleared;
    m_beforeEntry.reset();
    ShowTable();
    SetCloseMode(true);
}

void TForm2::FormClose()
{
    // An entry closed before its save never reached the store: show the
    // stored rows again, so the next game is not ranked against it.
    if (m_beforeEntry) {
        m_table = *m_beforeEntry;
        m_beforeEntry.reset();
        ShowTable();
    }
    m_entryRow.reset();
    m_entryScore.reset();
    Label7->clear();
    ShowNameLabels();
    SetCloseMode(false);
    m_activated = false;
}

void TForm2::ShowNameLabels()
{
    for (int i = 0; i < zova::ScoreRows; ++i) {
        m_nameFields[i]->hide();
        m_nameLabels[i]->show();
    }
}

bool TForm2::FormKeyPress(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    // The boss key hides the program; the window itself stays as it is.
    zova::BossKey::instance()->HideToTray(true);
    return true;
}

void TForm2::ReportStoreProblem(const QString &text)
{
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("ZOVA"), text, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("StoreProblem"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void TForm2::done(int result)
{
    // Every way of closing ends up here, before `finished` reaches the caller.
    FormClose();
    QDialog::done(result);
}

void TForm2::keyPressEvent(QKeyEvent *event)
{
    // QDialog would close on Esc; here Esc is the boss key only.
    if (FormKeyPress(event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
    // Without a name to type the window opens on its first button: the rows'
    // list, last in the tab order, would otherwise be the first control Qt
    // finds.
    if (QWidget *f = focusWidget(); !f || f == m_rowsList || m_rowsList->isAncestorOf(f))
        Button1->setFocus();
}

void TForm2::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

bool TForm2::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && FormKeyPress(static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}
