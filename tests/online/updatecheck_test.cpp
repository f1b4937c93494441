/*
 * Tests the update check. First it tests which addresses may be fetched. Then TQVXUpdateCheck runs
 * from reading a version description to offering a newer version, fetching release notes,
 * downloading the installer and checking its SHA-256 digest and signature. The fixture serves the
 * files from a local HTTP server, signs digests with a test key, and drives one check per Run by
 * spinning the event loop until Finished. Tests read the outcome, the requests the server saw and
 * what is left in the download folder.
 */
#include "online/updatecheck.h"

#include "common/loopbackhttp.h"
#include "common/signingkey.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(UpdateCheck, OnlyHttpsOrTheLoopbackAddressMayBeRead) {
    struct Row {
        const char *url;
        bool allowed;
    } rows[] = {{"https://quivex.quenmark.example/auto-update/quivex/version.details", true},
                {"http://127.0.0.1:8080/version.details", true},
                {"http://[::1]:8080/setup.exe", true},
                {"http://localhost/setup.exe", true},
                {"http://quivex.quenmark.example/setup.exe", false},
                {"http://127.0.0.1.quenmark.example/setup.exe", false},
                {"ftp://127.0.0.1/setup.exe", false},
                {"file:///tmp/setup.exe", false},
                {"setup.exe", false},
                {"", false}};
    for (const Row &r : rows)
        EXPECT_EQ(IsUpdateAddressAllowed(QUrl(r.url)), r.allowed) << r.url;
}

class UpdateCheckTest : public ::testing::Test {
  protected:
    // Filled in by the signal handlers during one Run.
    struct Seen {
        std::optional<TQVXUpdateOutcome> Outcome;
        QString Detail;
        QString Offered; // the newer version the offer named
        QString Notes;
        bool NotesAvailable = false;
    };

    // Runs a check against the server; the offer is answered with `update`, a started download
    // is cancelled when `cancel` is set.
    Seen Run(const QString &current, bool update, bool cancel = false) {
        TQVXUpdateCheck check;
        Seen seen;
        // The offer is answered from inside this handler; only a true answer led to a download in
        // these tests.
        QObject::connect(&check, &TQVXUpdateCheck::UpdateAvailable,
                         [&](const QString &, const QString &newer, const QString &notes, bool available) {
                             seen.Offered = newer;
                             seen.Notes = notes;
                             seen.NotesAvailable = available;
                             check.Answer(update);
                         });
        QObject::connect(&check, &TQVXUpdateCheck::DownloadStarted, [&] {
            // Once the server has the request, as a user sees the progress window first.
            if (cancel) QTimer::singleShot(200, &check, [&] { check.Cancel(); });
        });
        QObject::connect(&check, &TQVXUpdateCheck::Finished, [&](TQVXUpdateOutcome outcome, const QString &detail) {
            // Finished must fire exactly once per check.
            EXPECT_FALSE(seen.Outcome) << "finished twice";
            seen.Outcome = outcome;
            seen.Detail = detail;
        });
        EXPECT_TRUE(check.Start({.Description = m_server.Url("/version.details"),
                                 .ReleaseNotes = m_server.Url("/version.description"),
                                 .CurrentVersion = current,
                                 .DownloadFolder = m_downloads.path(),
                                 .PublicKey = m_key.Public(),
                                 .TimeoutMs = 5000}));
        // An empty second Start is refused while the first check runs, and leaves the first
        // undisturbed.
        EXPECT_FALSE(check.Start({})) << "a second check while one runs";
        QElapsedTimer timer;
        timer.start();
        // Waits up to 10 seconds for an outcome; once Finished has fired the check must no longer
        // be running.
        while (!seen.Outcome && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_FALSE(check.Running());
        return seen;
    }
    // Serves an installer and a description holding its hex digest and, unless a signature is
    // passed in, the test key's signature over that digest text. The client-side name points
    // outside the download folder.
    void Describe(const char *version, const QByteArray &installer, const QString &signature = {}) {
        m_server.Set("/setup.exe", {200, installer});
        const QString digest =
            QString::fromLatin1(QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex());
        m_server.Set("/version.details",
                     {200, QStringLiteral("<quivex><mxVersion>%1</mxVersion><mxDownload>%2</mxDownload>"
                                          "<mxClientSideName>../quivex-setup.exe</mxClientSideName>"
                                          "<mxSHA256>%3</mxSHA256><mxSignature>%4</mxSignature></quivex>")
                               .arg(version, m_server.Url("/setup.exe").toString(), digest,
                                    signature.isEmpty() ? m_key.Sign(digest.toLatin1()) : signature)
                               .toUtf8()});
    }
    QStringList Downloads() const { return QDir(m_downloads.path()).entryList(QDir::Files); }

    LoopbackHttpServer m_server;
    QTemporaryDir m_downloads;
    TestSigningKey m_key;
};

TEST_F(UpdateCheckTest, OnlyANewerVersionIsOfferedAndADeclinedOfferDownloadsNothing) {
    m_server.Set("/version.description", {200, "Faster parser.\nNew: ümlauts"});
    Describe("2.10", "MZ installer");
    // Versions compare by number, not as text: 2.10 is newer than 2.9 though it sorts before it as
    // a string, and 2.10.0 equals 2.10.
    struct Row {
        const char *current;
        TQVXUpdateOutcome outcome;
    } rows[] = {{"2.9", TQVXUpdateOutcome::Declined},
                {"2.10", TQVXUpdateOutcome::NoUpdate},
                {"2.10.0", TQVXUpdateOutcome::NoUpdate},
                {"2.11", TQVXUpdateOutcome::NoUpdate},
                {"3.0", TQVXUpdateOutcome::NoUpdate}};
    for (const Row &r : rows) {
        // Cleared per row so each row's request list stands alone.
        m_server.Requests.clear();
        const Seen seen = Run(r.current, false);
        EXPECT_EQ(seen.Outcome, r.outcome) << r.current;
        const bool offered = r.outcome == TQVXUpdateOutcome::Declined;
        EXPECT_EQ(seen.Offered, offered ? "2.10" : "") << r.current;
        // The notes are fetched only once a newer version is found.
        const std::vector<QString> asked = offered ? std::vector<QString>{"/version.details", "/version.description"}
                                                   : std::vector<QString>{"/version.details"};
        EXPECT_EQ(m_server.Requests, asked) << r.current;
    }
    EXPECT_TRUE(Downloads().isEmpty());
    // The release notes are text as the server sent them.
    EXPECT_EQ(Run("2.9", false).Notes, "Faster parser.\nNew: ümlauts");
}

TEST_F(UpdateCheckTest, MissingReleaseNotesStillOfferTheUpdate) {
    Describe("2.4", "MZ installer");
    // The notes path is never served here; the offer still names 2.4, with NotesAvailable false.
    const Seen seen = Run("2.3.2", false);
    EXPECT_EQ(seen.Offered, "2.4");
    EXPECT_FALSE(seen.NotesAvailable);
}

TEST_F(UpdateCheckTest, OnlyTheSignedInstallerIsKeptAndAnyOtherIsDeleted) {
    const QByteArray installer = "MZ the real installer";
    Describe("2.4", installer);
    Seen seen = Run("2.3.2", true);
    ASSERT_EQ(seen.Outcome, TQVXUpdateOutcome::ReadyToInstall);
    // The description cannot choose the folder the installer goes into.
    EXPECT_EQ(QFileInfo(seen.Detail).absolutePath(), QFileInfo(m_downloads.path()).absoluteFilePath());
    // The ../ is dropped, leaving only the file name inside the download folder.
    EXPECT_TRUE(seen.Detail.endsWith("quivex-setup.exe")) << seen.Detail.toStdString();
    QFile file(seen.Detail);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), installer);
    file.close();
    // Removed so the rows below can require an empty folder.
    QFile::remove(seen.Detail);

    const TestSigningKey stranger;
    const QString realDigest =
        QString::fromLatin1(QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex());
    struct Row {
        const char *intent;
        QByteArray served;
        QString signature; // empty: the release key's signature of the served file's digest
    } rows[] = {
        {"another key signed it", installer, stranger.Sign(realDigest.toLatin1())},
        {"the signature is not Base64 of one", installer, "not a signature"},
    };
    // The real installer with a signature that fails, either from another key or not decodable;
    // nothing may be kept.
    for (const Row &r : rows) {
        Describe("2.4", r.served, r.signature);
        seen = Run("2.3.2", true);
        EXPECT_EQ(seen.Outcome, TQVXUpdateOutcome::NotVerified) << r.intent;
        EXPECT_TRUE(Downloads().isEmpty()) << r.intent;
    }
    // The description's digest is signed, but the server hands out another file.
    Describe("2.4", installer);
    // The description still carries the signed digest of the original, so the served file's hash
    // no longer matches.
    m_server.Set("/setup.exe", {200, "MZ a changed installer"});
    seen = Run("2.3.2", true);
    EXPECT_EQ(seen.Outcome, TQVXUpdateOutcome::NotVerified);
    EXPECT_TRUE(Downloads().isEmpty());
}

