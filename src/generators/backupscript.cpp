#include "generators/backupscript.h"

#include "platform/codepage.h"
#include "settings/messages.h"

#include <optional>

namespace {

// Marks where the script's own staging folder name goes; no checked path holds a control character.
const QChar StageMark(0x01);
const QString StageVariable = QStringLiteral("%QUIVEX_STAGE%");
// Marks the user's temporary folder, where a restore unpacks before it touches the destination.
const QChar TempMark(0x02);
const QString Failed = QStringLiteral("goto quivex_failed");

TQVXFailure Failure(const QString &message) { return {message.toStdString()}; }

// A folder without trailing backslashes; a drive's root keeps one, followed by "." so that no quote follows it.
QString Folder(QString path) {
    while (path.size() > 1 && path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    if (path.size() == 2 && path.at(1) == QLatin1Char(':')) path += QStringLiteral("\\.");
    return path;
}

QString Join(const QString &folder, const QString &name) { return Folder(folder) + QLatin1Char('\\') + name; }

QString Percent(QString text) { return text.replace(QLatin1Char('%'), QStringLiteral("%%")); }

// A path for cmd's own commands: inside quotes only % acts, and no path holds a quote.
QString Quoted(const QString &path) { return QLatin1Char('"') + Percent(path) + QLatin1Char('"'); }

} // namespace

// Quoted the way the C runtime splits a command line, then every character cmd
// acts on escaped with ^, so that no quote of the value changes what cmd takes
// as quoted.
QString ScriptArgument(const QString &value) {
    QString quoted = QStringLiteral("\"");
    int backslashes = 0;
    for (QChar ch : value) {
        if (ch == QLatin1Char('\\')) {
            ++backslashes;
            continue;
        }
        quoted += QString(ch == QLatin1Char('"') ? backslashes * 2 + 1 : backslashes, QLatin1Char('\\')) + ch;
        backslashes = 0;
    }
    quoted += QString(backslashes * 2, QLatin1Char('\\')) + QLatin1Char('"');
    static const QString special = QStringLiteral("^&|<>()\"");
    QString out;
    for (QChar ch : quoted) {
        if (ch == QLatin1Char('%'))
            out += QLatin1Char('%');
        else if (special.contains(ch))
            out += QLatin1Char('^');
        out += ch;
    }
    return out;
}

namespace {

// The line after a step that reports its failure and jumps to the end.
QString FailWhen(const QString &condition, const QString &what) {
    return QStringLiteral("if %1 (echo %2 1>&2 & %3)").arg(condition, what, Failed);
}

QString Normal(QString path) {
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const bool unc = path.startsWith(QStringLiteral("\\\\"));
    QStringList parts;
    for (const QString &part : path.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".")) continue;
        if (part == QLatin1String("..") && parts.size() > 1) {
            parts.removeLast();
            continue;
        }
        parts << part;
    }
    // Windows compares names by upper-casing each character.
    return ((unc ? QStringLiteral("\\\\") : QString()) + parts.join(QLatin1Char('\\'))).toUpper();
}

// Whether the path is the folder or lies anywhere below it.
bool Inside(const QString &path, const QString &folder) {
    const QString p = Normal(path), f = Normal(folder);
    return !f.isEmpty() && (p == f || p.startsWith(f + QLatin1Char('\\')));
}

// The folder a caption copies from: a masked folder's caption ends with its mask.
QString SourceFolder(const TQVXBackupEntry &e) {
    if (!e.Folder) return e.Caption;
    const qsizetype slash = e.Caption.lastIndexOf(QLatin1Char('\\'));
    const QString last = e.Caption.mid(slash + 1);
    if (slash > 0 && (last.contains(QLatin1Char('*')) || last.contains(QLatin1Char('?')))) return e.Caption.left(slash);
    return e.Caption;
}

// The first character of the text that the code page cannot hold.
std::optional<QChar> Unwritable(const QString &text, int codePage) {
    if (Utf8ToCodePage(text.toUtf8().toStdString(), codePage)) return std::nullopt;
    for (QChar ch : text)
        if (!Utf8ToCodePage(QString(ch).toUtf8().toStdString(), codePage)) return ch;
    return text.isEmpty() ? QChar() : text.at(0);
}

