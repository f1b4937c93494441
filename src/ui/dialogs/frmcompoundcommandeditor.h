#pragma once
// The chain editor: the first and the second command of a pipe or a chain.

#include "ui/dialogs/compoundeditor.h"

class TfrmCompoundCommandEditor : public TQVXCompoundEditor {
    Q_OBJECT
  public:
    TfrmCompoundCommandEditor(const TQVXCompoundServices &services, QWidget *parent = nullptr);

  protected:
    void WriteBack() override { KeepFirstCommandWhole(); }
};
