#include "main/Unit1.h"
#include "ui_Unit1.h"

#include "engine/Duplicate.h"
#include "engine/PlayAid.h"
#include "info/PointsMessage.h"
#include "info/Unit3.h"
#include "info/Unit4.h"
#include "main/Advice.h"
#include "main/services/Config.h"
#include "faces/DiceFaces.h"
#include "main/HeldKeys.h"
#include "main/Forms.h"
#include "main/services/HistoryLink.h"
#include "main/services/ReviewTable.h"
#include "main/Unit7.h"
#include "platform/a11y/Announcer.h"
#include "platform/tray/BossKey.h"
#include "platform/startup/IconName.h"
#include "platform/startup/StartTrace.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/Modal.h"
#include "platform/widgets/MenuLook.h"
#include "platform/widgets/FocusFrame.h"
#include "platform/widgets/PixelFonts.h"
#include "platform/widgets/PlainMessage.h"
#include "platform/widgets/VrLed.h"
#include "platform/text/Figures.h"
#include "scores/Unit2.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDate>
#include <QGuiApplication>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

using namespace zova;

namespace {

// The thirteen rows of the contracts group, top to bottom. The board's order
// and the lamps' numbering differ from the contract numbering; the row binds.
struct ContractRow {
    ContractId id;
    QLabel *Ui::TForm1::*label;
    TVrLed *Ui::TForm1::*lamp;
};
using F = Ui::TForm1;
constexpr ContractRow ContractRows[] = {
    {Un, &F::Label11, &F::VrLed1},           {Deux, &F::Label12, &F::VrLed2},
    {Trois, &F::Label13, &F::VrLed3},        {Quatre, &F::Label14, &F::VrLed4},
    {Cinq, &F::Label15, &F::VrLed5},         {Six, &F::Label16, &F::VrLed6},
    {Triple, &F::Label29, &F::VrLed7},       {Carre, &F::Label17, &F::VrLed8},
    {Full, &F::Label18, &F::VrLed9},         {PetiteSuite, &F::Label19, &F::VrLed10},
    {GrandeSuite, &F::Label20, &F::VrLed11}, {Zova, &F::Label21, &F::VrLed13},
    {Chance, &F::Label22, &F::VrLed12},
};
constexpr bool RowsInBoardOrder()
{
    for (int i = 0; i < ContractCount; ++i)
        if (ContractRows[i].id != BoardOrder[i])
            return false;
    return true;
}
static_assert(RowsInBoardOrder(), "the rows are the board's order");

// The teal bracket beside Un..Six pointing at the upper-section figures,
// drawn at 10 x 120 and stretched by its label.
QPixmap UpperBracket()
{
    QPixmap pm(10, 120);
    pm.fill(QColor(0, 0, 128));
    QPainter p(&pm);
    p.setPen(QColor(0, 128, 128));
    p.drawLine(0, 0, 5, 0);
    p.drawLine(5, 0, 5, 119);
    p.drawLine(0, 119, 5, 119);
    p.drawLine(5, 60, 9, 60);
    return pm;
}

void SetTextColour(QWidget *w, const QColor &normal, const QColor &disabled)
{
    // Text too: once a label has had the focus it draws through a text
    // control, which takes a disabled label's colour from that role.
    QPalette pal = w->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text}) {
        pal.setColor(QPalette::Active, role, normal);
        pal.setColor(QPalette::Inactive, role, normal);
        pal.setColor(QPalette::Disabled, role, disabled);
    }
    w->setPalette(pal);
}

// The application's palette with every colour set, so that a widget given it
// stops inheriting the board's colours.
QPalette DesktopPalette()
{
    const QPalette app = QGuiApplication::palette();
    QPalette pal;
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto group = QPalette::ColorGroup(g);
            const auto role = QPalette::ColorRole(r);
            pal.setBrush(group, role, app.brush(group, role));
        }
    return pal;
}

QString Q(const std::string &s) { return QString::fromStdString(s); }

} // namespace

