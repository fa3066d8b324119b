/*
 * Catches what an event handler throws before it can unwind into Qt's event loop, and shows its
 * text in one modeless-running box that later errors reuse.
 */
#include "platform/startup/Application.h"

#include "platform/widgets/PlainMessage.h"

#include <QMessageBox>
#include <QPointer>

#include <exception>

namespace zova {

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        ShowError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ShowError(QStringLiteral("Erreur inattendue"));
    }
    // The event whose handler threw is reported as not handled.
    return false;
}

void Application::ShowError(const QString &text)
{
    // A handler failing on every repaint must not pile boxes up.
    static QPointer<QMessageBox> shown;
    if (shown) {
        shown->setText(text);
        return;
    }
    QMessageBox *box = NewPlainMessage(QStringLiteral("ZOVA"), text);
    box->setIcon(QMessageBox::Critical);
    box->setObjectName(QStringLiteral("ApplicationError"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    // The QPointer turns null when the box deletes itself on closing, so the next error makes a
    // new one.
    shown = box;
    box->show();
}

} // namespace zova
