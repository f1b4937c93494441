/*
 * Shows a program error and builds a troubleshooting report around it. SetError stores the error,
 * state and time, fills the short text and the report header, and disables OK and Details. Each
 * showing beeps and, once the window has been painted, CompleteReport appends the remaining
 * sections and writes the error log, then enables both buttons; it does this only once per
 * SetError. Send puts the report into a mail message, Details shows or hides the full report, and
 * the Copy key copies it.
 */
#include "ui/dialogs/frmexception.h"

#include "settings/addresses.h"
#include "settings/messages.h"
#include "ui/common/dialogparts.h"
#include "ui/common/localizer.h"
#include "ui/common/placement.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

TfrmException::TfrmException(TQVXPrompts &prompts, QWidget *parent)
    : TQVXDialog(prompts, QStringLiteral("Troubleshooting"), parent) {
    setObjectName(QStringLiteral("frmException"));
    setWindowTitle(QStringLiteral("Error in Program Execution"));

    TextMemo = Named<QPlainTextEdit>("TextMemo", this);
    TextMemo->setReadOnly(true);
    TextMemo->setToolTip(Msg(TQVXMsg::Msg_ErrorHintCopy));
    TextMemo->setMaximumHeight(140);
    DetailsMemo = Named<QPlainTextEdit>("DetailsMemo", this);
    DetailsMemo->setReadOnly(true);
    DetailsMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Courier New is preferred, and the system's fixed font family takes over where Courier New is
    // missing.
    fixed.setFamilies({QStringLiteral("Courier New"), fixed.family()});
    DetailsMemo->setFont(fixed);
    // The full report stays hidden until Details is pressed.
    DetailsMemo->hide();

    OKBtn = Named<QPushButton>("OKBtn", QStringLiteral("&OK"), this);
    OKBtn->setDefault(true);
    OKBtn->setEnabled(false);
    SendBtn = Named<QPushButton>("SendBtn", QStringLiteral("&Send"), this);
    SendBtn->setToolTip(Msg(TQVXMsg::Msg_ErrorHintSend));
    DetailsBtn = Named<QPushButton>("DetailsBtn", QStringLiteral("&Details"), this);
    DetailsBtn->setToolTip(Msg(TQVXMsg::Msg_ErrorHintDetails));
    DetailsBtn->setEnabled(false);
    // OK closes the dialog through reject, so it always ends as rejected.
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(SendBtn, &QPushButton::clicked, this, &TfrmException::Send);
    connect(DetailsBtn, &QPushButton::clicked, this, &TfrmException::ToggleDetails);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(SendBtn);
    buttons->addWidget(DetailsBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TextMemo);
    layout->addLayout(buttons);
    layout->addWidget(DetailsMemo, 1);
    resize(560, 220);
}

void TfrmException::SetError(const TQVXErrorInfo &error, const State &state, const QDateTime &when) {
    m_error = error;
    m_state = state;
    m_when = when;
    // Clearing the flag makes the next showing gather the full report again for this error.
    m_complete = false;
    // The caption carries the program's title, so it is set here and never translated.
    setWindowTitle(QApplication::applicationName() + QStringLiteral(" - application error"));
    TextMemo->setPlainText(::ErrorText(error));
    m_report = ReportHeader(error, QApplication::applicationName(), QApplication::applicationFilePath(), when);
    DetailsMemo->setPlainText(m_report);
    // The button's word comes from the language file; the arrows are added here.
    if (m_detailsWord.isEmpty()) m_detailsWord = DetailsBtn->text();
    DetailsBtn->setText(m_detailsWord + QStringLiteral(" >>"));
    OKBtn->setEnabled(false);
    DetailsBtn->setEnabled(false);
}

void TfrmException::CompleteReport() {
    if (m_complete) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The sections come in a fixed order after the header: stack, system, modules, controls, and
    // the script with its parser data.
    m_report += StackSection(m_error, m_when) + SystemSection() + ModulesSection() + ControlsSection(m_state.Controls) +
                ScriptSection(m_state.ActiveFile, m_state.ParserData);
    DetailsMemo->setPlainText(m_report);
    // The log gets the same text that CopyReport puts on the clipboard, stamped with the error's
    // time.
    AppendErrorLog(::ErrorText(m_error) + QLatin1String("\r\n") + m_report, m_when);
    DetailsMemo->moveCursor(QTextCursor::Start);
    QApplication::restoreOverrideCursor();
    m_complete = true;
    OKBtn->setEnabled(true);
    DetailsBtn->setEnabled(true);
    OKBtn->setFocus();
}

QString TfrmException::ErrorText() const { return TextMemo->toPlainText(); }

QString TfrmException::Report() const { return m_report; }

QString TfrmException::MailBody() const {
    const QString crLf = QStringLiteral("\r\n");
    // The report already ends with the editor's text and the generated script.
    return ::ErrorText(m_error) + crLf + Report() + crLf + QString(60, QLatin1Char('-')) + crLf +
           QStringLiteral("System architecture: %1 program on %2")
               .arg(QSysInfo::buildCpuArchitecture(), QSysInfo::currentCpuArchitecture()) +
           crLf + QStringLiteral("Processor architecture: ") + QSysInfo::currentCpuArchitecture();
}

void TfrmException::Send() {
    // The address is percent-encoded with '@' left as it is, and the subject and body are fully
    // encoded; fromEncoded then takes the text without encoding it a second time.
    const QUrl mail = QUrl::fromEncoded("mailto:" + QUrl::toPercentEncoding(ReadAddresses().SupportAddress, "@") +
                                        "?subject=" + QUrl::toPercentEncoding(QStringLiteral("Bug Report for Quivex")) +
                                        "&body=" + QUrl::toPercentEncoding(MailBody()));
    // When no mail program opens the address, the error message shows the whole address so the
    // user can still use it.
    if (!Prompts().OpenUrl(mail))
        Prompts().Error(Msg(TQVXMsg::Msg_CannotOpenAddress) + QLatin1Char('\n') + mail.toString());
}

// isVisibleTo answers for the report pane itself, even while the dialog is not on screen.
bool TfrmException::DetailsShown() const { return DetailsMemo->isVisibleTo(this); }

void TfrmException::ToggleDetails() {
    if (!DetailsShown()) {
        DetailsMemo->show();
        DetailsBtn->setText(QStringLiteral("<< ") + m_detailsWord);
        // For a 560 by 220 window, the width becomes at least 640 and the height at least 520, or
        // the remembered expanded height if that is larger.
        resize(std::max(width(), 640), std::max(m_expandedHeight, height() + 300));
        FitWindowToScreen(this);
    } else {
        // The height is kept before collapsing, so the next expansion brings back the size the
        // user left.
        m_expandedHeight = height();
        DetailsMemo->hide();
        DetailsBtn->setText(m_detailsWord + QStringLiteral(" >>"));
        // The window shrinks back to fit the short text and the buttons.
        adjustSize();
    }
}

void TfrmException::CopyReport() {
    QApplication::clipboard()->setText(::ErrorText(m_error) + QStringLiteral("\r\n") + Report());
    QApplication::beep();
}

void TfrmException::showEvent(QShowEvent *event) {
    TQVXDialog::showEvent(event);
    QApplication::beep();
    // The window is painted first; gathering the modules and the system takes a moment.
    QTimer::singleShot(0, this, &TfrmException::CompleteReport);
}

void TfrmException::keyPressEvent(QKeyEvent *event) {
    // The Copy key is handled before the base class sees it, whichever child has the focus.
    if (event->matches(QKeySequence::Copy)) {
        CopyReport();
        return;
    }
    TQVXDialog::keyPressEvent(event);
}
