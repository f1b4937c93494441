#pragma once
// The find and replace windows of the main window. They stay open beside it and
// only collect what to look for; the main window does the finding when their
// buttons say so.

#include "model/textsearch.h"
#include "ui/common/dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// Find: the text, whole word, match case and the direction.
class TfrmFindText : public TQVXDialog {
    Q_OBJECT
  public:
    TfrmFindText(TQVXPrompts &prompts, QWidget *parent);

    QString Text() const;
    TQVXSearchOptions Options() const;
    bool Down() const;
    void SetDown(bool down);
    // Shows the window with an empty search text, or brings it to the front.
    void Open();

  signals:
    void FindNext();

  protected:
    // Builds the rows; the replace window puts its own between them.
    TfrmFindText(TQVXPrompts &prompts, QWidget *parent, bool replace);

    QLineEdit *edtFind = nullptr;
    QLineEdit *edtReplace = nullptr;
    QCheckBox *chkWholeWord = nullptr;
    QCheckBox *chkMatchCase = nullptr;
    QComboBox *cbDirection = nullptr;
    QPushButton *btnFindNext = nullptr;
};

// Replace: the find window with the replacement and the two replace buttons.
// It searches down, from the caret on.
class TfrmReplaceText : public TfrmFindText {
    Q_OBJECT
  public:
    TfrmReplaceText(TQVXPrompts &prompts, QWidget *parent);

    QString Replacement() const;
    void Open();

  signals:
    void Replace();
    void ReplaceAll();
};
