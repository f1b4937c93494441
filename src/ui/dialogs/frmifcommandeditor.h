#pragma once
// The IF editor: the condition, the command, the ELSE command and the negation.

#include "ui/dialogs/compoundeditor.h"

class TfrmIFCommandEditor : public TQVXCompoundEditor {
    Q_OBJECT
  public:
    TfrmIFCommandEditor(const TQVXCompoundServices &services, QWidget *parent = nullptr);
    enum { Condition, ThenCommand, ElseCommand };

    QCheckBox *Not() const { return chkNOT; }
    void RemoveElseCommand();
    void AdditionalOptions();

  protected:
    TQVXValidation Validate() override;
    void Opened() override;
    void WriteBack() override;

  private:
    QCheckBox *chkNOT;
    bool m_wasNot = false;
};
