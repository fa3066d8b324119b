#include "platform/widgets/AfterFirstPaint.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace zova {

namespace {

// A widget window paints what an exposure uncovers while the event is
// delivered, so the work is queued then and runs once the painting is done.
// The window's handle does not exist before the window is shown, hence a
// filter on the application rather than on the handle.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget *window, std::function<void()> then)
        : QObject(window), m_window(window), m_then(std::move(then))
    {
        setObjectName(QStringLiteral("zova-after-first-paint"));
        qApp->installEventFilter(this);
    }

    void runNow()
    {
        qApp->removeEventFilter(this);
        if (std::function<void()> then = std::exchange(m_then, {}))
            then();
        deleteLater();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && m_then && m_window->windowHandle()
            && watched == m_window->windowHandle() && m_window->windowHandle()->isExposed()) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] { runNow(); });
        }
        return false;
    }

private:
    QWidget *m_window;
    std::function<void()> m_then;
};

} // namespace

void AfterFirstPaint(QWidget *window, std::function<void()> then)
{
    new FirstPaintWatch(window, std::move(then));
}

void RunPendingAfterFirstPaint(QWidget *window)
{
    const auto watches = window->findChildren<QObject *>(QStringLiteral("zova-after-first-paint"),
                                                         Qt::FindDirectChildrenOnly);
    for (QObject *watch : watches)
        static_cast<FirstPaintWatch *>(watch)->runNow();
}

} // namespace zova
