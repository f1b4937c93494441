#pragma once
// What a package build reads besides the files it walks: a script or password
// file read whole, the stub checked to be a bare program, and the output
// checked against every file that goes into the package.

#include "platform/result.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

// Reads a regular file of at most mostBytes whole. A pipe, a device or a
// socket (also behind a link) is refused without waiting for it, and so is a
// larger file; the failure's message is for the user.
TQVXResult<QByteArray> ReadSmallFile(const QString &path, qint64 mostBytes);

// Opens a file for reading that is still an ordinary file, without waiting
// for a pipe that took its place since it was looked at; false otherwise.
bool OpenOrdinaryFile(QFile &file, const QString &path);

// Whether both names lead to one existing file (the same device and inode,
// whatever links or hard links lie between).
bool IsSameFile(const QString &a, const QString &b);

// Refuses an output that is one of the inputs (empty inputs are skipped).
TQVXResult<void> CheckOutputIsNoInput(const QString &output, const QStringList &inputs);

// The length of the Windows program at the start of bytes (its headers,
// sections and symbols); -1 when bytes do not start with one.
qint64 ProgramImageLength(const QByteArray &bytes);
