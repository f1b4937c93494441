#pragma once
// The format dialog of an export: HTML (the default), RTF or TeX.

#include "ui/common/dialog.h"

class QRadioButton;

class TfrmExportChooseFormat : public TQVXDialog {
    Q_OBJECT
  public:
    explicit TfrmExportChooseFormat(TQVXPrompts &prompts, QWidget *parent = nullptr);

    // 0 HTML, 1 RTF, 2 TeX.
    int Format() const;
    void SetFormat(int format);

  private:
    QRadioButton *m_choices[3];
};
