/*
 * Collects a problem description, an optional reply address and an optional screenshot, shows the
 * complete mail built from them, and sends it through a TQVXMailSender that the dialog owns. Send
 * works in two steps: the first press runs Prepare, which checks the input and, when asked, hides
 * the window to capture the screen before ShowPreview builds m_mail. The second press sends that
 * same stored mail. SendingFinished and Back both discard the screenshot file and return to the
 * form, and the description survives a close or a failed sending.
 */
#include "ui/dialogs/frmsendbugreport.h"

#include "online/errorreport.h"
#include "platform/files.h"
#include "settings/addresses.h"
#include "settings/messages.h"
#include "ui/common/dialogparts.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The whole screen with the mouse pointer drawn in, as a JPEG in the temporary folder; empty on failure.
QString SaveScreenshot() {
    // Window id 0 grabs the whole primary screen; no screen or a failed grab returns an empty
    // path.
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    QPixmap picture = screen->grabWindow(0);
    if (picture.isNull()) return {};
    // The pointer's global position is made relative to the screen: a screen at (1920, 0) and a
    // pointer at (2000, 50) give (80, 50) in the picture.
    const QPoint at = QCursor::pos(screen) - screen->geometry().topLeft();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::black);
    // An arrow shape with a white outline and a black fill is painted with its tip at that point.
    painter.drawPolygon(QPolygon({at, at + QPoint(0, 16), at + QPoint(4, 12), at + QPoint(7, 18), at + QPoint(9, 17),
                                  at + QPoint(6, 11), at + QPoint(11, 11)}));
    painter.end();
    const QString file = QString::fromStdString(MakeUniqueFileName(GetTempDirectory(), ".jpg", true));
    // Saved as a JPEG at quality 85 in the temporary folder; a failed save returns an empty path,
    // so no missing file is attached.
    return picture.save(file, "JPG", 85) ? file : QString();
}

// Turns CRLF into LF for display only; m_mail keeps the line ends it was built with.
QString ShownLines(QString text) { return text.replace(QLatin1String("\r\n"), QLatin1String("\n")); }

} // namespace