TForm1::TForm1(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint),
      ui(new Ui::TForm1)
{
    TraceStart("board: constructor entered");
    {
        const PixelFontsWhileBuilding pixelFonts;
        ui->setupUi(this);
    }
    // The menu bar over the board. A plain window rather than a main window:
    // the board has no tool bars, docks or status bar, and a main window's
    // layout code alone keeps about a quarter of a megabyte in memory.
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    frame->setMenuBar(ui->MainMenu1);
    frame->addWidget(ui->centralwidget);
    TraceStart("board: controls from its form (pixel fonts as they are set)");
    // The taskbar shows the program's title; the caption keeps the version.
    SetIconName(this, QStringLiteral("ZOVA"));
    // The menus keep the desktop's usual look, not the board's navy.
    const QPalette desktop = DesktopPalette();
    ui->MainMenu1->setPalette(desktop);
    for (QMenu *m : ui->MainMenu1->findChildren<QMenu *>())
        m->setPalette(desktop);
    ApplyMenuLook(ui->MainMenu1);
    TraceStart("board: icon name and menu look");

    // The controls others work on, taken from the form's members once.
    m_controls.images = {ui->Image1, ui->Image2, ui->Image3, ui->Image4, ui->Image5};
    m_controls.values = {ui->Label6, ui->Label7, ui->Label8, ui->Label9, ui->Label10};
    m_controls.holds = {ui->CheckBox1, ui->CheckBox2, ui->CheckBox3, ui->CheckBox4, ui->CheckBox5};
    m_controls.stop = ui->Button2;
    m_controls.bonusCaption = ui->Label31;
    m_controls.score = ui->Label24;
    for (int i = 0; i < 5; ++i) {
        m_controls.images[i]->installEventFilter(this);
        connect(m_controls.holds[i], &QCheckBox::clicked, this, [this, i] { m_game.ToggleHold(i + 1); });
    }
    int rowNo = 0;
    for (const ContractRow &row : ContractRows) {
        QLabel *label = ui->*row.label;
        label->adjustSize(); // the row reacts over its text only
        label->setMouseTracking(true);
        label->installEventFilter(this);
        // Reached by Tab while it can be chosen; a click does not move the focus.
        label->setFocusPolicy(Qt::TabFocus);
        m_rowOrder[rowNo++] = row.id;
        m_controls.rows[row.id] = label;
        m_controls.lamps[row.id] = ui->*row.lamp;
        PaintContract(row.id);
    }
    ui->GroupBox2->setMouseTracking(true);
    ui->GroupBox2->installEventFilter(this);
    // Over these the preview keeps its text rather than falling to the group.
    for (QWidget *w : {static_cast<QWidget *>(ui->Image6), static_cast<QWidget *>(ui->Label31),
                       static_cast<QWidget *>(ui->Label32), static_cast<QWidget *>(ui->Label33),
                       static_cast<QWidget *>(ui->Label34), static_cast<QWidget *>(ui->Panel3)})
        w->setAttribute(Qt::WA_NoMousePropagation);
    for (int id = 1; id <= ContractCount; ++id)
        m_controls.lamps[id]->setAttribute(Qt::WA_NoMousePropagation);
    ui->Image6->setPixmap(UpperBracket());
    ui->Image6->installEventFilter(this);
    for (QLabel *l : {ui->Label1, ui->Label2, ui->Label3, ui->Label4, ui->Label5, ui->Label23,
                      ui->Label25, ui->Label27, ui->Label31, ui->Label33, ui->Label35})
        l->adjustSize();
    TraceStart("board: rows and label sizes");

    // Tab order: hold boxes, contract rows, "LANCER", "ARRETER" (from
    // "LANCER": "ARRETER", hold boxes 1 to 5, then the rows).
    QWidget *previous = m_controls.holds[4];
    for (int id : m_rowOrder) {
        setTabOrder(previous, m_controls.rows[id]);
        previous = m_controls.rows[id];
    }
    setTabOrder(previous, ui->Button1);
    setTabOrder(ui->Button1, ui->Button2);
    new HeldKeys(this);
    // Return clicks a focused button, as Space does.
    ui->Button1->installEventFilter(this);
    ui->Button2->installEventFilter(this);
    ui->MainMenu1->installEventFilter(this);
    // The buttons lie on bevelled panels: the frame goes round the panel.
    m_focusFrame = new TFocusFrame(QColor(255, 255, 0), ui->centralwidget);
    m_focusFrame->followFocusWithin(ui->centralwidget, [this](QWidget *focus) -> QWidget * {
        if (focus == ui->Button1)
            return ui->Panel1;
        if (focus == ui->Button2)
            return ui->Panel2;
        return focus;
    });

    connect(ui->Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(ui->New1, &QAction::triggered, this, &TForm1::New1Click);
    connect(ui->AideJeu1, &QAction::triggered, this, &TForm1::AideJeu1Click);
    connect(ui->Scores1, &QAction::triggered, this, &TForm1::Scores1Click);
    connect(ui->Quit1, &QAction::triggered, this, &TForm1::Quit1Click);
    connect(ui->Help1, &QAction::triggered, this, &TForm1::Help1Click);
    connect(ui->Points1, &QAction::triggered, this, &TForm1::Points1Click);
    connect(ui->About1, &QAction::triggered, this, &TForm1::About1Click);
    connect(ui->Bilan1, &QAction::triggered, this, &TForm1::Bilan1Click);
    connect(ui->Statistiques1, &QAction::triggered, this, &TForm1::Statistiques1Click);
    connect(ui->PartieDuJour1, &QAction::triggered, this, &TForm1::PartieDuJour1Click);
    connect(ui->Rejouer1, &QAction::triggered, this, &TForm1::Rejouer1Click);
    connect(ui->CodePartie1, &QAction::triggered, this, &TForm1::CodePartie1Click);

    TraceStart("board: keys, focus frame, actions");
    SetUpAccessibility();
    m_game.setEvents(this);
    m_advice = new AdviceBoard(ui->centralwidget, ui->Conseils1, m_game, m_controls);
    // A game is marked when the best play was shown at any moment of it.
    m_game.SetAdviceShown(ui->Conseils1->isChecked());
    connect(ui->Conseils1, &QAction::toggled, this, [this](bool on) { m_game.SetAdviceShown(on); });
    WatchAdviceForAssistiveTools();
    TraceStart("board: accessibility and advice layer");
    Changed();
    TraceStart("board: first display (faces, texts)");

    // Fixed size, centred on the screen's available area; at a large scale
    // factor, where it does not fit, at the area's top-left so that the
    // menu bar stays on screen.
    setFixedSize(sizeHint());
    FixFrame(this);
    CentreOnScreen(this);
    TraceStart("board: size and place");
}

TForm1::~TForm1()
{
    m_game.setEvents(nullptr);
    delete ui;
}

void TForm1::LoadConfig()
{
    const zova::StoredConfig stored;
    if (zova::StoredAidOff(stored) && m_game.state().aidOn)
        AideJeu1Click();
    m_advice->LoadSetting(stored);
}

void TForm1::SaveConfig()
{
    StoreAidSetting(ui->AideJeu1->isChecked());
}

// --- handlers -------------------------------------------------------------

void TForm1::Button1Click() { m_game.ThrowDice(); }
void TForm1::Button2Click() { m_game.StopThrowing(); }
void TForm1::ImageClick(int die) { m_game.ToggleHold(die); }
void TForm1::ContractClick(int id) { m_game.ChooseContract(id); }
void TForm1::New1Click() { m_game.NewGame(); }

// Like "Nouveau", these drop the running game without asking.
void TForm1::PartieDuJour1Click()
{
    const QDate today = QDate::currentDate();
    m_game.NewGame(zova::DaySeed(today.year(), today.month(), today.day()), zova::GameKind::OfTheDay);
    m_dayOfGame = today;
    AnnounceGameInPlay();
}

void TForm1::PlayCode(zova::Seed seed)
{
    m_game.NewGame(seed, zova::GameKind::Replayed);
    AnnounceGameInPlay();
}

QString TForm1::GameInPlayText() const
{
    const zova::GameRecord &record = m_game.record();
    if (!record.seeded)
        return zova::FrenchText(QStringLiteral("Cette partie n'a pas de code."));
    const QString code = QString::fromStdString(zova::SeedCode(record.seed));
    if (record.kind == zova::GameKind::OfTheDay && m_dayOfGame.isValid())
        return zova::FrenchText(QStringLiteral("Partie du jour du %1 : code %2")
                                    .arg(QLocale(QLocale::French, QLocale::France).toString(m_dayOfGame,
                                                                                             QStringLiteral("d MMMM")),
                                         code));
    if (record.kind == zova::GameKind::Replayed)
        return zova::FrenchText(QStringLiteral("Partie rejouée : code %1").arg(code));
    return zova::FrenchText(QStringLiteral("Partie en cours : code %1").arg(code));
}

void TForm1::AnnounceGameInPlay()
{
    // Said once the board has the keyboard again (the menu or the code's
    // window closing moves the focus), so that the focus does not cut it.
    if (isActiveWindow() && !QApplication::activeModalWidget())
        m_announcer->Announce(GameInPlayText());
    else
        m_gameToAnnounce = true;
}

void TForm1::CodePartie1Click()
{
    const zova::GameRecord &record = m_game.record();
    QString text = GameInPlayText();
    if (record.seeded) {
        QApplication::clipboard()->setText(QString::fromStdString(zova::SeedCode(record.seed)));
        text += zova::FrenchText(QStringLiteral("\n\nLe code est copié dans le presse-papiers : donné à "
                                                "« Rejouer une partie… », il redonne les mêmes dés."));
    }
    QMessageBox *box = zova::NewPlainMessage(QStringLiteral("ZOVA - Code de la partie"), text, this);
    box->setObjectName(QStringLiteral("GameCodeMessage"));
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
}

void TForm1::Rejouer1Click()
{
    TForm7 *ask = zova::CodeForm();
    if (!ask)
        return;
    if (!ask->isVisible()) {
        ask->AskForCode();
        zova::CentreOnScreen(ask);
    }
    connect(ask, &TForm7::codeChosen, this, &TForm1::PlayCode, Qt::UniqueConnection);
    zova::ShowModal(ask);
}
void TForm1::AideJeu1Click() { m_game.ToggleAid(); }
void TForm1::Quit1Click() { close(); }

void TForm1::Scores1Click()
{
    if (TForm2 *scores = ScoresForm())
        scores->ShowForView();
}

void TForm1::Help1Click()
{
    if (TForm4 *rules = RulesForm())
        rules->ShowRules();
}

void TForm1::Points1Click() { ShowPointsMessage(this, Form4); }

void TForm1::About1Click()
{
    if (TForm3 *about = AboutForm())
        about->ShowAbout();
}

void TForm1::Bilan1Click() { OpenBilan(m_game); }

void TForm1::Statistiques1Click() { OpenStatistics(); }


void TForm1::ComeForward()
{
    if (BossKey::instance()->isHidden()) {
        BossKey::instance()->Restore();
        return;
    }
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
    // A modal window that is open stays on top of the board, minimised or not.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        BringBackMinimised(modal);
        modal->raise();
        modal->activateWindow();
    }
}

