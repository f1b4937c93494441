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
