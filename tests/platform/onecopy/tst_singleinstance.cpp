// The single-instance rule, in this process and across real processes started
// from the stand-in copy (single_probe). Runs on a session bus of its own
// (dbus-run-session), the way refused copies reach the running one.

#include "TestMain.h"
#include "platform/onecopy/SingleInstance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVirtualObject>
#include <QDir>
#include <QDateTime>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using zova::SingleInstance;

namespace {

// An upper limit, not a delay: each wait ends as soon as its condition holds.
constexpr int ProcessWaitMs = 30000;

// One started copy and everything it has printed so far.
class Probe {
public:
    // Starts the copy but does not wait for it; callers wait for a word on its output or for its
    // end.
    explicit Probe(const QStringList &args)
    {
        m_process.setProgram(QStringLiteral(PROBE_PATH));
        m_process.setArguments(args);
        // Standard error goes straight to the test's own output, so that standard output holds
        // nothing but the words to compare.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    ~Probe()
    {
        // A copy still running, for instance after a failed check, must not outlive the test and
        // keep holding the rule.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(ProcessWaitMs);
        }
    }

    QProcess &process() { return m_process; }
    // Reading empties the process's buffer, so the output is collected in m_output and each call
    // returns every line since the start. New output arrives only while events are processed or a
    // wait function runs, hence the QTRY macros around it.
    QStringList lines()
    {
        m_output += m_process.readAllStandardOutput();
        QStringList result = QString::fromUtf8(m_output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return result;
    }
    // Compares whole lines, so a word is not found inside a longer one.
    bool said(const QString &word) { return lines().contains(word); }
    qsizetype count(const QString &word) { return lines().count(word); }
    bool finished() { return m_process.state() == QProcess::NotRunning; }
    bool finishedCleanly()
    {
        // waitForFinished() is false for a process that has already ended.
        if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(ProcessWaitMs))
            return false;
        // A refused copy also exits with 0. A clean end therefore does not tell whether the copy
        // ran; callers compare its lines for that.
        return m_process.exitStatus() == QProcess::NormalExit
               && m_process.exitCode() == 0;
    }
    // A running copy with --until-eof ends when its input closes.
    bool stop()
    {
        // Without --until-eof the copy ignores its input and goes on until --hold, 60000 ms by
        // default, which is longer than the 30000 ms waited here; the result would be false.
        m_process.closeWriteChannel();
        return finishedCleanly();
    }

private:
    QProcess m_process;
    QByteArray m_output;
};

// The rule name for the current test and data row. It is the same on every call within a row, so
// separate objects and processes meet under one name, while other rows do not interfere.
QString testName()
{
    QString name = QString::fromLatin1(QTest::currentTestFunction());
    // The tag is null in a test without data rows.
    if (const char *tag = QTest::currentDataTag())
        name += QLatin1Char('_') + QString::fromLatin1(tag);
    // Kept short: the socket path must fit the system's limit.
    QString safe = name.left(24);
    for (QChar &c : safe) {
        if (!c.isLetterOrNumber())
            c = QLatin1Char('_');
    }
    // The hash covers the full name, because cutting loses the difference.
    // "leftoversOfEarlierRuns_" takes 23 of the 24 characters, so all rows whose tag starts with
    // "l" share the same cut name and only the hash separates them.
    return safe + QLatin1Char('_') + QString::number(qHash(name), 16);
}

// A socket file that nothing listens on, as a crash leaves it.
bool leaveDeadSocket(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The path needs room for its closing zero byte, which the zeroed structure supplies. With a
    // sun_path of 108 bytes, as on Linux, 107 is the longest path accepted.
    if (size_t(encoded.size()) >= sizeof addr.sun_path)
        return false;
    memcpy(addr.sun_path, encoded.constData(), size_t(encoded.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    // bind() creates the file and close() does not remove it. As listen() is not called, no
    // connection can succeed. It fails if something already exists at the path.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    ::close(fd);
    return bound;
}

// Whether a copy answers under that name on the session bus.
bool onBus(const QString &address)
{
    // Tells only that some connection owns the name, not that the owner is a copy of the program.
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(address).value();
}

// Where a socket of the single-instance rule would be in the runtime folder.
QString runtimeSocket(const QString &name)
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QLatin1Char('/') + name
           + QStringLiteral(".socket");
}

// Replaces the file's contents. A positive ageSecs dates the file back by that many seconds; 0
// leaves it just written.
bool writeFile(const QString &path, const QByteArray &contents, qint64 ageSecs = 0)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() || !file.flush())
        return false;
    // The data was flushed above before the time is set, since a write reaching the file later
    // would make it new again.
    if (ageSecs > 0)
        return file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSecs), QFileDevice::FileModificationTime);
    return true;
}

} // namespace

