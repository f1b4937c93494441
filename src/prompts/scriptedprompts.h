#pragma once
// Prompts for tests: answers are queued before the action, and every question
// is recorded with its exact text.

#include "prompts/prompts.h"

#include <deque>
#include <functional>
#include <vector>

class TQVXScriptedPrompts : public TQVXPrompts {
  public:
    struct Asked {
        TQVXPromptKind Kind;
        QString Text;
        TQVXPromptButtons Buttons;
    };
    struct FileAsked {
        enum class Type { Open, OpenMany, Save, Folder } DialogType;
        TQVXFileDialogRequest Request;
    };

    // Queues; an empty queue answers as a user closing the box or dialog would,
    // and counts the question in Unanswered.
    std::deque<TQVXPromptAnswer> Answers;
    std::deque<std::optional<QString>> Inputs;
    std::deque<std::optional<QStringList>> Files;
    // Each acts as the user in the print dialogs on the printer they were given.
    std::deque<std::function<bool(QPrinter &)>> PrintAnswers;
    std::deque<TQVXRemovalAnswer> Removals;

    std::vector<Asked> Messages;
    std::vector<FileAsked> FileDialogs;
    std::vector<QString> InputPrompts;
    std::vector<QString> HelpTopics;
    int PrintDialogs = 0; // both kinds
    int PageSetupDialogs = 0;
    int RemovalQuestions = 0;
    std::vector<QUrl> Urls;
    // Whether the desktop opens addresses; false stands for a system without a browser or file manager.
    bool UrlsOpen = true;
    // Stands for the desktop's handler of addresses where a test needs it to act (or fail); answers instead of
    // UrlsOpen.
    std::function<bool(const QUrl &)> UrlOpener;
    int Unanswered = 0;

    TQVXPromptAnswer Message(TQVXPromptKind kind, const QString &text, TQVXPromptButtons buttons) override;
    std::optional<QString> InputText(const QString &caption, const QString &prompt, const QString &initial) override;
    std::optional<QString> OpenFileName(const TQVXFileDialogRequest &request) override;
    std::optional<QStringList> OpenFileNames(const TQVXFileDialogRequest &request) override;
    std::optional<QString> SaveFileName(const TQVXFileDialogRequest &request) override;
    std::optional<QString> ExistingFolder(const QString &title, const QString &initial) override;
    bool PrintSettings(QPrinter &printer) override;
    bool PrintDialog(QPrinter &printer) override;
    TQVXRemovalAnswer ConfirmRemoval() override;
    void ShowHelp(const QString &topic) override;
    bool OpenUrl(const QUrl &url) override;

  private:
    std::optional<QStringList> NextFiles(FileAsked asked);
};
