#pragma once
// The backup script wizard: ten pages on two paths, one writing a script that
// backs up chosen files and folders, the other a script that restores such a
// backup. It writes the script file on Finish and runs nothing.

#include "generators/backupscript.h"
#include "ui/common/dialog.h"

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;
class TfrmChooseSourceTypeToAdd;
class TQVXInterpreter;
class TQVXOptions;
class TQVXSourceListBox;

class TfrmBackupWizard : public TQVXDialog {
    Q_OBJECT
  public:
    static constexpr int PageCount = 10;

    // The options name the interpreter that will run the script and its code page; without them the defaults hold.
    TfrmBackupWizard(TQVXPrompts &prompts, TfrmChooseSourceTypeToAdd &chooser, const TQVXOptions *options = nullptr,
                     QWidget *parent = nullptr);

    int CurrentPage() const;
    // Next and Back as the buttons do them: the page's check, then its target page.
    void Next();
    void Back();
    // Writes the script and closes the wizard; a file that cannot be written is said and the wizard stays.
    void Finish();
    // Cancel asks before the wizard closes; so do Esc and the close box.
    void reject() override;

    // What Finish wrote, and whether the main window should open it.
    const QString &OutputFile() const { return m_written; }
    bool OpenGeneratedScript() const;

    TQVXSourceListBox *SourceList() const { return m_sources; }
    // The choices with every path as the interpreter that runs the script sees it.
    TQVXBackupChoices BackupChoices() const;
    TQVXRestoreChoices RestoreChoices() const;

  protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

  private:
    QWidget *Page(int index, const QString &title, const QString &subtitle);
    QWidget *FolderEdit(QLineEdit *edit, QWidget *parent);
    QWidget *FileEdit(QLineEdit *edit, QWidget *parent, bool save);
    void ShowPage(int index);
    void Leave(bool forward);
    // The message of the page's failed check, empty when it passes.
    QString Check(int page) const;
    int Target(int page, bool forward);
    void UpdateStates();
    void OutputFileChosen();
    void Reset();
    TQVXInterpreter Interpreter() const;
    QString AsSeen(const QString &path) const;
    // The script's lines, or nothing after saying why it cannot be written.
    std::optional<QStringList> ScriptLines();
    // Asks whether to go on when the interpreter cannot find an archiver the script calls.
    bool ArchiversFoundOrAccepted(const QStringList &archivers);

    QStackedWidget *PageControl1;
    QPushButton *btnBack, *btnNext, *btnCancel, *btnFinish;
    QRadioButton *rbTypeBackup, *rbTypeRestore;
    TQVXSourceListBox *m_sources;
    QLineEdit *edtDestinationFolder;
    QCheckBox *chkClearDestination;
    QCheckBox *chkDontCompress;
    QRadioButton *rbZIP, *rbCAB;
    QSlider *trkCompressionLevel;
    QLineEdit *edtBackupName;
    QCheckBox *chkDontProtect;
    QLineEdit *edtPassword, *edtRetype;
    QLineEdit *edtOutFile;
    QRadioButton *rbUncompressed, *rbCompressed;
    QLineEdit *edtBackupLocation;
    QRadioButton *rbctZIP, *rbctCAB;
    QLineEdit *edtBackupFileName;
    QLineEdit *edtRestoreDestFolder;
    QCheckBox *chkClearRestoreDestFolder;
    QLineEdit *edtPwd2, *edtPwdRetype2;
    QCheckBox *chkDontOpenGeneratedScript;

    const TQVXOptions *m_options;
    bool m_rememberedDontProtect = false;
    QString m_written;
    QString m_lastAskedOutFile;
};
