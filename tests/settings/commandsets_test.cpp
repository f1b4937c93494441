/*
 * Exercises the command catalogue: loading comma-separated lists of command-set files, editing the
 * list of sets, choosing a language variant of a delivered set, and keeping parsed documents valid
 * across a reload. Each fixture builds a temporary application folder holding a standard set
 * copied from the test data and two small sets, one with a single command and one with none. Tests
 * construct a TQVXCommandCatalogue on that folder, call Load with joined paths, and compare set
 * names and command counts. Load rebuilds the commands, while RemoveSet, ClearSets and
 * SwitchSetsToLanguage change only the list until the next Load. The last test registers a
 * listener and checks that a document parsed before a reload refers only to the new catalogue's
 * commands afterwards.
 */
#include "settings/commandsets.h"
#include "settings/commatext.h"
#include "settings/localsettings.h"

#include "model/parser.h"

#include "common/settingsfixture.h"

#include <set>

namespace {

// Builds a minimal version 2.0 command-set document with the given set name, pasting the command
// elements verbatim inside the root. An empty string gives a valid set with no commands, which is
// how the Empty fixture file is made. The name is inserted without escaping, so it must not
// contain a double quote.
QByteArray SetFile(const char *name, const char *commands) {
    return QByteArray("<?xml version=\"1.0\"?>\n<commands format_version=\"2.0\" name=\"") + name +
           "\" creator=\"tests\" description=\"d\">" + commands + "</commands>";
}

// Two commands, echo and rem, each taking one string parameter. Several tests write them as a
// language variant or an extra set, and the rebuild test relies on their two descriptions to
// recognise commands that came from the new set.
const char *const EchoRem =
    "<command name=\"echo\" description=\"Shows a message.\" short=\"Print $0$\" maxparamcount=\"1\">"
    "<params><param0 name=\"text\" caption=\"Text\" type=\"string\" parsingpattern=\"$string$\"/></params></command>"
    "<command name=\"rem\" description=\"A comment.\" maxparamcount=\"1\">"
    "<params><param0 name=\"text\" caption=\"Text\" type=\"string\" parsingpattern=\"$string$\"/></params></command>";

class CommandSetsTest : public SettingsTest {
  protected:
    // Lays out a fake application folder: the delivered standard set at Language/Commands.xml,
    // sets/extra.xml with one command named xcopy, and sets/empty.xml with none. The expected name
    // "Test set" used below is the name inside the copied test data.
    void SetUp() override {
        SettingsTest::SetUp();
        m_app = TempPath("app");
        QFile standard(QUIVEX_TEST_DATA "/commands.xml");
        // Stops the test here if the test data cannot be read, rather than letting every
        // expectation fail for want of a standard file.
        ASSERT_TRUE(standard.open(QIODevice::ReadOnly));
        WriteFile(Standard(), standard.readAll());
        WriteFile(Extra(), SetFile("Extra", "<command name=\"xcopy\" description=\"x\"/>"));
        WriteFile(Empty(), SetFile("Empty", ""));
    }
    QString Standard() const { return m_app + "/Language/Commands.xml"; }
    QString Extra() const { return m_app + "/sets/extra.xml"; }
    QString Empty() const { return m_app + "/sets/empty.xml"; }

    // Set names in catalogue order, so an expectation checks both which sets loaded and the order
    // in which they were listed.
    static QStringList Names(const TQVXCommandCatalogue &c) {
        QStringList names;
        for (const auto &set : c.Sets())
            names << QString::fromStdString(set.Name);
        return names;
    }

