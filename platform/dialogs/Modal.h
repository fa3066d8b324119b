#pragma once
// Shows a secondary window modally for the whole program without a nested
// event loop: hiding the window (boss key) must not end it, and the caller's
// remaining steps run from `closed` once the player has closed it.

#include "platform/dialogs/Dialogs.h"

#include <QDialog>

#include <functional>

namespace zova {

// A window that is already open only comes to the front.
inline void ShowModal(QDialog *dialog, std::function<void()> closed = {})
{
    if (dialog->isVisible()) {
        BringBackMinimised(dialog);
        dialog->raise();
        dialog->activateWindow();
        return;
    }
    dialog->setWindowModality(Qt::ApplicationModal);
    AttachToBoard(dialog);
    if (closed)
        QObject::connect(dialog, &QDialog::finished, dialog, [closed](int) { closed(); },
                         Qt::SingleShotConnection);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

} // namespace zova
