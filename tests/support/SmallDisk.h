#pragma once
// A small disk of a test's own: a tmpfs mounted in a mount namespace of the
// test process (unshare --mount, as root), then filled to the byte count
// wanted, so writes run out of space where the case says.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <sys/statvfs.h>
#include <unistd.h>

// Runs the current test function and data row again in a child process in a
// mount namespace of its own, and returns from the caller with the child's
// outcome; in that child (ZOVA_OWN_MOUNTS set) it does nothing.
#define ZOVA_RUN_WITH_OWN_MOUNTS()                                                                          \
    do {                                                                                                    \
        if (!qEnvironmentVariableIsSet("ZOVA_OWN_MOUNTS")) {                                                \
            if (::geteuid() != 0)                                                                           \
                QSKIP("not root: no small disk can be mounted to fill");                                    \
            if (QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty())                       \
                QSKIP("unshare is missing: no small disk can be mounted");                                  \
            QProcess child;                                                                                 \
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();                             \
            env.insert(QStringLiteral("ZOVA_OWN_MOUNTS"), QStringLiteral("1"));                             \
            child.setProcessEnvironment(env);                                                               \
            child.setProcessChannelMode(QProcess::MergedChannels);                                          \
            QString fn = QString::fromLatin1(QTest::currentTestFunction());                                 \
            if (QTest::currentDataTag())                                                                    \
                fn += QLatin1Char(':') + QString::fromLatin1(QTest::currentDataTag());                      \
            child.start(QStringLiteral("unshare"),                                                          \
                        {QStringLiteral("--mount"), QCoreApplication::applicationFilePath(), fn});          \
            QVERIFY(child.waitForFinished(120000));                                                         \
            const QByteArray out = child.readAll();                                                         \
            QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, out.constData()); \
            if (out.contains("SKIP   :"))                                                                   \
                QSKIP(out.mid(out.indexOf("SKIP   :")).split('\n').first().constData());                    \
            return;                                                                                         \
        }                                                                                                   \
    } while (false)

// Mounts a tmpfs of `size` (e.g. "64k") over `folder` for as long as it lives.
class SmallDisk {
public:
    SmallDisk(const QString &folder, const QString &size) : m_at(folder)
    {
        QDir().mkpath(folder);
        m_mounted = QProcess::execute(QStringLiteral("mount"),
                                      {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                       QStringLiteral("size=") + size, QStringLiteral("zova-small"), folder})
                    == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_at});
    }
    bool mounted() const { return m_mounted; }

    // Fills the disk until no more than `leave` bytes are free.
    bool fill(qint64 leave)
    {
        QFile filler(m_at + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        for (;;) {
            const qint64 free = freeBytes();
            if (free <= leave)
                return true;
            const qint64 chunk = qMin<qint64>(free - leave, 4096);
            if (filler.write(QByteArray(int(chunk), 'x')) <= 0)
                return freeBytes() <= leave;
        }
    }
    qint64 freeBytes() const
    {
        struct statvfs st;
        if (::statvfs(QFile::encodeName(m_at).constData(), &st) != 0)
            return -1;
        return qint64(st.f_bavail) * qint64(st.f_frsize);
    }

private:
    QString m_at;
    bool m_mounted = false;
};