TfrmSendBugReport::TfrmSendBugReport(TQVXPrompts &prompts, QWidget *parent)
    : TQVXDialog(prompts, QStringLiteral("Troubleshooting"), parent), m_sender(new TQVXMailSender(this)) {
    setObjectName(QStringLiteral("frmSendBugReport"));
    setWindowTitle(QStringLiteral("Send Bug Report"));

    pnlForm = Named<QWidget>("pnlForm", this);
    auto *lblProblem = Named<QLabel>("lblProblem", QStringLiteral("Please, describe the problem you have found:"));
    mProblem = Named<QPlainTextEdit>("mProblem");
    mProblem->setTabChangesFocus(true);
    lblProblem->setBuddy(mProblem);
    auto *lblAddress = Named<QLabel>("lblAddress", QStringLiteral("Your e-mail address for feedback (optional):"));
    edtAddress = Named<QLineEdit>("edtAddress");
    lblAddress->setBuddy(edtAddress);
    chkAttachScreenshot = Named<QCheckBox>("chkAttachScreenshot", QStringLiteral("Attach screenshot"));
    chkAttachScreenshot->setChecked(true);
    auto *form = new QVBoxLayout(pnlForm);
    form->setContentsMargins(0, 0, 0, 0);
    form->addWidget(lblProblem);
    form->addWidget(mProblem, 1);
    form->addWidget(lblAddress);
    form->addWidget(edtAddress);
    form->addWidget(chkAttachScreenshot);

    pnlPreview = Named<QWidget>("pnlPreview", this);
    auto *lblPreview =
        Named<QLabel>("lblPreview", QStringLiteral("This is everything that will be sent. Press Send to send it, or "
                                                   "Back to change your description."));
    lblPreview->setWordWrap(true);
    mPreview = Named<QPlainTextEdit>("mPreview");
    mPreview->setReadOnly(true);
    mPreview->setLineWrapMode(QPlainTextEdit::NoWrap);
    mPreview->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto *preview = new QVBoxLayout(pnlPreview);
    preview->setContentsMargins(0, 0, 0, 0);
    preview->addWidget(lblPreview);
    preview->addWidget(mPreview, 1);
    pnlPreview->hide();

    lblSending = Named<QLabel>("lblSending", QStringLiteral("Sending, please wait..."));
    QFont bold = lblSending->font();
    bold.setBold(true);
    lblSending->setFont(bold);
    pbSending = Named<QProgressBar>("pbSending");
    pbSending->setTextVisible(false);
    pbSending->setMaximumWidth(120);
    btnCancelSending = Named<QPushButton>("btnCancelSending", QStringLiteral("Cancel"));
    btnBack = Named<QPushButton>("btnBack", QStringLiteral("< Back"));
    btnSend = Named<QPushButton>("btnSend", QStringLiteral("Send"));
    btnSend->setDefault(true);
    btnClose = Named<QPushButton>("btnClose", QStringLiteral("Close"));
    for (QWidget *w : {static_cast<QWidget *>(lblSending), static_cast<QWidget *>(pbSending),
                       static_cast<QWidget *>(btnCancelSending), static_cast<QWidget *>(btnBack)})
        w->hide();
    connect(btnSend, &QPushButton::clicked, this, &TfrmSendBugReport::SendClicked);
    connect(btnClose, &QPushButton::clicked, this, &TfrmSendBugReport::reject);
    // Back drops the screenshot taken for this preview, so the next Send captures a fresh one.
    connect(btnBack, &QPushButton::clicked, this, [this] {
        DiscardScreenshot();
        ShowForm();
    });
    connect(btnCancelSending, &QPushButton::clicked, m_sender, &TQVXMailSender::Cancel);
    connect(m_sender, &TQVXMailSender::Progress, this, [this](qint64 sent, qint64 total) {
        if (total <= 0) return;
        pbSending->setRange(0, 1000);
        // Progress is scaled to 0..1000 and clamped to the total, so 300 of 1200 bytes gives 250;
        // a total of zero or less leaves the busy bar that SetSending set.
        pbSending->setValue(static_cast<int>(std::min<qint64>(sent, total) * 1000 / total));
    });
    connect(m_sender, &TQVXMailSender::Finished, this, &TfrmSendBugReport::SendingFinished);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblSending);
    buttons->addWidget(pbSending);
    buttons->addWidget(btnCancelSending);
    buttons->addStretch(1);
    buttons->addWidget(btnBack);
    buttons->addWidget(btnSend);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pnlForm, 1);
    layout->addWidget(pnlPreview, 1);
    layout->addLayout(buttons);
    resize(520, 380);
}

TfrmSendBugReport::~TfrmSendBugReport() {
    delete m_sender; // stops a sending before the screenshot it reads goes
    DiscardScreenshot();
}

void TfrmSendBugReport::Open() {
    show();
    raise();
    activateWindow();
}

// isVisibleTo judges the panel relative to the dialog, so it stays true while the dialog itself is
// hidden for the screenshot.
bool TfrmSendBugReport::Previewing() const { return pnlPreview->isVisibleTo(this); }

void TfrmSendBugReport::reject() {
    // Closing stops the sending, which then lets go of the screenshot; the description stays for the next opening.
    if (Sending())
        m_sender->Cancel();
    else
        DiscardScreenshot();
    // Every close returns to the form, so the next opening never starts on an old preview.
    ShowForm();
    TQVXDialog::reject();
}

void TfrmSendBugReport::SendClicked() {
    if (Sending()) return;
    // The second press sends the mail stored by ShowPreview; if Send refuses, the window stays in
    // preview with no status.
    if (Previewing()) {
        if (m_sender->Send(m_mail)) SetSending(true);
        return;
    }
    Prepare();
}

