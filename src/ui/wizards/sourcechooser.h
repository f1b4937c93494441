#pragma once
// TfrmChooseSourceTypeToAdd: the small dialog the compiler and backup wizards
// add files or a folder (with an optional mask) through. Its choices of kind,
// mask and browse folders are kept in the XML settings file between runs.

#include "generators/sourceentries.h"
#include "ui/common/dialog.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TfrmChooseSourceTypeToAdd : public TQVXDialog {
    Q_OBJECT
  public:
    // The stored properties are read from and written to the XML settings file at
    // settingsFile (the default file when empty).
    explicit TfrmChooseSourceTypeToAdd(TQVXPrompts &prompts, QWidget *parent = nullptr, QString settingsFile = {});

    // Clears the file and folder fields and shows the dialog modally; true when
    // OK was pressed. Cancel, Esc and the close box all count as cancelled.
    bool Execute();
    bool Cancelled() const { return m_cancelled; }
    // What the user chose; meaningful after Execute returned true.
    TQVXSourceChoice Choice() const;

  protected:
    TQVXValidation Validate() override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void UpdateEnabled();
    void BrowseFiles();
    void BrowseFolder();
    void StoreProperties() const;

    QRadioButton *rbFiles;
    QRadioButton *rbFolders;
    QLineEdit *edtFileName;
    QPushButton *btnFileName;
    QLineEdit *edtDirectory;
    QPushButton *btnDirectory;
    QCheckBox *chkUseMask;
    QLineEdit *edtMask;
    QStringList m_picked; // the files of the last browse, while the edit still shows them
    QString m_fileInitialDir;
    QString m_folderInitialDir;
    QString m_settingsFile;
    bool m_cancelled = true;
};
