#pragma once
// The command line of the window program: options, script paths and the texts
// of --help and --version, read before any window or display exists.

#include <QString>
#include <QStringList>

enum class TQVXStartAction { Start, Help, Version, Fail };

struct TQVXCommandLine {
    TQVXStartAction Action = TQVXStartAction::Start;
    QStringList Scripts; // in the order given, each an existing file
    QString Error;       // for Fail: one line naming what is wrong
};

// Reads the arguments after the program name. Qt's own options (-platform NAME,
// -style NAME, -reverse, ...) are left for Qt; "--" ends the options.
TQVXCommandLine ParseCommandLine(const QStringList &arguments);

QString CommandLineHelp();
QString CommandLineVersion(const QString &version);
