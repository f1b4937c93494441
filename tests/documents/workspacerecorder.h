/*
 * Drives the document workspace in tests without a window. WorkspaceRecorder registers itself as
 * the workspace's editor and connects to its signals, keeping tab names and their order, the
 * active document, the list rows or editor text, and the caption, as a window would show them.
 * WorkspaceTest builds the catalogue, options, scripted prompts, workspace and recorder in member
 * order, so the recorder is connected before any test step runs. Whenever a simple-mode document
 * becomes active with rows, those rows are checked against a fresh full build, so every test that
 * switches documents also checks the spliced rows.
 */
#pragma once
// The document operations without a window: a recorder of the workspace's
// signals and scripted prompts answered from queues.

#include "common/settingsfixture.h"
#include "documents/workspace.h"
#include "prompts/scriptedprompts.h"
#include "settings/commonoptions.h"
#include "settings/messages.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

// Rows spliced after a list change must be exactly the rows a full build gives.
inline void ExpectSameAsFullBuild(const TQVXOpenedFile &d, const TQVXItemRows &rows) {
    // The fresh parser gets the same commands, operators and empty-line setting, so a mismatch in
    // text, starts, shown flags or row map points at the document's rows rather than at a
    // different setup.
    TBATParser fresh(d.Parser.Commands);
    fresh.Operators.Assign(d.Parser.Operators);
    fresh.DisplayEmptyLines = d.Parser.DisplayEmptyLines;
    const TQVXItemRows built = fresh.BuildRows();
    EXPECT_EQ(rows.Text, built.Text);
    EXPECT_EQ(rows.Starts, built.Starts);
    EXPECT_EQ(rows.Shown, built.Shown);
    EXPECT_EQ(d.Parser.RowMap, fresh.RowMap);
}

// Records what the workspace announces, as a window would show it; Editor also
// stands in for the editor the user types into, Selection for its selection.
class WorkspaceRecorder : public TQVXScriptEditor {
  public:
    // Set when a text-mode document becomes active and edited by ReplaceScriptText, so the
    // workspace's own edits show up in later ScriptText calls.
    std::string Editor;
    std::pair<std::size_t, std::size_t> Selection;
    std::string ListItems;
    // Tabs is keyed by document pointer and TabOrder keeps the order documents were added; both
    // drop a document on DocumentClosing.
    std::map<const TQVXOpenedFile *, QString> Tabs;
    std::vector<const TQVXOpenedFile *> TabOrder;
    const TQVXOpenedFile *Selected = nullptr;
    bool Welcome = true;
    QString Caption;

    explicit WorkspaceRecorder(TQVXDocumentWorkspace &w) {
        w.SetEditor(this);
        QObject::connect(&w, &TQVXDocumentWorkspace::DocumentAdded, [this](TQVXOpenedFile *d) {
            Tabs[d] = d->DisplayName();
            TabOrder.push_back(d);
        });
        QObject::connect(&w, &TQVXDocumentWorkspace::DocumentClosing, [this](TQVXOpenedFile *d) {
            Tabs.erase(d);
            std::erase(TabOrder, d);
        });
        QObject::connect(&w, &TQVXDocumentWorkspace::ActiveDocumentChanged,
                         [this](TQVXOpenedFile *d, const TQVXRows &rows) {
                             // A null document only sets Welcome; Selected, Editor and ListItems
                             // keep their last values.
                             Welcome = d == nullptr;
                             if (!d) return;
                             Selected = d;
                             if (d->SimpleMode) {
                                 // Without rows the list shows nothing and no build comparison
                                 // runs.
                                 ListItems = rows ? rows->Text : std::string();
                                 if (rows) ExpectSameAsFullBuild(*d, *rows);
                             } else
                                 Editor = d->SnapshotText;
                         });
        QObject::connect(&w, &TQVXDocumentWorkspace::DisplayNameChanged, [this](TQVXOpenedFile *d) {
            // The count check keeps operator[] from adding a tab for a document never announced or
            // already closed.
            if (Tabs.count(d)) Tabs[d] = d->DisplayName();
        });
        QObject::connect(&w, &TQVXDocumentWorkspace::CaptionChanged, [this](const QString &c) { Caption = c; });
    }

    std::string ScriptText() const override { return Editor; }
    void ReplaceScriptText(std::size_t from, std::size_t to, std::string_view text,
                           TQVXScriptEditor::Selection select) override {
        // Replaces the half-open range [from, to) with text; for example, Editor "abcdef" with
        // from 2, to 4 and text "X" becomes "abXef". A from beyond Editor's size makes
        // std::string::replace throw std::out_of_range.
        Editor.replace(from, to - from, text);
        // The selection changes only when the workspace passes one; otherwise the previous one
        // stays.
        if (select) Selection = *select;
    }
};

class WorkspaceTest : public SettingsTest {
  protected:
    void SetUp() override {
        SettingsTest::SetUp();
        m_catalogue.Load(QString());
        // Stops the test before any document step when the catalogue holds no commands.
        ASSERT_GT(m_catalogue.Commands().Count(), 0);
    }

    QString Path(const QString &name) const { return TempPath(name); }
    QString Write(const QString &name, const QByteArray &bytes) const {
        const QString path = Path(name);
        EXPECT_TRUE(WriteBytes(path, bytes));
        return path;
    }
    static QByteArray Read(const QString &path) { return ReadBytes(path); }
    // member is a pointer to a data member of TQVXCommonOptions; the whole set of values is read,
    // one field set, and the whole set stored back, so value must convert to that field's type.
    void SetOption(auto member, auto value) {
        TQVXCommonOptions v = m_options.Values();
        v.*member = value;
        m_options.SetValues(v);
    }
    TQVXOpenedFile *Doc(int i) const { return m_workspace.OpenDocuments.Get(i); }
    TQVXOpenedFile *NewUnsaved() { return m_workspace.AddDocument(m_workspace.NewDocument()); }

    TQVXCommandCatalogue m_catalogue{QStringLiteral(QUIVEX_SOURCE_DATA)};
    TQVXOptions m_options;
    TQVXScriptedPrompts m_prompts;
    TQVXDocumentWorkspace m_workspace{&m_catalogue, m_options, m_prompts};
    WorkspaceRecorder m_views{m_workspace};
};
