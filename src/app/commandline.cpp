/*
 * Turns the program's arguments into a start action. ParseCommandLine walks them in order: it
 * skips the options Qt handles itself, collects the scripts to open as absolute paths, and stops
 * at the first help, version or invalid argument. AnswerWithoutWindow then prints what a help,
 * version or failure result calls for and gives the exit code, or gives nothing when a window
 * should open.
 */
#include "app/commandline.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// Qt reads these itself when the application object is made; they take the next argument as their value.
constexpr std::array<std::string_view, 12> QtValueOptions = {
    "platform", "platformpluginpath", "platformtheme", "plugin",      "style",        "stylesheet", "session",
    "display",  "qwindowgeometry",    "qwindowtitle",  "qwindowicon", "qmljsdebugger"};
// Qt's flags stand alone, so they are skipped without taking the next argument.
constexpr std::array<std::string_view, 5> QtFlagOptions = {"reverse", "nograb", "dograb", "sync", "widgetcount"};

// Compares name exactly, case included, with each entry.
bool Contains(const auto &names, const QString &name) {
    return std::any_of(names.begin(), names.end(),
                       [&](std::string_view n) { return name == QLatin1String(n.data(), qsizetype(n.size())); });
}

TQVXCommandLine Failure(const QString &error) { return {TQVXStartAction::Fail, {}, error}; }

constexpr const char *Help =
    "Usage: quivex [SCRIPT]...\n"
    "       quivex check [--format json|sarif] [--disable CODE,...] [--enable CODE,...] [--fix] SCRIPT...\n"
    "       quivex check --list\n"
    "       quivex compile SCRIPT --output OUT.exe [--add FILE_OR_FOLDER[\\MASK]]... [--protect] [--invisible]\n"
    "                      [--password-file FILE]\n"
    "       quivex serial [--normalise] SCRIPT\n"
    "       quivex lsp --stdio\n"
    "\n"
    "An editor for Windows batch scripts (.bat, .cmd). Each SCRIPT opens in a tab of its own.\n"
    "\n"
    "  check     print the problems of scripts without opening a window\n"
    "  compile   build an executable package of a script without opening a window\n"
    "  serial    read a script through the parser and write it back into SCRIPT~\n"
    "  lsp       serve diagnostics, hover and navigation to another editor over standard input and output\n"
    "\n"
    "Options:\n"
    "  -h, --help   print this help and exit\n"
    "  --version    print the version and exit\n"
    "  --           take every later argument as a script, even one starting with -\n";

} // namespace

TQVXCommandLine ParseCommandLine(const QStringList &arguments) {
    TQVXCommandLine result;
    bool optionsEnded = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        // Only the first -- ends the options; a later -- is taken as a script name.
        if (!optionsEnded && a == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // A lone - is not an option and goes on to the file checks below.
        if (!optionsEnded && a.size() > 1 && a.startsWith(QLatin1Char('-'))) {
            // Help and version answer at once and drop the rest of the arguments, though an
            // argument before them may already have failed.
            if (a == QLatin1String("--help") || a == QLatin1String("-h")) return {TQVXStartAction::Help, {}, {}};
            if (a == QLatin1String("--version")) return {TQVXStartAction::Version, {}, {}};
            // Qt takes its options with one dash or two.
            const QString name = a.mid(a.startsWith(QLatin1String("--")) ? 2 : 1);
            if (Contains(QtValueOptions, name)) {
                // A value option as the last argument fails; otherwise its value is skipped,
                // whatever it looks like.
                if (++i >= arguments.size()) return Failure(QStringLiteral("option %1 needs a value").arg(a));
                continue;
            }
            if (Contains(QtFlagOptions, name)) continue;
            return Failure(QStringLiteral("unknown option %1").arg(a));
        }
        const QFileInfo file(a);
        // Each script must exist and not be a folder. The first one that fails ends the parse,
        // with its name shown in native separators.
        if (!file.exists()) return Failure(QStringLiteral("%1: no such file").arg(QDir::toNativeSeparators(a)));
        if (file.isDir())
            return Failure(QStringLiteral("%1: is a folder, not a script").arg(QDir::toNativeSeparators(a)));
        // Scripts are kept as absolute paths, in argument order, duplicates included.
        result.Scripts << file.absoluteFilePath();
    }
    return result;
}

TQVXCommandLine ParseCommandLine(int argc, char **argv) {
    QStringList arguments;
    // argv[0], the program name, is skipped; the rest are decoded from the local 8-bit encoding.
    for (int i = 1; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    return ParseCommandLine(arguments);
}

std::optional<int> AnswerWithoutWindow(const TQVXCommandLine &line, const char *version, std::ostream &out,
                                       std::ostream &err) {
    // Start returns nothing, which tells the caller to open the window; the other actions are
    // answered here.
    switch (line.Action) {
    case TQVXStartAction::Start:
        return std::nullopt;
    case TQVXStartAction::Help:
        out << Help;
        return 0;
    case TQVXStartAction::Version:
        out << "quivex " << version << '\n';
        return 0;
    case TQVXStartAction::Fail:
        // The error is converted to the local 8-bit encoding for the terminal.
        err << "quivex: " << line.Error.toLocal8Bit().constData() << "\nTry 'quivex --help'.\n";
        return 2;
    }
    // Reached only for a value outside the enumerators, which is treated as a failure with no
    // message.
    return 2;
}
