// Writing a package: the file read back record by record, the plan's refusals,
// and what a failed or cancelled build leaves behind.

#include "generators/packagecrypto.h"
#include "generators/packageformat.h"
#include "generators/packagewriter.h"

#include "common/files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The path comes from a build-time macro. These tests need the stub that the build places beside
// the application.
const QString Stub = QStringLiteral(QUIVEX_APP_DIR "/BatStub.sfx");

// The records after the stub, each as its bytes.
struct ReadBack {
    QByteArray StubBytes;
    std::vector<QByteArray> Records;
    bool Exact = false; // the last record ends the file
};

// Walks the length-prefixed records that follow the stub. If a prefix claims more bytes than
// remain, it returns with Exact still false. A tail of 1 to 3 bytes ends the loop with Exact false
// as well.
ReadBack Records(const QByteArray &file, qsizetype stubSize) {
    ReadBack r;
    r.StubBytes = file.left(stubSize);
    qsizetype pos = stubSize;
    while (pos + 4 <= file.size()) {
        const auto *b = reinterpret_cast<const unsigned char *>(file.constData() + pos);
        // The top byte is widened before the shift by 24, so values of 0x80 and above do not
        // overflow int. For example, bytes 09 00 00 00 give 9.
        const qsizetype size = b[0] | (b[1] << 8) | (b[2] << 16) | (qsizetype(b[3]) << 24);
        if (pos + 4 + size > file.size()) return r;
        r.Records.push_back(file.mid(pos + 4, size));
        pos += 4 + size;
    }
    r.Exact = pos == file.size();
    return r;
}

// Each test runs in its own temporary folder. Output, sources and leftovers are checked only
// inside it.
class PackageWriterTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString Path(const QString &name) const { return m_dir.filePath(name); }
    QString Make(const QString &name, const QByteArray &bytes) const {
        EXPECT_TRUE(WriteBytes(Path(name), bytes));
        return Path(name);
    }
    TQVXCompileSettings Settings(const QString &scriptName = QStringLiteral("run.bat")) const {
        TQVXCompileSettings s;
        s.ScriptName = scriptName;
        s.ScriptText = "@echo off\r\necho hello\r\n";
        s.StubPath = Stub;
        s.OutputPath = Path("out.exe");
        return s;
    }
    // File passes the path as both of the first two fields and no mask. Folder appends the mask to
    // the path in the second field and gives the mask again.
    static TQVXSourceEntry File(const QString &path) { return {TQVXSourceKind::File, path, path, {}}; }
    static TQVXSourceEntry Folder(const QString &path, const QString &mask = {}) {
        return {TQVXSourceKind::Folder, path + "/" + mask, path, mask};
    }
    // Lists files only, hidden ones included, sorted by name. Sources placed in subfolders stay
    // out of the list, so only leftovers beside the output show.
    QStringList FolderContents() const {
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir m_dir;
};

