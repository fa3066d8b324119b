#include "info/Unit3.h"
#include "ui_Unit3.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/PixelFonts.h"
#include "platform/tray/BossKey.h"
#include "platform/dialogs/Modal.h"
#include "platform/widgets/ScrollingCredits.h"

#include <QDesktopServices>
#include <QImageReader>
#include <QKeyEvent>

namespace {

// The logo, stored in the program as a JPEG. Without a JPEG decoder the
// window still opens, on the plain background, and says why on stderr.
QImage AboutPicture()
{
    // Asking for "jpeg" by name loads that one decoder only, not every image
    // plugin as a list of supported formats would.
    QImageReader reader(QStringLiteral(":/info/about.jpg"), "jpeg");
    QImage picture = reader.read();
    if (picture.isNull()) {
        if (reader.error() == QImageReader::UnsupportedFormatError)
            qWarning("ZOVA: no JPEG decoder (Qt jpeg image plugin missing), the About picture is not shown");
        else
            qWarning("ZOVA: the About picture could not be decoded: %s", qPrintable(reader.errorString()));
    }
    return picture;
}

} // namespace

TForm3::TForm3(QWidget *parent) : QDialog(parent), ui(new Ui::TForm3)
{
    // The picture lives in a static library, whose resources are only linked
    // in when asked for by name.
    Q_INIT_RESOURCE(info);

    ui->setupUi(this);
    zova::MakeToolWindow(this, QSize(169, 121));
    zova::FixFrame(this);
    ScrollingCredits1 = ui->ScrollingCredits1;

    const QFont font = zova::NarrowFont(13);
    ScrollingCredits1->setCreditsFont(font);
    ScrollingCredits1->setCreditsFontColor(Qt::black);
    ScrollingCredits1->setBackgroundColor(Qt::black);
    ScrollingCredits1->setShowBorder(true);
    ScrollingCredits1->setBorderColor(Qt::black);
    ScrollingCredits1->setInterval(50);
    ScrollingCredits1->setCredits({
        QStringLiteral("&b&uZOVA"),
        QStringLiteral("&bGASPERINDO"),
        QString(),
        QStringLiteral("&bv1.1"),
        QStringLiteral("&b(08/2002)"),
        QString(),
        QStringLiteral("&bL'équipe ZOVA"),
        QString(),
        QStringLiteral("&b&u&c0,255,255;") + WebSite(),
        QStringLiteral("&b&u&c0,255,255;zova@example.org"),
    });
    connect(ScrollingCredits1, &TScrollingCredits::clicked, this, &TForm3::ScrollingCredits1Click);

    openUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
}

TForm3::~TForm3()
{
    delete ui;
}

QString TForm3::WebSite()
{
    return QStringLiteral("http://www.example.org/zova");
}

void TForm3::ShowAbout(std::function<void()> closed)
{
    if (!isVisible())
        zova::CentreOnScreen(this);
    zova::ShowModal(this, std::move(closed));
}

void TForm3::FormShow()
{
    m_open = true;
    // The logo is decoded when first needed, not while the program starts.
    if (!m_pictureLoaded) {
        m_pictureLoaded = true;
        ScrollingCredits1->setBackgroundImage(AboutPicture());
    }
    ScrollingCredits1->setAnimate(true);
    ScrollingCredits1->setToolTip(QStringLiteral("Visit my WebSite"));
}

void TForm3::FormClose()
{
    m_open = false;
    ScrollingCredits1->setAnimate(false);
}

bool TForm3::FormKeyPress(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    // A failure to show the icon is dropped: nothing is hidden then.
    zova::BossKey::instance()->HideToTray(true);
    return true;
}

void TForm3::ScrollingCredits1Click()
{
    // Whether the browser opened is not looked at; the window stays.
    if (openUrl)
        openUrl(QUrl(WebSite()));
}

void TForm3::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Coming back from the boss key shows the window again without it having
    // been closed: the credits go on from where they are.
    if (!m_open)
        FormShow();
}

void TForm3::keyPressEvent(QKeyEvent *event)
{
    if (!FormKeyPress(event))
        QDialog::keyPressEvent(event); // would close the window on Esc
}

void TForm3::done(int result)
{
    FormClose();
    QDialog::done(result);
}
