// The text of a document as the workspace answers it: read, shown, typed,
// changed by the editing commands and saved, with the undo steps they record.

#include "workspacerecorder.h"

#include "common/scripttest.h"
#include "documents/scriptfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>

namespace {

// The operators a text parses to, written out: what an undo step of that text restores.
std::string ModelOf(const TQVXOpenedFile &d, const std::string &text) {
    // Exercises the document workspace's text handling against the views that WorkspaceTest
    // records. Opening and saving keep every byte in both views. Typing goes through TextEdited
    // and an undo timer. Mode switches rewrite the editor only after a list change. The
    // Professional Mode editing commands each record one undo step. ModelOf parses a text with the
    // document's own command set and writes it back, giving the operator text an undo step of that
    // text should restore. DocumentTextTest creates a QCoreApplication when none exists and sets
    // optAutoStartMode to 2 before each test.
    TBATParser parser(d.Parser.Commands);
    parser.ParseText(text);
    // Comparing the model's own writing on both sides keeps the check true wherever that writing
    // differs from the bytes.
    return parser.GetScriptText();
}

class DocumentTextTest : public WorkspaceTest {
  protected:
    void SetUp() override {
        // The undo timer needs an event loop's thread to run at all.
        static int argc = 1;
        static char name[] = "quivex_documents_tests";
        static char *argv[] = {name, nullptr};
        // The statics outlive the application object, which relies on argc and argv staying valid;
        // it is created once per process and never deleted.
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
        WorkspaceTest::SetUp();
        SetOption(&TQVXCommonOptions::optAutoStartMode, 2);
    }
    TQVXOpenedFile *Open(const QByteArray &bytes, const QString &name = QStringLiteral("doc.bat")) {
        // Writes the bytes to a file of that name and opens it under the user rule; a null result
        // fails the test but is still returned.
        TQVXOpenedFile *d = m_workspace.OpenFile(Write(name, bytes), TQVXModeRule::User);
        EXPECT_NE(d, nullptr);
        return d;
    }
};

// Scripts with every kind of line end and byte the editor must hand back unchanged.
std::vector<std::pair<QString, QByteArray>> ScriptsToKeep() {
    // Hand-written cases first, then every script found in the examples and round-trip folders.
    std::vector<std::pair<QString, QByteArray>> scripts = {
        {"lf only", "echo a\nif exist a  (echo b)\n"},
        {"lone cr", "echo a\rgoto  end\r:end\r"},
        {"mixed", "echo a\r\necho b\necho c\r"},
        {"no final line end", "copy   a   b"},
        {"trailing blanks and tabs", "echo a  \t\r\n\tset x=1 \r\n"},
        {"non-ascii bytes", "rem \xE4\xF6\xFC \x80\r\necho \xFF\xA0^\r\n"},
        {"empty", ""},
        {"blank lines only", "\r\n\n\r\n"},
    };
    for (const char *folder : {QUIVEX_SOURCE_DATA "/Examples", QUIVEX_TEST_DATA "/roundtrip"})
        for (const std::filesystem::path &script : scripttest::ScriptsIn(folder))
            scripts.emplace_back(QString::fromStdString(script.filename().string()),
                                 ReadBytes(QString::fromStdString(script.string())));
    return scripts;
}

TEST_F(DocumentTextTest, OpeningAndSavingWithoutAnEditKeepsEveryByteInBothViews) {
    const auto scripts = ScriptsToKeep();
    // More than the eight hand-written cases, so the folders were found and read.
    ASSERT_GT(scripts.size(), 20u);
    // Three paths: no switch, to Simple Mode, and to Simple Mode and back.
    const std::function<void()> views[] = {
        [] {},
        [this] { m_workspace.SwitchToSimpleMode(); },
        [this] {
            m_workspace.SwitchToSimpleMode();
            m_workspace.SwitchToProfessionalMode();
        },
    };
    for (const auto &[name, bytes] : scripts) {
        for (std::size_t view = 0; view < std::size(views); ++view) {
            const std::string context = name.toStdString() + ", view change " + std::to_string(view);
            TQVXOpenedFile *d = Open(bytes);
            ASSERT_NE(d, nullptr) << context;
            EXPECT_EQ(m_views.Editor, bytes.toStdString()) << context << ": the editor shows the file as read";
            views[view]();
            // A view switch alone must leave the document saved with no undo step.
            EXPECT_TRUE(d->Saved) << context;
            EXPECT_TRUE(d->UndoStack.empty()) << context;
            const auto text = m_workspace.CurrentScriptText(*d);
            ASSERT_TRUE(text) << context;
            EXPECT_EQ(*text, bytes.toStdString()) << context;
            ASSERT_TRUE(m_workspace.Save()) << context;
            EXPECT_EQ(Read(d->FileName), bytes) << context;
            // The editor must still hold the bytes after saving in Professional Mode; in Simple
            // Mode it is not checked.
            if (!d->SimpleMode) {
                EXPECT_EQ(m_views.Editor, bytes.toStdString()) << context;
            }
            m_workspace.CloseActive();
        }
    }
    EXPECT_TRUE(m_prompts.Messages.empty());
}

TEST_F(DocumentTextTest, TypedTextIsSavedRunAndSavedAsByteForByte) {
    TQVXOpenedFile *d = Open("echo old\r\n");
    const std::string typed = "if exist a (echo b)\nset  x=1 \t\r\necho \xE4 & ver";
    // The typed text mixes LF and CR LF, double blanks, a tab, a non-ASCII byte and no final line
    // end.
    m_views.Editor = typed;
    m_workspace.TextEdited();
    EXPECT_FALSE(d->Saved);
    EXPECT_EQ(*m_workspace.CurrentScriptText(*d), typed);
    // Run without saving: the temporary script holds the text as typed.
    m_prompts.Answers = {TQVXPromptAnswer::No};
    EXPECT_FALSE(m_workspace.OfferSaveBeforeRun());
    const auto run = m_workspace.TextToRun();
    ASSERT_TRUE(run);
    EXPECT_EQ(*run, typed);
    ASSERT_TRUE(m_workspace.Save());
    EXPECT_EQ(Read(d->FileName), QByteArray::fromStdString(typed));
    EXPECT_EQ(m_views.Editor, typed) << "saving does not rewrite the editor's text";
    EXPECT_EQ(d->UndoStack.size(), 1u) << "the typing the timer waited for is one step";
    // The next file prompt answers copy.cmd for Save As.
    m_prompts.Files = {QStringList{Path("copy.cmd")}};
    ASSERT_TRUE(m_workspace.SaveAs());
    EXPECT_EQ(Read(Path("copy.cmd")), QByteArray::fromStdString(typed));
}

TEST_F(DocumentTextTest, SwitchingViewsWritesTheTextAnewOnlyAfterAListChange) {
    const std::string read = "echo   a\nif exist a  (echo b)\n";
    TQVXOpenedFile *d = Open(QByteArray::fromStdString(read));
    m_workspace.SwitchToSimpleMode();
    m_workspace.SwitchToProfessionalMode();
    // A switch there and back without a change keeps the text as read, double blanks included.
    EXPECT_EQ(m_views.Editor, read);

    m_workspace.SwitchToSimpleMode();
    // Moving the first item down is a list change, so the next switch writes the text from the
    // operators.
    m_workspace.MoveItem(0, TQVXMove::Down);
    const auto generated = m_workspace.CurrentScriptText(*d);
    ASSERT_TRUE(generated);
    EXPECT_EQ(*generated, d->Parser.GetScriptText());
    m_workspace.SwitchToProfessionalMode();
    EXPECT_EQ(m_views.Editor, *generated);
    EXPECT_EQ(m_views.Editor, "if exist a  (echo b)\necho   a\n") << "moved lines keep their own text";

    // Undone in Simple Mode, the list changed again: the editor gets the text of the step.
    m_workspace.SwitchToSimpleMode();
    m_workspace.Undo();
    m_workspace.SwitchToProfessionalMode();
    EXPECT_EQ(m_views.Editor, read);
    // Undoing back to the read text still leaves the document unsaved.
    EXPECT_FALSE(d->Saved);
}

TEST_F(DocumentTextTest, ACatalogueRebuildLeavesEveryTextAsItIs) {
    TQVXOpenedFile *listed = Open("copy   a  b\n", "list.bat");
    m_workspace.SwitchToSimpleMode();
    SetOption(&TQVXCommonOptions::optAutoStartMode, 2);
    TQVXOpenedFile *typed = Open("echo a\n", "typed.bat");
    m_views.Editor = "copy  x   y\r\n";
    m_workspace.TextEdited();
    // The catalogue is rebuilt while one document holds typing and another sits in Simple Mode.
    m_catalogue.Load(QString());
    EXPECT_EQ(m_views.Editor, "copy  x   y\r\n");
    EXPECT_EQ(*m_workspace.CurrentScriptText(*typed), "copy  x   y\r\n");
    EXPECT_EQ(*m_workspace.CurrentScriptText(*listed), "copy   a  b\n");
    // Activating the listed document after the rebuild still keeps its text.
    m_workspace.ActivateDocument(listed);
    EXPECT_EQ(*m_workspace.CurrentScriptText(*listed), "copy   a  b\n");
}

TEST_F(DocumentTextTest, AClosedDocumentComesBackWithItsLatestTyping) {
    Open("echo a\r\n");
    m_views.Editor = "echo typed\n";
    m_workspace.TextEdited();
    // No to saving on close; the typing must survive only through UndoCloseTab.
    m_prompts.Answers = {TQVXPromptAnswer::No};
    m_workspace.CloseActive();
    ASSERT_EQ(m_workspace.OpenDocuments.Count(), 0);
    // Clearing the editor shows the reopened text comes from the closed document, not from what
    // the editor still held.
    m_views.Editor.clear();
    m_workspace.UndoCloseTab();
    EXPECT_EQ(m_views.Editor, "echo typed\n");
}

// Each Professional Mode command changes the editor through the workspace,
// records one undo step of the text before it and has the operators follow.
TEST_F(DocumentTextTest, EditingCommandsRecordOneStepAndTheModelFollows) {
    using W = TQVXDocumentWorkspace;
    const TQVXSearchOptions plain;
    // Selections are {start, end}: commenting 0 to 15, which is "echo a\r\n" of 8 and "rem b\r\n"
    // of 7, ends at the third line so it stays untouched, and the result selects 0 to 21, up to
    // the second line's CR LF; in the replace row xcopy ends at 13.
    const struct {
        const char *name;
        std::string before;
        std::function<bool(W &)> command;
        std::string after;
        std::pair<std::size_t, std::size_t> selection; // {0, 0}: not checked
    } rows[] = {
        {"comment two lines, the selection ending where the third starts",
         "echo a\r\nrem b\r\necho c\r\n",
         [](W &w) { return w.RunBlockCommand(TQVXBlockCommand::Comment, 0, 15); },
         "rem echo a\r\nrem rem b\r\necho c\r\n",
         {0, 21}},
        {"echo the caret's line of an LF script",
         "dir\ncopy a b\n",
         [](W &w) { return w.RunBlockCommand(TQVXBlockCommand::Echo, 6, 6); },
         "dir\necho copy a b\n",
         {4, 17}},
        {"@ over lone CR line ends",
         "a\rb",
         [](W &w) { return w.RunBlockCommand(TQVXBlockCommand::At, 0, 3); },
         "@a\r@b",
         {0, 5}},
        {"uncomment within a line",
         "x\r\nREM y\r\n",
         [](W &w) { return w.RunBlockCommand(TQVXBlockCommand::Uncomment, 5, 6); },
         "x\r\ny\r\n",
         {3, 4}},
        {"paste takes the LF line ends of the script",
         "a\nb\n",
         [](W &w) { return w.ReplaceSelection(2, 2, "x\r\ny"); },
         "a\nx\nyb\n",
         {5, 5}},
        {"paste over a selection takes CR LF",
         "a\r\n",
         [](W &w) { return w.ReplaceSelection(0, 1, "p\nq"); },
         "p\r\nq\r\n",
         {4, 4}},
        {"cut", "a\nb\n", [](W &w) { return w.ReplaceSelection(0, 2, {}); }, "b\n", {0, 0}},
        {"replace the next match",
         "copy a\r\ncopy b\r\n",
         [plain](W &w) { return w.ReplaceMatches(1, "copy", "xcopy", plain, false).Count == 1; },
         "copy a\r\nxcopy b\r\n",
         {13, 13}},
        {"replace all",
         "copy a\r\ncopy b\r\n",
         [plain](W &w) { return w.ReplaceMatches(0, "COPY", "xcopy", plain, true).Count == 2; },
         "xcopy a\r\nxcopy b\r\n",
         {0, 0}},
        {"lines at the start of a line",
         "a\nb",
         [](W &w) {
             // The first argument counts lines: 1 puts the text before b, and the inserted CR LF
             // stays, unlike a paste, which takes the script's LF.
             w.InsertLines(1, "cls\r\n");
             return true;
         },
         "a\ncls\r\nb",
         {0, 0}},
        {"lines after the last line",
         "a\nb",
         [](W &w) {
             // 5 is past the last of two lines, so the text goes at the end and b first gets a CR
             // LF of its own.
             w.InsertLines(5, "cls\r\n");
             return true;
         },
         "a\nb\r\ncls\r\n",
         {0, 0}},
    };
    // Each row opens its own file, resets the recorded selection, runs and undoes the command,
    // then saves and closes so the next row starts afresh.
    for (const auto &row : rows) {
        TQVXOpenedFile *d = Open(QByteArray::fromStdString(row.before));
        ASSERT_NE(d, nullptr) << row.name;
        m_views.Selection = {0, 0};
        EXPECT_TRUE(row.command(m_workspace)) << row.name;
        EXPECT_EQ(m_views.Editor, row.after) << row.name;
        EXPECT_EQ(m_views.Selection, row.selection) << row.name;
        EXPECT_EQ(*m_workspace.CurrentScriptText(*d), row.after) << row.name;
        EXPECT_EQ(d->Parser.GetScriptText(), ModelOf(*d, row.after)) << row.name << ": the model follows at once";
        EXPECT_FALSE(d->Saved) << row.name;
        ASSERT_EQ(d->UndoStack.size(), 1u) << row.name;
        // A command's step is recorded at once, leaving no typing timer running.
        EXPECT_FALSE(m_workspace.UndoTimer()->isActive()) << row.name;
        m_workspace.Undo();
        EXPECT_EQ(d->Parser.GetScriptText(), ModelOf(*d, row.before)) << row.name << ": undo";
        ASSERT_TRUE(m_workspace.Save()) << row.name;
        m_workspace.CloseActive();
    }
}

TEST_F(DocumentTextTest, CommandsThatChangeNothingRecordNothing) {
    TQVXOpenedFile *d = Open("echo a\r\necho b\r\n");
    const TQVXSearchOptions plain;
    // No line starts with REM, so uncommenting changes nothing and returns false.
    EXPECT_FALSE(m_workspace.RunBlockCommand(TQVXBlockCommand::Uncomment, 0, 16));
    // Replacing an empty range with an empty text is no change.
    EXPECT_FALSE(m_workspace.ReplaceSelection(3, 3, {}));
    EXPECT_EQ(m_workspace.ReplaceMatches(0, "dir", "ls", plain, true).Count, 0);
    // An empty search text replaces nothing.
    EXPECT_EQ(m_workspace.ReplaceMatches(0, "", "ls", plain, false).Count, 0);
    EXPECT_EQ(m_views.Editor, "echo a\r\necho b\r\n");
    EXPECT_TRUE(d->UndoStack.empty());
    EXPECT_TRUE(d->Saved);
    // The commands belong to Professional Mode; the list's text is not theirs to change.
    m_workspace.SwitchToSimpleMode();
    EXPECT_FALSE(m_workspace.RunBlockCommand(TQVXBlockCommand::Comment, 0, 16));
    EXPECT_FALSE(m_workspace.ReplaceSelection(0, 0, "x"));
    EXPECT_TRUE(d->UndoStack.empty());
}

TEST_F(DocumentTextTest, TypingBecomesAStepWhenTheDocumentLeavesTheEditor) {
    TQVXOpenedFile *d = Open("echo a\r\n");
    m_views.Editor = "echo ab\r\n";
    m_workspace.TextEdited();
    EXPECT_FALSE(d->Saved);
    EXPECT_TRUE(m_workspace.UndoTimer()->isActive());
    EXPECT_TRUE(d->UndoStack.empty()) << "typing waits for no copy of the document";
    EXPECT_TRUE(m_workspace.TypingPending(*d)) << "yet Undo has something to take back";
    // Leaving for Simple Mode stops the timer and turns the pending typing into the one step.
    m_workspace.SwitchToSimpleMode();
    EXPECT_FALSE(m_workspace.UndoTimer()->isActive());
    ASSERT_EQ(d->UndoStack.size(), 1u);
    EXPECT_EQ(d->Parser.GetScriptText(), ModelOf(*d, "echo ab\r\n"));
    m_workspace.Undo();
    EXPECT_EQ(d->Parser.GetScriptText(), ModelOf(*d, "echo a\r\n"));
}

TEST_F(DocumentTextTest, EveryBurstOfTypingIsUndoneInOrderDownToTheOpenedText) {
    TQVXOpenedFile *d = Open("");
    // A 1 ms interval lets each burst end within the wait loop below.
    m_workspace.UndoTimer()->setInterval(1);
    const std::string states[] = {"", "rem one\r\n", "rem one\r\nrem two\r\n", "rem one\r\nrem two\r\necho x\r\n"};
    for (std::size_t i = 1; i < std::size(states); ++i) {
        // Two changes in one burst, then the timer ends the burst.
        m_views.Editor = states[i - 1] + "r";
        m_workspace.TextEdited();
        m_views.Editor = states[i];
        m_workspace.TextEdited();
        QElapsedTimer waited;
        waited.start();
        // Events are processed until the timer fires, up to five seconds, so a stuck timer fails
        // the size check instead of hanging.
        while (m_workspace.UndoTimer()->isActive() && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_EQ(d->UndoStack.size(), i);
        EXPECT_EQ(d->Parser.GetScriptText(), ModelOf(*d, states[i])) << "the model follows the typing";
    }
    // A last burst is undone while its timer still runs.
    m_views.Editor = states[3] + "\r\n";
    m_workspace.TextEdited();
    m_workspace.Undo();
    EXPECT_EQ(m_views.Editor, states[3]);
    // i-- > 0 walks i from 2 down to 0, undoing each burst in turn down to the empty text as
    // opened.
    for (std::size_t i = std::size(states) - 1; i-- > 0;) {
        m_workspace.Undo();
        EXPECT_EQ(m_views.Editor, states[i]);
    }
    EXPECT_TRUE(d->UndoStack.empty());
    // Redo replays the three bursts in their order.
    for (std::size_t i = 1; i < std::size(states); ++i) {
        m_workspace.Redo();
        EXPECT_EQ(m_views.Editor, states[i]);
    }
}

} // namespace
