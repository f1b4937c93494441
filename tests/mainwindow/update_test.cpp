/*
 * Tests the main window's update check against a loopback HTTP server that serves a version
 * description, release notes and an installer. The fixture gives the window a recording launcher
 * and the public half of a test signing key, then points the stored description address at the
 * server. Each test serves a description with Describe, triggers the check, and waits until
 * UpdateRunning turns false. It then inspects the recorded prompts, the server's request log, the
 * launcher's starts and the download folder.
 */
#include "mainwindowfixture.h"

#include "common/loopbackhttp.h"
#include "common/signingkey.h"
#include "online/updatecheck.h"
#include "settings/addresses.h"
#include "settings/messages.h"
#include "settings/version.h"
#include "ui/dialogs/frmupdate.h"

#include <QCryptographicHash>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>

namespace {

// Stands for the start of the installer and records what would have been started.
struct RecordingLauncher : TQVXInstallerLauncher {
    // One recorded start. Content holds the installer's bytes as they were at start time, or is
    // empty if the file could not be opened, so a test can compare them even after the file is
    // gone.
    struct Started {
        QString Installer, Parameters;
        QByteArray Content;
    };
    std::vector<Started> Starts;
    bool Start(const QString &installer, const QString &parameters) override {
        QFile file(installer);
        Starts.push_back({installer, parameters, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray()});
        // Always reports success, so the window carries on as if the installer had been started.
        return true;
    }
};

// Served as /setup.exe by Describe; the hex text of its SHA-256 is what gets signed.
const QByteArray Installer = "MZ the installer of version 99";

class UpdateTest : public MainWindowTest {
  protected:
    // The launcher and key are handed to the window before any test triggers a check.
    // /version.details is pointed at here but only filled by Describe.
    void SetUp() override {
        MainWindowTest::SetUp();
        GiveWindows();
        m_window->SetInstallerLauncher(&m_launcher);
        m_window->SetUpdateKey(m_key.Public());
        PointAt(m_server.Url("/version.details"));
        m_server.Set("/version.description", {200, "What is new:\n- everything"});
    }
    // Rewrites the stored addresses: the description goes to the given URL and the release notes
    // always to this server's /version.description. A failed write ends only this helper, but
    // still fails the test.
    void PointAt(const QUrl &description) {
        TQVXAddresses addresses = ReadAddresses();
        addresses.UpdateDescription = description.toString();
        addresses.ReleaseNotes = m_server.Url("/version.description").toString();
        ASSERT_TRUE(WriteAddresses(addresses));
    }
    // The description of a version whose download the server hands out; the signature is the release key's
    // over the installer's digest unless one is given.
    void Describe(const QString &version, const QString &signature = {}) {
        m_server.Set("/setup.exe", {200, Installer});
        // toHex gives lowercase hex text, and that text, not the raw hash, is both placed in
        // mxSHA256 and signed.
        const QByteArray digest = QCryptographicHash::hash(Installer, QCryptographicHash::Sha256).toHex();
        m_server.Set("/version.details",
                     {200, QStringLiteral("<quivex><mxVersion>%1</mxVersion><mxDownload>%2</mxDownload>"
                                          "<mxClientSideName>quivex-setup.exe</mxClientSideName>"
                                          "<mxRunParameters>/silent</mxRunParameters>"
                                          "<mxSHA256>%3</mxSHA256><mxSignature>%4</mxSignature></quivex>")
                               .arg(version, m_server.Url("/setup.exe").toString(), QString::fromLatin1(digest),
                                    signature.isEmpty() ? m_key.Sign(digest) : signature)
                               .toUtf8()});
    }
    // Chooses Check for Updates and answers the offer, once it comes, with the button of that name.
    void CheckAndAnswer(const char *button) {
        Trigger("CheckforUpdates1");
        // ASSERT inside a helper returns only from the helper, so on a timeout the click below is
        // skipped but the test is already failed.
        ASSERT_TRUE(WaitFor([&] { return m_window->UpdateOffer() && m_window->UpdateOffer()->isVisible(); }));
        m_window->UpdateOffer()->findChild<QPushButton *>(button)->click();
    }
    bool WaitForTheEnd() {
        // UpdateRunning going false marks the end of a check, whatever its outcome: declined,
        // cancelled, failed or installed.
        return WaitFor([&] { return !m_window->UpdateRunning(); });
    }
    // Installers left in the download folder.
    QStringList Downloads() const {
        // The leading * also counts names that carry a prefix before quivex-setup.exe.
        return QDir(TempFolder()).entryList({QStringLiteral("*quivex-setup.exe")}, QDir::Files);
    }
    // Empty when no prompt has been shown, so comparing against an expected empty message works.
    QString LastMessage() const { return m_prompts.Messages.empty() ? QString() : m_prompts.Messages.back().Text; }

