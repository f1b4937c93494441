/*
 * Turns the user's interpreter setting into ready-made launches. The constructor splits the
 * setting into leading NAME=value words, a program and its arguments, and expands %NAME% in the
 * program and arguments from the system environment. Locate, IsWine and ReadsOemCodePage inspect
 * the program. WinePrefix, NeedsPreparing and PreparingLaunch decide whether wine must first set
 * up its prefix, and start that setup. ScriptLaunch and InteractiveLaunch build a TQVXLaunch from
 * the stored parts, which the free functions KeptOpen and InTerminal can then wrap.
 */
#include "run/interpreter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// Copies the text between matches unchanged and replaces each %NAME% whose NAME is set in the
// system environment by its value. An unset name stays as written, percent signs included, so
// "%NOPE% /c" stays "%NOPE% /c" when NOPE is unset. The tail after the last match is appended on
// return.
QString ExpandVariables(QString text) {
    static const QRegularExpression variable(QStringLiteral("%([A-Za-z_][A-Za-z0-9_]*)%"));
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString out;
    qsizetype last = 0;
    for (auto it = variable.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        out += env.contains(m.captured(1)) ? env.value(m.captured(1)) : m.captured(0);
        last = m.capturedEnd();
    }
    return out + text.mid(last);
}

// True for a word that starts with a variable name followed directly by '='. The value may be
// empty, so "A=" counts, while "=x" and "1A=x" do not.
bool IsAssignment(const QString &word) {
    static const QRegularExpression assignment(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*=.*$"));
    return assignment.match(word).hasMatch();
}

// Only an exact "/c" matches, in either case, so "/C" counts and "/cx" does not.
bool IsRunSwitch(const QString &word) { return word.compare(QStringLiteral("/c"), Qt::CaseInsensitive) == 0; }

} // namespace

// Only the leading assignments go into the environment, and they are kept unexpanded; an
// assignment after the program is an ordinary argument. An empty setting, or one made only of
// assignments, leaves the program empty, which IsEmpty reports.
TQVXInterpreter::TQVXInterpreter(const QString &setting) {
    QStringList words = QProcess::splitCommand(setting);
    while (!words.isEmpty() && IsAssignment(words.first()))
        m_environment << words.takeFirst();
    if (words.isEmpty()) return;
    m_program = ExpandVariables(words.takeFirst());
    for (const QString &w : words)
        m_arguments << ExpandVariables(w);
}

// On Windows the interpreter is the one COMSPEC names, expanded when the constructor reads the
// setting. Elsewhere cmd runs under wine with wine's debug output switched off.
QString TQVXInterpreter::DefaultSetting() {
#ifdef Q_OS_WIN
    return QStringLiteral("%COMSPEC% /c");
#else
    return QStringLiteral("WINEDEBUG=-all wine cmd /c");
#endif
}

