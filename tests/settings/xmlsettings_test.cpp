#include "settings/xmlsettings.h"

#include "common/settingsfixture.h"

namespace {

class XmlSettingsTest : public SettingsTest {
  protected:
    QString File() const { return TempPath(QStringLiteral("data/Quenmark.Quivex.Settings.xml")); }
    QByteArray FileBytes() const {
        QFile f(File());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(XmlSettingsTest, DefaultFileIsInTheApplicationDataFolder) {
    EXPECT_TRUE(TQVXXmlSettings::DefaultFilePath().endsWith(QStringLiteral("/Quenmark.Quivex.Settings.xml")));
}

TEST_F(XmlSettingsTest, ValuesSurviveSaveAndLoadUnderTheConfigurationRoot) {
    TQVXXmlSettings settings(File());
    ASSERT_TRUE(settings.Load()); // no file yet
    EXPECT_TRUE(
        settings.SetValue(QStringLiteral("frmCompile\\edtOutput.Text"), QString::fromUtf8("C:\\Ausgabe\\ä.exe")));
    EXPECT_TRUE(settings.SetBoolValue(QStringLiteral("frmCompile\\chkProtect.Checked"), true));
    EXPECT_TRUE(settings.SetStringList(QStringLiteral("frmSearchCommand\\jvAC.Strings"), {"copy", "x < y & z", ""}));
    ASSERT_TRUE(settings.Save());
    EXPECT_TRUE(FileBytes().contains("<Configuration>"));
    EXPECT_TRUE(FileBytes().contains("TRUE"));

    TQVXXmlSettings again(File());
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.Value(QStringLiteral("frmCompile\\edtOutput.Text")), QString::fromUtf8("C:\\Ausgabe\\ä.exe"));
    EXPECT_TRUE(again.BoolValue(QStringLiteral("frmCompile\\chkProtect.Checked"), false));
    EXPECT_EQ(again.StringList(QStringLiteral("frmSearchCommand\\jvAC.Strings")),
              QStringList({"copy", "x < y & z", ""}));
    EXPECT_EQ(again.Value(QStringLiteral("frmCompile\\missing"), QStringLiteral("dflt")), QStringLiteral("dflt"));
}

TEST_F(XmlSettingsTest, BooleanWordsAreReadInAnyCase) {
    TQVXXmlSettings settings(File());
    const std::vector<std::pair<QString, bool>> words = {{"TRUE", true},   {"yes", true}, {"Y", true},
                                                         {"false", false}, {"NO", false}, {"n", false}};
    for (const auto &[word, value] : words) {
        settings.SetValue(QStringLiteral("a\\b"), word);
        EXPECT_EQ(settings.BoolValue(QStringLiteral("a\\b"), !value), value) << word.toStdString();
    }
    settings.SetValue(QStringLiteral("a\\b"), QStringLiteral("maybe"));
    EXPECT_TRUE(settings.BoolValue(QStringLiteral("a\\b"), true));
    EXPECT_FALSE(settings.BoolValue(QStringLiteral("a\\b"), false));
}

TEST_F(XmlSettingsTest, PasswordsAreNeverStored) {
    TQVXXmlSettings settings(File());
    EXPECT_FALSE(settings.SetValue(QStringLiteral("frmCompile\\edtPassword.Text"), QStringLiteral("secret")));
    EXPECT_FALSE(settings.SetValue(QStringLiteral("frmCompile\\edtConfirmPassword.Text"), QStringLiteral("secret")));
    ASSERT_TRUE(settings.Save());
    EXPECT_FALSE(FileBytes().contains("secret"));
    EXPECT_FALSE(FileBytes().contains("Password"));
}

TEST_F(XmlSettingsTest, InvalidNameCharactersBecomeUnderscores) {
    TQVXXmlSettings settings(File());
    ASSERT_TRUE(settings.SetValue(QStringLiteral("frm Main\\1st<prop>"), QStringLiteral("v")));
    ASSERT_TRUE(settings.Save());
    EXPECT_TRUE(FileBytes().contains("<frm_Main>"));
    EXPECT_TRUE(FileBytes().contains("<_st_prop_>v</_st_prop_>"));
    EXPECT_EQ(settings.Value(QStringLiteral("frm Main\\1st<prop>")), QStringLiteral("v"));
}

TEST_F(XmlSettingsTest, ABrokenFileReadsAsEmptyAndIsReplacedOnSave) {
    for (const QByteArray &broken : {QByteArray("<Configuration><a>"), QByteArray("\x00\xff garbage", 10),
                                     QByteArray("<other><a>1</a></other>")}) {
        WriteFile(File(), broken);
        TQVXXmlSettings settings(File());
        EXPECT_FALSE(settings.Load());
        EXPECT_FALSE(settings.Contains(QStringLiteral("a")));
        settings.SetValue(QStringLiteral("frmCompile\\x"), QStringLiteral("1"));
        ASSERT_TRUE(settings.Save());
        TQVXXmlSettings again(File());
        EXPECT_TRUE(again.Load());
        EXPECT_EQ(again.Value(QStringLiteral("frmCompile\\x")), QStringLiteral("1"));
    }
}

TEST_F(XmlSettingsTest, SavingWhereNoFolderCanBeMadeFails) {
    WriteFile(TempPath(QStringLiteral("blocker")), "file");
    TQVXXmlSettings settings(TempPath(QStringLiteral("blocker/sub/Quenmark.Quivex.Settings.xml")));
    settings.SetValue(QStringLiteral("a\\b"), QStringLiteral("c"));
    EXPECT_FALSE(settings.Save());
}

} // namespace

namespace {

class XmlSettingsHostileFiles : public XmlSettingsTest {
  protected:
    // A file that nests `levels` elements below frmCompile, holding a value on the way.
    static QByteArray Nested(int levels) {
        QByteArray xml = "<Configuration><frmCompile><edtOutput.Text>kept</edtOutput.Text>";
        for (int i = 0; i < levels; ++i)
            xml += "<a>";
        xml += "deep";
        for (int i = 0; i < levels; ++i)
            xml += "</a>";
        return xml + "</frmCompile></Configuration>";
    }
};

TEST_F(XmlSettingsHostileFiles, DeepNestingIsLeftOutWhatLiesAboveIsKeptAndTheFileIsKeptAside) {
    // Found by fuzzing: 10,000 levels (70 KB) were saved as 200 MB of indentation,
    // which the next start refused, losing every setting.
    const QByteArray original = Nested(10000);
    WriteFile(File(), original);
    TQVXXmlSettings settings(File());
    EXPECT_FALSE(settings.Load());
    EXPECT_EQ(settings.LastLoad(), TQVXXmlSettings::LoadResult::Trimmed);
    EXPECT_EQ(settings.Value(QStringLiteral("frmCompile\\edtOutput.Text")), QStringLiteral("kept"));
    ASSERT_TRUE(settings.Save());
    EXPECT_LT(FileBytes().size(), original.size());
    QFile backup(settings.BackupFilePath());
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_EQ(backup.readAll(), original) << "the file as it was is kept beside";

    TQVXXmlSettings again(File());
    EXPECT_TRUE(again.Load());
    EXPECT_EQ(again.LastLoad(), TQVXXmlSettings::LoadResult::Read);
    EXPECT_EQ(again.Value(QStringLiteral("frmCompile\\edtOutput.Text")), QStringLiteral("kept"));
    ASSERT_TRUE(again.Save());
    EXPECT_EQ(FileBytes(), again.ToBytes()) << "saving again writes the same";
}

TEST_F(XmlSettingsHostileFiles, NestingWithinTheLimitIsReadWhole) {
    TQVXXmlSettings settings(File());
    EXPECT_TRUE(settings.LoadFromBytes(Nested(TQVXXmlSettings::MostLevels - 1)));
    EXPECT_FALSE(settings.LoadFromBytes(Nested(TQVXXmlSettings::MostLevels)));
    EXPECT_EQ(settings.LastLoad(), TQVXXmlSettings::LoadResult::Trimmed);
}

TEST_F(XmlSettingsHostileFiles, AnOversizedFileIsNotReadButKeptAsideBeforeItIsReplaced) {
    QByteArray huge = "<Configuration><frmCompile><x>";
    huge += QByteArray(TQVXXmlSettings::MostFileSize, 'v');
    huge += "</x></frmCompile></Configuration>";
    WriteFile(File(), huge);
    TQVXXmlSettings settings(File());
    EXPECT_FALSE(settings.Load());
    EXPECT_EQ(settings.LastLoad(), TQVXXmlSettings::LoadResult::Unreadable);
    settings.SetValue(QStringLiteral("frmCompile\\y"), QStringLiteral("1"));
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(QFileInfo(settings.BackupFilePath()).size(), huge.size());
}

TEST_F(XmlSettingsHostileFiles, PathsDeeperThanAFileKeepsAreRefused) {
    TQVXXmlSettings settings(File());
    QStringList parts;
    for (int i = 0; i < TQVXXmlSettings::MostLevels; ++i)
        parts << QStringLiteral("p");
    EXPECT_TRUE(settings.SetValue(parts.join(u'\\'), QStringLiteral("v")));
    EXPECT_FALSE(settings.SetStringList(parts.join(u'\\'), {QStringLiteral("item")})) << "its items would lie too deep";
    parts << QStringLiteral("p");
    EXPECT_FALSE(settings.SetValue(parts.join(u'\\'), QStringLiteral("v")));
    ASSERT_TRUE(settings.Save());
    TQVXXmlSettings again(File());
    EXPECT_TRUE(again.Load());
}

} // namespace