// Why the path cannot be written into the script, or nothing. Only the last
// part of a masked folder may hold wildcards.
std::optional<QString> PathProblem(const QString &path, bool mask, int codePage) {
    static const QString forbidden = QStringLiteral("\"<>|");
    const qsizetype lastPart = path.lastIndexOf(QLatin1Char('\\')) + 1;
    bool bad = path.trimmed().isEmpty();
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar ch = path.at(i);
        if (ch.unicode() < 0x20 || forbidden.contains(ch)) bad = true;
        if ((ch == QLatin1Char('?') || ch == QLatin1Char('*')) && (!mask || i < lastPart)) bad = true;
    }
    if (bad) return Msg(TQVXMsg::Msg_BackupNameInvalid).arg(path);
    if (const auto ch = Unwritable(path, codePage))
        return Msg(TQVXMsg::Msg_BackupNameCodePage).arg(path, QString(*ch), QString::number(codePage));
    return std::nullopt;
}

std::optional<QString> PasswordProblem(const QString &password, int codePage) {
    for (QChar ch : password)
        if (ch.unicode() < 0x20) return Msg(TQVXMsg::Msg_BackupPasswordCodePage).arg(codePage);
    if (Unwritable(password, codePage)) return Msg(TQVXMsg::Msg_BackupPasswordCodePage).arg(codePage);
    return std::nullopt;
}

std::optional<QString> ToolProblems(const QStringList &tools, int codePage) {
    for (const QString &tool : tools)
        if (auto problem = PathProblem(tool, false, codePage)) return problem;
    return std::nullopt;
}

// The lines of one script: its numbered labels, its steps that check their
// result, and the end that a failed step jumps to.
class TScript {
  public:
    TScript(QString kind) : m_kind(std::move(kind)) {
        m_lines
            << QStringLiteral("@echo off")
            << QStringLiteral("rem The %1 script written by Quivex: it stops at the first step that fails.").arg(m_kind)
            << QStringLiteral("setlocal EnableExtensions DisableDelayedExpansion");
    }

    TScript &operator<<(const QString &line) {
        m_lines << line;
        return *this;
    }

    QString Label() { return QStringLiteral("quivex_%1").arg(++m_labels); }

    // One step judged by its exit code. Some of cmd's own commands leave the
    // code as it was when they succeed, and || and && do not work in every
    // cmd, so the code is reset before and tested on the next line.
    void Step(const QString &command, const QString &what, int failure = 1) {
        *this << QStringLiteral("(call )") << command << FailWhen(QStringLiteral("errorlevel %1").arg(failure), what);
    }

    // Deletes everything inside the folder, and nothing when it does not exist.
    void Clear(const QString &folder) {
        const QString done = Label();
        const QString q = Quoted(Folder(folder));
        const QString what = QStringLiteral("Could not clear the folder %1.").arg(q);
        *this << QStringLiteral("if not exist %1 goto %2").arg(Quoted(Join(folder, QString())), done)
              << QStringLiteral("del /f /s /q /a %1 >nul 2>&1").arg(Quoted(Join(folder, QStringLiteral("*"))));
        Step(QStringLiteral("pushd %1").arg(q), what);
        // The loops name nothing but their variable: a path's %% would read as a loop variable there.
        *this << QStringLiteral("for /d %%D in (*) do rd /s /q \"%%D\"") << QStringLiteral("set QUIVEX_NOT_CLEARED=")
              << QStringLiteral("for /d %%D in (*) do set QUIVEX_NOT_CLEARED=1")
              << QStringLiteral("for %%F in (*) do set QUIVEX_NOT_CLEARED=1") << QStringLiteral("popd")
              << FailWhen(QStringLiteral("defined QUIVEX_NOT_CLEARED"), what) << QLatin1Char(':') + done;
    }

    // Makes the folder unless it exists.
    void Make(const QString &folder) {
        const QString done = Label();
        const QString q = Quoted(Folder(folder));
        *this << QStringLiteral("if exist %1 goto %2").arg(Quoted(Join(folder, QString())), done);
        Step(QStringLiteral("md %1").arg(q), QStringLiteral("Could not make the folder %1.").arg(q));
        *this << QLatin1Char(':') + done;
    }

