// TrustedModule on Windows, driven by trusted_module.sh:
//   trusted_module_probe check PATH    open()'s answer, then resolve()'s
//   trusted_module_probe hold PATH     opens and checks PATH, says "held",
//                                      and keeps it until PATH.release exists,
//                                      then loads it
//   trusted_module_probe change PATH   what another program can do to PATH
//                                      and its folder meanwhile
// Answers are UTF-8 lines.
#include "platform/store/TrustedModule.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <windows.h>

namespace {

void Say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QString Result(bool ok) { return ok ? QStringLiteral("ok") : QStringLiteral("refused %1").arg(GetLastError()); }

const wchar_t *W(const QString &s) { return reinterpret_cast<const wchar_t *>(s.utf16()); }

void Load(zova::TrustedModule &module)
{
    QString error;
    if (auto answer = reinterpret_cast<int (*)()>(module.resolve("zova_probe_answer", &error)))
        Say(QStringLiteral("resolve: %1").arg(answer()));
    else
        Say(QStringLiteral("resolve failed: %1").arg(error));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString path = QDir::toNativeSeparators(QString::fromLocal8Bit(argv[2]));
    if (mode == QLatin1String("change")) {
        HANDLE h = CreateFileW(W(path), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
        Say(QStringLiteral("write: %1").arg(Result(h != INVALID_HANDLE_VALUE)));
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
        Say(QStringLiteral("rename: %1").arg(Result(MoveFileW(W(path), W(path + QStringLiteral(".moved"))))));
        Say(QStringLiteral("delete: %1").arg(Result(DeleteFileW(W(path)))));
        const QString folder = QDir::toNativeSeparators(QFileInfo(QDir::fromNativeSeparators(path)).absolutePath());
        Say(QStringLiteral("rename folder: %1")
                .arg(Result(MoveFileW(W(folder), W(folder + QStringLiteral(".moved"))))));
        return 0;
    }
    zova::TrustedModule module;
    const QString why = module.open(path);
    Say(QStringLiteral("open: %1").arg(why.isEmpty() ? QStringLiteral("trusted") : why));
    if (!why.isEmpty())
        return 0;
    if (mode == QLatin1String("hold")) {
        Say(QStringLiteral("held"));
        const QString release = path + QStringLiteral(".release");
        for (int i = 0; i < 1200 && GetFileAttributesW(W(release)) == INVALID_FILE_ATTRIBUTES; ++i)
            Sleep(50);
    }
    Load(module);
    return 0;
}
