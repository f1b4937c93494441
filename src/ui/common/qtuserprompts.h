#pragma once
// The prompts of the running application: Qt's message boxes and file dialogs,
// help pages beside the executable, addresses through the desktop.

#include "ui/common/userprompts.h"

class QtUserPrompts : public UserPrompts {
  public:
    // helpFolder holds one "<Topic>.html" per help topic.
    explicit QtUserPrompts(QString helpFolder);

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
    QString m_helpFolder;
};
