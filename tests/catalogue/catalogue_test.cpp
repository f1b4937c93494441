// Reading command-set files: what lands in the catalogue, and how bad files stop.
#include "catalogue/commandlist.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Each test gets a folder under the temporary folder, named by process id and test name, so
// parallel runs and separate tests do not share files. TearDown removes it with everything in it.
class CatalogueFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("quivex-cat-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Write(const std::string &name, const std::string &xml) {
        const fs::path p = m_dir / name;
        // Written in binary so the bytes given by a test reach the file unchanged, bytes beyond
        // ASCII included.
        std::ofstream(p, std::ios::binary) << xml;
        return p.string();
    }
    // Reads the header and loads the file, as the start-up does.
    void Load(TQVXCommandList &list, const std::string &path, TQVXLoadOptions options = {}) {
        TQVXCommandListFile file;
        file.ReadHeader(path);
        list.LoadFromFile(file, options);
    }
    // Wraps command elements in a commands root with the given format_version, 2.0 unless another
    // is named.
    static std::string Set(const std::string &commands, const std::string &version = "2.0") {
        return "<?xml version=\"1.0\"?><commands format_version=\"" + version + "\" name=\"n\">" + commands +
               "</commands>";
    }

    fs::path m_dir;
};

} // namespace

// Root attributes fill the header, and CommandCount counts command elements while passing over the
// comment, which gives 2. Inside a command, New becomes Title, needful="TRUE" reads as true, and
// allowedvalues splits at |. FindParam and IndexOfParamByCaption ignore letter case, so TEXT finds
// the name text and text finds the caption Text. Get and GetParam give nullptr outside their
// ranges.
TEST_F(CatalogueFiles, HeaderAndCommandFields) {
    const std::string path = Write(
        "a.xml",
        "<?xml version=\"1.0\"?><commands format_version=\"2.0\" icon=\"i.ico\" name=\"Std\" description=\"D\" "
        "creator=\"C\">"
        "<command name=\"echo\" New=\"Print\" description=\"desc\" short=\"Print $0$\" color=\"Green\" "
        "minparamcount=\"0\""
        " maxparamcount=\"1\" displayinnew=\"1\" ordered=\"1\"><params><param0 needful=\"TRUE\" name=\"text\" id=\"7\""
        " type=\"list\" allowedvalues=\"on|off\" caption=\"Text\" parsingpattern=\"$string$\" "
        "description=\"pd\"/></params></command>"
        "<!-- a comment --><command name=\"pause\"/></commands>");
    TQVXCommandListFile header;
    header.ReadHeader(path);
    EXPECT_EQ(header.FileName, path);
    EXPECT_EQ(header.FormatVersion, "2.0");
    EXPECT_EQ(header.Icon, "i.ico");
    EXPECT_EQ(header.Name, "Std");
    EXPECT_EQ(header.Description, "D");
    EXPECT_EQ(header.Creator, "C");
    EXPECT_EQ(header.CommandCount, 2);

    TQVXCommandList list;
    list.LoadFromFile(header);
    ASSERT_EQ(list.Count(), 2);
    const TQVXCommand *echo = list.Get(0);
    EXPECT_EQ(echo->Title, "Print");
    EXPECT_EQ(echo->Short, "Print $0$");
    EXPECT_TRUE(echo->DisplayInNew);
    EXPECT_TRUE(echo->Ordered);
    EXPECT_FALSE(echo->IsDangerous());
    ASSERT_EQ(echo->ParamCount(), 1);
    const TQVXParam *p = echo->GetParam(0);
    EXPECT_TRUE(p->Needful);
    EXPECT_EQ(p->Id, 7);
    EXPECT_EQ(p->ParamType, TQVXParamType::List);
    EXPECT_EQ(p->AllowedValuesToList(), (std::vector<std::string>{"on", "off"}));
    EXPECT_EQ(echo->GetParam(1), nullptr);
    EXPECT_EQ(echo->FindParam("TEXT"), p);
    EXPECT_EQ(echo->IndexOfParamByCaption("text"), 0);
    EXPECT_EQ(echo->IndexOfParamByCaption("none"), -1);
    EXPECT_EQ(list.Get(2), nullptr);
    EXPECT_EQ(list.Get(-1), nullptr);
}

