#pragma once
// TQVXProblemsView: shows the problems of the active document in both views:
// squiggles, margin markers and tooltips in the editor with the Problems list
// under it, and markers with tooltips on the Simple Mode rows. The analysis
// runs on a thread of its own once the user stops typing.

#include "diagnostics/diagnostics.h"

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include <string_view>
#include <utility>
#include <vector>

class QListWidget;
class QsciScintilla;
class TQVXDocumentWorkspace;
class TQVXItemListModel;

class TQVXProblemsView : public QObject {
    Q_OBJECT
  public:
    // The editor's markers and indicators used here; the others belong to bookmarks and folding.
    static constexpr int ErrorMarker = 20;
    static constexpr int WarningMarker = 21;
    // The light bulb on a line whose problem has a fix, in a margin of its own.
    static constexpr int FixMarker = 22;
    static constexpr int FixMargin = 4;
    static constexpr int ErrorIndicator = 8;
    static constexpr int WarningIndicator = 9;
    // The margin that shows the markers.
    static constexpr int Margin = 3;
    // How long typing must pause before the document is checked again.
    static constexpr int DelayMs = 400;
    // The Problems list names this many; the rest are counted in its last row.
    static constexpr std::size_t MaxListed = 500;

    TQVXProblemsView(TQVXDocumentWorkspace &workspace, QsciScintilla *editor, TQVXItemListModel &rows, QObject *parent);
    ~TQVXProblemsView() override;

    QListWidget *List() const { return m_list; }
    // The problems shown now, for the view that is active.
    const std::vector<TQVXDiagnostic> &Problems() const { return m_problems; }
    // Checks the active document again once the delay has passed without another call.
    void Schedule();
    // Shows the list again in the current language, at once.
    void Retranslate() { FillProblemsList(); }
    // Jumps to the problem of the list's row: the caret to its place in the editor.
    void GoTo(int listRow);
    // The problems with a fix on the editor's line (Professional Mode) or on the
    // list's row (Simple Mode), judged on the document's text as it is now.
    std::vector<TQVXDiagnostic> FixesOfLine(int line);
    std::vector<TQVXDiagnostic> FixesOfRow(int row);
    // The help topic that explains the problem of the list's row; empty for a row without a problem.
    QString ExplanationTopic(int listRow) const;

  signals:
    // A result is on screen.
    void Shown();
    // The light bulb in the margin of the editor's line was clicked.
    void FixMarkerClicked(int line);
    // F1 or the Help key on the Problems list: the user asks what its current problem means.
    void ExplainRequested();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    struct Placed {
        long Start = 0;
        long End = 0;
        int Line = 0;
    };
    void Start();
    void Finished(unsigned long version, bool simple, std::vector<TQVXDiagnostic> problems, std::vector<int> rowOfLine);
    void Apply(unsigned long version, bool simple, std::vector<TQVXDiagnostic> problems, std::vector<int> rowOfLine);
    void ShowInEditor();
    void ClearEditor();
    void ShowInList(const std::vector<int> &rowOfLine);
    void FillProblemsList();
    void Dwell(int position, int x, int y);
    // The problems on screen when they are those of the text now, else the text checked afresh.
    std::vector<TQVXDiagnostic> CurrentProblems(std::vector<int> &rowOfLine);

    TQVXDocumentWorkspace &m_workspace;
    QsciScintilla *m_editor;
    TQVXItemListModel &m_rows;
    QListWidget *m_list = nullptr;
    QTimer m_timer;
    QThreadPool m_pool;
    // Counts the changes; a result made for an older one is dropped.
    unsigned long m_version = 0;
    // The change the problems on screen were found for.
    unsigned long m_shownVersion = static_cast<unsigned long>(-1);
    std::vector<int> m_rowOfLine;
    bool m_applying = false;
    // An analysis runs on the pool; another was asked for meanwhile.
    bool m_analysing = false;
    bool m_waiting = false;
    std::vector<TQVXDiagnostic> m_problems;
    std::vector<Placed> m_placed;
};

// For each line of a script the logical line (the operator) it belongs to: a
// line that ends with a caret continues into the next.
std::vector<int> LogicalLineOfEachLine(std::string_view text);

// The lines a problem's fix changes, as they are and as the fix makes them, each
// set joined by line feeds: what the user sees before the fix is applied.
std::pair<QString, QString> FixPreview(std::string_view text, const TQVXDiagnostic &problem);
