#pragma once
// TfrmCompile: the Compiler Wizard. Six pages lead from the output name, the
// application type and the protections through the additional files and the
// password to the compilation, which runs on a worker thread while the progress
// bar moves, and to the links that run or show the created file.

#include "generators/packagewriter.h"
#include "ui/common/dialog.h"

#include <QHash>
#include <QPointer>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QVBoxLayout;
class QThread;
class TfrmChooseSourceTypeToAdd;
class TQVXOptions;
class TQVXSourceListBox;

class TfrmCompile : public TQVXDialog {
    Q_OBJECT
  public:
    enum Page { Welcome, General, Files, Password, Compile, Finished };

    // The stub is taken from appDir; the stored properties live in the XML
    // settings file at settingsFile (the default file when empty).
    TfrmCompile(TfrmChooseSourceTypeToAdd &chooser, TQVXOptions &options, TQVXPrompts &prompts, QString appDir,
                QWidget *parent = nullptr, QString settingsFile = {});
    ~TfrmCompile() override;

    // Shows the wizard modally for a document: its file name (empty when never
    // saved) and its script text with CR LF line ends.
    void Open(const QString &documentFileName, const std::string &scriptText);

    int CurrentPage() const;
    TQVXSourceListBox *SourceList() const { return m_sources; }
    // Next and Back as the buttons do, with the checks of the page left.
    void NextClick();
    void BackClick();
    // Cancel: asks, and closes on Yes (stopping a compilation under way).
    void CancelClick();
    bool Compiling() const { return m_worker != nullptr; }
    // Whether a compilation under way is held (while Cancel asks).
    bool CompilationHeld() const { return m_control.Waiting(); }

  signals:
    // The compilation ended (written, failed or stopped); the wizard shows its result.
    void CompilationEnded();

  protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

  private:
    QWidget *MakePage(const char *name, const QString &title, const QString &subtitle);
    void ShowPage(int page);
    // The checks of leaving a page; false keeps the user on it.
    bool LeavePage(int page, bool forward);
    bool CheckOutputFile();
    bool CheckFiles();
    bool CheckPassword();
    void StartCompilation();
    void CompilationFinished(const TQVXResult<bool> &result);
    void UpdatePasswordFields();
    void BrowseOutputFile();
    void RunCreatedFile();
    void OpenCreatedFolder();
    void LoadProperties();
    void StoreProperties() const;

    TfrmChooseSourceTypeToAdd &m_chooser;
    TQVXOptions &m_options;
    QString m_appDir;
    QString m_settingsFile;
    QString m_documentFileName;
    std::string m_scriptText;
    QString m_outputInitialDir;
    // The executable made last and the script it was made of, offered again for that script.
    QString m_lastOutput;
    QString m_lastOutputScript;

    QStackedWidget *PageControl1;
    QLineEdit *edtOutputFileName;
    QPushButton *btnOutputFileName;
    QRadioButton *rbConsole;
    QRadioButton *rbInvisible;
    QCheckBox *chkProtect;
    TQVXSourceListBox *m_sources;
    QCheckBox *chkDontProtect;
    QLineEdit *edtPassword;
    QLineEdit *edtRetype;
    QLabel *lblCompiling;
    QProgressBar *pbCompile;
    QPushButton *btnBack;
    QPushButton *btnNext;
    QPushButton *btnFinish;
    QPushButton *btnCancel;

    QHash<QWidget *, QVBoxLayout *> m_bodies; // each page's layout below its band
    QThread *m_worker = nullptr;
    TQVXBuildControl m_control;
    bool m_closeWhenStopped = false;
    bool m_asking = false;             // Cancel's question is open
    bool m_writtenWhileAsking = false; // the package was completed before the question held the build
};
