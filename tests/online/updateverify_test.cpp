/*
 * Tests the pieces of the update check: comparing dotted version strings, parsing the tagged
 * version description, and deciding whether a downloaded file matches a signed SHA-256 digest.
 * VerifyDownload takes the file path, a parsed TQVXVersionDescription and a public key. The tests
 * sign the Latin-1 bytes of the 64-character digest text, not the file itself. So a download
 * passes only when its recomputed digest equals the described one and that digest's signature
 * checks out under the given key.
 */
#include "online/updateverify.h"

#include "common/files.h"
#include "common/signingkey.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(UpdateVerify, VersionsCompareNumberByNumber) {
    struct Row {
        const char *a, *b;
        int sign;
    } rows[] = {{"2.10", "2.9", 1},  {"2.9", "2.10", -1},    {"2.4", "2.4.0", 0}, {"2.3.2", "2.3.2", 0},
                {"3", "2.99.99", 1}, {"2.3.10", "2.3.9", 1}, {" 2.4 ", "2.4", 0}, {"2.x", "2.0", 0}};
    for (const Row &r : rows) {
        const int result = CompareVersions(r.a, r.b);
        // Only the sign of the result is fixed, so (result > 0) - (result < 0) folds any magnitude
        // into -1, 0 or 1.
        EXPECT_EQ((result > 0) - (result < 0), r.sign) << r.a << " vs " << r.b;
    }
}

TEST(UpdateVerify, TheDescriptionNeedsAVersionAndADownload) {
    const auto full = ParseVersionDescription(
        "<quivex><mxProduct>Quivex</mxProduct><mxVersion>2.4.0</mxVersion>"
        "<mxDownload>https://quivex.quenmark.example/setup.exe</mxDownload><mxRunParameters>/silent</mxRunParameters>"
        "<mxSHA256>ab</mxSHA256><mxSignature>cd</mxSignature></quivex>");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->Version, "2.4.0");
    EXPECT_EQ(full->Download, "https://quivex.quenmark.example/setup.exe");
    EXPECT_EQ(full->RunParameters, "/silent");
    EXPECT_EQ(full->Sha256, "ab");
    EXPECT_EQ(full->Signature, "cd");
    // In turn: no download, no version, a root element that is never closed, and no markup at all;
    // each must give an empty result.
    for (const char *broken : {"<quivex><mxVersion>2.4</mxVersion></quivex>",
                               "<quivex><mxDownload>https://a.example/x</mxDownload></quivex>",
                               "<quivex><mxVersion>2.4</mxVersion><mxDownload>x</mxDownload>", "plain text"})
        EXPECT_FALSE(ParseVersionDescription(broken)) << broken;
}

using KeyPair = TestSigningKey;

TEST(UpdateVerify, OnlyADownloadWithTheSignedDigestPasses) {
    QTemporaryDir dir;
    const QString setup = dir.filePath("setup.exe");
    ASSERT_TRUE(WriteBytes(setup, "MZ the installer"));
    const KeyPair release, stranger;
    const QString digest = FileSha256(setup);
    // 64 characters is the hex form of a 32-byte SHA-256, the form that gets signed below.
    ASSERT_EQ(digest.size(), 64);
    const TQVXVersionDescription good{
        .Version = "2.4", .Download = "x", .Sha256 = digest, .Signature = release.Sign(digest.toLatin1())};
    EXPECT_TRUE(VerifyDownload(setup, good, release.Public()));

    struct Row {
        const char *intent;
        TQVXVersionDescription description;
        QByteArray key;
    } rows[] = {
        {"another key", good, stranger.Public()},
        {"signed by a stranger", {.Sha256 = digest, .Signature = stranger.Sign(digest.toLatin1())}, release.Public()},
        {"digest of another file",
         {.Sha256 = QString(64, 'a'), .Signature = release.Sign(QByteArray(64, 'a'))},
         release.Public()},
        {"no signature", {.Sha256 = digest}, release.Public()},
        {"signature not Base64", {.Sha256 = digest, .Signature = "!!"}, release.Public()},
        {"no digest", {.Signature = good.Signature}, release.Public()},
    };
    for (const Row &row : rows)
        EXPECT_FALSE(VerifyDownload(setup, row.description, row.key)) << row.intent;

    // A changed download fails even with the description that matched it.
    ASSERT_TRUE(WriteBytes(setup, "MZ the installer, changed"));
    EXPECT_FALSE(VerifyDownload(setup, good, release.Public()));
    EXPECT_FALSE(VerifyDownload(dir.filePath("missing.exe"), good, release.Public()));
    // The built-in release key is 32 bytes long.
    EXPECT_EQ(ReleasePublicKey().size(), 32);
}

} // namespace
