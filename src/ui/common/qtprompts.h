#pragma once
// The prompts of the running application: Qt's message boxes and file dialogs,
// help pages in the application's help window, addresses through the desktop.

#include "prompts/prompts.h"

#include <functional>

class TQVXQtPrompts : public TQVXPrompts {
  public:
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
    // The help window is one of the application's windows too; until one is set, help says it is missing.
    void SetHelpWindow(std::function<void(const QString &topic)> open);
    bool OpenUrl(const QUrl &url) override;

  private:
    std::function<void(const QString &)> m_openHelp;
    std::function<TQVXRemovalAnswer()> m_askRemoval;
};
