#pragma once
// The command line of the window program: options, script paths and the texts
// of --help and --version, read before any window or display exists.

#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>

enum class TQVXStartAction { Start, Help, Version, Fail };

struct TQVXCommandLine {
    TQVXStartAction Action = TQVXStartAction::Start;
    QStringList Scripts; // in the order given, each an existing file
    QString Error;       // for Fail: one line naming what is wrong
};

// Reads the arguments after the program name. Qt's own options (-platform NAME,
// -style NAME, -reverse, ...) are left for Qt; "--" ends the options.
TQVXCommandLine ParseCommandLine(const QStringList &arguments);
// The same for main's arguments, in the encoding the system uses for file names.
TQVXCommandLine ParseCommandLine(int argc, char **argv);

// The exit code when the command line needs no window: the help or the version
// printed on out (0), or the error on err (2); nothing when the window starts.
std::optional<int> AnswerWithoutWindow(const TQVXCommandLine &line, const char *version, std::ostream &out,
                                       std::ostream &err);