TEST_F(PackageWriterTest, APackageIsTheStubFollowedByExactlyItsRecords) {
    const QByteArray stub = ReadBytes(Stub);
    ASSERT_GT(stub.size(), 1000) << "the build places the stub beside the application";
    const QString a = Make("src/setup.ini", "[a]\r\nb=1\r\n");
    Make("tree/docs/one.txt", "one");
    Make("tree/docs/sub/two.txt", QByteArray(300000, 'z'));
    ASSERT_TRUE(QDir().mkpath(Path("tree/docs/empty")));
    TQVXCompileSettings s = Settings();
    // The folder is stored under its last part, "docs". The files under it are named "docs\\..."
    // with backslashes.
    s.Entries = {File(a), Folder(Path("tree/docs"))};
    const auto written = WritePackage(s);
    ASSERT_TRUE(written) << written.error();
    ASSERT_TRUE(*written);

    const ReadBack r = Records(ReadBytes(s.OutputPath), stub.size());
    EXPECT_EQ(r.StubBytes, stub);
    ASSERT_TRUE(r.Exact) << "no trailer, no padding";
    // The order is the launcher, the manifest, setup.ini, one.txt, two.txt, and the script last.
    ASSERT_EQ(r.Records.size(), 6u) << "launcher, manifest, three files, script";
    EXPECT_EQ(r.Records[0], "run.bat\r\n");
    const QByteArray manifest = r.Records[1];
    const std::uint32_t crc = package::Crc32("run.bat\r\n", 9);
    const auto sha = [](const QByteArray &bytes) {
        const auto hash = NewPackageCrypto()->Sha256();
        hash->Add(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        const package::Digest d = hash->Finish();
        return package::Hex(d.data(), d.size());
    };
    // FileAmount counts the script. The top folder is listed without a trailing backslash and its
    // subfolders with one. The empty folder is listed although it holds no file.
    const std::string body =
        "[Quivex.Common]\r\nEncoded=0\r\nPassword-protected=0\r\nAppType=Con\r\nFileAmount=4\r\nFolderAmount=3\r\n"
        "MainBatCRC=" +
        package::SignedCrcText(crc) +
        "\r\n\r\n[Quivex.Files]\r\nFile0=setup.ini\r\nFile1=docs\\one.txt\r\nFile2=docs\\sub\\two.txt\r\n"
        "File3=run.bat\r\n\r\n[Quivex.Folders]\r\nFolder0=docs\r\nFolder1=docs\\empty\\\r\n"
        "Folder2=docs\\sub\\\r\n\r\n[Quivex.SHA256]\r\nFile0=" +
        sha(ReadBytes(a)) + "\r\nFile1=" + sha("one") + "\r\nFile2=" + sha(QByteArray(300000, 'z')) +
        "\r\nFile3=" + sha(QByteArray::fromStdString(s.ScriptText)) + "\r\n";
    // The check's digest covers the body only, not the check section itself.
    EXPECT_EQ(manifest.toStdString(),
              body + "\r\n[Quivex.Check]\r\nManifest-SHA256=" + sha(QByteArray::fromStdString(body)) + "\r\n");
    // Without protection every record equals its source.
    EXPECT_EQ(r.Records[2], ReadBytes(a));
    EXPECT_EQ(r.Records[3], "one");
    EXPECT_EQ(r.Records[4], QByteArray(300000, 'z'));
    EXPECT_EQ(r.Records[5].toStdString(), s.ScriptText);
    EXPECT_EQ(FolderContents(), QStringList{"out.exe"}) << "no working file is left";
}

// With no entries, only the launcher, the manifest and the script are written. FolderAmount=0 and
// no Folders section show that nothing beyond the script was packed.
TEST_F(PackageWriterTest, AScriptAloneMakesThreeRecordsAndNoFolderSection) {
    TQVXCompileSettings s = Settings("out.bat");
    s.Console = false;
    ASSERT_TRUE(WritePackage(s));
    const ReadBack r = Records(ReadBytes(s.OutputPath), ReadBytes(Stub).size());
    ASSERT_TRUE(r.Exact);
    ASSERT_EQ(r.Records.size(), 3u);
    EXPECT_EQ(r.Records[0], "out.bat\r\n");
    const std::string manifest = r.Records[1].toStdString();
    // Console false is written as AppType=Inv.
    EXPECT_NE(manifest.find("AppType=Inv\r\nFileAmount=1\r\nFolderAmount=0\r\n"), std::string::npos);
    EXPECT_NE(manifest.find("File0=out.bat\r\n"), std::string::npos);
    EXPECT_EQ(manifest.find("Quivex.Folders"), std::string::npos);
}

TEST_F(PackageWriterTest, ProtectionsChangeEveryRecordButTheLauncherAndTheManifest) {
    // Several chunks of a sealed record and a short last one.
    const QByteArray data = QByteArray("0123456789abcdef").repeated(13000);
    const QString a = Make("a.dat", data);
    struct Case {
        const char *intent;
        bool protect;
        QString password;
    };
    const Case cases[] = {
        {"scrambled", true, {}}, {"password", false, QString::fromUtf8("p\xC3\xA4ss")}, {"both", true, "pw"}};
    for (const Case &c : cases) {
        TQVXCompileSettings s = Settings();
        s.Entries = {File(a)};
        s.Protect = c.protect;
        s.Password = c.password;
        s.Iterations = 1000;
        ASSERT_TRUE(WritePackage(s)) << c.intent;
        const ReadBack r = Records(ReadBytes(s.OutputPath), ReadBytes(Stub).size());
        ASSERT_EQ(r.Records.size(), 4u) << c.intent;
        EXPECT_EQ(r.Records[0], "run.bat\r\n") << c.intent;
        EXPECT_TRUE(r.Records[1].startsWith("[Quivex.Common]\r\nEncoded=" + QByteArray(c.protect ? "1" : "0") +
                                            "\r\nPassword-protected=" + (c.password.isEmpty() ? "0" : "1")))
            << c.intent;
        const std::uint64_t size = static_cast<std::uint64_t>(data.size());
        // The scrambler keeps the size unchanged. A password adds one tag per chunk, as SealedSize
        // computes.
        ASSERT_EQ(static_cast<std::uint64_t>(r.Records[2].size()),
                  c.password.isEmpty() ? size : package::SealedSize(size))
            << c.intent;
        // Neither the scrambler nor the cipher keeps a byte range plain.
        int same = 0;
        for (qsizetype k = 0; k < data.size(); ++k)
            same += r.Records[2][k] == data[k];
        // Fewer than 1% of the positions may hold their original byte, which is fewer than 2080 of
        // 208000.
        EXPECT_LT(same, data.size() / 100) << c.intent;

        // What the stub reads back is the source again.
        struct Bytes : package::Source {
            QByteArray B;
            bool ReadAt(std::uint64_t o, void *d, std::size_t n) override {
                // o + n is compared with the size, so a read past the end fails instead of
                // copying.
                if (o + n > static_cast<std::uint64_t>(B.size())) return false;
                memcpy(d, B.constData() + o, n);
                return true;
            }
        } source;
        source.B = ReadBytes(s.OutputPath);
        const auto crypto = NewPackageCrypto();
        // OpenPackage needs no password. Records sealed with a password can only be decoded after
        // UnlockPackage accepts it, and a wrong password must be refused.
        const auto p = package::OpenPackage(source, *crypto, ReadBytes(Stub).size(), source.B.size());
        ASSERT_TRUE(p) << c.intent << ": " << p.error();
        if (!c.password.isEmpty()) {
            EXPECT_FALSE(package::UnlockPackage(*crypto, *p, "wrong")) << c.intent;
            // toStdString gives UTF-8, which is the form PackagePassword keeps.
            ASSERT_TRUE(package::UnlockPackage(*crypto, *p, c.password.toStdString())) << c.intent;
        }
        QByteArray decoded;
        EXPECT_EQ(package::DecodeRecord(source, *crypto, *p, 0,
                                        [&decoded](const unsigned char *d, std::size_t n) {
                                            decoded.append(reinterpret_cast<const char *>(d),
                                                           static_cast<qsizetype>(n));
                                            return true;
                                        }),
                  package::Decoded::Ok)
            << c.intent;
        EXPECT_EQ(decoded, data) << c.intent;
        // Record 1 is the script, which must decode under the same protections.
        EXPECT_EQ(package::DecodeRecord(source, *crypto, *p, 1), package::Decoded::Ok) << c.intent;
    }
}

TEST_F(PackageWriterTest, AFolderMaskPicksTheFilesOfTheWholeTree) {
    Make("t/cfg/a.ini", "a");
    Make("t/cfg/b.txt", "b");
    Make("t/cfg/deep/c.INI", "c");
    Make("t/cfg/deep/d.log", "d");
    // The mask matches files at every depth, in any letter case: "*.ini" takes c.INI and leaves
    // out b.txt and d.log. The folder below is listed with a trailing backslash.
    const auto plan = PlanPackage("run.bat", {Folder(Path("t/cfg"), "*.ini")}, 1252);
    ASSERT_TRUE(plan) << plan.error();
    std::vector<std::string> names;
    for (const TQVXPackageItem &f : plan->Files)
        names.push_back(f.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"cfg\\a.ini", "cfg\\deep\\c.INI"}));
    EXPECT_EQ(plan->Folders, (std::vector<std::string>{"cfg", "cfg\\deep\\"}));

    // An empty mask and "*.*" match every name, even one without a dot. ";" separates
    // alternatives, and "?" stands for exactly one character. A mask must match the whole name, so
    // "a.txt.bak" fails "*.txt".
    const std::tuple<const char *, const char *, bool> masks[] = {
        {"a.txt", "", true},          {"a.txt", "*.*", true},         {"README", "*.*", true},
        {"a.TXT", "*.txt", true},     {"a.txt", "*.ini;*.txt", true}, {"ab.txt", "a?.txt", true},
        {"abc.txt", "a?.txt", false}, {"a.txt.bak", "*.txt", false},
    };
    for (const auto &[name, mask, match] : masks)
        EXPECT_EQ(MatchesMask(name, mask), match) << name << " " << mask;
}

