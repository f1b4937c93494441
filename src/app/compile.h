#pragma once
// The command line "compile": builds an executable package from a script and
// its files without any window, for build pipelines.

#include <QStringList>

// arguments: SCRIPT --output OUT.exe [--add FILE_OR_FOLDER[\MASK]]... [--protect] [--invisible]
// [--password-file FILE]. The stub is taken from appDir. Returns 0 when the
// package was written; otherwise says why on the error stream and returns 1
// (2 for a malformed command line), leaving any existing output as it was.
// What the folder walks leave out is named on the error stream as well.
int RunCompile(const QStringList &arguments, const QString &appDir);
