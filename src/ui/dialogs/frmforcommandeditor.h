#pragma once
// The FOR editor: the command after do, and the FOR options in the parameter editor.

#include "ui/dialogs/compoundeditor.h"

class TfrmFORCommandEditor : public TQVXCompoundEditor {
    Q_OBJECT
  public:
    TfrmFORCommandEditor(const TQVXCompoundServices &services, QWidget *parent = nullptr);
    void AdditionalOptions();

  protected:
    TQVXValidation Validate() override;
    void WriteBack() override;
};
