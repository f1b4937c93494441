#pragma once
// The open and closed documents and every operation on them (activation, mode
// switches, undo, closing, opening, saving, catalogue rebuilds), independent of
// the widgets: it parses and generates itself, asks through the prompts seam and
// announces what happened with signals that the views connect to.

#include "documents/dialogfolders.h"
#include "documents/openedfile.h"
#include "documents/recentfiles.h"
#include "model/blockcommands.h"
#include "model/textsearch.h"
#include "platform/result.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

class QTimer;
class TQVXOptions;
class TQVXPrompts;

// How a file opened now chooses its view.
enum class TQVXModeRule { User, Startup };

// Where a Simple Mode item moves.
enum class TQVXMove { Up, Down, ToTop, ToBottom };

// The Professional Mode editor as the documents layer sees it: while the active
// document is in Professional Mode, its text is the text this editor holds.
// Positions count the characters of the script text, one byte each.
class TQVXScriptEditor {
  public:
    using Selection = std::optional<std::pair<std::size_t, std::size_t>>;
    virtual ~TQVXScriptEditor() = default;
    virtual std::string ScriptText() const = 0;
    // Replaces the characters [from, to) by text as one change that is not
    // reported back as typing, then selects `select` when given.
    virtual void ReplaceScriptText(std::size_t from, std::size_t to, std::string_view text, Selection select) = 0;
};

class TQVXDocumentWorkspace : public QObject, public TQVXCatalogueListener {
    Q_OBJECT
  public:
    TQVXDocumentWorkspace(TQVXCommandCatalogue *catalogue, TQVXOptions &options, TQVXPrompts &prompts,
                          QObject *parent = nullptr);
    ~TQVXDocumentWorkspace() override;

    TQVXOpenedFilesManager OpenDocuments;
    TQVXOpenedFilesManager ClosedDocuments; // a stack, most recent last
    int ActiveIndex = -1;
    TQVXRecentFiles RecentFiles;
    TQVXDialogFolders DialogFolders;

    // The editor that holds the active document's text in Professional Mode;
    // without one the document's SnapshotText is its text.
    void SetEditor(TQVXScriptEditor *editor) { m_editor = editor; }

    // The document's text as saving, running, compiling, exporting, printing and
    // the problems list take it: in Professional Mode exactly what the editor
    // holds; in Simple Mode the text it was read or switched with until the
    // operators change, then the text they generate (a failure says why).
    TQVXResult<std::string> CurrentScriptText(const TQVXOpenedFile &d) const;

    TQVXOpenedFile *ActiveDocument() const { return OpenDocuments.Get(ActiveIndex); }
    // A script of an open document runs: the execution lock is on.
    bool ScriptRuns() const;
    std::unique_ptr<TQVXOpenedFile> NewDocument() const;

    void ActivateDocument(TQVXOpenedFile *d);
    TQVXOpenedFile *AddDocument(std::unique_ptr<TQVXOpenedFile> d);
    // A new, unnamed and unsaved document holding the text, in the view the start-up
    // mode option chooses for documents the user opens; the caption is the product's name alone.
    TQVXOpenedFile *AddNewDocument(const std::string &text);

    // Both keep the active document and show it in the other view.
    void SwitchToSimpleMode();
    void SwitchToProfessionalMode();

    // The user changed the editor's text: the document is unsaved, and one timer
    // interval after the first change of a burst one undo step records the text
    // from before the burst (sooner when an undo or another change needs it).
    void TextEdited();
    // Typing in the document that its undo step still waits for.
    bool TypingPending(const TQVXOpenedFile &d) const;
    QTimer *UndoTimer() const { return m_undoTimer; }

    void SaveUndoStep(TQVXOpenedFile &d);
    void Undo();
    void Redo();

    // ---- Simple Mode list operations on the active document. `row` is the
    // selected row of the list, -1 for none; each changing operation records one
    // undo step, marks the document unsaved and shows the refilled rows with
    // the row to select stored in the document.