    // Copies one entry into an existing folder without asking anything.
    void Copy(const TQVXBackupEntry &e, const QString &into) {
        const QString what = QStringLiteral("Could not copy %1.").arg(Quoted(e.Caption));
        // xcopy says 1 when a folder or mask has no file to copy: only 2 and more are failures.
        if (e.Folder)
            Step(QStringLiteral("xcopy %1 %2 /e /i /y /h /r /k /q")
                     .arg(ScriptArgument(e.Caption), ScriptArgument(Folder(into))),
                 what, 2);
        else
            Step(QStringLiteral("copy /y /b %1 %2 >nul").arg(Quoted(e.Caption), Quoted(Join(into, QString()))), what);
    }

    // Makes a fresh folder of the script's own, named with the staging mark.
    void MakeStage(const QString &stage, const QString &partial) {
        const QString pick = Label();
        *this << QLatin1Char(':') + pick << QStringLiteral("set QUIVEX_STAGE=%RANDOM%%RANDOM%")
              << QStringLiteral("if exist %1 goto %2").arg(Quoted(stage), pick);
        if (!partial.isEmpty()) *this << QStringLiteral("if exist %1 goto %2").arg(Quoted(partial), pick);
        Step(QStringLiteral("md %1").arg(Quoted(stage)),
             QStringLiteral("Could not make the folder %1.").arg(Quoted(stage)));
        *this << QStringLiteral("set QUIVEX_STAGED=1");
    }

    void RemoveStage(const QString &stage) {
        // rd does not say when it fails.
        *this << QStringLiteral("rd /s /q %1").arg(Quoted(stage))
              << FailWhen(QStringLiteral("exist %1").arg(Quoted(stage)),
                          QStringLiteral("Could not remove the folder %1.").arg(Quoted(stage)))
              << QStringLiteral("set QUIVEX_STAGED=");
    }

    QStringList Finish(const QStringList &cleanup) {
        m_lines << QStringLiteral("exit /b 0") << QStringLiteral(":quivex_failed") << cleanup
                << QStringLiteral("echo The %1 stopped: the step above failed, and no later step was done. 1>&2")
                       .arg(m_kind)
                << QStringLiteral("exit /b 1");
        for (QString &line : m_lines)
            line.replace(StageMark, StageVariable).replace(TempMark, QStringLiteral("%TEMP%"));
        return m_lines;
    }

  private:
    QString m_kind;
    QStringList m_lines;
    int m_labels = 0;
};

QString ArchiveSuffix(TQVXArchive a) { return a == TQVXArchive::Zip ? QStringLiteral(".zip") : QStringLiteral(".cab"); }

} // namespace

QStringList BackupArchivers(const TQVXBackupChoices &c) {
    if (!c.Compress) return {};
    return {c.Archive == TQVXArchive::Zip ? c.Tools.Zip : c.Tools.Cabarc};
}

QStringList RestoreArchivers(const TQVXRestoreChoices &c) {
    if (!c.Compressed) return {};
    return {c.Archive == TQVXArchive::Zip ? c.Tools.Unzip : c.Tools.Cabarc};
}

