#pragma once
// TQVXOpenedFile: one open script with its model, saved state, undo and redo
// steps and the view state it gets back when it becomes active again.
// TQVXOpenedFilesManager: an owning list of documents.

#include "documents/consoletranscript.h"
#include "model/parser.h"
#include "settings/commandsets.h"

#include <QObject>
#include <QString>

#include <memory>
#include <string>
#include <vector>

// The Simple Mode rows of a document, shared with the list that shows them.
using TQVXRows = std::shared_ptr<const TQVXItemRows>;

// One undo or redo step: the operators of the document at that moment. Steps
// share the operators that did not change, so 257 steps of a long script cost
// little more than one copy; restoring a step gives the list the step's
// operators, keeping those it holds already and copying the others.
class TQVXUndoSnapshot {
  public:
    // Shares every operator equal to one of `previous` (which may be null).
    TQVXUndoSnapshot(const TQVXOperatorList &operators, const TQVXUndoSnapshot *previous);
    int Count() const { return static_cast<int>(m_items.size()); }
    const TQVXOperator *Get(int index) const;
    // sources, when given, gets for each restored operator the index it had in
    // the list before, or -1 for one that was copied from the step.
    void RestoreInto(TQVXOperatorList &operators, std::vector<int> *sources = nullptr) const;

  private:
    std::vector<std::shared_ptr<const TQVXOperator>> m_items;
    std::vector<std::size_t> m_hashes; // of m_items, so the next step need not hash them again
};

// Deep equality of two operators, every field and sub-operator included.
bool SameOperator(const TQVXOperator &a, const TQVXOperator &b);

class TQVXOpenedFile : public QObject {
    Q_OBJECT
  public:
    // catalogue may be null for a document without commands (every line unknown).
    explicit TQVXOpenedFile(TQVXCommandCatalogue *catalogue);
    ~TQVXOpenedFile() override;

    TBATParser Parser;
    QString FileName;
    bool Saved = false;
    QString RunParameters;
    std::vector<std::unique_ptr<TQVXUndoSnapshot>> UndoStack; // oldest first
    std::vector<std::unique_ptr<TQVXUndoSnapshot>> RedoStack; // oldest first
    bool SimpleMode = false;
    bool Running = false;
    int Tab = 0; // the id the tab bar gives the document; 0 while it has none
    // The document's text while the editor does not hold it.
    std::string SnapshotText;
    // Simple Mode: the operators changed since SnapshotText was taken, so the
    // document's text is what they generate.
    bool OperatorsEdited = false;
    TQVXRows Rows; // the rows last shown, while the document is in Simple Mode
    TQVXConsoleTranscript ConsoleText;
    int ConsoleCaret = 0; // the first line the console panel showed
    int SelectedRow = 0;
    int EditorSelStart = 0;
    int EditorSelEnd = 0;

    // The name for the tab and the window caption: "run.bat", "*run.bat" or "**UNSAVED**".
    QString DisplayName() const;
    void SetSaved(bool saved);
    void SetRunning(bool running);

    // Records the operators as an undo step; one oldest step goes when the stack
    // holds more than capacity, so it keeps at most capacity + 1.
    void PushUndo(int capacity);
    void ClearRedo();
    // Undo and Redo on the operators only; false when there is no step. sources
    // as TQVXUndoSnapshot::RestoreInto gives them.
    bool Undo(int capacity, std::vector<int> *sources = nullptr);
    bool Redo(int capacity, std::vector<int> *sources = nullptr);

    // Operators point into the catalogue: the workspace has each document keep its
    // text (undo steps included) before a rebuild and parse it again after.
    void CatalogueAboutToChange();
    void CatalogueChanged();

  signals:
    // The display name or the running state changed.
    void DisplayChanged();

  private:
    std::unique_ptr<TQVXUndoSnapshot> Snapshot(const std::vector<std::unique_ptr<TQVXUndoSnapshot>> &onto) const;

    TQVXCommandCatalogue *m_catalogue;
    std::string m_keptText;
    std::vector<std::string> m_keptUndo;
    std::vector<std::string> m_keptRedo;
};

class TQVXOpenedFilesManager {
  public:
    TQVXOpenedFilesManager() = default;
    TQVXOpenedFilesManager(const TQVXOpenedFilesManager &) = delete;
    TQVXOpenedFilesManager &operator=(const TQVXOpenedFilesManager &) = delete;

    int Count() const { return static_cast<int>(m_items.size()); }
    // None for an index out of range.
    TQVXOpenedFile *Get(int index) const;
    TQVXOpenedFile *FindByTab(int tab) const;
    int IndexOf(const TQVXOpenedFile *document) const;
    TQVXOpenedFile *Add(std::unique_ptr<TQVXOpenedFile> document);
    // Takes the document out of the list without destroying it.
    std::unique_ptr<TQVXOpenedFile> Remove(TQVXOpenedFile *document);
    void Clear() { m_items.clear(); }

  private:
    std::vector<std::unique_ptr<TQVXOpenedFile>> m_items;
};