    // The operator index row k shows, or -1 (no row, or not in Simple Mode).
    int SelectedItem(int row) const;
    // Removes the row's item once confirm agrees; confirm is asked only when there is an item.
    void RemoveItem(int row, const std::function<bool()> &confirm);
    // A move that would change nothing records nothing and keeps the saved state.
    void MoveItem(int row, TQVXMove move);
    // A copy of the row's item for an editor to change, or none.
    std::unique_ptr<TQVXOperator> ItemCopy(int row) const;
    // A new item from a dialog, before the row's item (insert; at the top without
    // one) or at the end. The item is its line as the parser reads it.
    void PlaceItem(int row, std::unique_ptr<TQVXOperator> op, bool insert);
    // The row's item replaced by its edited copy; a copy that equals it changes nothing.
    void ReplaceItem(int row, std::unique_ptr<TQVXOperator> op);

    // ---- The Simple Mode clipboard. Lines are script text.

    // The script line of the row's item; none without an item.
    std::optional<std::string> ItemLine(int row) const;
    // Takes the row's item out as Remove does and returns its script line; none without an item.
    std::optional<std::string> CutItem(int row);
    // The text's lines as new items before the row's item (at the top without
    // one), in their order; false, changing nothing, when the text holds no line.
    bool PasteItems(int row, std::string_view text);

    // ---- Professional Mode commands on the active document's text, positions
    // as the editor counts them. Each records one undo step before it changes
    // the editor's text, marks the document unsaved and has the operators follow at once.

    // The characters [from, to) replaced by text with the caret after it: Cut
    // gives no text, Paste the clipboard's, its line ends made the document's.
    // False when that changes nothing.
    bool ReplaceSelection(std::size_t from, std::size_t to, std::string_view text);
    // The command on every line the selection [from, to) touches (the caret's
    // line without one; a selection ending at the start of a line leaves that
    // line out). The changed lines stay selected; false when no line changes.
    bool RunBlockCommand(TQVXBlockCommand command, std::size_t from, std::size_t to);
    // Replace (the first match at or after `from`) or Replace All (every match
    // after it); the caret stays behind one replacement, at `from` after all.
    // A Count of 0 changed nothing.
    TQVXReplaced ReplaceMatches(std::size_t from, std::string_view needle, std::string_view replacement,
                                TQVXSearchOptions options, bool all);
    // The lines at the start of line `line` (0-based), or on a line of their own
    // after the last line when there is no such line.
    void InsertLines(int line, std::string_view lines);

    // The active document's text `before` (as CurrentScriptText gives it) made
    // `after` as one undo step, in either view; in Professional Mode the caret
    // goes to the start of the change. False, changing nothing, when the
    // document holds another text by now or the two are the same.
    bool RewriteText(std::string_view before, std::string_view after);

    bool QueryCloseDocument(TQVXOpenedFile &d);
    void CloseDocument(TQVXOpenedFile *d);
    void CloseActive();
    // False when a document refused to close.
    bool CloseAll();
    void CloseAllExceptActive();
    void UndoCloseTab();
    // The shutdown: stores the open file names in optLastOpenedFile, then closes
    // all; false when a document refused.
    bool CloseForShutdown();

    // None when the file does not exist or cannot be read (*error says why then).
    TQVXOpenedFile *OpenFile(const QString &fileName, TQVXModeRule rule, QString *error = nullptr);
    // Opens the files in order; stops at the first that cannot be read and says why.
    void OpenFiles(const QStringList &fileNames);
    // A recent-files entry: a missing or unreadable file leaves the list.
    void OpenRecentFile(const QString &fileName);
    // Start-up: the scripts of the command line, then the last opened files when the option says so.
    void OpenStartupFiles(const QStringList &scripts);
    void OpenStartupFiles(const QString &script) {
        OpenStartupFiles(script.isEmpty() ? QStringList() : QStringList{script});
    }

    // Writes d's script text, after a backup copy when `backup` and the option say so.
    TQVXResult<void> WriteDocument(TQVXOpenedFile &d, const QString &fileName, bool backup);
    bool Save();
    bool SaveAs();
    bool SaveAll();

    void ConvertToDos();
    void ConvertToWindows();

    // Before a run of the active document: asks to save it when it is unsaved
    // (Yes saves as Save does). Its file when it is saved now, else none.
    std::optional<QString> OfferSaveBeforeRun();
    // The text a run of the active document writes to a temporary script: the
    // editor's text, in Simple Mode generated from the items first.
    TQVXResult<std::string> TextToRun();

    int UndoCapacity() const;

    // Operators point into the catalogue: every document keeps its text across a rebuild.
    void CatalogueAboutToChange() override;
    void CatalogueChanged() override;