    LoopbackHttpServer m_server;
    TestSigningKey m_key;
    RecordingLauncher m_launcher;
};

// A declined offer ends with the same information message as finding nothing newer, and in no case
// is the installer requested.
TEST_F(UpdateTest, AManualCheckSaysSoWhenNothingIsInstalled) {
    struct Row {
        const char *intent;
        QString version;
        bool offered;
    } rows[] = {{"the same version", ProductVersion(), false},
                {"an older version", "1.9.9", false},
                {"a newer version, declined", "99.0", true}};
    for (const Row &r : rows) {
        Describe(r.version);
        // Cleared per row, so the /setup.exe count below covers this row's check only.
        m_server.Requests.clear();
        m_prompts.Messages.clear();
        if (r.offered)
            CheckAndAnswer("btnCancel");
        else
            Trigger("CheckforUpdates1");
        ASSERT_TRUE(WaitForTheEnd()) << r.intent;
        EXPECT_EQ(LastMessage(), "There are no updates available now.") << r.intent;
        EXPECT_EQ(m_prompts.Messages.back().Kind, TQVXPromptKind::Information) << r.intent;
        EXPECT_EQ(std::count(m_server.Requests.begin(), m_server.Requests.end(), "/setup.exe"), 0) << r.intent;
    }
    EXPECT_TRUE(m_launcher.Starts.empty());
    EXPECT_TRUE(Downloads().isEmpty());
}

TEST_F(UpdateTest, TheOfferShowsBothVersionsAndTheReleaseNotes) {
    Describe("99.0");
    Trigger("CheckforUpdates1");
    ASSERT_TRUE(WaitFor([&] { return m_window->UpdateOffer(); }));
    EXPECT_TRUE(m_window->UpdateOffer()->isVisible());
    TfrmUpdateAvailable *offer = m_window->UpdateOffer();
    EXPECT_EQ(offer->findChild<QLabel *>("lblOldVer")->text(), ProductVersion());
    EXPECT_EQ(offer->findChild<QLabel *>("lblNewVer")->text(), "99.0");
    EXPECT_FALSE(offer->DetailsShown());
    // Toggling shows the notes fetched from /version.description; the label's arrows appear
    // HTML-escaped in its text.
    offer->ToggleDetails();
    EXPECT_TRUE(offer->DetailsShown());
    EXPECT_EQ(offer->Notes(), "What is new:\n- everything");
    EXPECT_TRUE(offer->findChild<QLabel *>("lblDetails")->text().contains("Details &lt;&lt;&lt;"));
    offer->reject();
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(m_window->UpdateOffer(), nullptr);

    // Notes that cannot be had leave the offer standing with a word in their place.
    m_server.Set("/version.description", {404, "gone"});
    // A 404 on the notes does not stop the offer; Notes holds a fixed message instead.
    Trigger("CheckforUpdates1");
    ASSERT_TRUE(WaitFor([&] { return m_window->UpdateOffer(); }));
    EXPECT_EQ(m_window->UpdateOffer()->Notes(), "Update details are not available.");
    m_window->UpdateOffer()->reject();
    ASSERT_TRUE(WaitForTheEnd());
}

// The update asks for the normal shutdown. Cancel on the save question keeps Quivex running with
// no download; No lets it close, and only then is the verified installer started with /silent from
// the temp folder.
TEST_F(UpdateTest, TheVerifiedInstallerStartsOnlyAfterTheNormalShutdownAgreed) {
    Describe("99.0");
    m_window->Workspace().OpenFile(Script("work.bat", "echo\n"), TQVXModeRule::User);
    // Marked unsaved so that the shutdown has a question to ask.
    m_window->ActiveDocument()->SetSaved(false);
    m_window->show();
    // The user keeps the unsaved document: Quivex stays and nothing is started.
    m_prompts.Answers = {TQVXPromptAnswer::Cancel};
    CheckAndAnswer("btnUpdate");
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(LastMessage(), "Do you want to save changes to\r\n*work.bat?");
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_TRUE(m_launcher.Starts.empty());
    EXPECT_TRUE(Downloads().isEmpty());

    m_prompts.Answers = {TQVXPromptAnswer::No};
    CheckAndAnswer("btnUpdate");
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_FALSE(m_window->isVisible());
    ASSERT_EQ(m_launcher.Starts.size(), 1u);
    EXPECT_EQ(m_launcher.Starts[0].Content, Installer);
    EXPECT_EQ(m_launcher.Starts[0].Parameters, "/silent");
    EXPECT_EQ(QFileInfo(m_launcher.Starts[0].Installer).absolutePath(), QFileInfo(TempFolder()).absoluteFilePath());
    EXPECT_EQ(m_prompts.Unanswered, 0);
}

// Verification fails in two ways here. In one, a different key signs the correct digest. In the
// other, the signature is correct but the served bytes no longer match the signed digest. Each
// time the download is deleted and an error shown.
TEST_F(UpdateTest, ADownloadThatIsNotTheSignedOneIsDeletedAndNothingStarts) {
    const TestSigningKey stranger;
    const QByteArray digest = QCryptographicHash::hash(Installer, QCryptographicHash::Sha256).toHex();
    struct Row {
        const char *intent;
        std::function<void()> serve;
    } rows[] = {
        {"signed by another key", [&] { Describe("99.0", stranger.Sign(digest)); }},
        {"the file is not the one whose digest was signed",
         [&] {
             Describe("99.0");
             // Set after Describe, so the description still carries the original installer's
             // digest and signature.
             m_server.Set("/setup.exe", {200, "MZ a changed installer"});
         }},
    };
    for (const Row &r : rows) {
        r.serve();
        CheckAndAnswer("btnUpdate");
        ASSERT_TRUE(WaitForTheEnd()) << r.intent;
        EXPECT_EQ(LastMessage(), Msg(TQVXMsg::Msg_UpdateNotVerified)) << r.intent;
        EXPECT_EQ(m_prompts.Messages.back().Kind, TQVXPromptKind::Error) << r.intent;
        EXPECT_TRUE(m_launcher.Starts.empty()) << r.intent;
        EXPECT_TRUE(Downloads().isEmpty()) << r.intent;
    }
}

TEST_F(UpdateTest, TheProgressWindowCancelsTheDownloadOnceTheUserConfirms) {
    Describe("99.0");
    // A silent route never answers, so the download stays pending until it is cancelled.
    m_server.Set("/setup.exe", {.Silent = true});
    CheckAndAnswer("btnUpdate");
    ASSERT_TRUE(WaitFor([&] { return m_window->UpdateProgress() && m_window->UpdateProgress()->isVisible(); }));
    TfrmUpdate *progress = m_window->UpdateProgress();
    EXPECT_EQ(progress->findChild<QLabel *>("lblOldVer")->text(), ProductVersion());
    EXPECT_EQ(progress->findChild<QLabel *>("lblNewVer")->text(), "99.0");
    ASSERT_TRUE(WaitFor([&] { return m_server.Requests.size() == 3; }));

    // No on the confirmation leaves the download running.
    m_prompts.Answers = {TQVXPromptAnswer::No};
    progress->CancelButton()->click();
    EXPECT_TRUE(m_window->UpdateRunning());
    EXPECT_EQ(LastMessage(), "Do you really want to cancel the update?");
    EXPECT_EQ(m_prompts.Messages.back().Buttons, TQVXPromptButtons::YesNo);

    // The close box asks the same.
    m_prompts.Answers = {TQVXPromptAnswer::Yes};
    // Closing the progress window goes through the same question, and Yes ends the update.
    progress->close();
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(m_window->UpdateProgress(), nullptr);
    // A cancelled download ends with the same no-updates message as a check that found nothing.
    EXPECT_EQ(LastMessage(), "There are no updates available now.");
    EXPECT_TRUE(m_launcher.Starts.empty());
    EXPECT_TRUE(Downloads().isEmpty());
}

TEST_F(UpdateTest, ClosingQuivexDuringTheDownloadEndsItAtOnceAndLeavesNoFile) {
    Describe("99.0");
    m_server.Set("/setup.exe", {.Silent = true});
    CheckAndAnswer("btnUpdate");
    ASSERT_TRUE(WaitFor([&] { return m_server.Requests.size() == 3; }));
    const auto before = m_prompts.Messages.size();
    // close() ends the update before it returns: UpdateRunning is already false on the next line.
    EXPECT_TRUE(m_window->close());
    EXPECT_FALSE(m_window->UpdateRunning());
    // Pending events are flushed so that a late message or a leftover file would be caught.
    QApplication::processEvents();
    EXPECT_EQ(m_prompts.Messages.size(), before);
    EXPECT_TRUE(Downloads().isEmpty());
}

TEST_F(UpdateTest, TheAutomaticCheckSpeaksOnlyWhenTheServerCannotBeReached) {
    QTcpServer closed;
    // Binding and then closing yields a local port that no longer listens, so the connection is
    // refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QUrl nowhere(QStringLiteral("http://127.0.0.1:%1/version.details").arg(closed.serverPort()));
    closed.close();
    struct Row {
        const char *intent;
        bool option;
        QUrl description;
        QString message; // empty: nothing is said
    } rows[] = {
        {"no server", true, nowhere, "Cannot perform automatic update. Please, check your connection to the Internet."},
        {"the same version", true, m_server.Url("/version.details"), {}},
        {"the option off", false, nowhere, {}},
    };
    // The current version is served, so the reachable row has nothing to offer and stays silent.
    Describe(ProductVersion());
    for (const Row &r : rows) {
        SetOption(&TQVXCommonOptions::optPerformAutomaticUpdate, r.option);
        PointAt(r.description);
        m_prompts.Messages.clear();
        m_server.Requests.clear();
        // A delay of 0 starts the timer; the check runs once it fires, after which the test waits
        // for the check to end.
        m_window->ScheduleUpdateCheck(0);
        ASSERT_TRUE(WaitFor([&] { return !m_window->UpdateTimer()->isActive(); })) << r.intent;
        ASSERT_TRUE(WaitForTheEnd()) << r.intent;
        QApplication::processEvents();
        EXPECT_EQ(LastMessage(), r.message) << r.intent;
        // With the option off the scheduled check sends no request at all.
        if (!r.option) EXPECT_TRUE(m_server.Requests.empty()) << r.intent;
    }
}

} // namespace
