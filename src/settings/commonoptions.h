#pragma once
// The common options: one table declares every option (key, kind, default,
// range, the control that edits it and the option that enables that control);
// reading, writing, the options dialog and the tests all walk it.

#include "settings/optiontable.h"

#include <QObject>
#include <QString>

#include <span>
#include <string_view>

// The values of all common options; a default-constructed object holds the defaults.
struct TQVXCommonOptions {
    TQVXCommonOptions();

    bool optAddCommandDescription;
    bool optHighlightRequiredParameters;
    bool optPerformAutomaticUpdate;
    bool optLoadEvenNewerXMLFiles;
    bool optShowNewsOnStart;
    bool optShowShadowsInMenu;
    int optUndoListCapacity;
    int frmMain_tmrUndo1_Interval; // stored as "frmMain.tmrUndo1.Interval"
    int optUsedSearchEngine;
    int optCheckForMatchingPatterns;
    bool optSaveExecutionOutputToFile;
    bool optDisplayEmptyLines;
    QString optExecutionOutputFileName;
    int optAutoStartMode;
    bool optAutoLoadLastOpenedFile;
    QString optLastOpenedFile;
    bool optNamesInsteadOfDescrs;
    bool optAutoSave;
    int optAutoSaveTime;
    bool optBackup;
    QString optBackupSuffix;
    bool optAutoAddCopyright;
    QString optCopyright; // lines separated by CR LF
    bool optShowDeleteCommandConfirmation;
    int optAnsiCodePage;    // Convert to DOS reads and Convert to Windows writes this code page
    int optOemCodePage;     // and this one the other way round
    QString optInterpreter; // the command line that runs a script, the script's path and parameters appended
    QString optTerminal;    // the terminal emulator for windows of their own; empty: the system's

    bool operator==(const TQVXCommonOptions &) const = default;
};

// One row of the common option table.
using TQVXOptionDef = TQVXOptionRow<TQVXCommonOptions>;

std::span<const TQVXOptionDef> CommonOptionTable();
const TQVXOptionDef *FindOptionDef(std::string_view key);

inline constexpr const char *CommonOptionsGroup = "Common Options/Common Options";

// The process-wide common options, read from and written to the settings store.
class TQVXOptions : public QObject {
    Q_OBJECT
  public:
    explicit TQVXOptions(QObject *parent = nullptr);

    const TQVXCommonOptions &Values() const { return m_values; }
    // Replaces the values in memory and announces the change; writes nothing.
    void SetValues(const TQVXCommonOptions &values);

    // Reads every option; a missing or unreadable value gives its default.
    void ReadAll();
    // Writes every option as a string. False when the store could not be written.
    bool WriteAll() const;
    // Reads one option afresh from the store (its default when absent) and
    // announces the change. False for an unknown key.
    bool ReadOne(std::string_view key);
    // Writes one option at once (for settings a command changes and must keep,
    // such as the delete confirmation). False for an unknown key or a failed write.
    bool WriteOne(std::string_view key) const;
    // The file or registry path the options are written to, for messages.
    static QString StoreLocation();

  signals:
    void Changed();

  private:
    TQVXCommonOptions m_values;
};
