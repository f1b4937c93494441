#include "app/compile.h"

#include "generators/packagewriter.h"
#include "platform/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

int Fail(const QString &message, int code = 1) {
    std::fprintf(stderr, "quivex compile: %s\n", message.toLocal8Bit().constData());
    return code;
}

// A folder, a folder with a mask as its last component ("docs\*.txt"), or a file.
TQVXSourceChoice ChoiceOf(const QString &argument) {
    const QString path = QDir::fromNativeSeparators(argument);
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

    QFile scriptFile(script);
    if (!scriptFile.open(QIODevice::ReadOnly)) return Fail(QStringLiteral("cannot read the script %1").arg(script));
    settings.ScriptText = ScriptLinesCrLf(scriptFile.readAll().toStdString());
    settings.ScriptName = QFileInfo(script).fileName();
    if (!passwordFile.isEmpty()) {
        QFile file(passwordFile);
        if (!file.open(QIODevice::ReadOnly))
            return Fail(QStringLiteral("cannot read the password file %1").arg(passwordFile));
        // The first line, without its line end, is the password.
        settings.Password = QString::fromUtf8(file.readLine()).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        if (settings.Password.isEmpty()) return Fail(QStringLiteral("the password file %1 is empty").arg(passwordFile));
    }
    settings.Entries = entries.Items();
    const auto written = WritePackage(settings);
    if (!written) return Fail(QString::fromStdString(written.error()));
    return 0;
}
