#include "run/interpreter.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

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

bool IsAssignment(const QString &word) {
    static const QRegularExpression assignment(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*=.*$"));
    return assignment.match(word).hasMatch();
}

bool IsRunSwitch(const QString &word) { return word.compare(QStringLiteral("/c"), Qt::CaseInsensitive) == 0; }

} // namespace

TQVXInterpreter::TQVXInterpreter(const QString &setting) {
    QStringList words = QProcess::splitCommand(setting);
    while (!words.isEmpty() && IsAssignment(words.first()))
        m_environment << words.takeFirst();
    if (words.isEmpty()) return;
    m_program = ExpandVariables(words.takeFirst());
    for (const QString &w : words)
        m_arguments << ExpandVariables(w);
}

QString TQVXInterpreter::DefaultSetting() {
#ifdef Q_OS_WIN
    return QStringLiteral("%COMSPEC% /c");
#else
    return QStringLiteral("WINEDEBUG=-all wine cmd /c");
#endif
}

QString TQVXInterpreter::Locate() const {
    if (m_program.isEmpty() || m_program.contains(QLatin1Char('%'))) return QString();
    if (m_program.contains(QLatin1Char('/')) || m_program.contains(QLatin1Char('\\'))) {
        const QFileInfo file(m_program);
        return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(m_program);
}

bool TQVXInterpreter::IsWine() const {
    const QString name = QFileInfo(m_program).fileName();
    return name == QLatin1String("wine") || name == QLatin1String("wine64");
}

QString TQVXInterpreter::PathForInterpreter(const QString &path) const {
    if (!IsWine()) return QDir::toNativeSeparators(path);
    QString absolute = QFileInfo(path).absoluteFilePath();
    absolute.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return QStringLiteral("Z:") + absolute;
}

QString TQVXInterpreter::ScriptCommandLine(const QString &scriptAsSeen, const QString &parameters) {
    return QLatin1Char('"') + scriptAsSeen + QStringLiteral("\" ") + parameters;
}

TQVXLaunch TQVXInterpreter::ScriptLaunch(const QString &script, const QString &parameters,
                                         const QString &folder) const {
    TQVXLaunch launch{m_program, m_arguments, m_environment, folder};
    launch.Environment << QString::fromLatin1(LineVariable) + QLatin1Char('=') +
                              ScriptCommandLine(PathForInterpreter(script), parameters);
    launch.Arguments << QLatin1Char('%') + QString::fromLatin1(LineVariable) + QLatin1Char('%');
    return launch;
}

TQVXLaunch TQVXInterpreter::InteractiveLaunch(const QString &folder) const {
    TQVXLaunch launch{m_program, m_arguments, m_environment, folder};
    if (!launch.Arguments.isEmpty() && IsRunSwitch(launch.Arguments.last())) launch.Arguments.removeLast();
    return launch;
}

TQVXLaunch InTerminal(const QString &terminalSetting, const TQVXLaunch &inner) {
    QStringList words = QProcess::splitCommand(terminalSetting);
    if (words.isEmpty()) {
        QString terminal = QStandardPaths::findExecutable(QStringLiteral("x-terminal-emulator"));
        if (terminal.isEmpty()) terminal = qEnvironmentVariable("TERMINAL");
        if (terminal.isEmpty()) terminal = QStringLiteral("xterm");
        words = {terminal, QStringLiteral("-e")};
    }
    TQVXLaunch launch{words.takeFirst(), words, inner.Environment, inner.WorkingFolder};
    launch.Arguments << inner.Program << inner.Arguments;
    return launch;
}
