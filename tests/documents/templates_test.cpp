// Templates in their folder: which are listed, what their descriptions say when
// keys are missing, and the text a new document starts with.
#include "common/settingsfixture.h"
#include "documents/templates.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// SetUp runs the base class's SetUp, then makes an empty Templates folder under TempPath before
// each test; Put writes one file into it.
class TemplatesTest : public SettingsTest {
  protected:
    QString Folder() const { return TempPath(QStringLiteral("Templates")); }
    void SetUp() override {
        SettingsTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(Folder()));
    }
    void Put(const QString &name, const QByteArray &bytes) const {
        WriteFile(Folder() + QLatin1Char('/') + name, bytes);
    }
    // Sorted because the tests compare against a sorted list and take no order from ListTemplates.
    std::vector<QString> Names() const {
        std::vector<QString> names;
        for (const auto &e : ListTemplates(Folder()).Entries)
            names.push_back(e.Name);
        std::sort(names.begin(), names.end());
        return names;
    }
};

// A description is listed only when its [Main] section has a non-empty Name equal to its own base
// name and a script of that name beside it can be read. Section, key and extension match
// regardless of case, as Upper.TPL with [main] and upper.bat shows; the folder named Folder.tpl is
// passed over.
TEST_F(TemplatesTest, OnlyDescriptionsNamingThemselvesWithAReadableScriptAreListed) {
    Put("Simple.tpl", "[Main]\r\nName=Simple\r\nIcon=simple.ico\r\n");
    Put("Simple.bat", "@echo off\r\n");
    Put("NoName.tpl", "[Main]\r\nIcon=x.ico\r\nDescription=has no name\r\n");
    Put("NoName.bat", "echo\r\n");
    Put("EmptyName.tpl", "[Main]\r\nName=\r\n");
    Put("EmptyName.bat", "echo\r\n");
    Put("Other.tpl", "[Main]\r\nName=Simple\r\n"); // would open Simple.bat under another caption
    Put("Other.bat", "echo\r\n");
    Put("WrongSection.tpl", "[Extra]\r\nName=WrongSection\r\n");
    Put("WrongSection.bat", "echo\r\n");
    Put("NoScript.tpl", "[Main]\r\nName=NoScript\r\n");
    Put("Upper.TPL", "[main]\r\nNAME=Upper\r\n");
    Put("upper.bat", "echo\r\n");
    ASSERT_TRUE(QDir().mkpath(Folder() + QStringLiteral("/Folder.tpl")));

    const TQVXTemplateList list = ListTemplates(Folder());
    EXPECT_EQ(Names(), (std::vector<QString>{QStringLiteral("Simple"), QStringLiteral("Upper")}));
    // IconPath joins the Icon value to the template folder; a description without Icon gives an
    // empty path.
    for (const auto &e : list.Entries)
        if (e.Name == QLatin1String("Simple"))
            EXPECT_EQ(e.IconPath, Folder() + QStringLiteral("/simple.ico"));
        else
            EXPECT_TRUE(e.IconPath.isEmpty());
    // NoScript meets every rule but lacks its script, so it comes back as a problem with a reason;
    // descriptions that break a rule land in neither list.
    ASSERT_EQ(list.Problems.size(), 1u) << "a script that cannot be read is said, not skipped quietly";
    EXPECT_EQ(list.Problems[0].Name, QStringLiteral("NoScript"));
    EXPECT_FALSE(list.Problems[0].Reason.isEmpty());
}

TEST_F(TemplatesTest, AMissingFolderListsNothing) {
    const TQVXTemplateList list = ListTemplates(TempPath(QStringLiteral("nowhere")));
    EXPECT_TRUE(list.Entries.empty());
    EXPECT_TRUE(list.Problems.empty());
}

// Commas and semicolons stay in the value, and the byte \xE9 comes back as U+00E9. A description
// without these keys and a name with no .tpl at all fall back to the same defaults.
TEST_F(TemplatesTest, DescriptionsKeepCommasAndFallBackToDefaults) {
    Put("Full.tpl", "[Main]\r\nName=Full\r\nDescription=Copies, moves; and \xE9tudes\r\nCreator=Ann\r\n"
                    "CreatorSite=https://example.org/\r\nCreatorMail=ann@example.org\r\n");
    Put("Bare.tpl", "[Main]\r\nName=Bare\r\n");
    const TQVXTemplateDescription full = ReadTemplateDescription(Folder(), QStringLiteral("Full"));
    EXPECT_EQ(full.Description, QStringLiteral("Copies, moves; and \u00e9tudes"));
    EXPECT_EQ(full.Creator, QStringLiteral("Ann"));
    EXPECT_EQ(full.CreatorSite, QStringLiteral("https://example.org/"));
    EXPECT_EQ(full.CreatorMail, QStringLiteral("ann@example.org"));
    for (const char *name : {"Bare", "Missing"}) {
        const TQVXTemplateDescription d = ReadTemplateDescription(Folder(), QString::fromLatin1(name));
        EXPECT_EQ(d.Description, QStringLiteral("Template File")) << name;
        EXPECT_EQ(d.Creator, QStringLiteral("Unknown Creator")) << name;
        EXPECT_EQ(d.CreatorSite, DefaultTemplateSite) << name;
        EXPECT_EQ(d.CreatorMail, DefaultTemplateMail) << name;
    }
}

TEST_F(TemplatesTest, TheCopyrightTextGoesUnchangedBeforeTheFirstLine) {
    const std::string script = "@echo off\r\necho hi\r\n";
    // Taken when the test runs, so the expected text matches in any year.
    const std::string year = std::to_string(QDate::currentDate().year());
    struct Case {
        bool on;
        QString copyright;
        std::string expected;
    };
    const Case cases[] = {
        {false, QStringLiteral("rem (c) %year%"), script},
        {true, QString(), script},
        {true, QStringLiteral("rem (c) %year%"), "rem (c) " + year + "\r\n" + script},
        {true, QStringLiteral("rem line one\r\nrem line two"), "rem line one\r\nrem line two\r\n" + script},
        {true, QStringLiteral("not a comment"), "not a comment\r\n" + script},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NewDocumentText(script, c.on, c.copyright), c.expected) << c.copyright.toStdString();
}

} // namespace