    QString m_app;
};

// One load scenario: a readable test name, symbolic paths resolved per run because the temporary
// folder changes, and the set names expected in order.
struct LoadCase {
    const char *name;
    QStringList paths; // "$std", "$extra", "$empty", "$missing" stand for the fixture's files
    QStringList setNames;
};

class AlgorithmC : public CommandSetsTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(AlgorithmC, LoadsTheExistingFilesOnceWithTheStandardFileAsFallback) {
    QStringList paths;
    // "$extra2" names the same file as "$extra" through a "./" segment, so the duplicate check
    // must compare normalised paths rather than strings. Any other token, such as "", passes
    // through unchanged.
    for (const QString &p : GetParam().paths) {
        if (p == "$std")
            paths << Standard();
        else if (p == "$extra")
            paths << Extra();
        else if (p == "$extra2")
            paths << m_app + "/sets/./extra.xml";
        else if (p == "$empty")
            paths << Empty();
        else if (p == "$missing")
            paths << m_app + "/nowhere.xml";
        else
            paths << p;
    }
    TQVXCommandCatalogue catalogue(m_app);
    catalogue.Load(JoinCommaText(paths));
    EXPECT_EQ(Names(catalogue), GetParam().setNames);
    // Each listed set was loaded exactly once.
    int expected = 0;
    for (const auto &set : catalogue.Sets())
        expected += set.CommandCount;
    // If a file were loaded twice, its commands would be counted twice here while the set appears
    // once, so this sum catches repeats. For example, "$extra" plus "$std" must give the standard
    // count plus one.
    EXPECT_EQ(catalogue.Commands().Count(), expected);
    // Holds even for the "$empty" case, because a listed set without commands still brings in the
    // standard set.
    EXPECT_GT(catalogue.Commands().Count(), 0);
}

// The rules behind these rows: paths are loaded in list order, and missing paths and "" are
// skipped. The same file is loaded once however it is spelled. The standard file is added only
// when the listed files give no command; an existing but empty set stays listed ahead of it.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlgorithmC,
    ::testing::Values(LoadCase{"no_path_loads_the_standard_file", {}, {"Test set"}},
                      LoadCase{"paths_load_in_order", {"$extra", "$std"}, {"Extra", "Test set"}},
                      LoadCase{"same_path_twice_loads_once", {"$extra", "$extra", "$extra2"}, {"Extra"}},
                      LoadCase{"only_missing_paths_load_the_standard_file", {"$missing", ""}, {"Test set"}},
                      LoadCase{"missing_paths_are_skipped", {"$missing", "$extra"}, {"Extra"}},
                      LoadCase{"a_set_without_commands_brings_the_standard_file", {"$empty"}, {"Empty", "Test set"}},
                      LoadCase{"the_standard_file_is_not_loaded_twice", {"$std", "$std"}, {"Test set"}}),
    [](const ::testing::TestParamInfo<LoadCase> &info) { return std::string(info.param.name); });

// With nothing stored, the code-tooltip list reads as the standard command file and the interface
// language reads as its default. A stored empty list still reads as the standard file, but a
// stored empty language stays empty.
TEST_F(CommandSetsTest, StoredCommaTextDrivesTheStartAndAnEmptyValueMeansTheStandardFile) {
    EXPECT_EQ(ReadLocalSettings(m_app).CodeTooltipsLanguage, StandardCommandFile(m_app));
    EXPECT_EQ(ReadLocalSettings(m_app).InterfaceLanguage, DefaultInterfaceLanguage());
    // The pair is the interface language file followed by the comma text of command sets, as the
    // later call with "x.lng" shows.
    ASSERT_TRUE(WriteLocalSettings({"", ""}));
    EXPECT_EQ(ReadLocalSettings(m_app).CodeTooltipsLanguage, StandardCommandFile(m_app));
    EXPECT_EQ(ReadLocalSettings(m_app).InterfaceLanguage, "") << "an empty language is a choice";
    ASSERT_TRUE(WriteLocalSettings({"x.lng", JoinCommaText({Extra(), Standard()})}));
    TQVXCommandCatalogue catalogue(m_app);
    // The stored comma text is passed straight to Load, so the stored order, Extra before the
    // standard set, is the order of the loaded sets.
    catalogue.Load(ReadLocalSettings(m_app).CodeTooltipsLanguage);
    EXPECT_EQ(Names(catalogue), QStringList({"Extra", "Test set"}));
    // The raw key shows the doubled group name under which local settings are written.
    EXPECT_EQ(Stored("Local Settings/Local Settings/Interface Language"), "x.lng");
}

