// The command line on any arguments (the input split at zero bytes): it
// either starts the game or answers with an exit code and a text.
#include "app/CommandLine.h"

#include <QStringList>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QStringList arguments{QStringLiteral("zova")};
    for (const QByteArray &part : bytes.split('\0'))
        arguments << QString::fromLocal8Bit(part);
    const zova::CommandLineOutcome outcome = zova::ReadCommandLine(arguments);
    if (outcome.run && (outcome.exitCode != 0 || !outcome.err.isEmpty()))
        std::abort();
    if (!outcome.run && outcome.out.isEmpty() && outcome.err.isEmpty())
        std::abort(); // an end without a word
    return 0;
}
