#include "app/Startup.h"

#include "app/CommandLine.h"

#include "main/Forms.h"
#include "main/Unit1.h"
#include "platform/startup/AppIdentity.h"
#include "platform/startup/Application.h"
#include "platform/tray/BossKey.h"
#include "platform/startup/BundledFonts.h"
#include "platform/startup/FontEngine.h"
#include "platform/startup/ProcessEnd.h"
#include "platform/onecopy/RefusalMessage.h"
#include "platform/widgets/DeferredIcons.h"
#include "platform/widgets/PlainMessage.h"
#include "platform/onecopy/SessionBus.h"
#include "platform/startup/SignalCloser.h"
#include "platform/onecopy/SingleInstance.h"
#include "platform/startup/StartTrace.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QSystemTrayIcon>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <vector>

namespace zova {

namespace {

// While the application object is made, Qt's messages wait here: should no
// display open, Qt ends the process from its fatal message with an English
// text and a core dump; this says it in French and ends with code 1 instead.
struct PendingMessage {
    QtMsgType type;
    QString category, file, function, text;
    int line;
};
QtMessageHandler g_qtHandler = nullptr;
std::vector<PendingMessage> *g_pending = nullptr;
QByteArray g_program;

void HoldWhileStarting(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s : aucun affichage n'a pu être ouvert ; ZOVA se joue dans une session graphique "
                             "(X11 ou Wayland).\n",
                     g_program.constData());
        std::fflush(nullptr);
        std::_Exit(1);
    }
    g_pending->push_back({type, QString::fromUtf8(context.category), QString::fromUtf8(context.file),
                          QString::fromUtf8(context.function), text, context.line});
}

// The application object, or the end of the program when no display opens.
std::unique_ptr<Application> MakeApplication(int &argc, char **argv)
{
    std::vector<PendingMessage> pending;
    g_pending = &pending;
    g_program = QFile::encodeName(QFileInfo(QFile::decodeName(argv[0])).fileName());
    if (g_program.isEmpty())
        g_program = "zova";
    g_qtHandler = qInstallMessageHandler(HoldWhileStarting);
    auto app = std::make_unique<Application>(argc, argv);
    qInstallMessageHandler(g_qtHandler);
    g_pending = nullptr;
    // A display did open: what Qt said on the way is said as usual.
    for (const PendingMessage &m : pending) {
        const QByteArray category = m.category.toUtf8(), file = m.file.toUtf8(), function = m.function.toUtf8();
        const QMessageLogContext context(file.constData(), m.line, function.constData(), category.constData());
        qt_message_output(m.type, context, m.text);
    }
    return app;
}

void ShowError(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("ZOVA"), text, QMessageBox::Ok);
    box.exec();
}

int Run(QApplication &app, FontConfigurationReader &fonts, SilentSessionBusCheck &bus)
{
    // Both the refusal and the board measure text.
    fonts.wait();
    TraceStart("font configuration (read meanwhile)");
    // The one-copy check and the board are the first to use the bus.
    bus.leaveIfSilent();
    TraceStart("session bus answers (asked meanwhile)");
    // One copy at a time: a refused copy says so before any window of its
    // own, brings the running copy forward and ends. The check is made while
    // the board's controls are built, and answered before the board reads
    // the store.
    SingleInstance single;
    single.beginCheck();
    TraceStart("one-copy check begun");
    if (!CreateForms(ScoresDefaults::AfterFirstPaint, [&single] { return single.checkAnswer(); })) {
        std::unique_ptr<QMessageBox> box(
            NewPlainMessage(QStringLiteral("ZOVA"), QStringLiteral("Une copie du logiciel est déjà ouverte.")));
        {
            const RefusalMessage answering(single.name(), box.get());
            bus.startDone();
            box->exec();
        }
        // The message of a copy refused meanwhile comes first: the board
        // would take the keys meant for it.
        if (!RefusalMessage::BringOtherForward(single.name()))
            single.askRunningToComeForward();
        return 0;
    }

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
    TraceFirstPaint(Form1);
    Form1->show();
    TraceStart("shown");
    bus.startDone();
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
    TraceStart("main");
    // Help, version and a bad option are answered without any display.
    if (const int exitCode = HandleCommandLine(argc, argv); exitCode >= 0)
        return exitCode;
    SilentSessionBusCheck bus;
    FontConfigurationReader fonts;
    const bool ownFontEngine = ChooseFontEngine(argc, argv);
    const std::unique_ptr<Application> made = MakeApplication(argc, argv);
    TraceStart("application object");
    Application &app = *made;
    UseChosenHinting(ownFontEngine);
    QApplication::setApplicationName(QStringLiteral("ZOVA"));
    QApplication::setApplicationVersion(QStringLiteral("1.1.0.0"));
    QApplication::setOrganizationName(QStringLiteral("GASPERINDO"));
    SetAppIdentity();
    UseDeferredIcons();
    ProvideNarrowFace();
    TraceStart("identity and fonts");
    // The board closes the program itself; hidden windows must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    int code = 0;
    try {
        code = Run(app, fonts, bus);
    } catch (const std::exception &e) {
        ShowError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ShowError(QStringLiteral("Erreur inattendue"));
    }
    EndProcessAfterRun(code);
    return code;
}

} // namespace zova
