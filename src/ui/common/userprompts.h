#pragma once
// The one way windows ask the user something or send them elsewhere: message
// boxes, input boxes, file dialogs, help topics and addresses. The application
// uses QtUserPrompts; tests use ScriptedUserPrompts.

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class QWidget;

enum class TQVXPromptKind { Information, Warning, Error, Confirmation };
enum class TQVXPromptButtons { OK, OKCancel, YesNo, YesNoCancel };
enum class TQVXPromptAnswer { OK, Cancel, Yes, No };

// What a file dialog shows. Filter is in the "Text|*.txt|All|*.*" form; see QtFileFilter.
struct TQVXFileDialogRequest {
    QString Title;
    QString Filter;
    QString DefaultSuffix; // without a dot; added when the chosen name has none
    QString InitialPath;   // a folder or a file name
    bool PreviewScripts = false; // the open dialog shows the text of a highlighted .bat or .cmd file
};

class UserPrompts {
  public:
    virtual ~UserPrompts() = default;

    virtual TQVXPromptAnswer Message(QWidget *parent, TQVXPromptKind kind, const QString &text,
                                     TQVXPromptButtons buttons) = 0;
    // The entered text, or nothing when cancelled.
    virtual std::optional<QString> InputText(QWidget *parent, const QString &caption, const QString &prompt,
                                             const QString &initial) = 0;
    // The chosen file, or nothing when cancelled.
    virtual std::optional<QString> OpenFileName(QWidget *parent, const TQVXFileDialogRequest &request) = 0;
    virtual std::optional<QStringList> OpenFileNames(QWidget *parent, const TQVXFileDialogRequest &request) = 0;
    virtual std::optional<QString> SaveFileName(QWidget *parent, const TQVXFileDialogRequest &request) = 0;
    virtual std::optional<QString> ExistingFolder(QWidget *parent, const QString &title, const QString &initial) = 0;
    // Opens a topic of the help ("CommonOptions" and so on).
    virtual void ShowHelp(const QString &topic) = 0;
    // Hands an address (web, mailto:) to the desktop.
    virtual void OpenUrl(const QUrl &url) = 0;

    void Information(QWidget *parent, const QString &text);
    void Warning(QWidget *parent, const QString &text);
    void Error(QWidget *parent, const QString &text);
    // Yes or No.
    bool Confirm(QWidget *parent, const QString &text);
};

// "LOG files (*.log)|*.log|All files (*.*)|*.*" as Qt's "LOG files (*.log);;All files (*.*)";
// a description without its patterns in brackets gets them appended.
QString QtFileFilter(const QString &pipeFilter);