TEST_F(CommandSetsTest, AddingChecksTheFileAndKeepsTheListFreeOfRepeats) {
    TQVXCommandCatalogue catalogue(m_app);
    // An empty list loads the standard set alone, which gives the baseline count.
    catalogue.Load(QString());
    const int before = catalogue.Commands().Count();
    WriteFile(TempPath("bad.xml"), "<notcommands/>");
    // A file whose root is not a command document and a path with no file both give Invalid and
    // leave the list untouched, as the final names show.
    EXPECT_EQ(catalogue.AddSet(TempPath("bad.xml")), TQVXCommandCatalogue::AddResult::Invalid);
    EXPECT_EQ(catalogue.AddSet(TempPath("missing.xml")), TQVXCommandCatalogue::AddResult::Invalid);
    // Unlike removal, adding loads the commands at once: the count grows by Extra's single
    // command, and xcopy becomes findable.
    EXPECT_EQ(catalogue.AddSet(Extra()), TQVXCommandCatalogue::AddResult::Added);
    EXPECT_EQ(catalogue.Commands().Count(), before + 1);
    EXPECT_NE(catalogue.Commands().FindCommand("xcopy"), nullptr);
    // The same path added again is reported as AlreadyListed and is not appended a second time.
    EXPECT_EQ(catalogue.AddSet(Extra()), TQVXCommandCatalogue::AddResult::AlreadyListed);
    EXPECT_EQ(Names(catalogue), QStringList({"Test set", "Extra"}));
}

TEST_F(CommandSetsTest, RemovingAndClearingChangeTheListButNotTheCommandsUntilTheNextLoad) {
    TQVXCommandCatalogue catalogue(m_app);
    catalogue.Load(JoinCommaText({Standard(), Extra()}));
    const int count = catalogue.Commands().Count();
    EXPECT_TRUE(catalogue.IsStandardFile(Standard()));
    // The comparison normalises ".." segments and ignores letter case, so this spelling still
    // counts as the standard file.
    EXPECT_TRUE(catalogue.IsStandardFile(m_app + "/Language/../Language/COMMANDS.XML"));
    EXPECT_FALSE(catalogue.IsStandardFile(Extra()));
    // RemoveSet takes a zero-based index into Sets(); index 1 is Extra in this list.
    catalogue.RemoveSet(1);
    EXPECT_EQ(Names(catalogue), QStringList({"Test set"}));
    EXPECT_EQ(catalogue.Commands().Count(), count);
    // Clearing empties the list, but the commands already loaded stay until the next Load.
    catalogue.ClearSets();
    EXPECT_TRUE(catalogue.Sets().empty());
    EXPECT_EQ(catalogue.Commands().Count(), count);
    // The next start, with the empty list stored, brings the standard set back.
    catalogue.Load(JoinCommaText(catalogue.SetPaths()));
    EXPECT_EQ(Names(catalogue), QStringList({"Test set"}));
}