void TfrmSendBugReport::Prepare() {
    if (mProblem->toPlainText().trimmed().isEmpty()) {
        Prompts().Warning(Msg(TQVXMsg::Msg_DescribeProblemFirst));
        mProblem->setFocus();
        return;
    }
    const QString address = edtAddress->text().trimmed();
    // The address is optional, so only a non-empty one is checked, and HeaderSafe is applied to it
    // before it appears in the warning.
    if (!address.isEmpty() && !IsMailAddress(address)) {
        Prompts().Warning(Msg(TQVXMsg::Msg_BugReportAddressInvalid).arg(HeaderSafe(address)));
        edtAddress->setFocus();
        return;
    }
    if (!chkAttachScreenshot->isChecked()) {
        ShowPreview();
        return;
    }
    // The picture shows Quivex as the user sees it, without this window in front.
    hide();
    // Send stays disabled while the capture is pending; the delay gives the hidden window time to
    // leave the screen before the grab.
    btnSend->setEnabled(false);
    QTimer::singleShot(180, this, [this] {
        m_screenshot = SaveScreenshot();
        btnSend->setEnabled(true);
        Open();
        // A failed capture reports an error and stays on the form rather than previewing without
        // the picture that was asked for.
        if (m_screenshot.isEmpty())
            Prompts().Error(Msg(TQVXMsg::Msg_EmailSendingFailed) + QStringLiteral("\n\n") +
                            Msg(TQVXMsg::Msg_ScreenNotCaptured));
        else
            ShowPreview();
    });
}

void TfrmSendBugReport::ShowPreview() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Without a script source, both the active file and the parser data are empty strings.
    const auto [activeFile, parserData] = m_scriptSource ? m_scriptSource() : std::pair<QString, QString>();
    const TQVXBugReport report{.Address = edtAddress->text().trimmed(),
                               .Problem = mProblem->toPlainText(),
                               .Details = SystemSection() + ModulesSection(),
                               .ActiveFile = activeFile,
                               .ParserData = parserData};
    const TQVXAddresses addresses = ReadAddresses();
    // The mail is built once and kept, so Send delivers exactly what the preview shows; ReplyTo is
    // the user's address, which is empty when none was given.
    m_mail = TQVXMail{.Server = addresses.MailServer,
                      .From = addresses.SenderAddress,
                      .To = addresses.SupportAddress,
                      .ReplyTo = report.Address,
                      .Subject = QString::fromLatin1(BugReportSubject),
                      .Body = BugReportBody(report),
                      .Attachments = m_screenshot.isEmpty() ? QStringList() : QStringList{m_screenshot}};
    mPreview->setPlainText(ShownLines(MailPreview(m_mail)));
    QApplication::restoreOverrideCursor();
    pnlForm->hide();
    pnlPreview->show();
    btnBack->show();
    btnSend->setFocus();
}

void TfrmSendBugReport::ShowForm() {
    pnlPreview->hide();
    btnBack->hide();
    pnlForm->show();
    mPreview->clear();
}

void TfrmSendBugReport::SetSending(bool sending) {
    // The status takes the place of Back and Send, so the row keeps the window's width.
    btnSend->setVisible(!sending);
    // When sending stops, Back comes back only if the preview is still shown.
    btnBack->setVisible(!sending && Previewing());
    pbSending->setRange(0, 0); // busy until the size of the message is known
    lblSending->setVisible(sending);
    pbSending->setVisible(sending);
    btnCancelSending->setVisible(sending);
    if (sending) btnCancelSending->setFocus();
}

void TfrmSendBugReport::SendingFinished(TQVXMailResult result, const QString &reason) {
    // Every result frees the screenshot and returns to the form, so a retry after a failure builds
    // the preview again and captures again.
    SetSending(false);
    DiscardScreenshot();
    ShowForm();
    switch (result) {
    case TQVXMailResult::Sent:
        mProblem->clear();
        // The base reject closes the window without running this class's reject, which would
        // cancel and reset again.
        TQVXDialog::reject();
        Prompts().Information(Msg(TQVXMsg::Msg_BugReportSent));
        break;
    case TQVXMailResult::Failed:
        Prompts().Error(Msg(TQVXMsg::Msg_EmailSendingFailed) + QStringLiteral("\n\n") + reason);
        break;
    case TQVXMailResult::Cancelled:
        break;
    }
}

void TfrmSendBugReport::DiscardScreenshot() {
    // The path is cleared even when the removal fails, so the file is not attached or removed
    // again.
    if (!m_screenshot.isEmpty()) QFile::remove(m_screenshot);
    m_screenshot.clear();
}
