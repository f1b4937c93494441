#pragma once
// Prompts for tests: answers are queued before the action, and every question
// is recorded with its exact text.

#include "ui/common/userprompts.h"

#include <deque>
#include <vector>

class ScriptedUserPrompts : public UserPrompts {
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

    std::vector<Asked> Messages;
    std::vector<FileAsked> FileDialogs;
    std::vector<QString> InputPrompts;
    std::vector<QString> HelpTopics;
    std::vector<QUrl> Urls;
    int Unanswered = 0;

    TQVXPromptAnswer Message(QWidget *parent, TQVXPromptKind kind, const QString &text,
                             TQVXPromptButtons buttons) override;
    std::optional<QString> InputText(QWidget *parent, const QString &caption, const QString &prompt,
                                     const QString &initial) override;
    std::optional<QString> OpenFileName(QWidget *parent, const TQVXFileDialogRequest &request) override;
    std::optional<QStringList> OpenFileNames(QWidget *parent, const TQVXFileDialogRequest &request) override;
    std::optional<QString> SaveFileName(QWidget *parent, const TQVXFileDialogRequest &request) override;
    std::optional<QString> ExistingFolder(QWidget *parent, const QString &title, const QString &initial) override;
    void ShowHelp(const QString &topic) override;
    void OpenUrl(const QUrl &url) override;

  private:
    std::optional<QStringList> NextFiles(FileAsked asked);
};