TEST_F(PackageWriterTest, TheListIsRefusedWhenTwoSourcesWouldShareAName) {
    const QString one = Make("x/setup.ini", "1");
    const QString two = Make("y/SETUP.INI", "2");
    Make("p/data/f.txt", "f");
    Make("q/data/g.txt", "g");
    const QString named = Make("z/data", "a file called data");
    const QString script = Make("w/run.bat", "");
    const QString sharpS = Make(QString::fromUtf8("s/\xC3\x9F.txt"), "sharp s");
    const QString doubleS = Make("t/SS.txt", "double s");
    const QString smallE = Make(QString::fromUtf8("u/\xC3\xA9.txt"), "e acute");
    const QString capitalE = Make(QString::fromUtf8("v/\xC3\x89.TXT"), "E acute");
    struct Case {
        const char *intent;
        QList<TQVXSourceEntry> entries;
        QString expected; // what the message names
    };
    // A name can clash with another file, a folder or the script. Letter case is ignored, also for
    // letters outside ASCII. The message must name the clashing name.
    const Case cases[] = {
        {"two files of one name, letter case aside", {File(one), File(two)}, "setup.ini"},
        {"two folders of one name", {Folder(Path("p/data")), Folder(Path("q/data"))}, "data"},
        {"a file and a folder of one name", {Folder(Path("p/data")), File(named)}, "data"},
        {"a file named like the script", {File(script)}, "run.bat"},
        {"letter case aside beyond ASCII", {File(smallE), File(capitalE)}, QString::fromUtf8("\xC3\xA9")},
    };
    for (const Case &c : cases) {
        const auto plan = PlanPackage("run.bat", c.entries, 1252);
        ASSERT_FALSE(plan) << c.intent;
        const QString message = QString::fromStdString(plan.error());
        EXPECT_TRUE(message.startsWith("Two files would be stored in the EXE file under the same name")) << c.intent;
        EXPECT_TRUE(message.contains(c.expected, Qt::CaseInsensitive)) << c.intent;
    }
    // Each character is upper-cased on its own, as Windows does: "ß" is no "SS".
    EXPECT_TRUE(PlanPackage("run.bat", {File(sharpS), File(doubleS)}, 1252));
}