// CommandSetForLanguage maps a set to its variant for a language. Only Commands.xml and
// Commands.<language>.xml inside the application's Language folder are switched, and only when the
// target file exists. Other languages, including "english" and "", map back to Commands.xml. No
// Commands.french.xml exists, so french keeps the standard file. Network.xml, Extra, the copy
// under elsewhere, a.b.Commands.xml and Commands.mine.xml are kept as they are, even where a
// German-named sibling exists.
TEST_F(CommandSetsTest, DeliveredSetsHaveAVariantForEachLanguageThatHasOne) {
    const QString language = m_app + "/Language/";
    WriteFile(language + "Quivex.german.lng", "");
    WriteFile(language + "Commands.german.xml", SetFile("Testbefehle", EchoRem));
    WriteFile(language + "Commands.mine.xml", SetFile("Mine", EchoRem));
    WriteFile(language + "Network.xml", SetFile("Net", EchoRem));
    WriteFile(m_app + "/elsewhere/Commands.xml", SetFile("Own", EchoRem));
    WriteFile(m_app + "/elsewhere/Commands.german.xml", SetFile("Own German", EchoRem));
    const struct {
        QString Set;
        const char *Language;
        QString Expected;
    } rows[] = {
        {Standard(), "german", language + "Commands.german.xml"},
        {language + "Commands.german.xml", "english", Standard()},
        {language + "Commands.german.xml", "", Standard()},
        {language + "../Language/Commands.german.xml", "english", Standard()},
        {Standard(), "french", Standard()},
        {language + "Network.xml", "german", language + "Network.xml"},
        {Extra(), "german", Extra()},
        {m_app + "/elsewhere/Commands.xml", "german", m_app + "/elsewhere/Commands.xml"},
        {language + "a.b.Commands.xml", "german", language + "a.b.Commands.xml"},
        {language + "Commands.mine.xml", "german", language + "Commands.mine.xml"},
    };
    // The result is compared with SameFilePath because its spelling may differ from the expected
    // one. The failure message prints the input, the language and the actual result.
    for (const auto &row : rows)
        EXPECT_TRUE(SameFilePath(CommandSetForLanguage(row.Set, m_app, row.Language), row.Expected))
            << row.Set.toStdString() << " in " << row.Language << ": "
            << CommandSetForLanguage(row.Set, m_app, row.Language).toStdString();
    // The language is the part between the first and last dots of the file name, with either kind
    // of separator: "Language\\Quivex.german.lng" gives "german". An empty path gives an empty
    // language.
    EXPECT_EQ(LanguageOfFile("Language\\Quivex.german.lng"), "german");
    EXPECT_EQ(LanguageOfFile("/opt/q/Language/Quivex.english.lng"), "english");
    EXPECT_EQ(LanguageOfFile(""), "");
}

TEST_F(CommandSetsTest, TheStandardSetAndItsFallbackSpeakTheInterfaceLanguage) {
    const QString german = m_app + "/Language/Commands.german.xml";
    WriteFile(german, SetFile("Testbefehle", EchoRem));
    WriteFile(m_app + "/Language/Quivex.german.lng", "");
    TQVXCommandCatalogue catalogue(m_app);
    catalogue.SetLanguage("german");
    // With the catalogue set to german, an empty list falls back to the German standard set
    // instead of Commands.xml.
    catalogue.Load(QString());
    EXPECT_EQ(Names(catalogue), QStringList({"Testbefehle"}));
    // Both the German variant and Commands.xml count as standard, but another Commands.* file such
    // as Commands.mine.xml does not.
    EXPECT_TRUE(catalogue.IsStandardFile(german));
    EXPECT_TRUE(catalogue.IsStandardFile(Standard()));
    WriteFile(m_app + "/Language/Commands.mine.xml", SetFile("Mine", EchoRem));
    EXPECT_FALSE(catalogue.IsStandardFile(m_app + "/Language/Commands.mine.xml"));

    // A German interface with no stored sets starts with the German standard set.
    ASSERT_TRUE(WriteLocalSettings({"Language\\Quivex.german.lng", ""}));
    // The stored interface language file decides which standard file an empty stored list stands
    // for. German gives the German variant; English gives the plain standard file.
    EXPECT_TRUE(SameFilePath(ReadLocalSettings(m_app).CodeTooltipsLanguage, german));
    ASSERT_TRUE(WriteLocalSettings({"Language\\Quivex.english.lng", ""}));
    EXPECT_EQ(ReadLocalSettings(m_app).CodeTooltipsLanguage, StandardCommandFile(m_app));
}

