#pragma once
// The environment variables of the running program, so the user sees what a
// script will find and can copy an entry. One instance lives for the whole run.

#include "ui/common/dialog.h"

class QListWidget;

class TfrmEnvVars : public TQVXDialog {
    Q_OBJECT
  public:
    explicit TfrmEnvVars(TQVXPrompts &prompts, QWidget *parent = nullptr);

    QListWidget *List() const { return TipListBox1; }
    // Refills the list from the environment, as every showing does.
    void Fill();
    void ViewWholeVariable();
    void CopyToClipboard();

  protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    QString SelectedEntry() const;
    QListWidget *TipListBox1;
};