  signals:
    // A document joined the open ones; its tab comes next.
    void DocumentAdded(TQVXOpenedFile *d);
    // A document left the open ones (to the closed stack or for good).
    void DocumentClosing(TQVXOpenedFile *d);
    // The active document is about to be taken from the views: they store what
    // they show of it (selection, console) into it now.
    void ViewStateWanted(TQVXOpenedFile *d);
    // d is the active document, to be shown as it is now in its view: in
    // Professional Mode its SnapshotText, in Simple Mode `rows`. None: nothing is open.
    void ActiveDocumentChanged(TQVXOpenedFile *d, const TQVXRows &rows);
    // The name of d's tab or its running state changed.
    void DisplayNameChanged(TQVXOpenedFile *d);
    void CaptionChanged(const QString &caption);
    void RecentFilesChanged();
    // The catalogue was rebuilt and every document parsed again.
    void DocumentsReparsed();
    // A document's undo or redo stack changed.
    void UndoStepsChanged();

  private:
    std::string EditorText(const TQVXOpenedFile &d) const;
    // Simple Mode: once the operators changed, their generated text becomes the
    // document's text; on a generator failure the text stays and so does the change.
    void TakeGeneratedText(TQVXOpenedFile &d);
    // The active Professional Mode document, or none.
    TQVXOpenedFile *ActiveProfessional() const;
    // One undo step of `before`, the editor's text now, then the editor changes
    // and the document follows it.
    void ChangeEditorText(TQVXOpenedFile &d, const std::string &before, std::size_t from, std::size_t to,
                          std::string_view text, TQVXScriptEditor::Selection select);
    // Takes the views' state and text into the active document.
    void CommitActive();
    // Puts d into the views in its mode, parsing its text for Simple Mode.
    void Show(TQVXOpenedFile &d);
    void ShowRows(TQVXOpenedFile &d, TQVXItemRows rows);
    void OnDisplayChanged();
    void UndoTimerFired();
    // Records the typing the undo timer waits for now; true when it parsed the editor's text.
    bool FlushUndoTimer();
    void DropUndoTimer();
    // Records the undo step of the typing the timer waits for, without parsing; true when there was some.
    bool RecordPendingTyping(TQVXOpenedFile &d);
    void PushTypingStep(TQVXOpenedFile &d);
    void Convert(bool toDos);
    void AddRecentFile(const QString &fileName);
    void ShowSaved(TQVXOpenedFile &d);
    void RemoveClosed(TQVXOpenedFile *d, bool keep);
    bool ReportWriteFailure(const QString &fileName, const std::string &error);
    std::optional<QString> AskSaveFileName(const QString &proposed);
    // False when the user refused to replace an existing file.
    bool ConfirmOverwrite(const QString &fileName);
    void RefreshAfterUndo(TQVXOpenedFile &d, bool reparse, const std::vector<int> &sources);
    // After a list operation: unsaved, and the rows shown with the item at operator index `op` selected
    // (`fallbackRow` when it has no row).
    // Whether the rows on show describe the document's operators as they were
    // before the change at hand, built with today's setting for empty lines.
    bool RowsOnShowFit(const TQVXOpenedFile &d) const;
    // One change of the operators for the rows: `removed` at index `at` gave way to `inserted`.
    struct RowSplice {
        int At, Removed, Inserted;
    };
    void ShowListChange(TQVXOpenedFile &d, std::initializer_list<RowSplice> changes, int op, int fallbackRow);
    // The nearest operator before (step -1) or after (step 1) index a that has a row, or -1.
    int ShownNeighbour(const TQVXOpenedFile &d, int a, int step) const;
    // A dialog's operator as the parser reads its line, so the list shows what the script will hold.
    std::unique_ptr<TQVXOperator> ReadBack(const TQVXOpenedFile &d, std::unique_ptr<TQVXOperator> op) const;

    TQVXCommandCatalogue *m_catalogue;
    TQVXOptions &m_options;
    TQVXPrompts &m_prompts;
    TQVXScriptEditor *m_editor = nullptr;
    QTimer *m_undoTimer;
    // The document whose typing the running undo timer will record.
    QPointer<TQVXOpenedFile> m_undoTimerDocument;
};

// The lines a command is inserted with into Professional Mode text, CR LF after
// each: its name, and with the description its comment lines and an empty line.
std::string CommandTemplate(const TQVXCommand &command, bool withDescription);

// The text of the question asked before an unsaved document closes.
QString SaveChangesQuestion(const TQVXOpenedFile &d);
