/*
 * Turns the command line into a start, a printed answer or a refusal. HandleCommandLine decodes
 * argv and passes the list to ReadCommandLine, which prints nothing and describes the result in a
 * CommandLineOutcome. HandleCommandLine then writes that outcome's texts and reduces it to one
 * number for its caller.
 */
#include "app/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>

namespace zova {

namespace {

// Options that QGuiApplication, QApplication and the X11 platform take out
// of argv themselves; the game only has to let them by.
struct QtOption {
    const char *name;
    bool takesValue;
};
// takesValue decides what happens to the next word: in "-platform offscreen" it is consumed as the
// value. With false there, "offscreen" would count as a positional argument and be refused.
constexpr QtOption QtOptions[] = {
    {"platform", true}, {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"geometry", true}, {"qwindowtitle", true}, {"title", true},
    {"qwindowicon", true}, {"icon", true}, {"display", true}, {"name", true}, {"visual", true},
    {"session", true}, {"style", true}, {"stylesheet", true}, {"qmljsdebugger", true},
    {"reverse", false}, {"testability", false}, {"nograb", false}, {"dograb", false},
    {"widgetcount", false},
};

QString ProgramName(const QStringList &arguments)
{
    // An empty list, or a first argument ending in a slash, gives an empty name and so the
    // fallback.
    const QString name = arguments.isEmpty() ? QString() : QFileInfo(arguments.first()).fileName();
    return name.isEmpty() ? QStringLiteral("zova") : name;
}

QString HelpText(const QString &program)
{
    return QStringLiteral(
               "Utilisation : %1 [options]\n"
               "\n"
               "ZOVA, jeu de dés pour un joueur : cinq dés, jusqu'à trois lancers par tour,\n"
               "treize contrats à remplir ; les cinq meilleurs scores sont gardés.\n"
               "\n"
               "Options :\n"
               "  -h, --help     Affiche cette aide et quitte.\n"
               "  -v, --version  Affiche la version et quitte.\n"
               "\n"
               "Les options de Qt sont acceptées aussi, par exemple -platform, -display,\n"
               "-qwindowtitle, -style ou -reverse.\n")
        .arg(program);
}

CommandLineOutcome Refuse(const QString &program, const QString &what)
{
    CommandLineOutcome r;
    r.run = false;
    r.exitCode = 1;
    // The two-argument arg() fills both places in one pass, so a "%1" typed by the user stays as
    // it is.
    r.err = QStringLiteral("%1 : %2\nEssayez « %1 --help » pour plus d'informations.\n").arg(program, what);
    return r;
}

} // namespace

CommandLineOutcome ReadCommandLine(const QStringList &arguments)
{
    const QString program = ProgramName(arguments);

    QCommandLineParser parser;
    // Qt's options are words behind one dash; -h and -v stay short names.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The descriptions stay empty because HelpText supplies the whole help page, not the parser.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    parser.addOption(help);
    parser.addOption(version);
    for (const QtOption &o : QtOptions)
        parser.addOption(QCommandLineOption(QString::fromLatin1(o.name), QString(),
                                            o.takesValue ? QStringLiteral("value") : QString()));

    // parse() takes the first entry for the program's name and skips it, so the list needs at
    // least one.
    QStringList args = arguments;
    if (args.isEmpty())
        args << program;
    if (!parser.parse(args)) {
        if (!parser.unknownOptionNames().isEmpty()) {
            const QString name = parser.unknownOptionNames().first();
            // Give it back as it was typed, dashes included.
            QString typed = name;
            // The parser reports names without dashes or value: for "--foo=3" it gives "foo", and
            // this loop finds "--foo" again. Without a match the bare name is shown.
            for (const QString &a : std::as_const(args).mid(1)) {
                const QString word = a.section(QLatin1Char('='), 0, 0);
                if (word.startsWith(QLatin1Char('-')) && QString(word).remove(QRegularExpression(QStringLiteral("^-+"))) == name) {
                    typed = word;
                    break;
                }
            }
            return Refuse(program, QStringLiteral("option inconnue « %1 »").arg(typed));
        }
        // The word at fault is only available inside the parser's English error text, between
        // quotes. Other errors, such as a value given to "--help=3", get the general message.
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("'([^']*)'")).match(parser.errorText());
        if (parser.errorText().startsWith(QLatin1String("Missing value")) && m.hasMatch())
            return Refuse(program, QStringLiteral("valeur manquante après « %1 »").arg(m.captured(1)));
        return Refuse(program, QStringLiteral("ligne de commande incorrecte"));
    }

    CommandLineOutcome r;
    // Help wins over version, and both win over stray arguments, but a parse error has already
    // been refused above.
    if (parser.isSet(help)) {
        r.run = false;
        r.out = HelpText(program);
    } else if (parser.isSet(version)) {
        r.run = false;
        r.out = QStringLiteral("zova " ZOVA_VERSION "\n");
    } else if (!parser.positionalArguments().isEmpty()) {
        return Refuse(program, QStringLiteral("argument inattendu « %1 »").arg(parser.positionalArguments().first()));
    }
    return r;
}

int HandleCommandLine(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLineOutcome r = ReadCommandLine(arguments);
    if (!r.out.isEmpty())
        std::fputs(r.out.toLocal8Bit().constData(), stdout);
    if (!r.err.isEmpty())
        std::fputs(r.err.toLocal8Bit().constData(), stderr);
    std::fflush(stdout);
    std::fflush(stderr);
    // -1 cannot be confused with an exit code, which is 0 after help or version and 1 after a
    // refusal.
    return r.run ? -1 : r.exitCode;
}

} // namespace zova
