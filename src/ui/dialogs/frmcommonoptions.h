#pragma once
// The Common Options dialog: edits the common options on three tabs.

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TQVXOptions;
class TQVXPrompts;

class TfrmCommonOptions : public QDialog {
    Q_OBJECT
  public:
    TfrmCommonOptions(TQVXOptions &options, TQVXPrompts &prompts, QWidget *parent = nullptr);
    // Writes all options, so values changed while the application ran are kept.
    ~TfrmCommonOptions() override;

    // Sets every control from the options; showing the dialog does this.
    void LoadControls();
    // Copies every control into the options, writes them and closes.
    void accept() override;

  protected:
    void showEvent(QShowEvent *event) override;
    // F1 and the Help key on any control open the window's help topic.
    void keyPressEvent(QKeyEvent *event) override;

  private:
    void BuildAppearance(QWidget *page);
    void BuildBehavior(QWidget *page);
    void BuildMiscellaneous(QWidget *page);
    void UpdateEnabling();
    void ChooseOutputFile();
    void Help();

    TQVXOptions &m_options;
    TQVXPrompts &m_prompts;

    QTabWidget *PageControl1;
    // Appearance
    QCheckBox *chkAddCommentsInProMode;
    QCheckBox *chkHighlightRequiredParams;
    QCheckBox *chkShowNews;
    QCheckBox *chkDisplayEmptyLines;
    QCheckBox *chkAutoLoadLastOpenedFile;
    QCheckBox *chkNamesInsteadOfDescrs;
    QButtonGroup *m_defaultView;
    // Behavior
    QCheckBox *chkLoadCommandXMLFilesOfNewerFormat;
    QSpinBox *edtUndoListCapacity;
    QSpinBox *edtUndoStoringDelay;
    QButtonGroup *m_checkPatterns;
    QCheckBox *chkSaveOutputToFile;
    QLineEdit *edtExecutionOutputFile;
    QToolButton *btnExecutionOutputFile;
    QCheckBox *chkAutoSave;
    QSpinBox *edtAutoSaveTime;
    QCheckBox *chkBackup;
    QLineEdit *edtBackupSuffix;
    QCheckBox *chkDeleteCommandConfirmationShow;
    // Miscellaneous
    QCheckBox *chkEnableAutomaticUpdates;
    QButtonGroup *m_searchEngine;
    QCheckBox *chkAutoAddCopyright;
    QPlainTextEdit *mCopyright;
    QSpinBox *edtAnsiCodePage;
    QSpinBox *edtOemCodePage;
};
