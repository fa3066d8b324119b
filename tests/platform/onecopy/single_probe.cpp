// A minimal copy of the program for the single-instance tests: it applies the
// single-instance rule and reports on stdout, one word a line:
//   READY      (--wait-go) waiting for a line on stdin before starting
//   RUN        this copy runs; then FORWARD for every request to come forward
//   RELEASED   (--linger) the input closed: the rule is let go, the copy ends later
//   REFUSED    another copy runs; then ANSWERED or UNANSWERED
// A running copy ends when stdin closes (--until-eof) or after --hold ms.

#include "platform/onecopy/SingleInstance.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

void say(const char *word)
{
    std::fputs(word, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void waitForGo()
{
    char c = 0;
    while (::read(STDIN_FILENO, &c, 1) == 1 && c != '\n') {
    }
}

// Leaves the lock file a crashed copy would leave had it had this process id.
void plantOwnLock(const QString &path)
{
    QByteArray contents;
    {
        QLockFile lock(path);
        if (!lock.tryLock(0))
            return;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            contents = file.readAll();
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(contents);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption nameOpt("name", "Name of the rule.", "name", "ZOVA");
    const QCommandLineOption holdOpt("hold", "Longest run in ms.", "ms", "60000");
    const QCommandLineOption askOpt("ask-timeout", "Wait for an answer in ms.", "ms", "3000");
    const QCommandLineOption eofOpt("until-eof", "Run until stdin closes.");
    const QCommandLineOption goOpt("wait-go", "Start on a line from stdin.");
    const QCommandLineOption plantOpt("plant-own-lock", "Leave a lock with this process id first.");
    const QCommandLineOption lingerOpt("linger", "At the end, let the rule go and go on for ms.", "ms", "0");
    parser.addOptions({nameOpt, holdOpt, askOpt, eofOpt, goOpt, plantOpt, lingerOpt});
    parser.process(app);

    zova::SingleInstance single(parser.value(nameOpt));
    if (parser.isSet(plantOpt))
        plantOwnLock(single.lockPath());
    if (parser.isSet(goOpt)) {
        say("READY");
        waitForGo();
    }

    if (!single.tryRun()) {
        say("REFUSED");
        say(single.askRunningToComeForward(parser.value(askOpt).toInt()) ? "ANSWERED" : "UNANSWERED");
        return 0;
    }
    say("RUN");
    QObject::connect(&single, &zova::SingleInstance::comeForwardRequested, [] { say("FORWARD"); });
    QTimer::singleShot(parser.value(holdOpt).toInt(), &app, &QCoreApplication::quit);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    input.setEnabled(parser.isSet(eofOpt));
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) > 0)
            return;
        input.setEnabled(false);
        // As the program does when its board closes and work remains.
        if (const int linger = parser.value(lingerOpt).toInt(); linger > 0) {
            single.release();
            say("RELEASED");
            QTimer::singleShot(linger, &app, &QCoreApplication::quit);
            return;
        }
        app.quit();
    });
    app.exec();
    return 0;
}
