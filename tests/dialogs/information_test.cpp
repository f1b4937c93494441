// The information windows, their web search and the parameter editor's information buttons.

#include "common/modaldriver.h"
#include "common/settingsfixture.h"

#include "model/operator.h"
#include "prompts/scriptedprompts.h"
#include "settings/commonoptions.h"
#include "settings/messages.h"
#include "ui/dialogs/frmeditcommandparameters.h"
#include "ui/dialogs/frminformationoncommand.h"
#include "ui/dialogs/frminformationonparam.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrlQuery>
#include <QtTest/QTest>

namespace {

// Checks WebSearchAddress for engine numbers 0, 1 and 2, each giving its own address with the term
// joined to the word command. Numbers outside that range give an invalid URL. A term full of query
// characters must come back as one decoded value. The InformationTest fixture builds the command
// and parameter information windows on one options object and one scripted prompts object. The
// tests read the windows' fields, click the search link and inspect the recorded URLs, messages
// and help topics. The last test opens the parameter window from the parameter editor through a
// modal driver.
TEST(WebSearch, EachEngineGetsItsAddressAndTheTermCannotChangeIt) {
    // "copy" becomes q=copy+command; only the tail of each address is compared, so the host is not
    // fixed here.
    EXPECT_TRUE(WebSearchAddress(2, "copy").toString().endsWith("/search?q=copy+command&FORM=MSNH11"));
    EXPECT_TRUE(WebSearchAddress(0, "copy").toString().endsWith("/search?&q=copy+command"));
    EXPECT_TRUE(WebSearchAddress(1, "copy").toString().endsWith("/search?p=copy+command"));
    // Numbers outside 0 to 2 yield an invalid QUrl rather than any default engine.
    EXPECT_FALSE(WebSearchAddress(3, "copy").isValid());
    EXPECT_FALSE(WebSearchAddress(-1, "copy").isValid());
    for (int engine : {0, 1, 2}) {
        // Each of &, space, #, +, = and ? could end, split or fragment the query if left raw, so
        // all must arrive encoded.
        const QUrl url = WebSearchAddress(engine, "a&b #c+d=e?");
        ASSERT_TRUE(url.isValid()) << engine;
        EXPECT_EQ(url.scheme(), "https");
        EXPECT_TRUE(url.fragment().isEmpty()) << engine;
        const QUrlQuery query(url);
        const QString key = engine == 1 ? "p" : "q";
        // The decoded value keeps the joining '+' literally, so the appended word belongs to the
        // same single value as the term.
        EXPECT_EQ(query.queryItemValue(key, QUrl::FullyDecoded), "a&b #c+d=e?+command") << engine;
        // Bing's form code is the one more item; Google's address starts its query with an empty one.
        EXPECT_EQ(query.queryItems().size(), engine == 1 ? 1 : 2) << engine;
    }
}

class InformationTest : public SettingsTest {
  protected:
    // Reads the whole option set, changes only the engine and writes it back; the tests show a
    // click uses an engine set after Fill.
    void SetEngine(int engine) {
        TQVXCommonOptions v = m_options.Values();
        v.optUsedSearchEngine = engine;
        m_options.SetValues(v);
    }
    static void ClickLink(QWidget *window) {
        QTest::mouseClick(window->findChild<QLabel *>("lblWebSearch"), Qt::LeftButton);
    }
    // Declared before the windows, so options and prompts are constructed first and outlive the
    // windows that take them by reference.
    TQVXOptions m_options;
    TQVXScriptedPrompts m_prompts;
    TfrmInformationOnCommand m_command{m_options, m_prompts};
    TfrmInformationOnParam m_param{m_options, m_prompts};
};

TEST_F(InformationTest, TheCommandWindowShowsTheCatalogueOrUnknownAndSearchesForTheName) {
    TQVXCommand copy;
    copy.Name = "copy";
    copy.Description = "Copies files.";
    copy.MinParamCount = 1;
    copy.MaxParamCount = 3;
    // Fill copies the command into the window; the counts come back as text.
    m_command.Fill(&copy);
    EXPECT_EQ(m_command.Description(), "Copies files.");
    EXPECT_EQ(m_command.Minimum(), "1");
    EXPECT_EQ(m_command.Maximum(), "3");
    SetEngine(2);
    ClickLink(&m_command);
    ASSERT_EQ(m_prompts.Urls.size(), 1u);
    // Engine 2 gives the same address WebSearchAddress(2, "copy") builds.
    EXPECT_TRUE(m_prompts.Urls[0].toString().endsWith("/search?q=copy+command&FORM=MSNH11"));

    // Without a command every field shows a placeholder, and the search term becomes that
    // placeholder too.
    m_command.Fill(nullptr);
    EXPECT_EQ(m_command.Description(), "Unknown Command");
    EXPECT_EQ(m_command.SearchTerm(), "Unknown Command");
    EXPECT_EQ(m_command.Minimum(), "Unknown");
    EXPECT_EQ(m_command.Maximum(), "Unknown");
    // An engine the options do not know opens nothing.
    SetEngine(7);
    ClickLink(&m_command);
    // Still only the earlier URL: engine 7 added nothing.
    EXPECT_EQ(m_prompts.Urls.size(), 1u);
    QTest::keyClick(&m_command, Qt::Key_F1);
    EXPECT_EQ(m_prompts.HelpTopics, std::vector<QString>{"GettingInformationonaComma"});
    EXPECT_TRUE(m_prompts.Messages.empty());
}

TEST_F(InformationTest, WithoutABrowserTheSearchSaysSoAsTheMainWindowsWebCommandsDo) {
    TQVXCommand copy;
    copy.Name = "copy";
    m_command.Fill(&copy);
    SetEngine(0);
    // With UrlsOpen false, the scripted prompts report that the address could not be opened.
    m_prompts.UrlsOpen = false;
    ClickLink(&m_command);
    ASSERT_EQ(m_prompts.Messages.size(), 1u);
    EXPECT_EQ(m_prompts.Messages[0].Kind, TQVXPromptKind::Error);
    // The error text is the shared cannot-open message, a CR LF, then more text that mentions
    // copy.
    EXPECT_TRUE(m_prompts.Messages[0].Text.startsWith(Msg(TQVXMsg::Msg_CannotOpenAddress) + "\r\n"));
    EXPECT_TRUE(m_prompts.Messages[0].Text.contains("copy"));
}

TEST_F(InformationTest, TheParameterWindowShowsRequiredAndKindAndSearchesForTheCommand) {
    TQVXCommand net;
    net.Name = "net";
    auto verb = std::make_unique<TQVXParam>();
    verb->Name = "verb";
    verb->Description = "What to do.";
    verb->Needful = true;
    verb->ParamType = TQVXParamType::List;
    // The parameter is filled together with its command, which supplies the search term.
    m_param.Fill(verb.get(), &net);
    EXPECT_EQ(m_param.Pattern(), "verb");
    // Needful true shows as YES, and the List type shows as its name.
    EXPECT_EQ(m_param.Required(), "YES");
    EXPECT_EQ(m_param.Type(), "List");
    EXPECT_EQ(m_param.SearchTerm(), "net");
    // The pattern says what to type: text and numbers in their places, or the values to choose from.
    const struct {
        TQVXParamType Type;
        // $string$ shows as text and $integer$ as number, other characters stay; a List with no
        // pattern shows its allowed values, "in|out" becoming "in | out".
        const char *Pattern, *Allowed, *Shown;
    } patterns[] = {{TQVXParamType::String, "($string$)", "", "(text)"},
                    {TQVXParamType::String, "%%$string$", "", "%%text"},
                    {TQVXParamType::Integer, "/t$integer$", "", "/tnumber"},
                    {TQVXParamType::List, "", "in|out", "in | out"}};
    for (const auto &p : patterns) {
        verb->ParamType = p.Type;
        verb->ParsingPattern = p.Pattern;
        verb->AllowedValues = p.Allowed;
        m_param.Fill(verb.get(), &net);
        EXPECT_EQ(m_param.Pattern(), p.Shown) << p.Pattern;
    }
    m_param.Fill(nullptr, nullptr);
    // Without a parameter, Type and Required take the same placeholder as the command window.
    EXPECT_EQ(m_param.Type(), "Unknown Command");
    EXPECT_EQ(m_param.Required(), "Unknown Command");
}

TEST_F(InformationTest, TheParameterEditorShowsThePositionsParameterAlsoInSubsetMode) {
    TfrmEditCommandParameters editor(m_options, m_prompts);
    editor.SetInformationWindows(&m_command, &m_param);
    TQVXCommand c;
    c.Name = "for";
    for (int i = 0; i < 10; ++i) {
        auto p = std::make_unique<TQVXParam>();
        p->Name = "p" + std::to_string(i);
        p->ParsingPattern = p->Name;
        p->ParamType = TQVXParamType::String;
        c.Params.push_back(std::move(p));
    }
    TQVXOperator op;
    op.Command = &c;
    // The subset leaves out index 7, so editor row 7 holds parameter p8, not p7.
    editor.EditOperatorSubset(&op, {0, 1, 2, 3, 4, 5, 6, 8});
    editor.show();
    TQVXModalDriver driver;
    QString shown;
    // The driver handles the one expected modal dialog, reading its pattern and closing it.
    driver.Steps = {[&](QDialog *d) {
        shown = qobject_cast<TfrmInformationOnParam *>(d)->Pattern();
        d->accept();
    }};
    // With the inspector's first item current no parameter row has the focus, so the button
    // reports an error instead of opening the window.
    editor.Inspector()->setCurrentItem(editor.Inspector()->topLevelItem(0));
    editor.findChild<QPushButton *>("btnInformationOnParameter")->click();
    ASSERT_EQ(m_prompts.Messages.size(), 1u);
    EXPECT_EQ(m_prompts.Messages[0].Text, "Select a parameter first.");
    EXPECT_EQ(m_prompts.Messages[0].Kind, TQVXPromptKind::Error);
    // Focusing row editor 7 and processing events so the focus change is delivered tells the
    // editor which parameter the button means.
    editor.RowEditor(7)->setFocus();
    QApplication::processEvents();
    editor.findChild<QPushButton *>("btnInformationOnParameter")->click();
    EXPECT_EQ(shown, "p8");

    // A command without parameters has nothing to show.
    TQVXCommand none;
    none.Name = "cls";
    TQVXOperator cls;
    cls.Command = &none;
    editor.EditOperator(&cls);
    // With no parameters the parameter button is disabled, while the command button stays usable.
    EXPECT_FALSE(editor.findChild<QPushButton *>("btnInformationOnParameter")->isEnabled());
    EXPECT_TRUE(editor.findChild<QPushButton *>("btnInformationOnCommand")->isEnabled());
    EXPECT_EQ(driver.Unexpected, 0);
}

} // namespace