TEST_F(PackageWriterTest, SourcesThatCannotBeStoredAreNamedInTheMessage) {
    Make("names/aux.txt", "device name");
    // The name uses characters outside code page 1252, which the plan is asked to use.
    Make("names/\xE6\x97\xA5\xE6\x9C\xAC.txt", "not in the code page");
    Make("names/trailing.", "Windows drops the dot");
    ASSERT_TRUE(QDir().mkpath(Path("empty")));
    struct Case {
        const char *intent;
        QList<TQVXSourceEntry> entries;
        const char *starts;
    };
    const Case cases[] = {
        {"a missing file", {File(Path("gone.txt"))}, "The file or folder"},
        {"a missing folder", {Folder(Path("gone"))}, "The file or folder"},
        {"a device name", {File(Path("names/aux.txt"))}, "The name"},
        {"characters outside the code page", {File(Path("names/\xE6\x97\xA5\xE6\x9C\xAC.txt"))}, "The name"},
        {"a trailing dot", {File(Path("names/trailing."))}, "The name"},
        {"the root", {Folder("/")}, "The folder"},
    };
    for (const Case &c : cases) {
        const auto plan = PlanPackage("run.bat", c.entries, 1252);
        ASSERT_FALSE(plan) << c.intent;
        EXPECT_TRUE(QString::fromStdString(plan.error()).startsWith(c.starts)) << c.intent << ": " << plan.error();
    }
    // A folder with no files is accepted.
    EXPECT_TRUE(PlanPackage("run.bat", {Folder(Path("empty"))}, 1252)) << "an empty folder is fine";
    // The key is derived from UTF-8, so no password is outside any code page.
    EXPECT_EQ(*PackagePassword("\xE6\x97\xA5", 1252), "\xE6\x97\xA5");
    EXPECT_EQ(*PackagePassword("\xC3\xA4", 1252), "\xC3\xA4");
}