TQVXResult<QStringList> BackupScriptLines(const TQVXBackupChoices &c) {
    if (c.Entries.empty()) return Failure(Msg(TQVXMsg::Msg_FilesListShouldntBeEmptyBackup));
    for (const TQVXBackupEntry &e : c.Entries)
        if (auto problem = PathProblem(e.Caption, e.Folder, c.CodePage)) return Failure(*problem);
    if (auto problem = PathProblem(c.Destination, false, c.CodePage)) return Failure(*problem);
    const QString archiveName = c.BackupName + ArchiveSuffix(c.Archive);
    if (c.Compress) {
        if (c.BackupName.contains(QLatin1Char('\\')) || c.BackupName.contains(QLatin1Char('/')))
            return Failure(Msg(TQVXMsg::Msg_BackupNameInvalid).arg(c.BackupName));
        if (auto problem = PathProblem(Join(c.Destination, archiveName), false, c.CodePage)) return Failure(*problem);
        if (auto problem = ToolProblems(BackupArchivers(c), c.CodePage)) return Failure(*problem);
    }
    const bool password = c.Compress && c.Archive == TQVXArchive::Zip && c.Protect && !c.Password.isEmpty();
    if (password)
        if (auto problem = PasswordProblem(c.Password, c.CodePage)) return Failure(*problem);
    for (const TQVXBackupEntry &e : c.Entries) {
        const QString source = SourceFolder(e);
        // Clearing would delete what is to be copied; copying a folder into itself never ends.
        if ((c.ClearDestination && Inside(source, c.Destination)) || (e.Folder && Inside(c.Destination, source)))
            return Failure(Msg(TQVXMsg::Msg_BackupFolderHoldsSource).arg(c.Destination, e.Caption));
    }

    TScript script(QStringLiteral("backup"));
    if (c.ClearDestination) script.Clear(c.Destination);
    script.Make(c.Destination);
    if (!c.Compress) {
        for (const TQVXBackupEntry &e : c.Entries)
            script.Copy(e, c.Destination);
        return script.Finish({});
    }

    // The copies go to a fresh folder of the script's own, and the archive is made under a fresh name beside it.
    const QString stage = Join(c.Destination, QStringLiteral("quivex-backup-") + StageMark);
    const QString partial = stage + ArchiveSuffix(c.Archive);
    script.MakeStage(stage, partial);
    for (const TQVXBackupEntry &e : c.Entries)
        script.Copy(e, stage);

    const int level = qBound(0, c.Level, 4);
    const QString target = QStringLiteral("..\\quivex-backup-") + StageMark + ArchiveSuffix(c.Archive);
    QString archiver;
    if (c.Archive == TQVXArchive::Zip) {
        static const char *const levels[] = {" -0", " -2", " -4", " -6", " -9"};
        archiver = Quoted(c.Tools.Zip) + QStringLiteral(" -r -q");
        if (password) archiver += QStringLiteral(" -P ") + ScriptArgument(c.Password);
        archiver += QLatin1String(levels[level]) + QLatin1Char(' ') + target + QStringLiteral(" .");
    } else {
        archiver = Quoted(c.Tools.Cabarc) + QStringLiteral(" -r -p -m ") +
                   (level == 0 ? QStringLiteral("none") : QStringLiteral("mszip")) + QStringLiteral(" N ") + target +
                   QStringLiteral(" .");
    }
    const QString made = Quoted(Join(c.Destination, archiveName));
    const QString what = QStringLiteral("Could not make the archive %1.").arg(made);
    // The archive holds the paths below the staging folder, so it is made from inside it.
    script.Step(QStringLiteral("pushd %1").arg(Quoted(stage)), what);
    script << QStringLiteral("(call )") << archiver
           << QStringLiteral("if errorlevel 1 (popd & echo %1 1>&2 & %2)").arg(what, Failed) << QStringLiteral("popd")
           << QStringLiteral("move /y %1 %2 >nul").arg(Quoted(partial), made)
           // move does not say when it fails.
           << FailWhen(QStringLiteral("exist %1").arg(Quoted(partial)), what)
           << FailWhen(QStringLiteral("not exist %1").arg(made), what);
    script.RemoveStage(stage);
    // Only what this run made is removed: its staging folder and its unfinished archive.
    return script.Finish({QStringLiteral("if defined QUIVEX_STAGED rd /s /q %1").arg(Quoted(stage)),
                          QStringLiteral("if defined QUIVEX_STAGED if exist %1 del /f /q %1").arg(Quoted(partial))});
}

