#pragma once
// The prompts of the running application: Qt's message boxes and file dialogs,
// help pages beside the executable, addresses through the desktop.

#include "prompts/prompts.h"

#include <functional>

class TQVXQtPrompts : public TQVXPrompts {
  public:
    // helpFolder holds one "<Topic>.html" per help topic.
    explicit TQVXQtPrompts(QString helpFolder);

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

    // The removal question is a window of the application, made and translated
    // afresh for each question; until one is set, nothing is removed.
    void SetRemovalQuestion(std::function<TQVXRemovalAnswer()> ask);
    bool OpenUrl(const QUrl &url) override;

  private:
    QString m_helpFolder;
    std::function<TQVXRemovalAnswer()> m_askRemoval;
};
