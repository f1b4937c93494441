#pragma once
// The command interpreter and the terminal emulator as the user set them up:
// how a script, an interactive prompt or a window of its own is started.

#include <QString>
#include <QStringList>

// One program to start: what, with which arguments, where and with which
// additions to the inherited environment.
struct TQVXLaunch {
    QString Program;
    QStringList Arguments;
    QStringList Environment; // NAME=value, added to the inherited environment
    QString WorkingFolder;
};

class TQVXInterpreter {
  public:
    // A setting such as "%COMSPEC% /c" or "WINEDEBUG=-all wine cmd /c": leading
    // NAME=value words go into the environment, %NAME% is taken from it.
    explicit TQVXInterpreter(const QString &setting);

    // The setting a fresh installation starts with on this system.
    static QString DefaultSetting();

    bool IsEmpty() const { return m_program.isEmpty(); }
    // The program as the setting names it.
    QString Program() const { return m_program; }
    // Its full path; empty when it is not installed.
    QString Locate() const;
    // Wine's cmd sees the Linux file system through drive Z: and writes to a
    // pipe in the ANSI code page, since a pipe has no console code page.
    bool IsWine() const;

    // The script with the parameters as typed. The line travels in an
    // environment variable: cmd's /c strips the first and the last quote of
    // its line, which breaks a quoted path followed by quoted parameters, but
    // it expands variables after that step.
    TQVXLaunch ScriptLaunch(const QString &script, const QString &parameters, const QString &folder) const;
    // The interpreter without its run-and-exit switch: a prompt of its own.
    TQVXLaunch InteractiveLaunch(const QString &folder) const;
    // The command line shown to the user: the quoted script and the parameters.
    static QString ScriptCommandLine(const QString &scriptAsSeen, const QString &parameters);
    // A path as the interpreter sees it.
    QString PathForInterpreter(const QString &path) const;

    // The environment variable that carries the script's command line.
    static constexpr const char *LineVariable = "QUIVEX_RUN_LINE";

  private:
    QStringList m_environment;
    QString m_program;
    QStringList m_arguments;
};

// The program inside a terminal emulator window of its own. A non-empty setting
// is the terminal's command to which the program is appended ("xterm -e");
// otherwise x-terminal-emulator, else $TERMINAL, else xterm, each with -e.
TQVXLaunch InTerminal(const QString &terminalSetting, const TQVXLaunch &inner);
