// The one-copy rule where the session is unusual: a runtime folder path too
// long for a Unix socket, a fallback runtime folder another user made first,
// one shell with a runtime folder and one without, no session bus, and a lock
// that cannot be made at all. A copy is refused only when another runs, and
// then whatever runtime folders the two have.

#include "OtherUser.h"
#include "TestMain.h"

#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

#include <unistd.h>

namespace {

constexpr int WaitMs = 30000;

// One started copy of the stand-in program (single_probe) with its output.
class Copy {
public:
    Copy(const QProcessEnvironment &env, const QStringList &args)
    {
        m_process.setProcessEnvironment(env);
        m_process.start(QStringLiteral(PROBE_PATH), args);
    }
    ~Copy()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(WaitMs);
        }
    }
    QStringList words()
    {
        m_out += m_process.readAllStandardOutput();
        return QString::fromUtf8(m_out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Lines the copy wrote to standard error about the one-copy check.
    int notes()
    {
        m_err += m_process.readAllStandardError();
        return int(QString::fromUtf8(m_err).split(QLatin1Char('\n')).filter(QStringLiteral("only one copy")).size());
    }
    bool ended() { return m_process.state() == QProcess::NotRunning; }
    bool endsCleanly()
    {
        if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(WaitMs))
            return false;
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }
    bool stop()
    {
        m_process.closeWriteChannel();
        return endsCleanly();
    }

private:
    QProcess m_process;
    QByteArray m_out, m_err;
};

} // namespace

class SingleSetupTest : public QObject {
    Q_OBJECT

    // Made only when run as root: a folder given to another user.
    OtherUser m_other{QStringLiteral("zova-other")};
    QTemporaryDir m_dir;

