#pragma once
// TfrmException: the window of an error no command handled. It shows the error,
// completes the technical report once it is on screen, appends it to the error
// log, and can hand the whole report to the user's mail program.

#include "online/errorreport.h"
#include "ui/common/dialog.h"

class QPlainTextEdit;
class QPushButton;

class TfrmException : public TQVXDialog {
    Q_OBJECT
  public:
    // What the report tells about the program's state when the error came.
    struct State {
        QString ActiveFile;                      // the Professional Mode editor's text
        QString ParserData;                      // the script written from the operator list
        QList<QPair<QString, QString>> Controls; // focused control outwards: class, name
    };

    explicit TfrmException(TQVXPrompts &prompts, QWidget *parent = nullptr);

    // Fills the error text and the report's first sections; the rest follows once shown.
    void SetError(const TQVXErrorInfo &error, const State &state, const QDateTime &when = QDateTime::currentDateTime());
    // Builds the remaining sections and appends the whole report to the error log;
    // called once the window is on screen, and at once by a window never shown.
    void CompleteReport();

    QString ErrorText() const;
    // The technical report so far, lines ended by CR LF.
    QString Report() const;
    bool ReportComplete() const { return m_complete; }
    // The text "&Send" hands to the mail program.
    QString MailBody() const;
    void ToggleDetails();
    bool DetailsShown() const;
    // Ctrl+C: the error text and the report on the clipboard.
    void CopyReport();

  protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

  private:
    void Send();

    QPlainTextEdit *TextMemo;
    QPlainTextEdit *DetailsMemo;
    QPushButton *OKBtn;
    QPushButton *SendBtn;
    QPushButton *DetailsBtn;
    TQVXErrorInfo m_error;
    State m_state;
    QDateTime m_when;
    QString m_report; // with CR LF line breaks, as logged and sent
    QString m_detailsWord;
    int m_expandedHeight = 0;
    bool m_complete = false;
};
