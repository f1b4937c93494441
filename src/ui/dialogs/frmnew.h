#pragma once
// The New dialog: the templates of the folder Templates with their icons, and
// the description and creator of the one chosen. It is filled again each time
// it is shown, so templates added while the program runs appear.

#include "ui/common/dialog.h"

class QLabel;
class QListWidget;

class TfrmNew : public TQVXDialog {
    Q_OBJECT
  public:
    TfrmNew(TQVXPrompts &prompts, QString templatesFolder, QWidget *parent = nullptr);

    const QString &TemplatesFolder() const { return m_folder; }
    QListWidget *List() const { return ListView1; }
    // The caption of the selected template, empty when none is selected.
    QString SelectedTemplate() const;
    // Lists the templates again; says once which of them could not be loaded whole.
    void Fill();
    void SelectionChanged();

  protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

  private:
    void ClearLabels();

    QString m_folder;
    QString m_lastChosen;
    QListWidget *ListView1;
    QLabel *lblDescription;
    QLabel *lblCreator;
    QLabel *lblCreatorsSite;
    QLabel *lblCreatorsEmail;
};