void TForm1::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The board activated while its modal window lies minimised: the window
    // comes back, or the board would ignore every click with no way out.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !BossKey::instance()->isHidden())
        if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != this)
            BringBackMinimised(modal);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_gameToAnnounce
        && !QApplication::activeModalWidget()) {
        m_gameToAnnounce = false;
        m_announcer->Announce(GameInPlayText());
    }
}

void TForm1::closeEvent(QCloseEvent *event)
{
    SaveConfig();
    event->accept();
    emit closed();
}

void TForm1::keyPressEvent(QKeyEvent *event)
{
    FormKeyPress(event);
}

void TForm1::FormKeyPress(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape) {
        QWidget::keyPressEvent(event);
        return;
    }
    // The boss key answers on "LANCER" or where no control has the focus;
    // on "ARRETER" or a hold box Esc does nothing.
    QWidget *focus = focusWidget();
    if (focus == ui->Button1 || IsNoControl(focus))
        BossKey::instance()->HideToTray(false);
}

bool TForm1::IsNoControl(QWidget *focus) const
{
    if (!focus || focus == this || !focus->isEnabled())
        return true;
    if (focus == ui->MainMenu1 || ui->MainMenu1->isAncestorOf(focus))
        return true;
    return RowOf(focus) != 0;
}

