#pragma once
// Building an executable package: the plan of what it will hold (checked before
// anything is written) and the writing itself, which streams every file from
// its source into a temporary file beside the target and moves that over the
// target at the end. No widgets: the wizard and the headless command share it.

#include "generators/buildcontrol.h"
#include "generators/packageformat.h"
#include "generators/sourceentries.h"
#include "platform/result.h"

#include <QList>
#include <QString>

#include <functional>
#include <string>
#include <vector>

// One additional file: its name in the package (ANSI bytes) and where it comes from.
struct TQVXPackageItem {
    std::string Name;
    QString Source;
    qint64 Size = 0;
};

// Something a folder walk left out, and why (for the user).
struct TQVXSkippedSource {
    QString Path;
    QString Why;
};

struct TQVXPackagePlan {
    std::string ScriptName;                 // ANSI bytes
    std::vector<TQVXPackageItem> Files;     // in package order, the script not among them
    std::vector<std::string> Folders;       // relative folder names, in package order
    std::vector<TQVXSkippedSource> Skipped; // links and special files the walks did not follow
};

struct TQVXCompileSettings {
    QString ScriptName;     // "out.bat" for a document that was never saved
    QString ScriptPath;     // the script's own file, if it has one: never replaced by the package
    std::string ScriptText; // bytes, lines ended by CR LF
    QList<TQVXSourceEntry> Entries;
    bool Protect = false;                                  // the scrambler
    bool Console = true;                                   // AppType "Con", else "Inv"
    QString Password;                                      // empty: no password
    std::uint32_t Iterations = package::DefaultIterations; // of the key derivation
    QString StubPath;
    QString OutputPath;
    int AnsiCodePage = 1252;
};

// What goes into the package and under which names: files of folder entries
// are walked (the entry's mask applied to their names), names are checked for
// Windows and the code page, and two sources under one name are refused. A
// walk never follows a link out of its folder nor into a folder, and takes
// ordinary files only; what it left out is listed in Skipped. Paths take '/'
// and '\' alike. The failure's message is for the user.
TQVXResult<TQVXPackagePlan> PlanPackage(const QString &scriptName, const QList<TQVXSourceEntry> &entries,
                                        int ansiCodePage);

// The password's bytes as the key derivation takes them (UTF-8), or a message for the user.
TQVXResult<std::string> PackagePassword(const QString &password, int ansiCodePage);

// Writes the package. Runs on any thread and touches no widget; progress gets
// 0..100 as bytes are written, and the control pauses and stops it between
// blocks. True when written, false when cancelled; either way no partial file
// is left and an existing target is unchanged unless the package replaced it
// whole. An output that is one of the package's inputs (the script, an added
// file, the stub) is refused, and so is a stub with data after its program.
TQVXResult<bool> WritePackage(const TQVXCompileSettings &settings, const std::function<void(int)> &progress = {},
                              TQVXBuildControl *control = nullptr);

// Script text as the package stores it: every line ended by CR LF, whatever line ends it had.
std::string ScriptLinesCrLf(const std::string &text);

// Whether a file name matches a folder entry's mask ("*.txt", "a?.*", several separated by ";").
bool MatchesMask(const QString &fileName, const QString &mask);
