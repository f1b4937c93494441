/*
 * Lets workspace tests run without widgets: FakeViews keeps the editor text, list output, tabs,
 * selection, welcome flag and caption in plain fields, and FakePrompts logs each question and save
 * dialog and takes its replies from queues. WorkspaceTest builds a temporary folder, a loaded
 * command catalogue, options and both of these classes, then a workspace that receives all four.
 * Tests call the workspace and then read the fields of the two classes to see what it did.
 */
#pragma once
// Views and prompts without widgets for the document operations: the editor is
// a string, tabs are a map, and every question is answered from a queue.

#include "documents/workspace.h"
#include "settings/commonoptions.h"
#include "settings/messages.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <map>

class FakeViews : public TQVXDocumentViews {
  public:
    // Set by WorkspaceTest::SetUp to the workspace under test; no method of FakeViews reads it.
    TQVXDocumentWorkspace *Workspace = nullptr;
    std::string Editor;
    std::string ListItems;
    std::map<int, QString> Tabs;
    // Tab ids in creation order; RemoveTab takes an id out of both this vector and Tabs.
    std::vector<int> TabOrder;
    int Selected = 0;
    bool Welcome = true;
    QString Caption;
    // Ids start at 1 and are never handed out again after removal, so a Tab of 0 never names an
    // entry here.
    int NextTab = 1;

    // In simple mode the parser already holds the list, so the snapshot is taken from it.
    // Otherwise the editor string is parsed and becomes the snapshot itself, which is the text
    // ShowDocument reads back in simple mode.
    void CommitView(TQVXOpenedFile &d) override {
        if (d.SimpleMode) {
            d.SnapshotText = d.Parser.GetScriptText();
        } else {
            d.Parser.ParseText(Editor);
            d.SnapshotText = Editor;
        }
    }
    // Reverse of CommitView: simple mode rebuilds the list items from the snapshot text, and text
    // mode writes the parser's script into the editor.
    void ShowDocument(TQVXOpenedFile &d) override {
        if (d.SimpleMode)
            ListItems = d.Parser.ParseAndBuildItems(d.SnapshotText);
        else
            Editor = d.Parser.GetScriptText();
    }
    void RefreshList(TQVXOpenedFile &d) override { ListItems = d.Parser.BuildItems(); }
    std::string EditorText() const override { return Editor; }
    void SetEditorText(const std::string &text) override { Editor = text; }
    int CreateTab(const QString &caption) override {
        Tabs[NextTab] = caption;
        TabOrder.push_back(NextTab);
        return NextTab++;
    }
    void RemoveTab(int tab) override {
        Tabs.erase(tab);
        std::erase(TabOrder, tab);
    }
    void SelectTab(int tab) override { Selected = tab; }
    // Only renames a tab that exists; indexing the map alone would add an entry for an unknown id.
    void SetTabCaption(int tab, const QString &caption) override {
        if (Tabs.count(tab)) Tabs[tab] = caption;
    }
    void SetTabImage(int, int) override {}
    bool WelcomeShowing() const override { return Welcome; }
    void ShowWelcomeScreen() override { Welcome = true; }
    void HideWelcomeScreen() override { Welcome = false; }
    void SetWindowCaption(const QString &caption) override { Caption = caption; }
    void RecentFilesChanged() override {}
};

class FakePrompts : public TQVXDocumentPrompts {
  public:
    struct Asked {
        TQVXQuestion Kind;
        QString Text;
    };
    std::deque<TQVXAnswer> Answers;
    std::deque<std::optional<QString>> Files;
    std::vector<Asked> Questions;
    std::vector<QString> SaveDialogs;

    // Every question is logged before it is answered, so tests can check what was asked even when
    // no answer was queued.
    TQVXAnswer Ask(TQVXQuestion kind, const QString &text) override {
        Questions.push_back({kind, text});
        // An empty queue answers Cancel to a three-way confirmation and No to anything else.
        if (Answers.empty()) return kind == TQVXQuestion::ConfirmYesNoCancel ? TQVXAnswer::Cancel : TQVXAnswer::No;
        const TQVXAnswer a = Answers.front();
        Answers.pop_front();
        return a;
    }
    std::optional<QString> SaveFileName(const QString &proposed) override {
        SaveDialogs.push_back(proposed);
        // An empty queue acts as a cancelled dialog; the proposed name is logged either way.
        if (Files.empty()) return std::nullopt;
        auto f = Files.front();
        Files.pop_front();
        return f;
    }
};

class WorkspaceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // Messages() is reached from every test, so it is reset before each one.
        Messages().Reset();
        m_catalogue.Load(QString());
        // The catalogue, loaded with an empty name from the data folder, must hold at least one
        // command before any test runs.
        ASSERT_GT(m_catalogue.Commands().Count(), 0);
        m_views.Workspace = &m_workspace;
    }

    QString Path(const QString &name) const { return m_dir.filePath(name); }
    // Creates any missing parent folders, then writes the bytes exactly as given.
    QString Write(const QString &name, const QByteArray &bytes) const {
        const QString path = Path(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    static QByteArray Read(const QString &path) {
        QFile f(path);
        // A file that cannot be opened reads as the fixed text <unreadable>, so a comparison fails
        // instead of matching empty content.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    // member is a pointer to a TQVXCommonOptions field: the whole value set is copied, that one
    // field is changed, and the set is written back.
    void SetOption(auto member, auto value) {
        TQVXCommonOptions v = m_options.Values();
        v.*member = value;
        m_options.SetValues(v);
    }
    TQVXOpenedFile *Doc(int i) const { return m_workspace.OpenDocuments.Get(i); }
    TQVXOpenedFile *NewUnsaved() { return m_workspace.AddDocument(m_workspace.NewDocument()); }

    QTemporaryDir m_dir;
    TQVXCommandCatalogue m_catalogue{QStringLiteral(QUIVEX_SOURCE_DATA)};
    TQVXOptions m_options;
    FakeViews m_views;
    FakePrompts m_prompts;
    // Declared last because members are built in declaration order, so the catalogue, options and
    // both helper objects exist before the workspace receives them.
    TQVXDocumentWorkspace m_workspace{&m_catalogue, m_options, m_views, m_prompts};
};