// Without a params element a command has no parameters, whatever maxparamcount says. With one it
// has exactly maxparamcount, and an index with no element gets an empty Integer parameter. An
// element with no type reads as String, so param5 in types differs from the missing param0 in gap.
// Type names other than the lowercase ones shown, such as String or LIST, also read as String.
TEST_F(CatalogueFiles, ParameterElements) {
    TQVXCommandList list;
    Load(list, Write("p.xml", Set("<command name=\"noparams\" maxparamcount=\"3\"/>"
                                  "<command name=\"gap\" maxparamcount=\"2\"><params><param1 name=\"second\" "
                                  "type=\"date\"/></params></command>"
                                  "<command name=\"extra\" maxparamcount=\"3\"><params><param5 name=\"x\"/><param0 "
                                  "name=\"a\" type=\"String\"/>"
                                  "<param2 name=\"c\" type=\"LIST\"/></params></command>"
                                  "<command name=\"types\" maxparamcount=\"6\"><params><param0 "
                                  "type=\"integer\"/><param1 type=\"string\"/>"
                                  "<param2 type=\"boolean\"/><param3 type=\"date\"/><param4 "
                                  "type=\"time\"/><param5/></params></command>")));
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Get(0)->ParamCount(), 0) << "no params element: no parameters at all";
    const TQVXCommand *gap = list.Get(1);
    ASSERT_EQ(gap->ParamCount(), 2);
    EXPECT_TRUE(gap->GetParam(0)->Name.empty());
    EXPECT_EQ(gap->GetParam(0)->ParamType, TQVXParamType::Integer)
        << "a missing element gives an empty integer parameter";
    EXPECT_EQ(gap->GetParam(1)->ParamType, TQVXParamType::Date);
    const TQVXCommand *extra = list.Get(2);
    ASSERT_EQ(extra->ParamCount(), 3) << "param5 lies beyond maxparamcount";
    EXPECT_EQ(extra->GetParam(0)->ParamType, TQVXParamType::String) << "other letter cases read as string";
    EXPECT_EQ(extra->GetParam(2)->ParamType, TQVXParamType::String);
    const TQVXCommand *types = list.Get(3);
    const TQVXParamType expected[] = {TQVXParamType::Integer, TQVXParamType::String, TQVXParamType::Boolean,
                                      TQVXParamType::Date,    TQVXParamType::Time,   TQVXParamType::String};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(types->GetParam(i)->ParamType, expected[i]) << i;
}

// maxparamcount is capped at kMostParams when a params element exists, as in huge with 2147483647,
// and ignored without one, as in hugenone. For a repeated index the first element wins, and
// param01 matches no index. many lists 40000 elements from the highest index down, so kept
// parameters must be matched by name, not position; only indices below kMostParams are kept.
TEST_F(CatalogueFiles, ParameterCountsAreBoundedByWhatACommandCanUse) {
    // Found by fuzzing: one definition was made per count (gigabytes for the
    // largest integer), and every index was looked up child by child.
    std::string many = "<command name=\"many\" maxparamcount=\"40000\"><params>";
    for (int i = 39999; i >= 0; --i)
        many += "<param" + std::to_string(i) + " name=\"p" + std::to_string(i) + "\"/>";
    many += "</params></command>";
    TQVXCommandList list;
    list.LoadFromData(Set("<command name=\"huge\" maxparamcount=\"2147483647\"><params/></command>"
                          "<command name=\"hugenone\" maxparamcount=\"2147483647\"/>"
                          "<command name=\"twice\" maxparamcount=\"2\"><params><param1 name=\"first\"/>"
                          "<param1 name=\"second\"/><param01 name=\"padded\"/></params></command>" +
                          many));
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Get(0)->ParamCount(), kMostParams);
    EXPECT_EQ(list.Get(1)->ParamCount(), 0);
    const TQVXCommand *twice = list.Get(2);
    ASSERT_EQ(twice->ParamCount(), 2);
    EXPECT_EQ(twice->GetParam(1)->Name, "first") << "the first element of a name counts";
    EXPECT_TRUE(twice->GetParam(0)->Name.empty()) << "param01 is not param1 nor param0";
    const TQVXCommand *bounded = list.Get(3);
    ASSERT_EQ(bounded->ParamCount(), kMostParams);
    EXPECT_EQ(bounded->GetParam(0)->Name, "p0");
    EXPECT_EQ(bounded->GetParam(kMostParams - 1)->Name, "p" + std::to_string(kMostParams - 1));
}

// Lookups ignore letter case and give the first definition when a name is held twice, so Echo
// finds the one titled first. A lookup for "&" returns the command named "&&", and one for "&&"
// returns the command named "&&&&". An empty name finds nothing even though a command with an
// empty name is loaded.
TEST_F(CatalogueFiles, LookupsByName) {
    TQVXCommandList list;
    EXPECT_EQ(list.FindCommand("echo"), nullptr);
    // &amp; in an XML attribute stands for a single &, so these names hold two and four
    // ampersands.
    Load(list, Write("a.xml", Set("<command name=\"echo\" New=\"first\"/><command name=\"&amp;&amp;\"/>"
                                  "<command name=\"&amp;&amp;&amp;&amp;\"/><command name=\"\"/>")));
    Load(list, Write("b.xml", Set("<command name=\"ECHO\" New=\"second\"/>")));
    ASSERT_EQ(list.Count(), 5) << "a name defined twice is held twice";
    EXPECT_EQ(list.FindCommand("Echo")->Title, "first");
    EXPECT_EQ(list.FindCommand("&")->Name, "&&");
    EXPECT_EQ(list.FindCommand("&&")->Name, "&&&&");
    EXPECT_EQ(list.FindCommand(""), nullptr);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.FindCommand("echo"), nullptr);
}

