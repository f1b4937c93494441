#pragma once
// The search of the command chooser: a text with its history and which field
// of a command it is compared with. One instance lives for the whole run.

#include "ui/common/dialog.h"

class QLineEdit;
class QRadioButton;
class QStringListModel;

enum class TQVXSearchKind { Name, Title, Description };

class TfrmSearchCommand : public TQVXDialog {
    Q_OBJECT
  public:
    // The history is read from and written to the XML settings file at historyFile
    // (the default file when empty).
    explicit TfrmSearchCommand(TQVXPrompts &prompts, QWidget *parent = nullptr, QString historyFile = QString());

    bool Cancelled = true;
    QString Text() const;
    TQVXSearchKind Kind() const;
    QStringList History() const;
    QLineEdit *TextBox() const { return edtTextToFind; }

    // Cancel, Esc and the close box empty the text box.
    void reject() override;

  protected:
    TQVXValidation Validate() override;
    void Apply() override;
    void showEvent(QShowEvent *event) override;

  private:
    QLineEdit *edtTextToFind;
    QRadioButton *rbSearchCmdName;
    QRadioButton *rbSearchCmdCaption;
    QRadioButton *rbSearchCmdDescription;
    QStringListModel *m_history;
    QString m_historyFile;
};
