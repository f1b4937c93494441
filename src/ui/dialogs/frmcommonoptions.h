#pragma once
// The Common Options dialog: edits the common options on three tabs. Its controls
// carry the names of the option table's rows, which load, store and enable them.

#include "ui/common/dialog.h"

class QLineEdit;
template <typename Values> class TQVXOptionControls;
struct TQVXCommonOptions;
class TQVXOptions;

class TfrmCommonOptions : public TQVXDialog {
    Q_OBJECT
  public:
    TfrmCommonOptions(TQVXOptions &options, TQVXPrompts &prompts, QWidget *parent = nullptr);
    // Writes all options, so values changed while the application ran are kept.
    ~TfrmCommonOptions() override;

    // Sets every control from the options; showing the dialog does this.
    void LoadControls();

  protected:
    // Copies every control into the options; they are written once the dialog has closed.
    void Apply() override;
    void showEvent(QShowEvent *event) override;

  private:
    void BuildAppearance(QWidget *page);
    void BuildBehavior(QWidget *page);
    void BuildMiscellaneous(QWidget *page);
    void WriteOptions();
    void ChooseOutputFile();

    TQVXOptions &m_options;
    TQVXOptionControls<TQVXCommonOptions> *m_controls = nullptr;
    QLineEdit *edtExecutionOutputFile = nullptr;
};