    // The environment of one copy. runtime: "own" (a private folder),
    // "long" (a 110-character path), "none" (unset, Qt would fall back to
    // $TMPDIR/runtime-<user>) or "foreign" (unset, and that fallback made by
    // another user).
    QProcessEnvironment environment(const QString &row, const QString &runtime, bool bus, const QString &config)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString base = m_dir.path() + QLatin1Char('/') + QString::number(qHash(row), 16);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        env.insert(QStringLiteral("TMPDIR"), base + QStringLiteral("/tmp"));
        QDir().mkpath(base + QStringLiteral("/tmp"));
        if (runtime == QLatin1String("own") || runtime == QLatin1String("long")) {
            QString folder = base + QStringLiteral("/run-") + runtime;
            if (runtime == QLatin1String("long"))
                folder += QLatin1Char('/') + QString(qMax(1, 110 - int(folder.size()) - 1), QLatin1Char('r'));
            QDir().mkpath(folder);
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
        } else {
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        }
        if (!bus)
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + base + QStringLiteral("/no-bus"));
        return env;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        if (::geteuid() == 0)
            QVERIFY2(m_other.ready(), "root could not make a second local user");
    }

    void refusedOnlyWhenAnotherRuns_data()
    {
        QTest::addColumn<QString>("firstRuntime");
        QTest::addColumn<QString>("secondRuntime");
        QTest::addColumn<bool>("bus");
        QTest::addColumn<bool>("lockUsable");
        QTest::addColumn<QStringList>("second");
        const QStringList refused{"REFUSED", "ANSWERED"};
        QTest::newRow("runtime path too long for a socket") << "long" << "long" << true << true << refused;
        QTest::newRow("fallback runtime folder of another user") << "foreign" << "foreign" << true << true << refused;
        QTest::newRow("one shell without runtime folder") << "own" << "none" << true << true << refused;
        QTest::newRow("different runtime folders, no session bus")
            << "own" << "none" << false << true << QStringList{"REFUSED", "UNANSWERED"};
        // The lock cannot be made: both may run, except that a copy answering
        // on the bus is one that runs.
        QTest::newRow("lock cannot be made") << "own" << "own" << true << false << refused;
        QTest::newRow("lock cannot be made, no session bus") << "own" << "own" << false << false << QStringList{"RUN"};
    }
    void refusedOnlyWhenAnotherRuns()
    {
        QFETCH(QString, firstRuntime);
        QFETCH(QString, secondRuntime);
        QFETCH(bool, bus);
        QFETCH(bool, lockUsable);
        QFETCH(QStringList, second);
        const QString row = QString::fromLatin1(QTest::currentDataTag());
        const QString config = m_dir.path() + QStringLiteral("/config-") + QString::number(qHash(row), 16);
        QVERIFY(QDir().mkpath(config));
        if (!lockUsable) {
            QFile inTheWay(config + QStringLiteral("/GASPERINDO")); // a file where the folder goes
            QVERIFY(inTheWay.open(QIODevice::WriteOnly));
        }
        const QProcessEnvironment firstEnv = environment(row, firstRuntime, bus, config);
        const QProcessEnvironment secondEnv = environment(row, secondRuntime, bus, config);
        if (firstRuntime == QLatin1String("foreign")) {
            if (::geteuid() != 0)
                QSKIP("needs root to make a folder owned by another user");
            const QString fallback = firstEnv.value(QStringLiteral("TMPDIR")) + QStringLiteral("/runtime-root");
            QVERIFY(QDir().mkpath(fallback));
            QVERIFY(m_other.give(fallback));
            QFile::setPermissions(fallback, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        const QString name = QStringLiteral("setup_") + QString::number(qHash(row), 16);

        Copy first(firstEnv, {QStringLiteral("--name"), name, QStringLiteral("--until-eof")});
        QTRY_VERIFY_WITH_TIMEOUT(!first.words().isEmpty() || first.ended(), WaitMs);
        QCOMPARE(first.words(), QStringList{"RUN"});
        Copy next(secondEnv, {QStringLiteral("--name"), name, QStringLiteral("--ask-timeout"), QStringLiteral("1000"),
                              QStringLiteral("--hold"), QStringLiteral("200")});
        QVERIFY(next.endsCleanly());
        QCOMPARE(next.words(), second);
        QVERIFY(first.stop());

        // Said once on standard error by a copy that cannot guarantee one
        // copy; never by one that can.
        QCOMPARE(first.notes(), lockUsable ? 0 : 1);
        QCOMPARE(next.notes(), lockUsable || second != QStringList{"RUN"} ? 0 : 1);
    }
    // A session bus that is stopped, not gone: it takes connections and never
    // answers. The bus is a convenience: the copy starts without waiting on
    // it, and the lock alone keeps a second copy out.
    void stoppedBusHoldsNothingUp_data()
    {
        QTest::addColumn<bool>("lockUsable");
        QTest::addColumn<QStringList>("second");
        QTest::newRow("lock usable") << true << QStringList{"REFUSED", "UNANSWERED"};
        QTest::newRow("lock cannot be made") << false << QStringList{"RUN"};
    }
    void stoppedBusHoldsNothingUp()
    {
        QFETCH(bool, lockUsable);
        QFETCH(QStringList, second);
        QProcess daemon;
        daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                     QStringLiteral("--print-address=1")});
        QVERIFY(daemon.waitForStarted(WaitMs));
        QTRY_VERIFY_WITH_TIMEOUT(daemon.canReadLine(), WaitMs);
        const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
        QVERIFY(::kill(pid_t(daemon.processId()), SIGSTOP) == 0);
        struct Resume {
            QProcess &d;
            ~Resume()
            {
                ::kill(pid_t(d.processId()), SIGCONT);
                d.terminate();
                d.waitForFinished(WaitMs);
            }
        } resume{daemon};

        const QString row = QString::fromLatin1(QTest::currentDataTag());
        const QString config = m_dir.path() + QStringLiteral("/stopped-") + QString::number(qHash(row), 16);
        QVERIFY(QDir().mkpath(config));
        if (!lockUsable) {
            QFile inTheWay(config + QStringLiteral("/GASPERINDO"));
            QVERIFY(inTheWay.open(QIODevice::WriteOnly));
        }
        QProcessEnvironment env = environment(row, QStringLiteral("own"), true, config);
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        const QString name = QStringLiteral("stopped_") + QString::number(qHash(row), 16);

        Copy first(env, {QStringLiteral("--name"), name, QStringLiteral("--until-eof")});
        QTRY_VERIFY_WITH_TIMEOUT(!first.words().isEmpty() || first.ended(), WaitMs);
        QCOMPARE(first.words(), QStringList{"RUN"});
        Copy next(env, {QStringLiteral("--name"), name, QStringLiteral("--ask-timeout"), QStringLiteral("1000"),
                        QStringLiteral("--hold"), QStringLiteral("200")});
        QVERIFY(next.endsCleanly());
        QCOMPARE(next.words(), second);
        QVERIFY(first.stop());
    }
};

ZOVA_TEST_MAIN(SingleSetupTest)
#include "tst_single_setup.moc"
