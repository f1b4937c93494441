#pragma once
// The question asked before a Simple Mode item is removed, with the choice of
// never asking again. One is made for every question.

#include "prompts/prompts.h"
#include "ui/common/dialog.h"

class QCheckBox;
class TQVXOptions;

class TfrmDeleteConfirmation : public TQVXDialog {
    Q_OBJECT
  public:
    explicit TfrmDeleteConfirmation(TQVXPrompts &prompts, QWidget *parent = nullptr);

    QCheckBox *DontShowAgain() const { return chkDontShowAgain; }
    // Shows the question modally; Esc answers No.
    TQVXRemovalAnswer Ask();

  private:
    QCheckBox *chkDontShowAgain;
};

// Asks through prompts while optShowDeleteCommandConfirmation (read afresh) is on, then
// stores the opposite of "Don't show this message again" at once, whatever the answer.
// True when the item may be removed: the option is off, or the user said Yes.
bool ConfirmRemove(TQVXOptions &options, TQVXPrompts &prompts);