// Each test starts copies through start() and judges them by the words they print. SingleInstance
// objects named paths serve only to learn the lock path and bus name; they do not call tryRun()
// and so hold nothing.
class TestSingleInstance : public QObject {
    Q_OBJECT

private:
    // Puts the rule name of the current row first. Arguments may give --name again, and the parser
    // then uses the last one. The returned pointer stays valid until cleanup().
    Probe *start(const QStringList &args)
    {
        m_probes.push_back(std::make_unique<Probe>(QStringList{QStringLiteral("--name"), testName()} + args));
        return m_probes.back().get();
    }
    Probe *startRunning()
    {
        Probe *probe = start({QStringLiteral("--until-eof")});
        // The QTRY macros leave their function with a plain return, which does not compile in one
        // returning a pointer, so the wait sits in a lambda. A failure leaves only the lambda;
        // callers must still check that the copy said RUN.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(probe->said("RUN") || probe->finished(), ProcessWaitMs); }();
        return probe;
    }
    // A second copy must be refused and be answered by the running one.
    void expectRefusedAndAnswered()
    {
        // Started without --until-eof: a copy wrongly allowed to run would stay for its 60 seconds
        // and fail the wait below. A failed check returns from this helper only, though the test
        // is already marked as failed.
        Probe *second = start({});
        QVERIFY(second->finishedCleanly());
        QCOMPARE(second->lines(), QStringList({"REFUSED", "ANSWERED"}));
    }

    // Held by pointer so that growing the list does not move a Probe that a test still refers to.
    std::vector<std::unique_ptr<Probe>> m_probes;

private slots:
    // Runs after every data row and kills what is left, so a row ends with none of its copies
    // alive.
    void cleanup() { m_probes.clear(); }

