// The interface language as the user sees it: switching it at run time changes
// every text shown, both ways, and in German no window shows English words.

#include "mainwindowfixture.h"

#include "catalogue/commandlist.h"
#include "model/parser.h"
#include "settings/languagefile.h"
#include "settings/messages.h"
#include "ui/common/markupdelegate.h"
#include "ui/dialogs/compoundeditor.h"
#include "ui/dialogs/frmdeleteconfirmation.h"
#include "ui/dialogs/frmeditcommandparameters.h"
#include "ui/dialogs/frminformationoncommand.h"
#include "ui/dialogs/frminformationonparam.h"
#include "ui/dialogs/frminsertcommand.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QTreeWidget>

#include <set>

namespace {

// The shipped English and German language files in the source data tree.
const QString EnglishFile = QStringLiteral(QUIVEX_SOURCE_DATA "/Language/Quivex.english.lng");
const QString GermanFile = QStringLiteral(QUIVEX_SOURCE_DATA "/Language/Quivex.german.lng");

// Switches the interface language and reads the texts the windows show afterwards.
class LanguageTest : public MainWindowTest {
  protected:
    void TearDown() override {
        // The localizer is shared, so leaving German loaded would change what later tests see.
        m_localizer.SwitchTo(QString()); // the other tests expect the built-in texts
        MainWindowTest::TearDown();
    }
    // Picks a language in the Language Options window and confirms it, as the user does.
    void ChooseLanguage(const QString &name) {
        QWidget *lang = m_windows->Window(TQVXWindowRole::Language);
        lang->show();
        auto *list = lang->findChild<QListWidget *>(QStringLiteral("lvLanguage"));
        ASSERT_NE(list, nullptr);
        const auto found = list->findItems(name, Qt::MatchExactly);
        // Exactly one match, so the chosen language cannot be ambiguous.
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        list->setCurrentItem(found[0]);
        // Accepting the dialog, as pressing OK does, is what applies the choice.
        static_cast<QDialog *>(lang)->accept();
    }
    QString ProblemsText() const {
        auto *list = m_window->findChild<QListWidget *>(QStringLiteral("lvProblems"));
        // Empty when the list is missing or has no rows yet.
        return list && list->count() > 0 ? list->item(0)->text() : QString();
    }
    QString LabelsPlaceholder() const {
        auto *labels = m_window->findChild<QComboBox *>(QStringLiteral("cbLabels"));
        return labels ? labels->placeholderText() : QString();
    }
    // Null when the window for that role is not of type T.
    template <typename T> T *Get(TQVXWindowRole role) const { return qobject_cast<T *>(m_windows->Window(role)); }
    QString RadioText(TQVXWindowRole role, const char *name) const {
        auto *radio = m_windows->Window(role)->findChild<QRadioButton *>(QLatin1String(name));
        return radio ? radio->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
    }
};

TEST_F(LanguageTest, SwitchingTheLanguageChangesEveryTextShownAtOnceBothWays) {
    TQVXLanguageFile german;
    ASSERT_TRUE(german.LoadFromFile(GermanFile));
    // Reads a German message by its key from the resource strings section.
    const auto de = [&](const char *key) { return german.Value(ResourceStringsSection, QLatin1String(key)); };
    GiveWindows();
    // Loads the English file rather than the built-in texts, so switching back has a file to
    // return to.
    m_localizer.SwitchTo(EnglishFile);
    m_window->StartUp(Script("a.bat", "@echo off\r\necho a\r\n"));
    ShowWindow();
    // The problems list fills only after the script has been checked, hence the wait.
    ASSERT_TRUE(WaitFor([&] { return ProblemsText() == "No problems found."; })) << ProblemsText().toStdString();

    struct Shown {
        QString Title, Saved, Mode, Problems, Labels, Open, Radio, Save;
        // The defaulted == compares every field, so one comparison reports all texts that did not
        // follow the switch.
        bool operator==(const Shown &) const = default;
    };
    const auto shown = [&] {
        return Shown{m_window->windowTitle(),
                     m_window->StatusText(1),
                     m_window->StatusText(2),
                     ProblemsText(),
                     LabelsPlaceholder(),
                     m_window->Action("Open1")->text(),
                     RadioText(TQVXWindowRole::Compile, "rbConsole"),
                     m_window->Action("Save1")->shortcut().toString(QKeySequence::NativeText)};
    };
    const Shown english = shown();
    // The title holds only the file and program name, which is why it is the same in German below.
    EXPECT_EQ(english, (Shown{"a.bat - Quivex", "Saved", "Insert", "No problems found.", "(start of the script)",
                              "Open...", "Console (show window with console output)", "Ctrl+S"}));

    ChooseLanguage(QStringLiteral("Deutsch"));
    // Even the native shortcut text must switch, Ctrl+S becoming Strg+S.
    EXPECT_EQ(shown(), (Shown{"a.bat - Quivex", de("StrSaved"), de("StrInsert"), de("Msg_DiagProblemsNone"),
                              de("Msg_BeforeFirstLabel"), german.Value("TfrmMain", "MainMenu1.File1.Open1.Caption"),
                              german.Value("TfrmCompile", "PageControl1.tsGeneral.rbConsole.Caption"), "Strg+S"}));
    EXPECT_EQ(Msg(TQVXMsg::Msg_CaptionConfirm), de("Msg_CaptionConfirm")) << "message boxes speak German";

    ChooseLanguage(QStringLiteral("English"));
    // Switching back must bring every text back to exactly what was shown before.
    EXPECT_EQ(shown(), english);
    EXPECT_EQ(Msg(TQVXMsg::Msg_ButtonYes), "&Yes");

    // The rows of Simple Mode follow too.
    m_window->StartUp(Script("b.bat", "dir 2>nul\r\n"));
    Trigger("SimpleMode1");
    ASSERT_EQ(m_window->ListRows().size(), 1);
    const QString englishRow = m_window->ListRows()[0];
    ChooseLanguage(QStringLiteral("Deutsch"));
    ASSERT_EQ(m_window->ListRows().size(), 1);
    // The row for the 2>nul redirection must be rebuilt in German, not kept as first rendered.
    EXPECT_TRUE(m_window->ListRows()[0].contains("Fehler nach")) << m_window->ListRows()[0].toStdString();
    ChooseLanguage(QStringLiteral("English"));
    // Back in English, the row is exactly what it was before the switch.
    EXPECT_EQ(m_window->ListRows(), QStringList{englishRow});
}

TEST_F(LanguageTest, AWindowIsTitledAsTheMenuItemThatOpensItInBothLanguages) {
    GiveWindows();
    const struct {
        const char *Action;
        TQVXWindowRole Role;
    } opened[] = {{"CommonOptions1", TQVXWindowRole::CommonOptions},
                  {"EditorOptions1", TQVXWindowRole::EditorOptions},
                  {"EnvironmentVariables1", TQVXWindowRole::EnvVars},
                  {"InformationonCommand1", TQVXWindowRole::InformationOnCommand}};
    // Drops the & mnemonic and any ..., then lowercases, so a caption like &Foo... compares as
    // foo.
    const auto caption = [](QString text) {
        return text.remove(QLatin1Char('&')).remove(QStringLiteral("...")).toLower();
    };
    for (const QString &file : {EnglishFile, GermanFile}) {
        m_localizer.SwitchTo(file);
        for (const auto &o : opened) {
            QAction *action = m_window->Action(QLatin1String(o.Action));
            ASSERT_NE(action, nullptr) << o.Action;
            // The window title must match the menu item's caption after that clean-up.
            EXPECT_EQ(caption(action->text()), m_windows->Window(o.Role)->windowTitle().toLower())
                << file.toStdString() << " " << o.Action;
        }
        // The parameter editor opens the window on a parameter with a button.
        auto *button = m_windows->Window(TQVXWindowRole::EditCommandParameters)
                           ->findChild<QAbstractButton *>(QStringLiteral("btnInformationOnParameter"));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(caption(button->text()),
                  m_windows->Window(TQVXWindowRole::InformationOnParam)->windowTitle().toLower())
            << file.toStdString();
    }
}

// ---- The German walk

// Texts made of names and command words, never translated.
const std::set<QString> Names = {
    "quivex", "cmd", "wine", "echo", "rem",  "goto", "if",  "for", "else",      "set",  "call",    "exist",  "not",
    "zip",    "cab", "exe",  "html", "rtf",  "tex",  "xml", "ok",  "microsoft", "word", "windows", "google", "bing",
    "yahoo",  "e",   "mail", "dir",  "copy", "txt",  "log", "bat", "cmd",       "www",  "http",    "https",  "com"};

// The words of a text, without paths, switches and file names (/a, a.bat) and without single letters.
QStringList Words(QString text) {
    // Removes every run of non-blanks that holds a slash, a backslash or a dot before a letter: in
    // "copy a.bat /y now", a.bat and /y go.
    static const QRegularExpression path(QStringLiteral(R"(\S*(?:[/\\]|\.\w)\S*)"));
    // Two or more letters, umlauts and ß included; digits and other signs split words, and single
    // letters never count.
    static const QRegularExpression word(QStringLiteral("[A-Za-zÄÖÜäöüß]{2,}"));
    text.remove(path);
    QStringList words;
    for (auto it = word.globalMatch(text); it.hasNext();)
        words << it.next().captured().toLower();
    return words;
}

// Words the English file uses and the German file never does, and the commonest English words.
std::set<QString> EnglishOnlyWords() {
    // The seed words are removed below like any other if the German file uses them, so each one
    // survives only where German truly never does.
    std::set<QString> english = {"the",   "is", "are", "of",      "to",    "and",    "with",    "from", "this",
                                 "there", "no", "yes", "unknown", "first", "string", "command", "file", "files"};
    std::set<QString> german;
    // A pointer to each set lets one loop collect every word of every value of both files.
    for (const auto &[path, words] : {std::pair{EnglishFile, &english}, std::pair{GermanFile, &german}}) {
        TQVXLanguageFile file;
        EXPECT_TRUE(file.LoadFromFile(path));
        for (const QString &section : file.Sections())
            for (const QString &key : file.Keys(section))
                for (const QString &w : Words(file.Value(section, key)))
                    words->insert(w);
    }
    // Whatever German uses, and every name from the list, cannot prove a text is English.
    for (const QString &w : german)
        english.erase(w);
    for (const QString &w : Names)
        english.erase(w);
    return english;
}

QString Plain(const QString &text) {
    // Rich text is turned to plain first, so tag and attribute names are not counted as words.
    return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

// A control hidden on purpose is not seen; the pages a tab bar or a wizard hides are.
bool Seen(const QWidget *w, const QWidget *window) {
    // Walks up from the widget itself to the window. A hidden widget counts as unseen unless a
    // QStackedWidget holds it, as the hidden pages of tabs and wizards are still reached by the
    // user.
    for (; w && w != window; w = w->parentWidget())
        if (w->isHidden() && !qobject_cast<const QStackedWidget *>(w->parentWidget())) return false;
    return true;
}

void AddMenuTexts(const QList<QAction *> &actions, const QString &path, QList<QPair<QString, QString>> &texts) {
    for (QAction *a : actions) {
        // Separators have no text, and hidden actions are never shown.
        if (a->isSeparator() || !a->isVisible()) continue;
        // The path grows with each submenu, so a report names the whole chain of menus down to the
        // item.
        const QString at = path + QLatin1Char('/') + a->objectName();
        texts.append({at, a->text()});
        texts.append({at + QStringLiteral(" hint"), a->toolTip()});
        texts.append({at + QStringLiteral(" keys"), a->shortcut().toString(QKeySequence::NativeText)});
        // Submenus are walked in full, with their own items below their path.
        if (a->menu()) AddMenuTexts(a->menu()->actions(), at, texts);
    }
}

// Every text the window shows, with where it is shown; content that is the user's or the
// command set's (the script, its items, the commands list) is left out.
QList<QPair<QString, QString>> VisibleTexts(QWidget *window) {
    // The window title is checked first, like any other text.
    QList<QPair<QString, QString>> texts = {{QStringLiteral("title"), window->windowTitle()}};
    // The command set speaks its own language: its names, descriptions and the items written in its words.
    static const QStringList content = {"lbCommands",     "lbBATItems",      "cbLabels",         "edtCode",
                                        "lvProblems",     "lbCommandList",   "lvCommands",       "tbDocs",
                                        "lblCommandName", "lblFirstCommand", "lblSecondCommand", "lblElseCommand",
                                        "lvCommandSets",  "lblSetName",      "lblCreator",       "lvLanguage"};
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // Widgets that belong to another top-level window are skipped here, since they are checked
        // as windows of their own.
        if (w->window() != window || !Seen(w, window)) continue;
        bool isContent = false;
        // A widget counts as content if it or any ancestor below the window has one of the content
        // names.
        for (const QWidget *p = w; p && p != window; p = p->parentWidget())
            isContent = isContent || content.contains(p->objectName());
        if (isContent) continue;
        // Unnamed widgets are reported by class name.
        const QString at =
            w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        // The hint is taken before the skip below, so a description label's tooltip is still
        // checked.
        texts.append({at + QStringLiteral(" hint"), w->toolTip()});
        // Beside the editors a command's description is the command set's; the main window's is its own.
        if (at == QLatin1String("lblDescription") && window->objectName() != QLatin1String("frmMain")) continue;
        // The casts are not exclusive, so a widget of several of these types adds each of its
        // texts.
        if (auto *label = qobject_cast<QLabel *>(w)) texts.append({at, Plain(label->text())});
        if (auto *markup = qobject_cast<TQVXMarkupLabel *>(w)) texts.append({at, markup->PlainText()});
        if (auto *button = qobject_cast<QAbstractButton *>(w)) texts.append({at, button->text()});
        if (auto *group = qobject_cast<QGroupBox *>(w)) texts.append({at, group->title()});
        if (auto *edit = qobject_cast<QLineEdit *>(w)) texts.append({at, edit->placeholderText()});
        if (auto *tabs = qobject_cast<QTabBar *>(w))
            for (int i = 0; i < tabs->count(); ++i)
                texts.append({at, tabs->tabText(i)});
        if (auto *combo = qobject_cast<QComboBox *>(w))
            for (int i = 0; i < combo->count(); ++i)
                texts.append({at, combo->itemText(i)});
        if (auto *list = qobject_cast<QListWidget *>(w))
            for (int i = 0; i < list->count(); ++i)
                texts.append({at, list->item(i)->text()});
        // The header of each column is checked, but only the first column of each top-level row.
        if (auto *tree = qobject_cast<QTreeWidget *>(w)) {
            for (int c = 0; c < tree->columnCount(); ++c)
                texts.append({at + QStringLiteral(" header"), tree->headerItem()->text(c)});
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                texts.append({at, tree->topLevelItem(i)->text(0)});
        }
        if (auto *bar = qobject_cast<QMenuBar *>(w)) AddMenuTexts(bar->actions(), at, texts);
        if (auto *menu = qobject_cast<QMenu *>(w)) AddMenuTexts(menu->actions(), at, texts);
    }
    return texts;
}

TEST_F(LanguageTest, InGermanNoWindowShowsEnglishWords) {
    const std::set<QString> englishOnly = EnglishOnlyWords();
    // Checks the word lists first: cancel and unknown must count as English-only, while echo, a
    // command word, must not.
    ASSERT_TRUE(englishOnly.contains("cancel") && englishOnly.contains("unknown") && !englishOnly.contains("echo"));
    GiveWindows();
    m_localizer.SwitchTo(GermanFile);
    m_window->StartUp(Script("a.bat", "@echo off\r\n:start\r\necho a\r\n"));
    ShowWindow();

    // The windows filled as the user meets them: a parameter, a command that is not known, the editors open.
    TBATParser parser(&m_catalogue.Commands());
    const auto copy = parser.ParseLine("copy a.txt b.txt");
    ASSERT_NE(copy->Command, nullptr);
    auto *param = Get<TfrmInformationOnParam>(TQVXWindowRole::InformationOnParam);
    // The first parameter of copy, or null when the command has none.
    param->Fill(copy->Command->Params.empty() ? nullptr : copy->Command->Params.front().get(), copy->Command);
    Get<TfrmInformationOnCommand>(TQVXWindowRole::InformationOnCommand)->Fill(nullptr);
    Get<TfrmEditCommandParameters>(TQVXWindowRole::EditCommandParameters)->EditOperator(copy.get());
    Get<TfrmInsertCommand>(TQVXWindowRole::InsertCommand)->FillCommandList(TQVXChooserUse::NewItem);

    QList<QWidget *> windows = {m_window.get()};
    for (TQVXDialog *w : m_windows->Windows())
        windows << w;
    // The confirmation window is made for each use, so it is kept alive here while its texts are
    // read.
    const auto confirmation = m_windows->MakeDeleteConfirmation();
    windows << confirmation.get();
    // Each editor is opened on its parsed line by pointer, so both vectors keep lines and editors
    // alive until the end of the test.
    std::vector<std::unique_ptr<TQVXOperator>> lines;
    std::vector<std::unique_ptr<TQVXCompoundEditor>> editors;
    // An if with an else, a for, a pipe, a redirection and a plain if, each opening its own kind
    // of compound editor.
    for (const char *line : {"if exist a.txt (echo a) else echo b", "for %%f in (*.txt) do echo %%f", "dir | sort",
                             "echo a > b.txt", "if exist a.txt echo a"}) {
        lines.push_back(parser.ParseLine(line));
        editors.push_back(m_windows->MakeCompoundEditor(*lines.back()));
        ASSERT_NE(editors.back(), nullptr) << line;
        editors.back()->Open(lines.back().get());
        windows << editors.back().get();
    }

    // Every text holding an English-only word is collected, so one failure for a window lists each
    // place, its text and the words found.
    for (QWidget *window : windows) {
        QStringList english;
        for (const auto &[where, text] : VisibleTexts(window)) {
            QStringList found;
            for (const QString &w : Words(text))
                if (englishOnly.contains(w)) found << w;
            if (!found.isEmpty())
                english << where + QStringLiteral(": \"") + text + QStringLiteral("\" (") +
                               found.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        EXPECT_TRUE(english.isEmpty()) << window->metaObject()->className() << "\n  "
                                       << english.join(QStringLiteral("\n  ")).toStdString();
    }
}

} // namespace
