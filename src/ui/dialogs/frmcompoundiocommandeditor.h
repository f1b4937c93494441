/*
 * Declares the redirection editor, which adds a file edit to the compound editor and overrides its
 * validation, opening and write-back hooks. m_fileEdited records whether the user changed the file
 * since Opened.
 */
#pragma once
// The redirection editor: the redirected command and the file.

#include "ui/dialogs/compoundeditor.h"

class QLineEdit;

class TfrmCompoundIOCommandEditor : public TQVXCompoundEditor {
    Q_OBJECT
  public:
    TfrmCompoundIOCommandEditor(const TQVXCompoundServices &services, QWidget *parent = nullptr);
    QLineEdit *FileName() const { return edtFileName; }

  protected:
    TQVXValidation Validate() override;
    void Opened() override;
    void WriteBack() override;

  private:
    QLineEdit *edtFileName;
    bool m_fileEdited = false;
};