TEST_F(UpdateCheckTest, FailuresEndTheCheckWithoutAFileLeft) {
    Describe("2.4", "MZ installer");
    // A 404 gives DownloadFailed; a silent server with a cancel gives Cancelled; neither leaves a
    // file.
    m_server.Set("/setup.exe", {404, "gone"});
    EXPECT_EQ(Run("2.3.2", true).Outcome, TQVXUpdateOutcome::DownloadFailed);
    m_server.Set("/setup.exe", {.Silent = true});
    EXPECT_EQ(Run("2.3.2", true, true).Outcome, TQVXUpdateOutcome::Cancelled);
    EXPECT_TRUE(Downloads().isEmpty());

    // A server error gives CheckFailed, but a 200 answer that is not a description gives NoUpdate.
    m_server.Set("/version.details", {500, "down"});
    EXPECT_EQ(Run("2.3.2", true).Outcome, TQVXUpdateOutcome::CheckFailed);
    // A description that is no description offers nothing.
    m_server.Set("/version.details", {200, "<html>sign in to the hotel network</html>"});
    EXPECT_EQ(Run("2.3.2", true).Outcome, TQVXUpdateOutcome::NoUpdate);
    // A plain http download from elsewhere is never asked for.
    m_server.Set("/version.details",
                 {200, "<quivex><mxVersion>2.4</mxVersion>"
                       "<mxDownload>http://quivex.quenmark.example/setup.exe</mxDownload></quivex>"});
    m_server.Requests.clear();
    // The refused address ends as DownloadFailed with no request for it; the server saw only the
    // description and the notes.
    EXPECT_EQ(Run("2.3.2", true).Outcome, TQVXUpdateOutcome::DownloadFailed);
    EXPECT_EQ(m_server.Requests, (std::vector<QString>{"/version.details", "/version.description"}));
    EXPECT_TRUE(Downloads().isEmpty());
}

} // namespace
