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
    // cmd reads a script in the console (OEM) code page, whatever the editor shows it in.
    bool ReadsOemCodePage() const;

    // Wine keeps its Windows in a folder of its own, the prefix; on a machine
    // where wine never ran, the first start creates it, which takes long and
    // prints notes of wine's own into the script's output.
    QString WinePrefix() const;
    // The prefix is missing or older than the installed wine.
    bool NeedsPreparing() const;
    // A start that only sets the interpreter up, without a window of wine's own.
    TQVXLaunch PreparingLaunch() const;
    // Lines that wine itself writes while it sets up its prefix.
    static bool IsWineSetupNote(const QByteArray &line);
    // The locale under which wine's cmd reads scripts in oemCodePage, keeping
    // the user's language where it shares that code page; empty when no locale
    // is known for it.
    static QString WineLocale(int oemCodePage, const QString &userLocale);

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

// The program, after which its window waits for a key with the prompt, so
// that the output of a short script can be read before the window closes.
TQVXLaunch KeptOpen(const TQVXLaunch &inner, const QString &prompt);

// The program inside a terminal emulator window of its own. A non-empty setting
// is the terminal's command to which the program is appended ("xterm -e");
// otherwise x-terminal-emulator, else $TERMINAL, else xterm, each with -e.
TQVXLaunch InTerminal(const QString &terminalSetting, const TQVXLaunch &inner);
