/*
 * Sets a window's icon text through Qt and, in builds with XCB, also writes the X11 property
 * itself. An event filter repeats the write on showing and on a new native id, since the property
 * belongs to one native window and goes with it.
 */
#include "platform/startup/IconName.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#ifdef ZOVA_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace zova {

namespace {

#ifdef ZOVA_HAVE_XCB
// Writes WM_ICON_NAME whenever the window gets a native window of its own.
class IconNameWriter : public QObject {
public:
    IconNameWriter(QWidget *window, const QString &name) : QObject(window), m_name(name.toLatin1())
    {
        window->installEventFilter(this);
        // A window that already exists natively may send neither event again, so it is written
        // now.
        if (window->testAttribute(Qt::WA_WState_Created))
            write(window);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange)
            write(static_cast<QWidget *>(watched));
        return false;
    }

private:
    void write(QWidget *window)
    {
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        // internalWinId() is 0 until there is a native window, whereas winId() would create one.
        if (!x11 || !x11->connection() || !window->internalWinId())
            return;
        xcb_change_property(x11->connection(), XCB_PROP_MODE_REPLACE, xcb_window_t(window->internalWinId()),
                            XCB_ATOM_WM_ICON_NAME, XCB_ATOM_STRING, 8, quint32(m_name.size()), m_name.constData());
        xcb_flush(x11->connection());
    }

    QByteArray m_name; // the property's type is Latin-1 text
};
#endif

} // namespace

void SetIconName(QWidget *window, const QString &name)
{
    window->setWindowIconText(name);
#ifdef ZOVA_HAVE_XCB
    // The window is the writer's QObject parent and deletes it.
    new IconNameWriter(window, name);
#endif
}

} // namespace zova
