#include "app/Startup.h"

#include "app/CommandLine.h"

#include "main/Forms.h"
#include "main/Unit1.h"
#include "platform/desktop/AppIdentity.h"
#include "platform/desktop/Application.h"
#include "platform/desktop/BossKey.h"
#include "platform/desktop/BundledFonts.h"
#include "platform/widgets/PlainMessage.h"
#include "platform/desktop/SessionBus.h"
#include "platform/desktop/SignalCloser.h"
#include "platform/desktop/SingleInstance.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QSystemTrayIcon>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

namespace zova {

namespace {

void ShowError(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("ZOVA"), text, QMessageBox::Ok);
    box.exec();
}

int Run(QApplication &app)
{
    // One copy at a time: a refused copy says so before any window of its
    // own, brings the running copy forward and ends.
    SingleInstance single;
    if (!single.tryRun()) {
        std::unique_ptr<QMessageBox> box(
            NewPlainMessage(QStringLiteral("ZOVA"), QStringLiteral("Une copie du logiciel est déjà ouverte.")));
        box->exec();
        single.askRunningToComeForward();
        return 0;
    }

    CreateForms();
    QObject::connect(&single, &SingleInstance::comeForwardRequested, Form1, &TForm1::ComeForward);
    QObject::connect(Form1, &TForm1::closed, &app, &QApplication::quit, Qt::QueuedConnection);
    // A session that ends the program closes the board as "Quitter" does; a
    // display that goes away still gets the setting stored, and the program
    // ends with its usual code.
    SignalCloser closer;
    QObject::connect(&closer, &SignalCloser::closeRequested, Form1, [] { Form1->close(); });
    RunAtAbruptExit([] {
        Form1->SaveConfig();
        std::fflush(nullptr);
        std::_Exit(0);
    });
    Form1->show();
    app.exec();
    // The board is closed: a new start may run while this copy finishes
    // (the advice table's build, the windows' destruction).
    single.release();
    RunAtAbruptExit({});
    if (BossKey::instance()->trayIcon())
        BossKey::instance()->trayIcon()->hide();
    DestroyForms();
    // The icon's menu is a window of its own that nothing else frees.
    delete BossKey::instance()->trayMenu();
    return 0;
}

} // namespace

int RunZova(int argc, char **argv)
{
    // Help, version and a bad option are answered without any display.
    if (const int exitCode = HandleCommandLine(argc, argv); exitCode >= 0)
        return exitCode;
#ifndef Q_OS_WIN
    LeaveSilentSessionBus();
#endif
    Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZOVA"));
    QApplication::setApplicationVersion(QStringLiteral("1.1.0.0"));
    QApplication::setOrganizationName(QStringLiteral("GASPERINDO"));
    SetAppIdentity();
    ProvideNarrowFace();
    // The board closes the program itself; hidden windows must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    try {
        return Run(app);
    } catch (const std::exception &e) {
        ShowError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ShowError(QStringLiteral("Erreur inattendue"));
    }
    return 0;
}

} // namespace zova
