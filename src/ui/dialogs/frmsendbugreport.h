#pragma once
// TfrmSendBugReport: the user describes a problem; the description, the technical
// report, the script and (when asked for) a screenshot are shown once in full and
// then mailed to the maker's report mailbox. It stays open beside the main window
// while the mail is on its way, and a failed sending keeps everything typed.

#include "online/bugreport.h"
#include "ui/common/dialog.h"

#include <functional>
#include <utility>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class TfrmSendBugReport : public TQVXDialog {
    Q_OBJECT
  public:
    // The Professional Mode editor's text and the script written from the operator list.
    using ScriptSource = std::function<std::pair<QString, QString>()>;

    explicit TfrmSendBugReport(TQVXPrompts &prompts, QWidget *parent = nullptr);
    ~TfrmSendBugReport() override;

    void SetScriptSource(ScriptSource source) { m_scriptSource = std::move(source); }
    // Shows the window beside the main window, or brings it to the front.
    void Open();

    bool Previewing() const;
    bool Sending() const { return m_sender->Running(); }
    // The screenshot of the report being prepared or sent; empty when there is none.
    QString Screenshot() const { return m_screenshot; }

  public slots:
    void reject() override;

  private:
    void SendClicked();
    void Prepare();
    void ShowPreview();
    void ShowForm();
    void SetSending(bool sending);
    void SendingFinished(TQVXMailResult result, const QString &reason);
    void DiscardScreenshot();

    QWidget *pnlForm;
    QPlainTextEdit *mProblem;
    QLineEdit *edtAddress;
    QCheckBox *chkAttachScreenshot;
    QWidget *pnlPreview;
    QPlainTextEdit *mPreview;
    QLabel *lblSending;
    QProgressBar *pbSending;
    QPushButton *btnCancelSending;
    QPushButton *btnBack;
    QPushButton *btnSend;
    QPushButton *btnClose;
    TQVXMailSender *m_sender;
    ScriptSource m_scriptSource;
    TQVXMail m_mail;
    QString m_screenshot;
};