    void pathsStayInUserFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("default") << QStringLiteral("ZOVA");
        QTest::newRow("empty") << QString();
        QTest::newRow("climbing out") << QStringLiteral("../../escape");
        QTest::newRow("sub folder") << QStringLiteral("a/b");
        QTest::newRow("spaces and accents") << QStringLiteral("Zova é 2");
    }
    void pathsStayInUserFolder()
    {
        QFETCH(QString, name);
        // Beside the store, in the user's configuration folder.
        const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                               + QStringLiteral("/GASPERINDO");
        SingleInstance single(name);
        // The folder must be the same for every name: "../../escape" may not climb out of it, nor
        // "a/b" add a level.
        QCOMPARE(QFileInfo(single.lockPath()).absolutePath(), QFileInfo(config).absoluteFilePath());
        // A leading dot would make the lock a hidden file, which a name starting with ".." could
        // cause if used as it is.
        QVERIFY(!QFileInfo(single.lockPath()).fileName().startsWith(QLatin1Char('.')));
        QVERIFY(single.lockPath() != SingleInstance(name + QStringLiteral("X")).lockPath());
        // A valid bus name under the application id, one per name.
        const QString address = single.channelAddress();
        QVERIFY(address.startsWith(QStringLiteral("fr.gasperindo.zova")));
        // Lets the bus itself judge the name, since it answers a malformed one with an error. The
        // name is given back at once.
        QVERIFY(QDBusConnection::sessionBus().interface()->registerService(address).isValid());
        QDBusConnection::sessionBus().interface()->unregisterService(address);
        QVERIFY(address != SingleInstance(name + QStringLiteral("X")).channelAddress());
    }

    void secondObjectInProcessIsRefused()
    {
        auto first = std::make_unique<SingleInstance>(testName());
        QVERIFY(first->tryRun());
        // Asking again while already running must stay true; the holder is not refused by its own
        // lock.
        QVERIFY(first->tryRun());
        QVERIFY(QFile::exists(first->lockPath()));
        QVERIFY(onBus(first->channelAddress()));
        SingleInstance second(testName());
        QVERIFY(!second.tryRun());
        QVERIFY(!second.isRunning());
        // The running object has no other copy to reach, so its request must fail rather than be
        // answered by itself.
        QVERIFY(!first->askRunningToComeForward(200));
        // Destroying the object lets the rule go: the lock file and the bus name must both be gone
        // afterwards.
        first.reset();
        QVERIFY(!QFile::exists(second.lockPath()));
        QVERIFY(!onBus(second.channelAddress()));
        // An earlier refusal is not remembered: the same object may run once the rule is free.
        QVERIFY(second.tryRun());
    }

    // The start makes its check on a thread of its own while it builds the
    // board: the answer is the same, and requests still reach the
    // user-interface thread once that thread has ended.
    void requestFromAnotherThreadIsAnswered_data()
    {
        QTest::addColumn<bool>("beside");
        QTest::newRow("checked here") << false;
        QTest::newRow("checked beside other work") << true;
    }
    void requestFromAnotherThreadIsAnswered()
    {
        QFETCH(bool, beside);
        SingleInstance running(testName());
        if (beside) {
            // beginCheck() followed by checkAnswer() must give the result tryRun() gives, for the
            // first object and for a refused one.
            running.beginCheck();
            QVERIFY(running.checkAnswer());
            SingleInstance second(testName());
            second.beginCheck();
            QVERIFY(!second.checkAnswer());
            QVERIFY(!second.isRunning());
        } else {
            QVERIFY(running.tryRun());
        }
        QVERIFY(running.isRunning());
        QSignalSpy spy(&running, &SingleInstance::comeForwardRequested);
        // Minus one means no answer yet. Atomic because the asking thread writes it.
        std::atomic<int> answered{-1};
        // Taken here and copied into the thread, because testName() depends on the test currently
        // running.
        const QString name = testName();
        // The request blocks its caller until it is answered, so it is made from another thread
        // while this one stays free to process events.
        std::unique_ptr<QThread> asker(QThread::create([&answered, name] {
            SingleInstance refused(name);
            answered = refused.askRunningToComeForward(5000) ? 1 : 0;
        }));
        asker->start();
        // Keeps this thread's event loop turning while it waits, so the request can be delivered;
        // a plain wait() on the thread would stop it.
        QTRY_VERIFY_WITH_TIMEOUT(asker->isFinished(), ProcessWaitMs);
        QCOMPARE(answered.load(), 1);
        QCOMPARE(spy.count(), 1);
    }

    void askingWithNobodyRunningGivesUp_data()
    {
        QTest::addColumn<int>("timeoutMs");
        QTest::newRow("none") << 0;
        QTest::newRow("negative") << -1;
        QTest::newRow("short") << 150;
    }
    void askingWithNobodyRunningGivesUp()
    {
        QFETCH(int, timeoutMs);
        SingleInstance single(testName());
        // Zero and negative timeouts must give up as well. Many Qt calls take -1 as waiting for
        // ever, which must not happen here.
        QVERIFY(!single.askRunningToComeForward(timeoutMs));
        // A lock left by a crash answers no more than no lock.
        QVERIFY(writeFile(single.lockPath(), "1\nsingle_probe\nsome-other-host.invalid\n"));
        QVERIFY(!single.askRunningToComeForward(timeoutMs));
    }

    void secondCopyIsRefusedAndBringsFirstForward()
    {
        Probe *first = startRunning();
        QVERIFY(first->said("RUN"));
        SingleInstance paths(testName());
        QVERIFY(QFile::exists(paths.lockPath()));
        QVERIFY(onBus(paths.channelAddress()));

        expectRefusedAndAnswered();
        // The second copy may have its answer before the first one's FORWARD has been read here,
        // so the count is awaited.
        QTRY_COMPARE_WITH_TIMEOUT(first->count("FORWARD"), 1, ProcessWaitMs);

        // An orderly end frees the marker for the next start.
        QVERIFY(first->stop());
        QVERIFY(!QFile::exists(paths.lockPath()));
        QVERIFY(!onBus(paths.channelAddress()));
        Probe *next = startRunning();
        QVERIFY(next->said("RUN"));
        QVERIFY(next->stop());
    }

    void killedCopyDoesNotBlockTheNext()
    {
        Probe *first = startRunning();
        QVERIFY(first->said("RUN"));
        first->process().kill();
        QVERIFY(first->process().waitForFinished(ProcessWaitMs));
        SingleInstance paths(testName());
        // Makes sure the kill really left a lock behind; otherwise the next start would prove
        // nothing.
        QVERIFY(QFile::exists(paths.lockPath()));

        Probe *next = startRunning();
        QCOMPARE(next->lines(), QStringList({"RUN"}));
        expectRefusedAndAnswered();
        QTRY_COMPARE_WITH_TIMEOUT(next->count("FORWARD"), 1, ProcessWaitMs);
        QVERIFY(next->stop());
    }

    // The lock file of a running copy was swept away (a cleaner in the temp
    // folder): its live server still refuses a newcomer and is not replaced.
    void lostLockFileStillRefuses()
    {
        Probe *first = startRunning();
        QVERIFY(first->said("RUN"));
        SingleInstance paths(testName());
        QVERIFY(QFile::remove(paths.lockPath()));

        expectRefusedAndAnswered();
        QTRY_COMPARE_WITH_TIMEOUT(first->count("FORWARD"), 1, ProcessWaitMs);
        // Asked a second time to show that the first refused newcomer neither took over the rule
        // nor disturbed the running copy.
        expectRefusedAndAnswered();
        QTRY_COMPARE_WITH_TIMEOUT(first->count("FORWARD"), 2, ProcessWaitMs);
        QVERIFY(first->stop());
    }

    void simultaneousStartsLeaveOne_data()
    {
        QTest::addColumn<int>("copies");
        QTest::newRow("two") << 2;
        QTest::newRow("twenty") << 20;
    }
    void simultaneousStartsLeaveOne()
    {
        QFETCH(int, copies);
        std::vector<Probe *> probes;
        for (int i = 0; i < copies; ++i)
            probes.push_back(start({QStringLiteral("--wait-go"), QStringLiteral("--until-eof")}));
        // All copies must be ready before the first is released, or the early ones would win
        // merely by having loaded faster.
        for (Probe *probe : probes)
            QTRY_VERIFY_WITH_TIMEOUT(probe->said("READY"), ProcessWaitMs);
        // All are loaded and waiting: let them go together.
        for (Probe *probe : probes)
            probe->process().write("go\n");
        // The lines written above are buffered by QProcess and go out while this wait processes
        // events. Each copy then either runs or ends.
        for (Probe *probe : probes)
            QTRY_VERIFY_WITH_TIMEOUT(probe->said("RUN") || probe->finished(), ProcessWaitMs);

        Probe *runner = nullptr;
        for (Probe *probe : probes) {
            if (!probe->said("RUN"))
                continue;
            QVERIFY2(!runner, "two copies run");
            runner = probe;
        }
        QVERIFY(runner);
        for (Probe *probe : probes) {
            if (probe == runner)
                continue;
            QVERIFY(probe->finishedCleanly());
            QCOMPARE(probe->lines(), QStringList({"READY", "REFUSED", "ANSWERED"}));
        }
        // Every refused copy was answered; requests that came together raise
        // the board once (and once more after the pause).
        QTRY_VERIFY_WITH_TIMEOUT(runner->count("FORWARD") >= 1, ProcessWaitMs);
        // Waits past the pause so that a delayed FORWARD is counted before the upper limit is
        // checked.
        QTest::qWait(2 * SingleInstance::ForwardPauseMs);
        // With two copies this allows exactly one FORWARD; with twenty, anything from 1 to 19.
        QVERIFY(runner->count("FORWARD") <= copies - 1);
        QVERIFY(runner->stop());
    }

    void leftoversOfEarlierRuns_data()
    {
        QTest::addColumn<QString>("leftover");
        QTest::addColumn<bool>("runs");
        QTest::newRow("socket without a server") << QStringLiteral("dead socket") << true;
        QTest::newRow("plain file at the socket path") << QStringLiteral("file at socket") << true;
        QTest::newRow("lock of an ended process") << QStringLiteral("dead pid") << true;
        QTest::newRow("unreadable lock, old") << QStringLiteral("old garbage lock") << true;
        QTest::newRow("lock from another host name, old") << QStringLiteral("old foreign lock") << true;
        QTest::newRow("lock under this very process id") << QStringLiteral("own pid") << true;
        // Same contents as the old unreadable lock above; only the age differs. This is the one
        // row where the copy must be refused.
        QTest::newRow("unreadable lock, just written") << QStringLiteral("new garbage lock") << false;
        // Not locks at all: nothing waits on them, and the copy runs.
        QTest::newRow("folder at the lock path") << QStringLiteral("folder") << true;
        QTest::newRow("pipe at the lock path") << QStringLiteral("fifo") << true;
        QTest::newRow("link to an endless device") << QStringLiteral("dev zero") << true;
        // Process ids are reused: a lock naming a live process that keeps no
        // lock on the file is a leftover, also when read-only.
        QTest::newRow("read-only lock naming a live process") << QStringLiteral("live pid, read-only") << true;
    }
    void leftoversOfEarlierRuns()
    {
        QFETCH(QString, leftover);
        QFETCH(bool, runs);
        SingleInstance paths(testName());
        // The short timeout serves the refused row, where nobody is there to answer.
        QStringList args{QStringLiteral("--until-eof"), QStringLiteral("--ask-timeout"), QStringLiteral("300")};
        // In seconds, so the files are dated one hour back.
        const qint64 old = 3600;

        if (leftover == QLatin1String("dead socket")) {
            QVERIFY(leaveDeadSocket(runtimeSocket(testName())));
        } else if (leftover == QLatin1String("file at socket")) {
            QVERIFY(writeFile(runtimeSocket(testName()), "left over\n"));
        } else if (leftover == QLatin1String("dead pid")) {
            // A copy under another rule name that runs for 0 ms, started only to obtain the id of
            // a process that has just ended. This --name comes after the one start() adds and
            // therefore counts.
            Probe *ended = start({QStringLiteral("--name"), testName() + QStringLiteral("_other"),
                                  QStringLiteral("--hold"), QStringLiteral("0")});
            QVERIFY(ended->process().waitForStarted(ProcessWaitMs));
            // Read while the process is still known; QProcess reports 0 once it has ended.
            const qint64 pid = ended->process().processId();
            QVERIFY(ended->finishedCleanly());
            QVERIFY(writeFile(paths.lockPath(), QByteArray::number(pid) + "\nsingle_probe\n"
                                                    + QSysInfo::machineHostName().toUtf8() + '\n'));
            QVERIFY(leaveDeadSocket(runtimeSocket(testName())));
        } else if (leftover == QLatin1String("old garbage lock")) {
            QVERIFY(writeFile(paths.lockPath(), "not a lock", old));
        } else if (leftover == QLatin1String("old foreign lock")) {
            QVERIFY(writeFile(paths.lockPath(), "1\nsingle_probe\nsome-other-host.invalid\n", old));
        } else if (leftover == QLatin1String("own pid")) {
            // Only the copy knows its own process id, so it plants the lock itself before it asks
            // to run.
            args << QStringLiteral("--plant-own-lock");
        } else if (leftover == QLatin1String("new garbage lock")) {
            QVERIFY(writeFile(paths.lockPath(), "not a lock"));
        } else if (leftover == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(paths.lockPath()));
        } else if (leftover == QLatin1String("fifo")) {
            // Opening a pipe to read blocks while nobody writes to it. A copy that simply opened
            // the path would hang and fail the wait below.
            QCOMPARE(::mkfifo(QFile::encodeName(paths.lockPath()).constData(), 0600), 0);
        } else if (leftover == QLatin1String("dev zero")) {
            // Reading this to the end would never finish, so the copy must notice that it is not a
            // regular file.
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), paths.lockPath()));
        } else if (leftover == QLatin1String("live pid, read-only")) {
            // Names this test process, which is alive but holds no lock on the file. The file is
            // written and dated first, because it cannot be opened for writing once it is
            // read-only.
            QVERIFY(writeFile(paths.lockPath(), QByteArray::number(QCoreApplication::applicationPid()) + "\nsingle_probe\n"
                                                    + QSysInfo::machineHostName().toUtf8() + '\n', old));
            QVERIFY(QFile::setPermissions(paths.lockPath(), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        }

        Probe *copy = start(args);
        QTRY_VERIFY_WITH_TIMEOUT(copy->said("RUN") || copy->finished(), ProcessWaitMs);
        if (!runs) {
            QVERIFY(copy->finishedCleanly());
            QCOMPARE(copy->lines(), QStringList({"REFUSED", "UNANSWERED"}));
            // The refused copy must leave the lock where it was.
            QVERIFY(QFile::exists(paths.lockPath()));
            return;
        }
        QCOMPARE(copy->lines(), QStringList({"RUN"}));
        // Running is not enough: with the leftover in place, the rule must still refuse the next
        // copy and bring this one forward.
        expectRefusedAndAnswered();
        QTRY_COMPARE_WITH_TIMEOUT(copy->count("FORWARD"), 1, ProcessWaitMs);
        QVERIFY(copy->stop());
        // Nothing that is not a lock was taken for one and removed.
        if (leftover == QLatin1String("folder"))
            QVERIFY(QFileInfo(paths.lockPath()).isDir());
        // The link itself must survive, not be replaced by a lock file.
        if (leftover == QLatin1String("dev zero"))
            QVERIFY(QFileInfo(paths.lockPath()).isSymLink());
        // A file of the player's named like a socket is none of our business.
        if (leftover == QLatin1String("file at socket")) {
            QFile kept(runtimeSocket(testName()));
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), QByteArray("left over\n"));
        }
    }

    // An accepted call is ComeForward on this program's interface without arguments. Each row
    // departs from that in one respect.
    void unwelcomeCallersDoNotDisturb_data()
    {
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QVariantList>("arguments");
        QTest::newRow("unknown method") << QStringLiteral("fr.gasperindo.zova") << QStringLiteral("Quit") << QVariantList();
        QTest::newRow("method in capitals") << QStringLiteral("fr.gasperindo.zova") << QStringLiteral("COMEFORWARD")
                                            << QVariantList();
        QTest::newRow("with arguments") << QStringLiteral("fr.gasperindo.zova") << QStringLiteral("ComeForward")
                                        << QVariantList{QStringLiteral("please"), 42};
        QTest::newRow("another interface") << QStringLiteral("org.example.Other") << QStringLiteral("ComeForward")
                                           << QVariantList();
        QTest::newRow("long name") << QStringLiteral("fr.gasperindo.zova") << QString(200, QLatin1Char('r'))
                                   << QVariantList();
        QTest::newRow("big argument") << QStringLiteral("fr.gasperindo.zova") << QStringLiteral("ComeForward")
                                      << QVariantList{QByteArray(100000, 'x')};
    }
    void unwelcomeCallersDoNotDisturb()
    {
        QFETCH(QString, interface);
        QFETCH(QString, member);
        QFETCH(QVariantList, arguments);
        Probe *running = startRunning();
        QVERIFY(running->said("RUN"));
        SingleInstance paths(testName());

        QDBusMessage call = QDBusMessage::createMethodCall(paths.channelAddress(), QStringLiteral("/"), interface, member);
        call.setArguments(arguments);
        // Blocking is fine here because the copy that answers is another process.
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, ProcessWaitMs);
        QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);

        // Turned away without effect; a real request still gets through.
        expectRefusedAndAnswered();
        // Exactly one FORWARD, from the copy just refused, shows that the rejected call had raised
        // nothing.
        QTRY_COMPARE_WITH_TIMEOUT(running->count("FORWARD"), 1, ProcessWaitMs);
        QCOMPARE(running->process().state(), QProcess::Running);
        expectRefusedAndAnswered();
        QTRY_COMPARE_WITH_TIMEOUT(running->count("FORWARD"), 2, ProcessWaitMs);
        QVERIFY(running->stop());
    }
    // Any program may own the bus name: a copy refuses only when another
    // copy answers as one, and the owner of the name is no such copy.
    void busNameOwnerThatIsNoCopy_data()
    {
        QTest::addColumn<bool>("silent"); // never answers, else answers with an error
        QTest::addColumn<bool>("lockUsable");
        QTest::newRow("answers with an error") << false << true;
        QTest::newRow("never answers") << true << true;
        QTest::newRow("never answers, lock cannot be made") << true << false;
    }
    void busNameOwnerThatIsNoCopy()
    {
        QFETCH(bool, silent);
        QFETCH(bool, lockUsable);
        SingleInstance paths(testName());
        QDBusConnection bus = QDBusConnection::sessionBus();
        // The test itself takes the name before the copy starts. With no object registered, QtDBus
        // answers calls with an error, which covers the first row.
        QVERIFY(bus.registerService(paths.channelAddress()));
        // Takes every call and answers none.
        class Silent : public QDBusVirtualObject {
        public:
            QString introspect(const QString &) const override { return {}; }
            // Returning true claims the message as handled, so QtDBus sends no error either and
            // the caller is left waiting.
            bool handleMessage(const QDBusMessage &, const QDBusConnection &) override { return true; }
        } swallower;
        if (silent)
            QVERIFY(bus.registerVirtualObject(QStringLiteral("/"), &swallower, QDBusConnection::SingleNode));
        // A folder at the lock path keeps the lock file from being made.
        if (!lockUsable)
            QVERIFY(QDir().mkpath(paths.lockPath()));

        Probe *copy = start({QStringLiteral("--until-eof")});
        QTRY_VERIFY_WITH_TIMEOUT(copy->said("RUN") || copy->finished(), ProcessWaitMs);
        // Expected in every row: owning the name is not enough to have a copy refused, even when
        // no lock can be made.
        QCOMPARE(copy->lines(), QStringList({"RUN"}));
        if (lockUsable) {
            // The lock still keeps a second copy out; nobody is brought forward.
            Probe *second = start({QStringLiteral("--ask-timeout"), QStringLiteral("300")});
            QVERIFY(second->finishedCleanly());
            QCOMPARE(second->lines(), QStringList({"REFUSED", "UNANSWERED"}));
        }
        QVERIFY(copy->stop());
        // The object is a local of this function and must be off the bus before it is destroyed.
        if (silent)
            bus.unregisterObject(QStringLiteral("/"));
        QVERIFY(bus.unregisterService(paths.channelAddress()));
        if (!lockUsable)
            QVERIFY(QDir().rmdir(paths.lockPath()));
    }

    // A copy whose board has closed and which is still finishing lets the
    // rule go: the next start runs at once.
    void endingCopyDoesNotRefuse()
    {
        // The 20 seconds keep the process alive after it has let the rule go, long enough for the
        // next copy to start beside it.
        Probe *ending = start({QStringLiteral("--until-eof"), QStringLiteral("--linger"), QStringLiteral("20000")});
        QTRY_VERIFY_WITH_TIMEOUT(ending->said("RUN") || ending->finished(), ProcessWaitMs);
        ending->process().closeWriteChannel();
        QTRY_VERIFY_WITH_TIMEOUT(ending->said("RELEASED") || ending->finished(), ProcessWaitMs);
        // The old process must still be there, or this would only repeat the case of a copy that
        // has ended.
        QCOMPARE(ending->process().state(), QProcess::Running);

        Probe *next = startRunning();
        QCOMPARE(next->lines(), QStringList({"RUN"}));
        expectRefusedAndAnswered();
        QTRY_COMPARE_WITH_TIMEOUT(next->count("FORWARD"), 1, ProcessWaitMs);
        // The request must reach the copy that now holds the rule, not the one that is finishing.
        QCOMPARE(ending->count("FORWARD"), 0);
        QVERIFY(next->stop());
    }

    // A burst of requests raises the board a few times at most, not once per
    // request; a request after the burst still gets through.
    void burstOfRequestsIsCoalesced()
    {
        SingleInstance running(testName());
        QVERIFY(running.tryRun());
        QSignalSpy spy(&running, &SingleInstance::comeForwardRequested);
        QDBusConnection bus = QDBusConnection::sessionBus();
        constexpr int Burst = 300;
        std::vector<QDBusPendingCall> calls;
        // Sent without waiting, since this thread must also answer them; a blocking call would
        // hold up its own reply.
        for (int i = 0; i < Burst; ++i)
            calls.push_back(bus.asyncCall(QDBusMessage::createMethodCall(
                running.channelAddress(), QStringLiteral("/"), QStringLiteral("fr.gasperindo.zova"),
                QStringLiteral("ComeForward"))));
        // Answered by this very thread's event loop.
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(calls.cbegin(), calls.cend(), [](const QDBusPendingCall &c) { return c.isFinished(); }),
                                 ProcessWaitMs);
        // Merging requests concerns only the signal: every caller still gets a proper answer.
        for (const QDBusPendingCall &call : calls)
            QVERIFY(!call.isError());
        // Leaves time for a signal delayed by the pause, so that it counts as part of the burst.
        QTest::qWait(3 * SingleInstance::ForwardPauseMs);
        QVERIFY(spy.count() >= 1);
        // At most 300 / 10 = 30 signals for the 300 requests.
        QVERIFY2(spy.count() <= Burst / 10, qPrintable(QString::number(spy.count())));

        const int before = spy.count();
        // Lets the pause run out so that the next request stands alone. A late signal from the
        // burst during this time would also break the exact count at the end.
        QTest::qWait(2 * SingleInstance::ForwardPauseMs);
        std::atomic<int> answered{-1};
        const QString name = testName();
        std::unique_ptr<QThread> asker(QThread::create([&answered, name] {
            SingleInstance other(name);
            answered = other.askRunningToComeForward(5000) ? 1 : 0;
        }));
        asker->start();
        QTRY_VERIFY_WITH_TIMEOUT(asker->isFinished(), ProcessWaitMs);
        QCOMPARE(answered.load(), 1);
        QTRY_COMPARE(spy.count(), before + 1);
    }
};

ZOVA_TEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