TEST_F(PackageWriterTest, AFailedOrCancelledBuildLeavesTheExistingTargetAndNoPartialFile) {
    const QByteArray old = "an older package";
    // A 4 MiB source gives the build many progress reports, so the cancel lands while the output
    // is being written.
    const QString big = Make("big.dat", QByteArray(4 << 20, 'b'));
    struct Case {
        const char *intent;
        std::function<void(TQVXCompileSettings &)> change;
        bool cancel;
    };
    const Case cases[] = {
        {"the stub is missing", [this](TQVXCompileSettings &s) { s.StubPath = Path("no-stub.sfx"); }, false},
        {"a listed file disappeared", [this](TQVXCompileSettings &s) { s.Entries = {File(Path("gone.txt"))}; }, false},
        {"cancelled", [&big](TQVXCompileSettings &s) { s.Entries = {File(big)}; }, true},
    };
    for (const Case &c : cases) {
        Make("out.exe", old);
        TQVXCompileSettings s = Settings();
        c.change(s);
        TQVXBuildControl control;
        std::vector<int> progress;
        const auto written = WritePackage(
            s,
            [&](int percent) {
                progress.push_back(percent);
                if (c.cancel) control.Cancel();
            },
            &control);
        // A cancel is not an error. WritePackage returns a result that holds false. A real failure
        // returns an error instead.
        if (c.cancel) {
            ASSERT_TRUE(written) << c.intent;
            EXPECT_FALSE(*written) << c.intent;
        } else {
            EXPECT_FALSE(written) << c.intent;
        }
        // In every case the earlier target must remain byte for byte.
        EXPECT_EQ(ReadBytes(Path("out.exe")), old) << c.intent;
        // No temporary file may remain beside the target.
        EXPECT_EQ(FolderContents(), (QStringList{"big.dat", "out.exe"})) << c.intent;
    }
    // A whole build moves the progress forward up to 100 and replaces the target.
    TQVXCompileSettings s = Settings();
    s.Entries = {File(big)};
    std::vector<int> progress;
    ASSERT_TRUE(WritePackage(s, [&progress](int p) { progress.push_back(p); }));
    // Progress never goes back, is reported more than twice and ends at 100.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    ASSERT_GT(progress.size(), 2u);
    EXPECT_EQ(progress.back(), 100);
    EXPECT_NE(ReadBytes(Path("out.exe")), old);
    EXPECT_EQ(FolderContents(), (QStringList{"big.dat", "out.exe"})) << "the temporary file became the target";
    // The package keeps the permissions of the file it replaced, not the private ones of a temporary file.
    EXPECT_TRUE(QFileInfo(Path("out.exe")).permissions().testFlag(QFileDevice::ReadOther));
}

TEST_F(PackageWriterTest, ScriptTextIsStoredWithCrLfAfterEveryLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"a", "a\r\n"},
        {"a\nb", "a\r\nb\r\n"},
        {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"a\rb\n\nc", "a\r\nb\r\n\r\nc\r\n"},
    };
    // A lone CR, a lone LF and CRLF each become CRLF, and the last line gets one too. For example,
    // "a\rb\n\nc" becomes "a\r\nb\r\n\r\nc\r\n", while empty text stays empty.
    for (const auto &[in, out] : cases)
        EXPECT_EQ(ScriptLinesCrLf(in), out) << in;
}

} // namespace
