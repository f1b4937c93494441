/*
 * Checks how the main window handles errors. A menu command whose URL opener throws must open the
 * modal TfrmException window. The test reads that window's caption, text, report and OK button,
 * then closes it with OK. TriggerFailing queues a zero-delay timer before it triggers the command,
 * so the timer callback runs inside the modal window's own event loop and can inspect the window
 * while it is up. The other tests cover a second error raised while the window is open, handing
 * the report to mail, the separate bug report window, the details toggle with Ctrl+C, and the
 * crash notice offered at the next start.
 */
#include "mainwindowfixture.h"

#include "online/crashhandler.h"
#include "online/errorreport.h"
#include "settings/addresses.h"
#include "ui/dialogs/frmexception.h"
#include "ui/dialogs/frmsendbugreport.h"

#include <QCheckBox>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <stdexcept>

namespace {

// What the error window showed before the user closed it.
struct Seen {
    // Stays false when no exception window was modal when the timer fired, so callers assert on it
    // before they trust the other fields.
    bool Shown = false;
    QString Caption, Text, Report;
    bool OkEnabled = false;
};

class ErrorWindowTest : public MainWindowTest {
  protected:
    // Triggers a command whose work throws and answers the error window with OK once its report is complete.
    Seen TriggerFailing(const char *id, const std::function<void(TfrmException &)> &whileShown = {}) {
        Seen seen;
        // The zero-delay timer fires only once an event loop runs. The failing command opens the
        // modal window, and that window's loop then runs this callback while Trigger is still
        // inside the command.
        QTimer::singleShot(0, m_window.get(), [&] {
            auto *window = qobject_cast<TfrmException *>(QApplication::activeModalWidget());
            // If the command did not fail, no TfrmException is modal, and the callback leaves seen
            // untouched.
            if (!window) return;
            seen.Shown = true;
            // The report is filled in after the window appears, so reading Report or the OK
            // button's state before ReportComplete could catch it half built.
            WaitFor([&] { return window->ReportComplete(); });
            seen.Caption = window->windowTitle();
            seen.Text = window->findChild<QPlainTextEdit *>("TextMemo")->toPlainText();
            seen.Report = window->Report();
            auto *ok = window->findChild<QPushButton *>("OKBtn");
            seen.OkEnabled = ok->isEnabled();
            // Runs after everything has been captured and before OK, so a test can raise further
            // errors or press other buttons while the window is still modal.
            if (whileShown) whileShown(*window);
            ok->click();
        });
        Trigger(id);
        return seen;
    }
    // Returns an empty string when the log cannot be opened, for example after the test has
    // removed it.
    static QString LogText() {
        QFile f(ErrorLogPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(ErrorWindowTest, AnErrorThrownByAMenuCommandIsShownLoggedAndQuivexGoesOn) {
    // Removing the log first means the count of two entries at the end comes from this test's two
    // cases alone.
    QFile::remove(ErrorLogPath());
    struct Case {
        const char *intent;
        QByteArray script; // empty: no document open
    } cases[] = {{"no document", {}}, {"a document", "@echo off\r\ncopy a.txt b.txt\r\n"}};
    for (const Case &c : cases) {
        // Only the second case opens a script. In the first case the active file and parser
        // sections of the report are empty, and the suffix check shrinks to the two headings.
        if (!c.script.isEmpty()) m_window->Workspace().OpenFile(Script("run.bat", c.script), TQVXModeRule::User);
        // The message contains a newline. The window shows it with "\n" and an added period, while
        // the report and the log turn it into "\r\n".
        m_prompts.UrlOpener = [](const QUrl &) -> bool { throw std::runtime_error("The browser failed\nto start"); };
        const Seen seen = TriggerFailing("QuivexontheWeb1");
        ASSERT_TRUE(seen.Shown) << c.intent;
        EXPECT_EQ(seen.Caption, QApplication::applicationName() + " - application error") << c.intent;
        EXPECT_EQ(seen.Text, "There was an error during the execution of this program.\n"
                             "The application might become unstable and even useless.\n"
                             "It's recommended that you save your work and close this application.\n\n"
                             "The browser failed\nto start.")
            << c.intent;
        EXPECT_TRUE(seen.OkEnabled) << c.intent;
        EXPECT_TRUE(seen.Report.contains("Exception class: std::runtime_error\r\nException message: The browser "
                                         "failed\r\nto start.\r\n"))
            << c.intent;
        EXPECT_TRUE(seen.Report.contains("\r\nList of loaded modules:\r\n")) << c.intent;
        // The editor's text and the script written from the operators close the report.
        const QString script = QString::fromLatin1(c.script);
        // The script already uses CRLF line ends, so the editor's text and the parser's output
        // match it byte for byte. With no document, both sections are empty strings.
        EXPECT_TRUE(seen.Report.endsWith("\r\nActive file:\r\n" + script + "\r\nBat parser data:\r\n" + script))
            << c.intent << "\n"
            << seen.Report.right(200).toStdString();
        // The log holds the whole entry: the error text and the report.
        EXPECT_TRUE(LogText().endsWith("The browser failed\r\nto start.\r\n" + seen.Report + "\r\n")) << c.intent;
    }
    // Each case appends one entry to the log, so two runs give exactly two exception headers.
    EXPECT_EQ(LogText().count("Exception class: std::runtime_error"), 2);

    // Quivex goes on: the same command works once the desktop does.
    m_prompts.UrlOpener = {};
    m_prompts.Urls.clear();
    Trigger("QuivexontheWeb1");
    EXPECT_EQ(m_prompts.Urls.size(), 1u);
    EXPECT_TRUE(m_window->isEnabled());
}

TEST_F(ErrorWindowTest, AnErrorWhileTheWindowIsUpGetsThePlainMessageAndSendHandsTheReportToTheMailProgram) {
    m_prompts.UrlOpener = [](const QUrl &) -> bool { throw std::logic_error("first"); };
    QUrl mail;
    const Seen seen = TriggerFailing("QuivexontheWeb1", [&](TfrmException &window) {
        // Raised while the exception window is still modal. The assertions below expect it to show
        // as a single plain error prompt with the text "second.", not as a second exception
        // window.
        m_window->ShowError(std::make_exception_ptr(std::logic_error("second")));
        // The opener is replaced before Send, so the mailto URL is captured instead of throwing
        // again.
        m_prompts.UrlOpener = [&](const QUrl &url) {
            mail = url;
            return true;
        };
        window.findChild<QPushButton *>("SendBtn")->click();
    });
    ASSERT_TRUE(seen.Shown);
    ASSERT_EQ(m_prompts.Messages.size(), 1u);
    EXPECT_EQ(m_prompts.Messages[0].Kind, TQVXPromptKind::Error);
    EXPECT_EQ(m_prompts.Messages[0].Text, "second.");

    EXPECT_EQ(mail.scheme(), "mailto");
    EXPECT_EQ(mail.path(), ReadAddresses().SupportAddress);
    const QUrlQuery query(mail);
    // FullyDecoded undoes the percent-encoding of the mailto query, so the subject and body
    // compare as plain text.
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "Bug Report for Quivex");
    const QString body = query.queryItemValue("body", QUrl::FullyDecoded);
    EXPECT_TRUE(body.startsWith("There was an error during the execution of this program.")) << body.toStdString();
    // The body carries the first error, the one the window was opened for, not the one raised
    // while it was shown.
    EXPECT_TRUE(body.contains("Exception message: first.")) << body.toStdString();
    EXPECT_TRUE(body.contains("\nProcessor architecture: " + QSysInfo::currentCpuArchitecture()));
}

TEST_F(ErrorWindowTest, SendBugReportOpensItsWindowBesideTheMainWindowWithTheOpenScriptInBothForms) {
    const QByteArray script = "@echo off\r\ncopy a.txt b.txt\r\n";
    GiveWindows();
    m_window->Workspace().OpenFile(Script("run.bat", script), TQVXModeRule::User);
    Trigger("SendBugReport1");
    auto *report = m_window->findChild<TfrmSendBugReport *>();
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(report->isVisible());
    // Unlike the exception window, this window is found as a child of the main window and is not
    // modal.
    EXPECT_FALSE(report->isModal()) << "Quivex goes on while a report is written and sent";
    report->findChild<QPlainTextEdit *>("mProblem")->setPlainText("It fails");
    report->findChild<QCheckBox *>("chkAttachScreenshot")->setChecked(false);
    report->findChild<QPushButton *>("btnSend")->click();
    // With the screenshot unchecked, Send leads to a preview of the report, which the following
    // checks read.
    ASSERT_TRUE(report->Previewing());
    // The preview shows "\n" line ends, so the expected script text is converted from CRLF before
    // it is compared.
    const QString text = QString::fromLatin1(script).replace("\r\n", "\n");
    EXPECT_TRUE(report->findChild<QPlainTextEdit *>("mPreview")
                    ->toPlainText()
                    .endsWith("\nActive file:\n" + text + "\nBat parser data:\n" + text));
    report->reject();
}

TEST_F(ErrorWindowTest, DetailsShowAndHideTheReportOnceItIsComplete) {
    // Built directly rather than through a failing command. The empty second argument gives
    // SetError no further data beyond the class name and message.
    TfrmException window(m_prompts, m_window.get());
    window.SetError({.ClassName = "std::runtime_error", .Message = "x"}, {});
    auto *details = window.findChild<QPushButton *>("DetailsBtn");
    // Details stays disabled until the report, which is only built after show, is complete.
    EXPECT_FALSE(details->isEnabled());
    EXPECT_EQ(details->text(), "&Details >>");
    window.show();
    ASSERT_TRUE(WaitFor([&] { return window.ReportComplete(); }));
    EXPECT_TRUE(details->isEnabled());
    EXPECT_FALSE(window.DetailsShown());
    details->click();
    EXPECT_TRUE(window.DetailsShown());
    EXPECT_EQ(details->text(), "<< &Details");
    details->click();
    EXPECT_FALSE(window.DetailsShown());
    EXPECT_EQ(details->text(), "&Details >>");

    // Ctrl+C copies the error text and the whole report.
    QApplication::clipboard()->clear();
    QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
    // Ctrl+C puts on the clipboard the error text converted to CRLF line ends, then a CRLF, then
    // the report unchanged.
    EXPECT_EQ(QApplication::clipboard()->text(), window.ErrorText().replace("\n", "\r\n") + "\r\n" + window.Report());
    window.close();
}

TEST_F(ErrorWindowTest, TheStartAfterACrashOffersTheErrorLogOnce) {
    SetOption(&TQVXCommonOptions::optShowNewsOnStart, false);
    // An empty crash notice file next to the error log marks the previous run as one that crashed.
    ASSERT_TRUE(WriteBytes(CrashNoticePath(ErrorLogPath()), ""));
    // The Yes answer makes StartUp open the error log, which shows up as a single local-file URL.
    m_prompts.Answers = {TQVXPromptAnswer::Yes};
    m_window->StartUp(QString());
    ASSERT_EQ(m_prompts.Messages.size(), 1u);
    EXPECT_EQ(m_prompts.Messages[0].Kind, TQVXPromptKind::Confirmation);
    EXPECT_EQ(m_prompts.Messages[0].Text, Msg(TQVXMsg::Msg_CrashReportOffer));
    EXPECT_EQ(m_prompts.Urls, (std::vector<QUrl>{QUrl::fromLocalFile(ErrorLogPath())}));

    m_prompts.Messages.clear();
    // A fresh window starting again finds the notice already handled, so it asks nothing.
    m_window = MakeWindow();
    m_window->StartUp(QString());
    EXPECT_TRUE(m_prompts.Messages.empty());
}

} // namespace
