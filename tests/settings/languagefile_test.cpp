/*
 * Tests the language file reader and the message table. A readable file starts with a signature
 * line followed by sections of key=value lines. Lookups ignore the case of sections and keys, the
 * first of repeated keys counts, and text is Windows-1252 unless marked as UTF-8. Broken input
 * leaves the file unloaded, so lookups return the given default. ListLanguageFiles offers the
 * signed .lng files of a folder that name a language. TQVXMessageTable takes its texts from the
 * ResourceStrings section over built-in defaults, and the last test checks the delivered English
 * and German files against that table.
 */
#include "settings/languagefile.h"
#include "settings/messages.h"

#include "common/settingsfixture.h"

namespace {

// Puts the signature line first, which every readable file needs; d.lng below lacks it and is not
// offered.
QByteArray Lng(const QByteArray &body) { return QByteArray(LanguageFileSignature) + "\r\n" + body; }

TEST(LanguageFile, ReadsSectionsAndKeysWithoutRegardToCase) {
    TQVXLanguageFile file;
    // Blanks around a value are trimmed and lines starting with ";" are comments. Only the first
    // "=" splits a line, so "btnOK.Caption=OK=Ja" has the value "OK=Ja".
    ASSERT_TRUE(file.LoadFromBytes(Lng("[Main]\r\nLanguage = Deutsch \r\n; a comment\r\n[TfrmAbout]\r\n"
                                       "Caption=\xDC"
                                       "ber\r\nbtnOK.Caption=OK=Ja\r\nCaption=second\r\nno equals sign\r\n")));
    EXPECT_EQ(file.Value("main", "LANGUAGE"), "Deutsch");
    EXPECT_EQ(file.Value("TfrmAbout", "Caption"), QString::fromUtf8("Über")) << "the first of repeated keys counts";
    EXPECT_EQ(file.Value("TfrmAbout", "btnOK.Caption"), "OK=Ja");
    EXPECT_EQ(file.Value("TfrmAbout", "Hint", "kept"), "kept");
    EXPECT_EQ(file.Value("NoSection", "Caption", "kept"), "kept");
    EXPECT_FALSE(file.Contains("TfrmAbout", "no equals sign"));
    // Keys follow file order, list a repeated key once, and leave out the line without "=".
    EXPECT_EQ(file.Keys("tfrmabout"), QStringList({"Caption", "btnOK.Caption"}));
}

TEST(LanguageFile, TextIsWindows1252UnlessMarkedAsUtf8) {
    TQVXLanguageFile file;
    // Without a marker, every byte is decoded through Windows-1252, as the expected string shows.
    ASSERT_TRUE(file.LoadFromBytes(Lng("[ResourceStrings]\nA=\xC4nderung \x80 \x96 \xDF\n")));
    EXPECT_EQ(file.Value("ResourceStrings", "A"), QString::fromUtf8("Änderung € – ß"));
    // With the three marker bytes ahead of the signature, the text is read as UTF-8, so two bytes
    // give one character.
    ASSERT_TRUE(file.LoadFromBytes("\xEF\xBB\xBF" + Lng("[R]\nA=\xC3\x84\n")));
    EXPECT_EQ(file.Value("R", "A"), QString::fromUtf8("Ä"));
}

struct ItemsCase {
    const char *name;
    QString value;
    QStringList items;
};

class ItemsStrings : public ::testing::TestWithParam<ItemsCase> {};

// Each of the three markers, \^, \+ and a lone backslash, splits the value and is dropped. An
// empty value gives one empty item, not an empty list.
TEST_P(ItemsStrings, SplitAtEveryBreakMarker) {
    EXPECT_EQ(TQVXLanguageFile::SplitItems(GetParam().value), GetParam().items);
}

INSTANTIATE_TEST_SUITE_P(Cases, ItemsStrings,
                         ::testing::Values(ItemsCase{"caret_marker", "First\\^Second", {"First", "Second"}},
                                           ItemsCase{"plus_marker", "First\\+Second", {"First", "Second"}},
                                           ItemsCase{"single_backslash", "First\\Second", {"First", "Second"}},
                                           ItemsCase{"all_markers_in_order", "A\\^B\\+C\\D", {"A", "B", "C", "D"}},
                                           ItemsCase{"one_item", "Only", {"Only"}},
                                           ItemsCase{"empty_value_is_one_empty_item", "", {""}}),
                         [](const ::testing::TestParamInfo<ItemsCase> &info) { return std::string(info.param.name); });

TEST(LanguageFile, BrokenInputLeavesTheFileEmpty) {
    // Broken inputs: empty bytes, no signature, binary bytes with a NUL (the explicit length of 10
    // keeps the bytes after it), and a long run of 0xff bytes.
    const std::vector<QByteArray> broken = {
        QByteArray(),
        QByteArray("[Main]\nLanguage=NoSignature\n"),
        QByteArray("\x00\x01\x02\xff\xfe[Main]\n", 10),
        QByteArray(200000, '\xff'),
    };
    for (const QByteArray &bytes : broken) {
        TQVXLanguageFile file;
        EXPECT_FALSE(file.LoadFromBytes(bytes));
        EXPECT_FALSE(file.IsLoaded());
        EXPECT_EQ(file.Value("Main", "Language", "dflt"), "dflt");
    }
    TQVXLanguageFile file;
    // A path to no file and an empty path both fail to load.
    EXPECT_FALSE(file.LoadFromFile("/no/such/folder/x.lng"));
    EXPECT_FALSE(file.LoadFromFile(QString()));
}

TEST(LanguageFile, OddButReadableLinesAreSkipped) {
    TQVXLanguageFile file;
    // A key before any section, a bracket line with no name or no closing bracket, a line starting
    // with "=", and a 100000-character line are all skipped without failing the load.
    ASSERT_TRUE(file.LoadFromBytes(
        Lng("key=before any section\n[\n]\n[Main\n=no key\n[Main]\nLanguage=X\n" + QByteArray(100000, 'a') + "\n")));
    EXPECT_EQ(file.Value("Main", "Language"), "X");
    // The key before any section is not stored under an empty section name.
    EXPECT_FALSE(file.Contains("", "key"));
}

class LanguageFolder : public SettingsTest {};

// Only files ending in .lng in any case, with the signature and a non-empty Language value, are
// offered, so c, d, e and f.txt drop out. The order follows the folder listing, A before b.
// BaseName is the file name without its extension.
TEST_F(LanguageFolder, OnlyFilesWithALanguageAreOfferedInFolderOrder) {
    const QString folder = TempPath("Language");
    WriteFile(folder + "/b.lng", Lng("[Main]\nLanguage=Bravo\nIcon=b.png\n"));
    WriteFile(folder + "/b.png", QByteArray());
    WriteFile(folder + "/A.LNG", Lng("[Main]\nLanguage=Alpha\nIcon=missing.png\n"));
    WriteFile(folder + "/c.lng", Lng("[Main]\nTranslator=Nobody\n"));
    WriteFile(folder + "/d.lng", "[Main]\nLanguage=Unsigned\n");
    WriteFile(folder + "/e.lng", Lng("[Main]\nLanguage=\n"));
    WriteFile(folder + "/f.txt", Lng("[Main]\nLanguage=Text\n"));
    WriteFile(folder + "/g.lng", Lng("[Main]\nLanguage=Escaping\nIcon=../b.png\n"));

    const auto languages = ListLanguageFiles(folder);
    ASSERT_EQ(languages.size(), 3u);
    EXPECT_EQ(languages[0].Language, "Alpha");
    EXPECT_EQ(languages[0].BaseName, "A");
    // IconPath is filled only when the icon file exists inside the folder. missing.png and the
    // escaping ../b.png both leave it empty.
    EXPECT_TRUE(languages[0].IconPath.isEmpty());
    EXPECT_EQ(languages[1].Language, "Bravo");
    EXPECT_EQ(languages[1].IconPath, QDir(folder).absoluteFilePath("b.png"));
    EXPECT_EQ(languages[2].Language, "Escaping");
    EXPECT_TRUE(languages[2].IconPath.isEmpty());

    EXPECT_TRUE(ListLanguageFiles(TempPath("NoSuchFolder")).empty());
}

// A key present in the file replaces the text, even when its value is empty. An absent key keeps
// the current text, so loading an empty file changes nothing, and Reset restores the built-in
// defaults.
TEST(MessageTable, AMissingKeyKeepsTheCurrentText) {
    TQVXMessageTable table;
    TQVXLanguageFile file;
    ASSERT_TRUE(file.LoadFromBytes(Lng("[ResourceStrings]\nMsg_RestartQuivex=Bitte neu starten.\nStrSaved=\n")));
    table.Load(file);
    EXPECT_EQ(table.Text(TQVXMsg::Msg_RestartQuivex), "Bitte neu starten.");
    EXPECT_EQ(table.Text(TQVXMsg::StrSaved), "") << "a present but empty key is a translation";
    EXPECT_EQ(table.Text(TQVXMsg::Msg_UnsavedCaption), "UNSAVED");

    TQVXLanguageFile empty;
    table.Load(empty);
    EXPECT_EQ(table.Text(TQVXMsg::Msg_RestartQuivex), "Bitte neu starten.") << "loading keeps what is not given";
    table.Reset();
    EXPECT_EQ(table.Text(TQVXMsg::Msg_RestartQuivex), "Please, restart Quivex to apply changes.");
}

TEST(MessageTable, KeysAndDefaultsFollowTheTable) {
    // Key gives the identifier's own spelling, so the language files must use exactly that
    // spelling, the odd one included.
    EXPECT_STREQ(TQVXMessageTable::Key(TQVXMsg::StrModified), "StrModified");
    EXPECT_STREQ(TQVXMessageTable::Key(TQVXMsg::Msg_AreYiuSureWantToRewrite), "Msg_AreYiuSureWantToRewrite");
    EXPECT_EQ(TQVXMessageTable::DefaultText(TQVXMsg::StrAlreadyRunning),
              "The command interperter is already running. Please, terminate it before the execution.");
    EXPECT_EQ(TQVXMessageTable::DefaultText(TQVXMsg::Msg_JvgLabel1), "Welcome to Quivex!");
}

// The delivered files: every message, the English texts equal to the built-in ones,
// and German complete.
TEST(DeliveredLanguageFiles, CarryEveryMessage) {
    TQVXLanguageFile english, german;
    ASSERT_TRUE(english.LoadFromFile(QUIVEX_SOURCE_DATA "/Language/Quivex.english.lng"));
    ASSERT_TRUE(german.LoadFromFile(QUIVEX_SOURCE_DATA "/Language/Quivex.german.lng"));
    EXPECT_EQ(english.Value("Main", "Language"), "English");
    EXPECT_EQ(german.Value("Main", "Language"), "Deutsch");
    // Every message from 0 to MessageCount - 1 must be in both files, and the English values must
    // equal the defaults. Together with the key counts below, this also rules out extra keys in
    // either file.
    for (int i = 0; i < MessageCount; ++i) {
        const auto msg = TQVXMsg(i);
        const QString key = QString::fromLatin1(TQVXMessageTable::Key(msg));
        EXPECT_EQ(english.Value(ResourceStringsSection, key, "<missing>"), TQVXMessageTable::DefaultText(msg))
            << key.toStdString();
        EXPECT_TRUE(german.Contains(ResourceStringsSection, key)) << key.toStdString();
    }
    EXPECT_EQ(english.Keys(ResourceStringsSection).size(), MessageCount);
    EXPECT_EQ(german.Keys(ResourceStringsSection).size(), MessageCount);
}

} // namespace