// A '%' left in the program means a variable was not set, so nothing can be found. A name
// containing a slash or backslash is a path, checked as it stands against the current folder. A
// bare name is searched along PATH.
QString TQVXInterpreter::Locate() const {
    if (m_program.isEmpty() || m_program.contains(QLatin1Char('%'))) return QString();
    if (m_program.contains(QLatin1Char('/')) || m_program.contains(QLatin1Char('\\'))) {
        const QFileInfo file(m_program);
        return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(m_program);
}

// Only the file name is compared, and case matters: "/opt/x/bin/wine64" counts, while "WINE" and
// "wine-stable" do not.
bool TQVXInterpreter::IsWine() const {
    const QString name = QFileInfo(m_program).fileName();
    return name == QLatin1String("wine") || name == QLatin1String("wine64");
}

// Under wine the interpreter is taken to be cmd. Otherwise completeBaseName drops only the last
// suffix, so "CMD.EXE" gives "CMD", which matches regardless of case.
bool TQVXInterpreter::ReadsOemCodePage() const {
    if (IsWine()) return true;
    const QString name = QFileInfo(m_program).completeBaseName();
    return name.compare(QStringLiteral("cmd"), Qt::CaseInsensitive) == 0;
}

// The setting's own WINEPREFIX wins, and the last one wins when it is given twice; then the
// inherited variable; then ~/.wine. mid(11) skips the 11 characters of "WINEPREFIX=". An empty
// value falls through to the next source.
QString TQVXInterpreter::WinePrefix() const {
    QString prefix;
    for (const QString &pair : m_environment)
        if (pair.startsWith(QStringLiteral("WINEPREFIX="))) prefix = pair.mid(11);
    if (prefix.isEmpty()) prefix = qEnvironmentVariable("WINEPREFIX");
    if (prefix.isEmpty()) prefix = QDir::homePath() + QStringLiteral("/.wine");
    return prefix;
}

namespace {

// Wine brings its prefix up to date whenever its setup file is newer than the prefix's stamp.
QString WineSetupFile(const QString &wine) {
    // The wine path is resolved through symbolic links first, so a link in a system bin folder
    // finds the share folder beside the real binary. Then two relative layouts and two fixed
    // folders are tried, in that order.
    const QString bin = QFileInfo(QFileInfo(wine).canonicalFilePath()).absolutePath();
    for (const QString &candidate :
         {bin + QStringLiteral("/../share/wine/wine.inf"), bin + QStringLiteral("/../../share/wine/wine.inf"),
          QStringLiteral("/usr/share/wine/wine.inf"), QStringLiteral("/usr/share/wine/wine/wine.inf")})
        if (QFileInfo(candidate).isFile()) return candidate;
    // Empty when no candidate exists; NeedsPreparing then has nothing to compare and reports
    // false.
    return QString();
}

} // namespace

// A prefix without a readable stamp needs preparing. The word "disable" turns updates off.
// Otherwise the stamp must equal the setup file's modification time in whole seconds: a stamp of
// 100 with a file modified at second 100 gives false, and at second 101 gives true.
bool TQVXInterpreter::NeedsPreparing() const {
    if (!IsWine()) return false;
    QFile stamp(WinePrefix() + QStringLiteral("/.update-timestamp"));
    if (!stamp.open(QIODevice::ReadOnly)) return true;
    const QByteArray value = stamp.readAll().trimmed();
    if (value == "disable") return false;
    const QString setup = WineSetupFile(Locate());
    return !setup.isEmpty() && value != QByteArray::number(QFileInfo(setup).lastModified().toSecsSinceEpoch());
}

// "cmd /c exit" ends at once, so the run does nothing but wine's own setup; the setting's
// arguments are left out. These pairs come after the setting's variables, and the launcher inserts
// pairs in order, so they override the setting's own DISPLAY or WINEDEBUG.
TQVXLaunch TQVXInterpreter::PreparingLaunch() const {
    TQVXLaunch launch{
        m_program, {QStringLiteral("cmd"), QStringLiteral("/c"), QStringLiteral("exit")}, m_environment, QString()};
    // Without a display wine shows no box of its own while it works; Quivex says what happens instead.
    launch.Environment << QStringLiteral("DISPLAY=") << QStringLiteral("WAYLAND_DISPLAY=")
                       << QStringLiteral("WINEDEBUG=-all");
    return launch;
}

// The prefix test skips most lines without running the expression. Three kinds of line match: a
// created configuration folder, an updated configuration, and a failed open with a status of 'c'
// and seven hex digits. Trailing whitespace such as a carriage return is allowed.
bool TQVXInterpreter::IsWineSetupNote(const QByteArray &line) {
    static const QRegularExpression note(
        QStringLiteral("^wine: (created the configuration directory '.*'|configuration in L?[\"'].*[\"'] has been "
                       "updated\\.|failed to open L?\".*\": c[0-9a-f]{7})\\s*$"));
    return line.startsWith("wine: ") && note.match(QString::fromLocal8Bit(line)).hasMatch();
}

QString TQVXInterpreter::WineLocale(int oemCodePage, const QString &userLocale) {
    // Wine takes its code pages from the locale: the languages of Western Europe read 850.
    static const QStringList western{QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("es"),
                                     QStringLiteral("it"), QStringLiteral("nl"), QStringLiteral("pt"),
                                     QStringLiteral("da"), QStringLiteral("sv"), QStringLiteral("nb"),
                                     QStringLiteral("fi"), QStringLiteral("ca"), QStringLiteral("is")};
    // Language is the part before '_' and '.', territory the part before '.'. For
    // "de_AT.ISO-8859-1" they are "de" and "de_AT", so code page 850 yields "de_AT.UTF-8". For
    // "ja_JP.UTF-8", 850 falls back to "en_GB.UTF-8".
    const QString language = userLocale.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('.'), 0, 0);
    const QString territory = userLocale.section(QLatin1Char('.'), 0, 0);
    // Each other listed code page maps to one fixed locale, whatever the user's; an unlisted code
    // page gives an empty string.
    switch (oemCodePage) {
    case 437:
        return QStringLiteral("en_US.UTF-8");
    case 850:
        return western.contains(language) ? territory + QStringLiteral(".UTF-8") : QStringLiteral("en_GB.UTF-8");
    case 852:
        return QStringLiteral("pl_PL.UTF-8");
    case 866:
        return QStringLiteral("ru_RU.UTF-8");
    case 737:
        return QStringLiteral("el_GR.UTF-8");
    case 857:
        return QStringLiteral("tr_TR.UTF-8");
    case 775:
        return QStringLiteral("lt_LT.UTF-8");
    case 862:
        return QStringLiteral("he_IL.UTF-8");
    default:
        return QString();
    }
}