int TForm1::RowOf(const QObject *w) const
{
    for (int id = 1; id <= ContractCount; ++id)
        if (w && m_controls.rows[id] == w)
            return id;
    return 0;
}

bool TForm1::RowKeyPress(int id, QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A held key must not run on into the next turn's LANCER.
        if ((event->modifiers() & ~Qt::KeypadModifier) || event->isAutoRepeat())
            return event->isAutoRepeat();
        ContractClick(id);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Left:
    case Qt::Key_Down:
    case Qt::Key_Right: {
        const auto at = std::find(m_rowOrder.begin(), m_rowOrder.end(), id) - m_rowOrder.begin();
        const bool back = event->key() == Qt::Key_Up || event->key() == Qt::Key_Left;
        FocusRow(int(at), back ? -1 : 1);
        return true;
    }
    default:
        return false; // Esc and the rest go on to the window
    }
}

void TForm1::FocusRow(int from, int step)
{
    // The next row that can take the focus (an open one), no wrapping.
    for (int i = from + step; i >= 0 && i < ContractCount; i += step) {
        QLabel *label = m_controls.rows[m_rowOrder[i]];
        if (label->isEnabled()) {
            label->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void TForm1::FocusAtPhaseChange(TurnPhase before)
{
    const GameState &s = m_game.state();
    if (s.phase == before)
        return;
    if (s.phase == TurnPhase::AwaitingThrow) {
        // A new turn: ready to throw.
        ui->Button1->setFocus(Qt::OtherFocusReason);
    } else if (s.phase == TurnPhase::Choosing) {
        // The buttons are disabled now; the focus goes to the best open row,
        // or the first open one.
        QLabel *target = nullptr;
        for (int id : m_rowOrder) {
            if (!s.isOpen(id))
                continue;
            if (m_lime[id]) {
                target = m_controls.rows[id];
                break;
            }
            if (!target)
                target = m_controls.rows[id];
        }
        if (target)
            target->setFocus(Qt::OtherFocusReason);
    }
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (watched == ui->MainMenu1) {
            // Esc with a title highlighted leaves the menu bar, the focus going
            // back where it was; Esc on an idle menu bar (nothing to go back
            // to) is the boss key: the menu bar is no control of the board.
            if (ke->key() == Qt::Key_Escape && !QApplication::activePopupWidget() && !ui->MainMenu1->activeAction()) {
                BossKey::instance()->HideToTray(false);
                return true;
            }
            break;
        }
        if (watched == ui->Button1 || watched == ui->Button2) {
            if ((ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) && !ke->isAutoRepeat()
                && !(ke->modifiers() & ~Qt::KeypadModifier)) {
                static_cast<QPushButton *>(watched)->click();
                return true;
            }
            break;
        }
        if (const int id = RowOf(watched))
            return RowKeyPress(id, ke);
        break;
    }
    case QEvent::FocusIn: {
        // Reached by the keyboard, a row shows its points as under the pointer.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            if (const int id = RowOf(watched))
                m_game.PreviewContract(id);
        break;
    }
    case QEvent::Paint:
        // Pictures look the same whether or not their group takes clicks.
        if (watched == ui->Image6 || std::find(m_controls.images.begin(), m_controls.images.end(), watched) != m_controls.images.end()) {
            auto *label = static_cast<QLabel *>(watched);
            const QPixmap pm = label->pixmap();
            if (!pm.isNull()) {
                QPainter p(label);
                // At a fractional scale factor repeated pixels would make the
                // faces uneven; a whole factor keeps them sharp.
                const qreal scale = label->devicePixelRatioF();
                p.setRenderHint(QPainter::SmoothPixmapTransform, scale != std::floor(scale));
                if (label->hasScaledContents())
                    p.drawPixmap(label->rect(), pm);
                else
                    p.drawPixmap(0, 0, pm);
            }
            return true;
        }
        break;
    case QEvent::MouseButtonRelease: {
        auto *me = static_cast<QMouseEvent *>(event);
        auto *w = qobject_cast<QWidget *>(watched);
        if (me->button() != Qt::LeftButton || !w || !w->rect().contains(me->position().toPoint()))
            break;
        for (int i = 0; i < 5; ++i)
            if (watched == m_controls.images[i]) {
                ImageClick(i + 1);
                return true;
            }
        for (int id = 1; id <= ContractCount; ++id)
            if (watched == m_controls.rows[id]) {
                ContractClick(id);
                return true;
            }
        break;
    }
    case QEvent::MouseMove:
        if (watched == ui->GroupBox2) {
            m_game.ClearPreview(); // GroupBox2MouseMove
            return false;
        }
        for (int id = 1; id <= ContractCount; ++id)
            if (watched == m_controls.rows[id]) {
                m_game.PreviewContract(id); // Label11MouseMove and its twelve siblings
                return true;
            }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// --- what the engine asks of the board -------------------------------------

void TForm1::ShowDieFace(int value, int die)
{
    if (die >= 1 && die <= 5)
        zova::ShowDieFace(m_controls.images[die - 1], value);
}

void TForm1::ClearDieFaces()
{
    for (QLabel *image : m_controls.images)
        ClearDieFace(image);
}

void TForm1::HighlightBestContracts()
{
    m_lime.fill(false);
    for (int id : BestOpenContracts(m_game.state()))
        m_lime[id] = true;
    for (int id = 1; id <= ContractCount; ++id)
        PaintContract(id);
    DescribeForAssistiveTools();
    // The keyboard starts on the best row rather than the first open one.
    QWidget *focus = focusWidget();
    const bool onRow = !focus || RowOf(focus) != 0; // no focus at all counts as on the rows
    if (onRow && m_game.state().phase == TurnPhase::Choosing)
        for (int id : m_rowOrder)
            if (m_lime[id]) {
                if (m_controls.rows[id] != focus)
                    m_controls.rows[id]->setFocus(Qt::OtherFocusReason);
                break;
            }
}

void TForm1::ResetContractColours()
{
    m_lime.fill(false);
    for (int id = 1; id <= ContractCount; ++id)
        PaintContract(id);
    DescribeForAssistiveTools();
}

void TForm1::PaintContract(int id)
{
    const QColor colour = m_lime[id] ? LimeColour() : NormalColour();
    // A filled contract is greyed; an open one keeps its colour while the
    // whole group is disabled between throws.
    const bool filled = !m_game.state().isOpen(id);
    SetTextColour(m_controls.rows[id], colour, filled ? QColor(128, 128, 128) : colour);
}

void TForm1::GameOver()
{
    QMessageBox *box = NewPlainMessage(QStringLiteral("ZOVA"), QStringLiteral("La partie est terminée"), this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->open();
}

void TForm1::ShowScoresWindow(std::function<void()> closed)
{
    // The finished game goes into the history once the scores window has
    // closed: the top-5 row is saved first, whatever the history write meets.
    auto then = [closed = std::move(closed), record = m_game.record()] {
        closed();
        KeepInHistory(record);
    };
    if (TForm2 *scores = ScoresForm())
        scores->ShowForEntry(std::move(then));
    else
        then();
}

void TForm1::Changed()
{
    const GameState &s = m_game.state();
    const TurnPhase before = m_phase;
    m_phase = s.phase;
    const Displays &d = m_game.displays();
    ui->Label24->setText(Q(d.score));
    ui->Label26->setText(Q(d.turn));
    ui->Label28->setText(Q(d.throwNo));
    ui->Label34->setText(Q(d.upperTotal));
    ui->Label32->setText(Q(d.bonus));
    ui->Label36->setText(Q(d.preview));
    ui->Bilan1->setEnabled(m_game.reviewableRecord() != nullptr);
    for (int i = 0; i < 5; ++i) {
        m_controls.values[i]->setText(Q(d.valueLabels[i]));
        m_controls.holds[i]->setChecked(s.held[i]);
    }
    ui->Button1->setEnabled(s.phase != TurnPhase::Choosing);
    ui->Button2->setEnabled(s.phase == TurnPhase::Throwing);
    ui->GroupBox1->setEnabled(s.phase == TurnPhase::Throwing);
    ui->GroupBox2->setEnabled(s.phase == TurnPhase::Choosing);
    for (int id = 1; id <= ContractCount; ++id) {
        if (m_controls.rows[id]->isEnabledTo(ui->GroupBox2) != s.isOpen(id)) {
            m_controls.rows[id]->setEnabled(s.isOpen(id));
            PaintContract(id);
        }
        m_controls.lamps[id]->setActive(!s.isOpen(id));
    }
    ui->Panel3->setVisible(s.aidOn);
    ui->AideJeu1->setChecked(s.aidOn);
    if (m_advice)
        m_advice->refresh();
    DescribeForAssistiveTools();
    FocusAtPhaseChange(before);
    AnnounceChanges();
}