TEST_F(CommandSetsTest, SwitchingToALanguageReplacesTheListedDeliveredSetsButNotTheCommands) {
    WriteFile(m_app + "/Language/Commands.german.xml", SetFile("Testbefehle", EchoRem));
    WriteFile(m_app + "/Language/Quivex.german.lng", "");
    TQVXCommandCatalogue catalogue(m_app);
    catalogue.Load(JoinCommaText({Standard(), Extra()}));
    const int count = catalogue.Commands().Count();
    // Only listed delivered sets that have a variant are rewritten. Each replacement is returned
    // with its From path, and Commands() is left as it was.
    const auto replaced = catalogue.SwitchSetsToLanguage("german");
    // Exactly one replacement: the standard set. Extra has no variant and keeps its place second
    // in the list.
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_TRUE(SameFilePath(replaced[0].From, Standard()));
    EXPECT_EQ(Names(catalogue), QStringList({"Testbefehle", "Extra"}));
    EXPECT_EQ(catalogue.Commands().Count(), count) << "the catalogue changes when it is loaded";
    // Switching again to the language already in effect replaces nothing.
    EXPECT_TRUE(catalogue.SwitchSetsToLanguage("german").empty());
    // Switching back maps the German set back to Commands.xml.
    catalogue.SwitchSetsToLanguage("english");
    EXPECT_EQ(Names(catalogue), QStringList({"Test set", "Extra"}));
    // A list holding both languages keeps both rather than listing one file twice.
    catalogue.Load(JoinCommaText({Standard(), m_app + "/Language/Commands.german.xml"}));
    // The German variant is already listed, so replacing the standard set would list that file
    // twice; the list is left unchanged instead.
    EXPECT_TRUE(catalogue.SwitchSetsToLanguage("german").empty());
    EXPECT_EQ(Names(catalogue), QStringList({"Test set", "Testbefehle"}));
}

// A document as the document layer will hold one: a parser whose operators point into the catalogue.
class ParsedDocument : public TQVXCatalogueListener {
  public:
    // The parser keeps a pointer to the command list, so its operators refer to TQVXCommand
    // objects owned by the catalogue.
    ParsedDocument(const TQVXCommandList &commands, std::string_view text) : Parser(&commands) {
        Parser.ParseText(text);
    }
    // The script text is saved before the change, because the commands the operators point at are
    // about to be replaced. The reparse below then binds them to the new list. Reversing the two
    // steps would read text through stale operators.
    void CatalogueAboutToChange() override { m_text = Parser.GetScriptText(); }
    void CatalogueChanged() override { Parser.ParseText(m_text); }
    TBATParser Parser;

  private:
    std::string m_text;
};

// Walks an operator tree depth first and gathers every non-null Command pointer. A null operator
// ends that branch.
void CollectCommands(const TQVXOperator *op, std::vector<const TQVXCommand *> &out) {
    if (!op) return;
    if (op->Command) out.push_back(op->Command);
    for (const auto &sub : op->SubOperators)
        CollectCommands(sub.get(), out);
}

TEST_F(CommandSetsTest, ARebuildLeavesEveryOpenDocumentPointingIntoTheNewCatalogue) {
    WriteFile(m_app + "/sets/echo.xml", SetFile("Echo and rem", EchoRem));
    TQVXCommandCatalogue catalogue(m_app);
    catalogue.Load(QString());
    const std::string script = "@echo off\r\necho hello\r\nrem note\r\n";
    // The script uses echo and rem, so the first parse binds operators to commands of the standard
    // catalogue.
    ParsedDocument doc(catalogue.Commands(), script);
    catalogue.AddListener(&doc);
    ASSERT_NE(doc.Parser.Operators.Count(), 0);

    // The reload replaces the catalogue with the echo and rem set alone. The listener saves the
    // document's text before the change and reparses it afterwards.
    catalogue.Load(JoinCommaText({m_app + "/sets/echo.xml"}));

    // Checked by pointer identity: every command an operator uses must be an entry of the new
    // list. The descriptions must match EchoRem's, which shows the commands came from the new set.
    std::set<const TQVXCommand *> current;
    for (int i = 0; i < catalogue.Commands().Count(); ++i)
        current.insert(catalogue.Commands().Get(i));
    std::vector<const TQVXCommand *> used;
    for (int i = 0; i < doc.Parser.Operators.Count(); ++i)
        CollectCommands(doc.Parser.Operators.Get(i), used);
    ASSERT_FALSE(used.empty());
    for (const TQVXCommand *c : used) {
        EXPECT_TRUE(current.count(c)) << "an operator refers to a command of the old catalogue";
        EXPECT_TRUE(c->Description == "Shows a message." || c->Description == "A comment.");
    }
    // Reparsing the saved text reproduces the script exactly, CRLF line ends included.
    EXPECT_EQ(doc.Parser.GetScriptText(), script);
    // Unregistered before the end of the test, because doc was declared after the catalogue and is
    // destroyed first.
    catalogue.RemoveListener(&doc);
}

} // namespace