// Under wine, a relative path is first made absolute against the current folder, then gets
// backslashes and the Z: drive, so "/tmp/a.cmd" becomes "Z:\tmp\a.cmd". Otherwise only the
// separators change to the native ones.
QString TQVXInterpreter::PathForInterpreter(const QString &path) const {
    if (!IsWine()) return QDir::toNativeSeparators(path);
    QString absolute = QFileInfo(path).absoluteFilePath();
    absolute.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return QStringLiteral("Z:") + absolute;
}

// Only the script is quoted. The parameters follow one space exactly as typed, and that space is
// there even when they are empty.
QString TQVXInterpreter::ScriptCommandLine(const QString &scriptAsSeen, const QString &parameters) {
    return QLatin1Char('"') + scriptAsSeen + QStringLiteral("\" ") + parameters;
}

// The whole line goes into the variable named LineVariable, and the last argument is that name
// between percent signs. With "%COMSPEC% /c" the arguments therefore end in "/c" and the
// reference, and cmd expands it after its quote stripping.
TQVXLaunch TQVXInterpreter::ScriptLaunch(const QString &script, const QString &parameters,
                                         const QString &folder) const {
    TQVXLaunch launch{m_program, m_arguments, m_environment, folder};
    launch.Environment << QString::fromLatin1(LineVariable) + QLatin1Char('=') +
                              ScriptCommandLine(PathForInterpreter(script), parameters);
    launch.Arguments << QLatin1Char('%') + QString::fromLatin1(LineVariable) + QLatin1Char('%');
    return launch;
}

// Only a last argument of /c is dropped, so "wine cmd /c" becomes "wine cmd", which opens a
// prompt; a /c elsewhere stays.
TQVXLaunch TQVXInterpreter::InteractiveLaunch(const QString &folder) const {
    TQVXLaunch launch{m_program, m_arguments, m_environment, folder};
    if (!launch.Arguments.isEmpty() && IsRunSwitch(launch.Arguments.last())) launch.Arguments.removeLast();
    return launch;
}

// On Windows the pause joins the last argument, which after ScriptLaunch is the variable
// reference, so cmd runs the line and then pause. The prompt is unused there, since pause writes
// its own.
TQVXLaunch KeptOpen(const TQVXLaunch &inner, const QString &prompt) {
    TQVXLaunch launch = inner;
#ifdef Q_OS_WIN
    // cmd takes the rest of its line after /c as one command line, so pause follows the script.
    if (!launch.Arguments.isEmpty()) launch.Arguments.last() += QStringLiteral(" & pause");
    Q_UNUSED(prompt);
#else
    // The terminal reads one key without echo and without waiting for Enter; the script's exit code is kept.
    launch.Program = QStringLiteral("/bin/sh");
    // The fixed shell text gets "sh" as $0, and the inner program and its arguments as "$@". They
    // are thus run without being pasted into the shell text, and the exit code is saved before the
    // prompt. The terminal settings are restored only when stty could read them.
    launch.Arguments = {QStringLiteral("-c"),
                        QStringLiteral("\"$@\"; code=$?; echo; printf %s \"$QUIVEX_CLOSE_PROMPT\"; "
                                       "old=$(stty -g 2>/dev/null); stty -icanon -echo min 1 2>/dev/null; "
                                       "dd bs=1 count=1 >/dev/null 2>&1; [ -n \"$old\" ] && stty \"$old\"; "
                                       "exit $code"),
                        QStringLiteral("sh"), inner.Program};
    launch.Arguments << inner.Arguments;
    // The prompt travels in an environment variable, for the same reason as the program: it never
    // becomes part of the shell text.
    launch.Environment << QStringLiteral("QUIVEX_CLOSE_PROMPT=") + prompt;
#endif
    return launch;
}

// With no setting, the fallback order is x-terminal-emulator on PATH, then $TERMINAL, then xterm,
// each with -e. The inner environment and folder are moved onto the terminal's own launch.
TQVXLaunch InTerminal(const QString &terminalSetting, const TQVXLaunch &inner) {
    QStringList words = QProcess::splitCommand(terminalSetting);
    if (words.isEmpty()) {
        QString terminal = QStandardPaths::findExecutable(QStringLiteral("x-terminal-emulator"));
        if (terminal.isEmpty()) terminal = qEnvironmentVariable("TERMINAL");
        if (terminal.isEmpty()) terminal = QStringLiteral("xterm");
        words = {terminal, QStringLiteral("-e")};
    }
    // takeFirst removes the terminal program, so the setting's remaining words come first and the
    // inner program and its arguments follow. "xterm -e" with inner "sh -c …" gives xterm with
    // arguments -e, sh, -c, ….
    TQVXLaunch launch{words.takeFirst(), words, inner.Environment, inner.WorkingFolder};
    launch.Arguments << inner.Program << inner.Arguments;
    return launch;
}
