/*
 * Runs the windowless package build. The arguments become compile settings and source entries. The
 * script and an optional password file are read with size limits. The folder walks are then
 * planned so that skipped sources can be named, and WritePackage writes the output. Each failure
 * goes through Fail, which writes one prefixed line to stderr and gives the exit code: 2 for a
 * malformed command line, 1 for anything else.
 */
#include "app/compile.h"

#include "generators/packageinputs.h"
#include "generators/packagewriter.h"
#include "platform/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

// A script this large is no script; reading it whole would only exhaust memory.
constexpr qint64 MostScriptBytes = qint64(64) << 20;
// A password file needs only its first line, so one MiB (1 << 20 bytes) bounds what is read for
// it.
constexpr qint64 MostPasswordFileBytes = qint64(1) << 20;

int Fail(const QString &message, int code = 1) {
    std::fprintf(stderr, "quivex compile: %s\n", message.toLocal8Bit().constData());
    return code;
}

// A folder, a folder with a mask as its last component ("docs\*.txt"), or a file; '\' separates as '/' does.
TQVXSourceChoice ChoiceOf(const QString &argument) {
    const QString path = QString(argument).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo(path).isDir()) return {.Folders = true, .Folder = QDir::toNativeSeparators(path)};
    const QFileInfo info(path);
    const QString last = info.fileName();
    if ((last.contains(QLatin1Char('*')) || last.contains(QLatin1Char('?'))) && info.dir().exists())
        return {.Folders = true, .Folder = QDir::toNativeSeparators(info.dir().path()), .UseMask = true, .Mask = last};
    return {.Folders = false, .Files = {QDir::toNativeSeparators(path)}};
}

} // namespace

int RunCompile(const QStringList &arguments, const QString &appDir) {
    const QString usage =
        QStringLiteral("usage: quivex compile SCRIPT --output OUT.exe [--add FILE_OR_FOLDER[\\MASK]]... "
                       "[--protect] [--invisible] [--password-file FILE]");
    TQVXCompileSettings settings;
    settings.StubPath = QDir(appDir).filePath(QStringLiteral("BatStub.sfx"));
    settings.AnsiCodePage = DefaultAnsiCodePage;
    TQVXSourceEntries entries(TQVXFolderCaption::WithSeparator);
    QString script, passwordFile;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        // An option that takes a value matches only when another argument follows, so "--output"
        // as the last argument falls to the final branch and gives the usage error. A second bare
        // argument gives it too, since only the first becomes the script. A repeated option
        // overwrites the earlier value.
        const bool hasValue = i + 1 < arguments.size();
        if (a == QLatin1String("--output") && hasValue) {
            settings.OutputPath = arguments[++i];
        } else if (a == QLatin1String("--add") && hasValue) {
            entries.Add(ChoiceOf(arguments[++i]));
        } else if (a == QLatin1String("--password-file") && hasValue) {
            passwordFile = arguments[++i];
        } else if (a == QLatin1String("--protect")) {
            settings.Protect = true;
        } else if (a == QLatin1String("--invisible")) {
            settings.Console = false;
        } else if (!a.startsWith(QLatin1String("--")) && script.isEmpty()) {
            script = a;
        } else {
            return Fail(usage, 2);
        }
    }
    if (script.isEmpty() || settings.OutputPath.isEmpty()) return Fail(usage, 2);

    const auto scriptBytes = ReadSmallFile(script, MostScriptBytes);
    if (!scriptBytes)
        return Fail(QStringLiteral("cannot read the script: %1").arg(QString::fromStdString(scriptBytes.error())));
    settings.ScriptText = ScriptLinesCrLf(scriptBytes->toStdString());
    settings.ScriptName = QFileInfo(script).fileName();
    settings.ScriptPath = script;
    if (!passwordFile.isEmpty()) {
        const auto bytes = ReadSmallFile(passwordFile, MostPasswordFileBytes);
        if (!bytes)
            return Fail(QStringLiteral("cannot read the password file: %1").arg(QString::fromStdString(bytes.error())));
        // The first line, without its line end, is the password.
        const qsizetype end = bytes->indexOf('\n');
        // Carriage returns are removed from the whole line, so "secret\r\nmore" yields "secret".
        settings.Password = QString::fromUtf8(end < 0 ? *bytes : bytes->left(end)).remove(QLatin1Char('\r'));
        if (settings.Password.isEmpty()) return Fail(QStringLiteral("the password file %1 is empty").arg(passwordFile));
        if (const auto distinct = CheckOutputIsNoInput(settings.OutputPath, {passwordFile}); !distinct)
            return Fail(QString::fromStdString(distinct.error()));
    }
    settings.Entries = entries.Items();
    // What the folder walks leave out is said before the build, which may still fail for other reasons.
    if (const auto plan = PlanPackage(settings.ScriptName, settings.Entries, settings.AnsiCodePage))
        for (const TQVXSkippedSource &skipped : plan->Skipped)
            std::fprintf(stderr, "quivex compile: skipped %s: %s\n", skipped.Path.toLocal8Bit().constData(),
                         skipped.Why.toLocal8Bit().constData());
    // When PlanPackage gives no plan, nothing is reported and the build is still attempted, so any
    // error then comes from WritePackage.
    const auto written = WritePackage(settings);
    if (!written) return Fail(QString::fromStdString(written.error()));
    return 0;
}