TQVXResult<QStringList> RestoreScriptLines(const TQVXRestoreChoices &c) {
    const QString source = c.Compressed ? c.BackupFile : c.Location;
    if (auto problem = PathProblem(source, false, c.CodePage)) return Failure(*problem);
    if (auto problem = PathProblem(c.Destination, false, c.CodePage)) return Failure(*problem);
    if (auto problem = ToolProblems(RestoreArchivers(c), c.CodePage)) return Failure(*problem);
    const bool password = c.Compressed && c.Archive == TQVXArchive::Zip && !c.Password.isEmpty();
    if (password)
        if (auto problem = PasswordProblem(c.Password, c.CodePage)) return Failure(*problem);
    // Clearing a folder that holds the backup would delete the backup before it is restored.
    if (c.ClearDestination && (Inside(source, c.Destination) || (!c.Compressed && Inside(c.Destination, source))))
        return Failure(Msg(TQVXMsg::Msg_BackupFolderHoldsSource).arg(c.Destination, source));

    TScript script(QStringLiteral("restore"));
    const QString missing = QStringLiteral("The backup %1 does not exist.").arg(Quoted(source));
    // Nothing is cleared when there is nothing to restore.
    script << FailWhen(QStringLiteral("not exist %1").arg(Quoted(c.Compressed ? source : Join(source, QString()))),
                       missing);
    const QString what = QStringLiteral("Could not restore %1.").arg(Quoted(source));
    if (!c.Compressed) {
        if (c.ClearDestination) script.Clear(c.Destination);
        script.Make(c.Destination);
        script.Step(
            QStringLiteral("xcopy %1 %2 /e /i /y /h /r /k /q")
                .arg(ScriptArgument(Join(source, QStringLiteral("*.*"))), ScriptArgument(Folder(c.Destination))),
            what, 2);
        return script.Finish({});
    }
    // The archive is unpacked to a fresh folder first: the destination is touched only once the backup proved whole.
    const QString stage = QString(TempMark) + QStringLiteral("\\quivex-restore-") + StageMark;
    script.MakeStage(stage, QString());
    if (c.Archive == TQVXArchive::Zip) {
        QString line = Quoted(c.Tools.Unzip) + QStringLiteral(" -o -q");
        if (password) line += QStringLiteral(" -P ") + ScriptArgument(c.Password);
        script.Step(line + QLatin1Char(' ') + ScriptArgument(source) + QStringLiteral(" -d ") + ScriptArgument(stage),
                    what);
    } else {
        // The archiver itself extracts what it packed, with the folders below the staging folder.
        script.Step(Quoted(c.Tools.Cabarc) + QStringLiteral(" -p X ") + ScriptArgument(source) + QLatin1Char(' ') +
                        ScriptArgument(stage + QLatin1Char('\\')),
                    what);
    }
    const QString empty = QStringLiteral("The backup %1 holds nothing, or it is damaged.").arg(Quoted(source));
    script.Step(QStringLiteral("pushd %1").arg(Quoted(stage)), what);
    script << QStringLiteral("set QUIVEX_EMPTY=1") << QStringLiteral("for /d %%D in (*) do set QUIVEX_EMPTY=")
           << QStringLiteral("for %%F in (*) do set QUIVEX_EMPTY=") << QStringLiteral("popd")
           << FailWhen(QStringLiteral("defined QUIVEX_EMPTY"), empty);
    if (c.ClearDestination) script.Clear(c.Destination);
    script.Make(c.Destination);
    script.Step(QStringLiteral("xcopy %1 %2 /e /i /y /h /r /k /q")
                    .arg(ScriptArgument(stage + QStringLiteral("\\*.*")), ScriptArgument(Folder(c.Destination))),
                what, 2);
    script.RemoveStage(stage);
    return script.Finish({QStringLiteral("if defined QUIVEX_STAGED rd /s /q %1").arg(Quoted(stage))});
    return script.Finish({});
}

QString ScriptText(const QStringList &lines) {
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

std::string ScriptBytes(const QStringList &lines, int codePage) {
    QStringList all = lines;
    bool ascii = true;
    for (const QString &line : lines)
        for (QChar ch : line)
            ascii = ascii && ch.unicode() < 0x80;
    // cmd reads a script in its console's code page: the names are written in the one set up for it.
    if (!ascii && all.size() > 1) all.insert(1, QStringLiteral("chcp %1 >nul 2>&1").arg(codePage));
    const QByteArray utf8 = ScriptText(all).toUtf8();
    return Utf8ToCodePage(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), codePage)
        .value_or(std::string());
}
