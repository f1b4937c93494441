#pragma once
// The one way the program asks the user something or sends them elsewhere:
// message boxes, input boxes, file, print and removal dialogs, help topics and addresses. It knows
// no widgets, so documents, runs, generators and online services ask through it
// too; the application installs TQVXQtPrompts, tests TQVXScriptedPrompts.

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class QPrinter;

enum class TQVXPromptKind { Information, Warning, Error, Confirmation };
enum class TQVXPromptButtons { OK, OKCancel, YesNo, YesNoCancel, YesNoYesToAll };
enum class TQVXPromptAnswer { OK, Cancel, Yes, No, YesToAll };

// What a file dialog shows. Filter is in the "Text|*.txt|All|*.*" form; see QtFileFilter.
struct TQVXFileDialogRequest {
    QString Title;
    QString Filter;
    QString DefaultSuffix;       // without a dot; added when the chosen name has none
    QString InitialPath;         // a folder or a file name
    bool PreviewScripts = false; // the open dialog shows the text of a highlighted .bat or .cmd file
};

// The answer to "remove this item?" with its "Don't show this message again" box.
struct TQVXRemovalAnswer {
    bool Remove = false;
    bool DontShowAgain = false;
};

class TQVXPrompts {
  public:
    virtual ~TQVXPrompts() = default;

    // Boxes and dialogs belong to the window that is active when they are asked.
    virtual TQVXPromptAnswer Message(TQVXPromptKind kind, const QString &text, TQVXPromptButtons buttons) = 0;
    // The entered text, or nothing when cancelled.
    virtual std::optional<QString> InputText(const QString &caption, const QString &prompt, const QString &initial) = 0;
    // The chosen file, or nothing when cancelled.
    virtual std::optional<QString> OpenFileName(const TQVXFileDialogRequest &request) = 0;
    virtual std::optional<QStringList> OpenFileNames(const TQVXFileDialogRequest &request) = 0;
    virtual std::optional<QString> SaveFileName(const TQVXFileDialogRequest &request) = 0;
    virtual std::optional<QString> ExistingFolder(const QString &title, const QString &initial) = 0;
    // The page setup, then the print dialog, both working on printer; false when
    // the print dialog was cancelled.
    virtual bool PrintSettings(QPrinter &printer) = 0;
    // The print dialog alone, for pages already laid out as they are shown.
    virtual bool PrintDialog(QPrinter &printer) = 0;
    // Asks before a Simple Mode item is removed; closing the question answers No.
    virtual TQVXRemovalAnswer ConfirmRemoval() = 0;
    // Opens a topic of the help ("CommonOptions" and so on).
    virtual void ShowHelp(const QString &topic) = 0;
    // Hands an address (web, mailto:, a local folder) to the desktop; false when
    // the system has nothing to open it with.
    virtual bool OpenUrl(const QUrl &url) = 0;

    void Information(const QString &text);
    void Warning(const QString &text);
    void Error(const QString &text);
    // Yes or No.
    bool Confirm(const QString &text);
};

// "LOG files (*.log)|*.log|All files (*.*)|*.*" as Qt's "LOG files (*.log);;All files (*.*)";
// a description without its patterns in brackets gets them appended.
QString QtFileFilter(const QString &pipeFilter);
