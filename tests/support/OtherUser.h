#pragma once
// A second local user for cases that need a file or folder someone else
// owns. Only root can give a file away, so the user exists only for a test
// run as root (as CI runs): made here when missing, a system user without a
// home or shell, and removed again at the end. Each suite names its own, so
// suites running at once do not remove each other's.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <unistd.h>

class OtherUser {
public:
    explicit OtherUser(const QString &name) : m_name(name)
    {
        if (::geteuid() != 0)
            return;
        if (Run(QStringLiteral("getent"), {QStringLiteral("passwd"), m_name})) {
            m_ready = true;
            return;
        }
        m_made = m_ready = Run(QStringLiteral("useradd"), {QStringLiteral("--system"), QStringLiteral("--no-create-home"),
                                                           QStringLiteral("--shell"), QStringLiteral("/usr/sbin/nologin"),
                                                           m_name});
    }
    ~OtherUser()
    {
        if (m_made)
            Run(QStringLiteral("userdel"), {m_name});
    }
    OtherUser(const OtherUser &) = delete;
    OtherUser &operator=(const OtherUser &) = delete;

    // False when not root, or when the user could not be made.
    bool ready() const { return m_ready; }
    const QString &name() const { return m_name; }
    // Gives path to this user.
    bool give(const QString &path) const { return m_ready && Run(QStringLiteral("chown"), {m_name, path}); }
    // Gives the link path itself, not what it points to.
    bool giveLink(const QString &path) const
    {
        return m_ready && Run(QStringLiteral("chown"), {QStringLiteral("--no-dereference"), m_name, path});
    }

    static bool Run(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.start(program, args);
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

private:
    QString m_name;
    bool m_made = false;
    bool m_ready = false;
};