// A value that cannot be read as a number or boolean stops the file at that command. The command
// before it stays, while the bad one and every later one are dropped.
TEST_F(CatalogueFiles, BadValuesStopTheFileAndKeepEarlierCommands) {
    struct Case {
        const char *name;
        const char *badCommand;
    } cases[] = {
        {"letters in displayinnew", "<command name=\"bad\" displayinnew=\"yes\"/>"},
        {"letters in maxparamcount", "<command name=\"bad\" maxparamcount=\"two\"/>"},
        {"unreadable needful",
         "<command name=\"bad\" maxparamcount=\"1\"><params><param0 needful=\"maybe\"/></params></command>"},
        {"letters in id", "<command name=\"bad\" maxparamcount=\"1\"><params><param0 id=\"x1\"/></params></command>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TQVXCommandList list;
        Load(list, Write("bad.xml",
                         Set(std::string("<command name=\"good\"/>") + c.badCommand + "<command name=\"after\"/>")));
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list.Get(0)->Name, "good");
    }
}

// Broken XML, a wrong root element, bytes that are no XML, and a missing file all behave alike.
// IsValidCommandFile is false, and ReadHeader leaves FileName empty. LoadFromFile loads nothing
// even when FileName is set directly.
TEST_F(CatalogueFiles, UnusableFilesLoadNothingSilently) {
    const std::string broken = Write("broken.xml", "<commands format_version=\"2.0\"><command name=\"x\">");
    const std::string wrongRoot = Write("root.xml", "<?xml version=\"1.0\"?><other/>");
    // The length 12 is given because the text starts with a NUL, which would otherwise end the
    // string at once.
    const std::string binary = Write("bin.xml", std::string("\0\x01\xff<commands", 12));
    const std::string missing = (m_dir / "missing.xml").string();
    for (const auto &path : {broken, wrongRoot, binary, missing}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(IsValidCommandFile(path));
        TQVXCommandListFile header;
        header.ReadHeader(path);
        EXPECT_TRUE(header.FileName.empty());
        TQVXCommandList list;
        TQVXCommandListFile named;
        named.FileName = path;
        list.LoadFromFile(named);
        EXPECT_EQ(list.Count(), 0);
    }
    EXPECT_TRUE(IsValidCommandFile(Write("ok.xml", Set(""))));
}

// Versions 2.01 and 3.0 give exactly one warning per load: the file's path, a colon and a line
// break, then the standard message. Such files load only with LoadEvenNewerXMLFiles. 2.0, "10" and
// an empty version give no warning and always load.
TEST_F(CatalogueFiles, NewerFormatVersionsWarnAndLoadOnlyWhenAllowed) {
    struct Case {
        const char *version;
        bool warns;
    } cases[] = {{"2.0", false}, {"2.01", true}, {"3.0", true}, {"10", false}, {"", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        const std::string path = Write("v.xml", Set("<command name=\"x\"/>", c.version));
        for (bool loadAnyway : {false, true}) {
            std::vector<std::string> warnings;
            TQVXLoadOptions options;
            options.LoadEvenNewerXMLFiles = loadAnyway;
            // Warn collects the texts instead of showing them, so the test can count and compare
            // them.
            options.Warn = [&](const std::string &text) { warnings.push_back(text); };
            TQVXCommandList list;
            Load(list, path, options);
            ASSERT_EQ(warnings.size(), c.warns ? 1u : 0u);
            if (c.warns) {
                EXPECT_EQ(warnings[0], path + ":\n" + DefaultMsgFormatVersionIsTooHigh);
            }
            EXPECT_EQ(list.Count(), (!c.warns || loadAnyway) ? 1 : 0);
        }
    }
}

// A file with no declared encoding is read as UTF-8, and its texts become single-byte Windows-1252
// text; a file that declares windows-1252 keeps its bytes. \x65 is written apart because a hex
// escape keeps taking hex digits, so a plain e right after \xDF would join that escape.
TEST_F(CatalogueFiles, TextsBecomeWindows1252) {
    TQVXCommandList list;
    Load(list, Write("u.xml", Set("<command name=\"x\" New=\"L\xC3\xB6schen \xE2\x82\xAC\"/>")));
    Load(list, Write("l.xml", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><commands format_version=\"2.0\">"
                              "<command name=\"y\" New=\"Gr\xFC\xDF\x65\"/></commands>"));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Get(0)->Title, "L\xF6schen \x80");
    EXPECT_EQ(list.Get(1)->Title, "Gr\xFC\xDF\x65");
}
