/*
 * Tests the bug-report mail path: encoding of header text and checking of reply addresses, the
 * mail sender against a local SMTP server that can stay silent or refuse a recipient, and the
 * report window from filling it in through preview to sending. The window is driven only through
 * its named child controls: the first Send click validates the input and shows a preview, and a
 * second click sends what the preview shows. Prompts go to a scripted prompt object whose recorded
 * messages the tests read back by kind. Settings come from a per-test fixture, so UseServer stores
 * the mail server address before each window use. Screenshots land in a test-owned folder named by
 * TMPDIR, which lets each test count the pictures left behind.
 */
#include "online/bugreport.h"

#include "common/loopbacksmtp.h"
#include "common/settingsfixture.h"
#include "prompts/scriptedprompts.h"
#include "settings/addresses.h"
#include "ui/dialogs/frmsendbugreport.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Polls the condition while handling events in slices of up to 20 ms, and gives up after 15 s; the
// final check decides, so a timeout yields false.
bool WaitFor(const std::function<bool()> &condition) {
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < 15000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

// A received message taken apart: header fields by lower-case name, and each MIME part decoded.
struct Received {
    struct Part {
        QMap<QByteArray, QByteArray> Fields;
        QByteArray Content;
    };
    QMap<QByteArray, QByteArray> Fields;
    QList<Part> Parts;

    // Folded header lines, a CR LF followed by a blank or tab, are joined before the block is
    // split into lines.
    static QMap<QByteArray, QByteArray> FieldsOf(const QByteArray &block) {
        QMap<QByteArray, QByteArray> fields;
        QByteArray unfolded = block;
        unfolded.replace("\r\n ", " ").replace("\r\n\t", " ");
        for (const QByteArray &line : unfolded.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            // Lines with no colon, or one at their start, are skipped; names are lower-cased and
            // values trimmed, which also drops the CR left by splitting on '\n'.
            if (colon > 0) fields.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        return fields;
    }
    static Received Of(const QByteArray &data) {
        Received r;
        // The header ends at the first empty line.
        const qsizetype end = data.indexOf("\r\n\r\n");
        r.Fields = FieldsOf(data.left(end));
        const QByteArray type = r.Fields.value("content-type");
        // The boundary is read after "boundary=" (nine characters) with quotes removed, and "--"
        // is put before it as it appears in the body.
        const QByteArray boundary = "--" + type.mid(type.indexOf("boundary=") + 9).replace('"', "");
        QList<QByteArray> sections;
        // Each section runs from one boundary line to the next; the closing boundary also starts
        // with the boundary text, so it ends the last part.
        for (qsizetype at = data.indexOf(boundary, end); at >= 0;) {
            const qsizetype next = data.indexOf(boundary, at + boundary.size());
            if (next < 0) break;
            // The offset adds 2 to skip the CR LF after the boundary line; the length also
            // subtracts 4 to drop that CR LF and the one before the next boundary.
            sections << data.mid(at + boundary.size() + 2, next - at - boundary.size() - 4);
            at = next;
        }
        for (const QByteArray &section : sections) {
            const qsizetype split = section.indexOf("\r\n\r\n");
            // A part's header is everything before its empty line, and its content is everything
            // after those four bytes.
            Part part{FieldsOf(section.left(split)), section.mid(split + 4)};
            // Base64 content is decoded, so a test can compare the bytes of the text part or of
            // the picture.
            if (part.Fields.value("content-transfer-encoding") == "base64")
                part.Content = QByteArray::fromBase64(part.Content);
            r.Parts << part;
        }
        return r;
    }
};

// The same text serves as the active file and as the parser data, as the end of the body shows.
const QString Script = QStringLiteral("@echo off\r\ncopy \"a b.txt\" c.txt\r\n");

class BugReportTest : public SettingsTest {
  protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // Screenshots go to the temporary folder; this test's own one shows what was left there.
        m_tmp = TempPath(QStringLiteral("tmp"));
        QDir().mkpath(m_tmp);
        // The previous TMPDIR is saved here so that TearDown can restore it for later tests.
        m_oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(m_tmp));
        // The window is created only after TMPDIR points to the test folder.
        m_window = std::make_unique<TfrmSendBugReport>(m_prompts);
        m_window->SetScriptSource([] { return std::pair<QString, QString>(Script, Script); });
    }
    void TearDown() override {
        // The window is destroyed before TMPDIR is restored.
        m_window.reset();
        qputenv("TMPDIR", m_oldTmp);
        SettingsTest::TearDown();
    }
    // Starts from the defaults, so the mail server is the only address that differs; an ASSERT
    // here ends only this helper, not the test.
    static void UseServer(const QString &url) {
        TQVXAddresses addresses = TQVXAddresses::Defaults();
        addresses.MailServer = url;
        ASSERT_TRUE(WriteAddresses(addresses));
    }
    QStringList Pictures() const { return QDir(m_tmp).entryList({QStringLiteral("*.jpg")}, QDir::Files); }
    // Looks a control up by its object name; a missing control records a failure and returns null.
    template <typename W> W *Control(const char *name) const {
        W *w = m_window->findChild<W *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Fills the window as the user does and presses Send once, which leads to the preview.
    void Fill(const QString &problem, const QString &address, bool screenshot) {
        m_window->Open();
        Control<QPlainTextEdit>("mProblem")->setPlainText(problem);
        Control<QLineEdit>("edtAddress")->setText(address);
        Control<QCheckBox>("chkAttachScreenshot")->setChecked(screenshot);
        Control<QPushButton>("btnSend")->click();
    }
    // Fills, waits for the preview and sends what it shows.
    QString PreviewAndSend(const QString &problem, const QString &address, bool screenshot) {
        Fill(problem, address, screenshot);
        EXPECT_TRUE(WaitFor([&] { return m_window->Previewing(); }));
        const QString preview = Control<QPlainTextEdit>("mPreview")->toPlainText();
        Control<QPushButton>("btnSend")->click();
        return preview;
    }
    // Joins every recorded prompt of one kind with '|', so one comparison checks both the text and
    // that only one prompt of that kind came.
    QString Texts(TQVXPromptKind kind) const {
        QStringList texts;
        for (const auto &asked : m_prompts.Messages)
            if (asked.Kind == kind) texts << asked.Text;
        return texts.join('|');
    }

    TQVXScriptedPrompts m_prompts;
    std::unique_ptr<TfrmSendBugReport> m_window;
    QString m_tmp;
    QByteArray m_oldTmp;
};

TEST(BugReportMail, HeaderFieldsStayOneLineAndNonAsciiIsEncoded) {
    const auto decode = [](const QByteArray &encoded) {
        QByteArray text;
        for (const QByteArray &word : encoded.split(' ')) {
            // Each blank-separated word must be a UTF-8 base64 encoded word of at most 75
            // characters.
            EXPECT_TRUE(word.startsWith("=?UTF-8?B?") && word.endsWith("?=")) << word.toStdString();
            EXPECT_LE(word.size(), 75) << word.toStdString();
            // The ten-character "=?UTF-8?B?" prefix and the two-character "?=" suffix are stripped
            // before decoding, hence the size minus 12.
            text += QByteArray::fromBase64(word.mid(10, word.size() - 12));
        }
        return QString::fromUtf8(text);
    };
    EXPECT_EQ(EncodeHeaderText(QStringLiteral("Bug Report for Quivex")), "Bug Report for Quivex");
    // Each character of a line break becomes a blank, so the text cannot start a header line of
    // its own.
    EXPECT_EQ(EncodeHeaderText(QStringLiteral("Report\r\nBcc: all@example.com")), "Report  Bcc: all@example.com");
    // Forty non-ASCII characters make the text too long for one encoded word, which checks that it
    // is split into several.
    for (const QString &text : {QStringLiteral("Fehlerbericht für Quivex"), QString(40, QChar(0x00FC)),
                                QStringLiteral("Problème \U0001F600 avec l'éditeur de scripts de commandes")})
        EXPECT_EQ(decode(EncodeHeaderText(text)), text);

    // Only a plain address passes; line breaks, blanks, angle brackets, a missing @, non-ASCII
    // characters and an empty string are all rejected.
    struct Row {
        const char *address;
        bool ok;
    } rows[] = {{"me@example.com", true},
                {"first.last+tag@mail.example.org", true},
                {"me@example.com\r\nBcc: all@example.com", false},
                {"me@example.com\nBcc: all@example.com", false},
                {"me", false},
                {"me @example.com", false},
                {"<me@example.com>", false},
                {"me@example.com>, <all@example.com", false},
                {"mé@example.com", false},
                {"", false}};
    for (const Row &row : rows)
        EXPECT_EQ(IsMailAddress(QString::fromUtf8(row.address)), row.ok) << row.address;
}

TEST(BugReportMail, AServerThatNeverGreetsEndsInATimeOutWithItsReason) {
    LoopbackSmtpServer silent(LoopbackSmtpServer::Behaviour::Silent);
    TQVXMailSender sender;
    std::optional<std::pair<TQVXMailResult, QString>> finished;
    QObject::connect(&sender, &TQVXMailSender::Finished,
                     [&](TQVXMailResult result, const QString &reason) { finished.emplace(result, reason); });
    // The silent server accepts the connection but never greets, so only the time limit passed
    // here can end the sending.
    ASSERT_TRUE(
        sender.Send({.Server = silent.Url(), .From = "a@example.com", .To = "b@example.com", .Body = "x"}, 300));
    // A second Send is refused while the first is still running.
    EXPECT_FALSE(sender.Send({.Server = silent.Url()})) << "one mail at a time";
    ASSERT_TRUE(WaitFor([&] { return finished.has_value(); }));
    EXPECT_EQ(finished->first, TQVXMailResult::Failed);
    EXPECT_TRUE(finished->second.contains("timed out", Qt::CaseInsensitive)) << finished->second.toStdString();
    EXPECT_FALSE(sender.Running());
}

TEST_F(BugReportTest, TheReportArrivesAsShownWithItsSubjectLayoutAndScreenshotOnlyWhenAsked) {
    // Both runs use a fresh server, and the prompts are cleared before each so that the texts they
    // record belong to this run.
    for (const bool screenshot : {true, false}) {
        SCOPED_TRACE(screenshot ? "with screenshot" : "without screenshot");
        LoopbackSmtpServer server;
        UseServer(server.Url());
        m_prompts.Messages.clear();
        Fill(QStringLiteral("Saving fails\nafter a rename of Ärger.bat"), QStringLiteral("me@example.com"), screenshot);
        ASSERT_TRUE(WaitFor([&] { return m_window->Previewing(); }));
        // The picture exists exactly when it was asked for, and only until the mail is sent.
        ASSERT_EQ(Pictures().size(), screenshot ? 1 : 0);
        // The picture's path is taken before sending, because the file is gone once the mail is
        // out.
        const QString picture = m_window->Screenshot();
        const QString preview = Control<QPlainTextEdit>("mPreview")->toPlainText();
        Control<QPushButton>("btnSend")->click();
        ASSERT_TRUE(WaitFor([&] { return !m_window->Sending(); }));
        // The recorded error prompts are printed when no mail arrived.
        ASSERT_EQ(server.Mails.size(), 1u) << Texts(TQVXPromptKind::Error).toStdString();
        EXPECT_TRUE(Pictures().isEmpty());

        const LoopbackSmtpServer::Mail &mail = server.Mails.front();
        EXPECT_EQ(mail.From, "<bugreport@quenmark.example>");
        EXPECT_EQ(mail.Recipients, QList<QByteArray>{"<support@quenmark.example>"});
        // Once every CR LF is removed, no '\n' may remain, so every line of the message ends with
        // CR LF.
        EXPECT_FALSE(QByteArray(mail.Data).replace("\r\n", "").contains('\n')) << "every line ends with CR LF";
        const Received received = Received::Of(mail.Data);
        EXPECT_EQ(received.Fields.value("subject"), "Bug Report for Quivex");
        EXPECT_EQ(received.Fields.value("reply-to"), "<me@example.com>");
        EXPECT_EQ(received.Fields.value("to"), "<support@quenmark.example>");
        EXPECT_TRUE(received.Fields.value("content-type").startsWith("multipart/mixed"));
        ASSERT_EQ(received.Parts.size(), screenshot ? 2 : 1);

        const Received::Part &text = received.Parts.front();
        EXPECT_EQ(text.Fields.value("content-type"), "text/plain; charset=UTF-8");
        const QString body = QString::fromUtf8(text.Content);
        EXPECT_TRUE(body.startsWith("QUIVEX BUG REPORT\r\nfrom me@example.com\r\nSaving fails\r\nafter a rename of "
                                    "Ärger.bat\r\n\r\n\r\n" +
                                    QString(51, '-') + "\r\nDETAILS\r\nSystem   : "))
            << body.left(300).toStdString();
        EXPECT_TRUE(body.contains("\r\nList of loaded modules:\r\n"));
        EXPECT_TRUE(body.endsWith("\r\nActive file:\r\n" + Script + "\r\nBat parser data:\r\n" + Script));
        // The preview showed the whole text that went out, script included.
        EXPECT_TRUE(preview.endsWith(QString(body).replace("\r\n", "\n"))) << preview.right(200).toStdString();
        EXPECT_TRUE(preview.contains("\nSubject: Bug Report for Quivex\n"));

        if (screenshot) {
            const Received::Part &image = received.Parts.back();
            EXPECT_EQ(image.Fields.value("content-type"), "image/jpeg");
            EXPECT_TRUE(image.Fields.value("content-disposition").contains(QFileInfo(picture).fileName().toUtf8()));
            EXPECT_TRUE(preview.contains("Attachment: " + QFileInfo(picture).fileName()));
            // The attached bytes must decode as a JPEG image.
            EXPECT_FALSE(QImage::fromData(image.Content, "JPG").isNull());
        }
        // Sent: the window closes with a word of thanks and is empty for the next report.
        EXPECT_FALSE(m_window->isVisible());
        // The only information prompt must be the message that the report was sent.
        EXPECT_EQ(Texts(TQVXPromptKind::Information), Msg(TQVXMsg::Msg_BugReportSent));
        EXPECT_TRUE(Control<QPlainTextEdit>("mProblem")->toPlainText().isEmpty());
    }
}

TEST_F(BugReportTest, AFailedSendingSaysWhyAndKeepsEverythingTyped) {
    // Listening on a free local port and closing it again leaves an address where the connection
    // is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString down = QStringLiteral("smtp://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    LoopbackSmtpServer refusing(LoopbackSmtpServer::Behaviour::RefuseRecipient);
    struct Row {
        const char *intent;
        QString server;
        const char *reason;
    } rows[] = {{"server down", down, "onnect"}, {"recipient refused", refusing.Url(), "550"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.intent);
        UseServer(row.server);
        m_prompts.Messages.clear();
        PreviewAndSend(QStringLiteral("It hangs\nwhen I run it"), QStringLiteral("me@example.com"), true);
        ASSERT_TRUE(WaitFor([&] { return !m_prompts.Messages.empty(); }));
        const QString error = Texts(TQVXPromptKind::Error);
        // The error opens with the default sending-failed text and a blank line, followed by the
        // reason.
        EXPECT_TRUE(error.startsWith(TQVXMessageTable::DefaultText(TQVXMsg::Msg_EmailSendingFailed) + "\n\n"));
        EXPECT_TRUE(error.contains(QLatin1String(row.reason))) << error.toStdString();
        EXPECT_TRUE(m_window->isVisible());
        EXPECT_FALSE(m_window->Previewing());
        EXPECT_EQ(Control<QPlainTextEdit>("mProblem")->toPlainText(), "It hangs\nwhen I run it");
        EXPECT_EQ(Control<QLineEdit>("edtAddress")->text(), "me@example.com");
        // The screenshot is removed even when sending fails.
        EXPECT_TRUE(Pictures().isEmpty());
    }
    EXPECT_TRUE(refusing.Mails.empty());
}

TEST_F(BugReportTest, SendingCanBeCancelledAndClosingTheWindowStopsIt) {
    LoopbackSmtpServer silent(LoopbackSmtpServer::Behaviour::Silent);
    UseServer(silent.Url());
    // An empty reply address is accepted, so the report is still sent.
    PreviewAndSend(QStringLiteral("Slow network"), QString(), true);
    // Waiting for the connection makes sure the sending is under way before it is cancelled.
    ASSERT_TRUE(WaitFor([&] { return silent.Connections == 1; }));
    EXPECT_TRUE(m_window->Sending());
    EXPECT_TRUE(Control<QLabel>("lblSending")->isVisible());
    Control<QPushButton>("btnCancelSending")->click();
    ASSERT_TRUE(WaitFor([&] { return !m_window->Sending(); }));
    // A cancelled sending shows no prompt at all.
    EXPECT_TRUE(m_prompts.Messages.empty()) << "a cancelled sending is no failure";
    EXPECT_EQ(Control<QPlainTextEdit>("mProblem")->toPlainText(), "Slow network");
    EXPECT_TRUE(Pictures().isEmpty());

    // Quivex ends while the mail is on its way: the window goes with its screenshot.
    PreviewAndSend(QStringLiteral("Slow network"), QString(), true);
    ASSERT_TRUE(WaitFor([&] { return silent.Connections == 2; }));
    ASSERT_TRUE(m_window->Sending());
    // Destroying the window while the mail is being sent must remove the screenshot as well.
    m_window.reset();
    EXPECT_TRUE(Pictures().isEmpty());
}

TEST_F(BugReportTest, NothingIsPreparedOrSentWithoutADescriptionOrWithAFalseAddress) {
    LoopbackSmtpServer server;
    UseServer(server.Url());
    struct Row {
        // A problem made only of blanks and line breaks counts as empty; a line break in the
        // address is shown as two blanks in the warning.
        QString problem, address;
        QString message;
    } rows[] = {
        {"  \n ", "", Msg(TQVXMsg::Msg_DescribeProblemFirst)},
        {"x", "me@example.com\r\nBcc: all@example.com",
         Msg(TQVXMsg::Msg_BugReportAddressInvalid).arg("me@example.com  Bcc: all@example.com")},
        {"x", "me", Msg(TQVXMsg::Msg_BugReportAddressInvalid).arg("me")},
    };
    for (const Row &row : rows) {
        m_prompts.Messages.clear();
        Fill(row.problem, row.address, false);
        EXPECT_EQ(Texts(TQVXPromptKind::Warning), row.message);
        EXPECT_FALSE(m_window->Previewing());
    }
    // Pending events are handled, so any connection the window had started would be counted.
    QApplication::processEvents();
    EXPECT_EQ(server.Connections, 0);
}

} // namespace
