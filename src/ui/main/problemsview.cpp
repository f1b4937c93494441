/*
 * Checks the active script in the background after typing pauses and shows the diagnostics in
 * three places: squiggles and margin markers in the editor for plain text, row markers in the
 * Simple Mode list model, and a clickable problems list under the editor. Schedule bumps a version
 * number and restarts a single-shot timer. Start copies the current text and runs AnalyzeScript on
 * a one-thread pool. Finished is queued back to the GUI thread, and Apply drops results whose
 * version is out of date. m_problems, m_placed and the first list rows share one index per
 * diagnostic, which GoTo, Dwell and ExplanationTopic depend on. Fix lookups analyse the text again
 * when the shown result no longer matches it.
 */
#include "ui/main/problemsview.h"

#include "diagnostics/diagnostictext.h"
#include "documents/workspace.h"
#include "platform/scriptencoding.h"
#include "settings/helppages.h"
#include "settings/messages.h"
#include "ui/main/itemlistmodel.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

#include <algorithm>
#include <map>

namespace {

// Each list item stores its diagnostic's 0-based line under this role.
constexpr int LineRole = Qt::UserRole;

long Send(QsciScintilla *editor, unsigned int message, unsigned long w = 0, long l = 0) {
    return editor->SendScintilla(message, w, l);
}

// A small light bulb, drawn so that it looks the same under every style.
QPixmap LightBulb() {
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x80, 0x60, 0x00), 1));
    painter.setBrush(QColor(0xff, 0xd0, 0x20));
    painter.drawEllipse(QRectF(2.5, 0.5, 7, 7));
    painter.setBrush(QColor(0x70, 0x70, 0x70));
    painter.drawRect(QRectF(4.5, 8.5, 3, 3));
    return pixmap;
}

// Line `line` (from 0) of the text without its line end, lines ending as the fixes count them; empty past the end.
std::string_view LineOf(std::string_view text, int line) {
    std::size_t start = 0;
    for (int k = 0; k < line; ++k) {
        while (start < text.size() && text[start] != '\r' && text[start] != '\n')
            ++start;
        // A text with fewer lines than asked gives an empty view.
        if (start == text.size()) return {};
        start += text.compare(start, 2, "\r\n") == 0 ? 2 : 1;
    }
    std::size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n')
        ++end;
    return text.substr(start, end - start);
}

// For each line of a script the Simple Mode row that shows it, or -1.
std::vector<int> RowOfEachLine(std::string_view script, const std::vector<int> &rowMap) {
    std::vector<int> rowOfOperator;
    // Inverts rowMap, keeping for each non-negative value only the first row that maps to it; for
    // example, rowMap {-1,0,0,1} gives {1,3}.
    for (std::size_t row = 0; row < rowMap.size(); ++row) {
        const int op = rowMap[row];
        if (op < 0) continue;
        if (rowOfOperator.size() <= static_cast<std::size_t>(op)) rowOfOperator.resize(op + 1, -1);
        if (rowOfOperator[op] < 0) rowOfOperator[op] = static_cast<int>(row);
    }
    std::vector<int> rowOfLine;
    // Each physical line takes the row of its logical line, and logical lines that no row reaches
    // give -1.
    for (const int op : LogicalLineOfEachLine(script))
        rowOfLine.push_back(op < static_cast<int>(rowOfOperator.size()) ? rowOfOperator[op] : -1);
    return rowOfLine;
}

QIcon SeverityIcon(TQVXSeverity severity) {
    return QApplication::style()->standardIcon(severity == TQVXSeverity::Error ? QStyle::SP_MessageBoxCritical
                                                                               : QStyle::SP_MessageBoxWarning);
}

} // namespace

// A line ending in '^' continues onto the next line, which gets the same logical number; for
// example, "a^\nb\nc" gives {0,0,1}. Empty text gives {0}, and a trailing line end adds one final
// empty line.
std::vector<int> LogicalLineOfEachLine(std::string_view text) {
    std::vector<int> logical;
    int current = -1;
    bool continues = false;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = start;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        if (!continues) ++current;
        logical.push_back(current);
        continues = end > start && text[end - 1] == '^';
        if (end >= text.size()) break;
        // CR LF advances by 2; a lone CR or a lone LF advances by 1.
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return logical;
}

TQVXProblemsView::TQVXProblemsView(TQVXDocumentWorkspace &workspace, QsciScintilla *editor, TQVXItemListModel &rows,
                                   QObject *parent)
    : QObject(parent), m_workspace(workspace), m_editor(editor), m_rows(rows) {
    // One analysis at a time; a result made for an older text is dropped.
    m_pool.setMaxThreadCount(1);
    m_timer.setSingleShot(true);
    // Each restart pushes the check back, so it runs only after DelayMs milliseconds without a new
    // change.
    m_timer.setInterval(DelayMs);
    connect(&m_timer, &QTimer::timeout, this, &TQVXProblemsView::Start);

    // Their colours follow the palette with the editor's theme.
    for (int indicator : {ErrorIndicator, WarningIndicator}) {
        // INDICSETUNDER draws the squiggles beneath the text rather than over it.
        Send(m_editor, QsciScintillaBase::SCI_INDICSETSTYLE, indicator, QsciScintillaBase::INDIC_SQUIGGLE);
        Send(m_editor, QsciScintillaBase::SCI_INDICSETUNDER, indicator, 1);
    }
    m_editor->markerDefine(SeverityIcon(TQVXSeverity::Error).pixmap(12, 12), ErrorMarker);
    m_editor->markerDefine(SeverityIcon(TQVXSeverity::Warning).pixmap(12, 12), WarningMarker);
    // The markers show in their own margin only, not also in the bookmarks' margin, which takes every marker by
    // default.
    const int mine = (1 << ErrorMarker) | (1 << WarningMarker);
    m_editor->setMarginMarkerMask(1, m_editor->marginMarkerMask(1) & ~mine);
    m_editor->setMarginType(Margin, QsciScintilla::SymbolMargin);
    m_editor->setMarginMarkerMask(Margin, mine);
    m_editor->setMarginWidth(Margin, 16);
    m_editor->markerDefine(LightBulb(), FixMarker);
    // The light bulb is also removed from margin 1's mask, so it shows only in FixMargin.
    m_editor->setMarginMarkerMask(1, m_editor->marginMarkerMask(1) & ~(1 << FixMarker));
    m_editor->setMarginType(FixMargin, QsciScintilla::SymbolMargin);
    m_editor->setMarginMarkerMask(FixMargin, 1 << FixMarker);
    m_editor->setMarginWidth(FixMargin, 14);
    // Clicks in FixMargin raise marginClicked; FixMarkerClicked is emitted only for lines that
    // carry the bulb.
    m_editor->setMarginSensitivity(FixMargin, true);
    connect(m_editor, &QsciScintilla::marginClicked, this, [this](int margin, int line, Qt::KeyboardModifiers) {
        if (margin == FixMargin && (m_editor->markersAtLine(line) & (1u << FixMarker))) emit FixMarkerClicked(line);
    });
    // A pause of 400 ms over the editor calls Dwell, and moving away hides the tooltip.
    Send(m_editor, QsciScintillaBase::SCI_SETMOUSEDWELLTIME, 400);
    connect(m_editor, &QsciScintillaBase::SCN_DWELLSTART, this, &TQVXProblemsView::Dwell);
    connect(m_editor, &QsciScintillaBase::SCN_DWELLEND, this, [] { QToolTip::hideText(); });
    connect(m_editor, &QsciScintilla::textChanged, this, [this] {
        // Text changes raised while Apply runs do not schedule another check, so showing a result
        // cannot start a new analysis.
        if (!m_applying) Schedule();
    });
    connect(&m_workspace, &TQVXDocumentWorkspace::ActiveDocumentChanged, this, [this] { Schedule(); });

    m_list = new QListWidget(m_editor->parentWidget());
    m_list->setObjectName(QStringLiteral("lvProblems"));
    // Caps the list at about six text lines plus a little padding.
    m_list->setMaximumHeight(6 * m_list->fontMetrics().height() + 8);
    m_list->setIconSize(QSize(14, 14));
    // Messages are sentences; they wrap rather than hide behind a scroll bar.
    m_list->setWordWrap(true);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { GoTo(m_list->row(item)); });
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) { GoTo(m_list->row(item)); });
    // The list joins the editor's parent only when that parent uses a box layout.
    if (auto *layout = qobject_cast<QBoxLayout *>(m_editor->parentWidget()->layout())) layout->addWidget(m_list);
    m_list->installEventFilter(this);
    // m_problems starts empty, so the list begins with its empty-state row.
    FillProblemsList();
}

// The pool's job captures this, so the destructor waits for any running analysis to end.
TQVXProblemsView::~TQVXProblemsView() { m_pool.waitForDone(); }

void TQVXProblemsView::Schedule() {
    // The version changes on every edit, so a result started before it fails Apply's version
    // check.
    ++m_version;
    m_timer.start();
}

void TQVXProblemsView::Start() {
    // One analysis at a time, and at most one waits: typing during a long analysis
    // checks only the latest text once it ends, never every text typed meanwhile.
    if (m_analysing) {
        // Finished sees m_waiting and starts again with the text as it is then.
        m_waiting = true;
        return;
    }
    TQVXOpenedFile *d = m_workspace.ActiveDocument();
    if (!d) {
        // With no active document, an empty result at the current version clears the markers and
        // the list.
        Apply(m_version, false, {}, {});
        return;
    }
    // The version is captured together with the text, so the result is tagged with the text it
    // came from.
    const unsigned long version = m_version;
    const bool simple = d->SimpleMode;
    // The text as it would be saved; a Simple Mode list that cannot be written yet shows no problems.
    auto current = m_workspace.CurrentScriptText(*d);
    std::string text = current ? std::move(*current) : std::string();
    std::vector<int> rowMap;
    // The row map is copied so the worker never reads the document.
    if (simple) rowMap = d->Parser.RowMap;
    // This runs on the pool's thread and touches no widget: the result comes back as a queued call.
    m_analysing = true;
    m_pool.start([this, version, simple, script = std::move(text), rowMap = std::move(rowMap)]() {
        // The line ends are saved as they are, so they are judged as the command line's check judges them.
        std::vector<TQVXDiagnostic> problems = AnalyzeScript(script);
        std::vector<int> rowOfLine;
        if (simple) rowOfLine = RowOfEachLine(script, rowMap);
        QMetaObject::invokeMethod(
            this,
            [this, version, simple, problems = std::move(problems), rowOfLine = std::move(rowOfLine)]() mutable {
                Finished(version, simple, std::move(problems), std::move(rowOfLine));
            },
            Qt::QueuedConnection);
    });
}

void TQVXProblemsView::Finished(unsigned long version, bool simple, std::vector<TQVXDiagnostic> problems,
                                std::vector<int> rowOfLine) {
    m_analysing = false;
    if (m_waiting) {
        m_waiting = false;
        // The waiting analysis starts before this result is applied. For example, if version 5 was
        // running and typing reached 7, Start runs on version 7 and Apply(5) returns early.
        Start();
    }
    Apply(version, simple, std::move(problems), std::move(rowOfLine));
}

void TQVXProblemsView::Apply(unsigned long version, bool simple, std::vector<TQVXDiagnostic> problems,
                             std::vector<int> rowOfLine) {
    // The text changed since this analysis began: a newer one is on its way.
    if (version != m_version) return;
    m_problems = std::move(problems);
    m_shownVersion = version;
    // The row mapping is kept so CurrentProblems can return it with the shown result.
    m_rowOfLine = rowOfLine;
    m_applying = true;
    // Simple Mode clears the editor marks and marks list rows; text mode clears the list markers
    // and marks the editor.
    if (simple) {
        ClearEditor();
        ShowInList(rowOfLine);
    } else {
        m_rows.SetProblems({});
        ShowInEditor();
    }
    m_applying = false;
    FillProblemsList();
    emit Shown();
}

void TQVXProblemsView::ClearEditor() {
    // Both indicators are cleared over the whole document length.
    const long length = Send(m_editor, QsciScintillaBase::SCI_GETLENGTH);
    for (int indicator : {ErrorIndicator, WarningIndicator}) {
        Send(m_editor, QsciScintillaBase::SCI_SETINDICATORCURRENT, indicator);
        Send(m_editor, QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0, length);
    }
    m_editor->markerDeleteAll(ErrorMarker);
    m_editor->markerDeleteAll(WarningMarker);
    m_editor->markerDeleteAll(FixMarker);
    // In Simple Mode m_placed stays empty, so GoTo and Dwell find nothing to show.
    m_placed.clear();
}

void TQVXProblemsView::ShowInEditor() {
    ClearEditor();
    const long lines = Send(m_editor, QsciScintillaBase::SCI_GETLINECOUNT);
    for (const TQVXDiagnostic &d : m_problems) {
        if (d.Line >= lines) {
            // A line past the end still gets a placeholder with Start -1, so m_placed stays
            // aligned with m_problems.
            m_placed.push_back({-1, -1, d.Line});
            continue;
        }
        const long lineStart = Send(m_editor, QsciScintillaBase::SCI_POSITIONFROMLINE, d.Line);
        const long lineEnd = Send(m_editor, QsciScintillaBase::SCI_GETLINEENDPOSITION, d.Line);
        // Columns count script characters; the editor counts UTF-8 bytes.
        long start = Send(m_editor, QsciScintillaBase::SCI_POSITIONRELATIVE, lineStart, d.Column);
        // A column outside the line is moved to the line's end.
        if (start < lineStart || start > lineEnd) start = lineEnd;
        long end = Send(m_editor, QsciScintillaBase::SCI_POSITIONRELATIVE, start, d.Length);
        // A missing or overlong length runs to the line end, or stays empty when start is already
        // at the end.
        if (end <= start || end > lineEnd) end = std::max(start, lineEnd);
        const bool error = d.Severity == TQVXSeverity::Error;
        Send(m_editor, QsciScintillaBase::SCI_SETINDICATORCURRENT, error ? ErrorIndicator : WarningIndicator);
        // The fill is at least 1 wide, so a problem at the line end is still marked.
        Send(m_editor, QsciScintillaBase::SCI_INDICATORFILLRANGE, start, std::max(1L, end - start));
        // One marker a line, for the worst of its problems.
        const unsigned markers = m_editor->markersAtLine(d.Line);
        // A warning marker gives way to an error. With an error already on the line, a later
        // warning adds nothing.
        if (error && (markers & (1u << WarningMarker))) m_editor->markerDelete(d.Line, WarningMarker);
        if (!(markers & (1u << ErrorMarker)) && (error || !(markers & (1u << WarningMarker))))
            m_editor->markerAdd(d.Line, error ? ErrorMarker : WarningMarker);
        // A line gets one bulb however many of its problems carry a fix.
        if (!d.Fix.empty() && !(m_editor->markersAtLine(d.Line) & (1u << FixMarker)))
            m_editor->markerAdd(d.Line, FixMarker);
        // End is at least start+1, so a zero-length problem still has a position where Dwell can
        // find it.
        m_placed.push_back({start, std::max(end, start + 1), d.Line});
    }
}

void TQVXProblemsView::ShowInList(const std::vector<int> &rowOfLine) {
    // Keyed by row, so problems of several lines shown in one row merge: an error outranks
    // warnings, and the messages are joined with line breaks.
    std::map<int, TQVXItemListModel::RowProblem> rows;
    for (const TQVXDiagnostic &d : m_problems) {
        // Lines outside the mapping, or lines with no row, get no marker.
        if (d.Line < 0 || d.Line >= static_cast<int>(rowOfLine.size())) continue;
        const int row = rowOfLine[d.Line];
        if (row < 0) continue;
        TQVXItemListModel::RowProblem &p = rows[row];
        p.Error = p.Error || d.Severity == TQVXSeverity::Error;
        if (!p.Tooltip.isEmpty()) p.Tooltip += QLatin1Char('\n');
        p.Tooltip += DiagnosticMessage(d);
    }
    m_rows.SetProblems(std::move(rows));
}

void TQVXProblemsView::FillProblemsList() {
    m_list->clear();
    // A list of many thousand wrapped rows would stall the window each time typing stops; the markers show them all.
    const std::size_t listed = std::min<std::size_t>(m_problems.size(), MaxListed);
    for (std::size_t i = 0; i < listed; ++i) {
        const TQVXDiagnostic &d = m_problems[i];
        auto *item = new QListWidgetItem(
            SeverityIcon(d.Severity),
            Msg(TQVXMsg::Msg_DiagProblemRow)
                .arg(QString::number(d.Line + 1), QString::number(d.Column + 1), DiagnosticMessage(d)),
            m_list);
        item->setData(LineRole, d.Line);
    }
    if (listed < m_problems.size()) {
        // Counts the unlisted problems; for example, MaxListed+5 problems gives a row reporting 5
        // more. It has no flags, so it cannot be selected.
        auto *item = new QListWidgetItem(Msg(TQVXMsg::Msg_DiagProblemsMore).arg(m_problems.size() - listed), m_list);
        item->setFlags(Qt::NoItemFlags);
    }
    if (m_problems.empty()) {
        // An empty result shows a single disabled row.
        auto *item = new QListWidgetItem(Msg(TQVXMsg::Msg_DiagProblemsNone), m_list);
        item->setFlags(Qt::NoItemFlags);
    }
}

QString TQVXProblemsView::ExplanationTopic(int listRow) const {
    // Only listed rows map to problems, so the "more" and empty rows give no topic.
    if (listRow < 0 || listRow >= static_cast<int>(std::min(m_problems.size(), MaxListed))) return {};
    return DiagnosticHelpTopic(QString::fromLatin1(DiagnosticCodeName(m_problems[std::size_t(listRow)].Code)));
}

bool TQVXProblemsView::eventFilter(QObject *watched, QEvent *event) {
    // F1 on the list explains its problem rather than opening the main window's help.
    const auto isHelpKey = [event] {
        const int key = static_cast<QKeyEvent *>(event)->key();
        return key == Qt::Key_F1 || key == Qt::Key_Help;
    };
    // Accepting the ShortcutOverride keeps a window shortcut from taking F1, so it reaches the
    // list as a KeyPress.
    if (watched == m_list && event->type() == QEvent::ShortcutOverride && isHelpKey()) {
        event->accept();
        return true;
    }
    if (watched == m_list && event->type() == QEvent::KeyPress && isHelpKey()) {
        emit ExplainRequested();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TQVXProblemsView::GoTo(int listRow) {
    // The list row indexes m_problems directly, which holds for the first MaxListed rows.
    if (listRow < 0 || listRow >= static_cast<int>(m_problems.size())) return;
    const TQVXOpenedFile *d = m_workspace.ActiveDocument();
    // In Simple Mode m_placed is empty, so list clicks do not move the cursor.
    if (!d || d->SimpleMode || listRow >= static_cast<int>(m_placed.size())) return;
    const Placed &p = m_placed[static_cast<std::size_t>(listRow)];
    // Start -1 marks a problem past the last line of the text.
    if (p.Start < 0) return;
    Send(m_editor, QsciScintillaBase::SCI_GOTOPOS, p.Start);
    Send(m_editor, QsciScintillaBase::SCI_ENSUREVISIBLEENFORCEPOLICY, p.Line);
    m_editor->setFocus();
}

void TQVXProblemsView::Dwell(int position, int x, int y) {
    QStringList messages;
    int marginWidth = 0;
    // Sums all margin widths to find where the text area begins.
    for (int margin = 0; margin < m_editor->margins(); ++margin)
        marginWidth += m_editor->marginWidth(margin);
    if (x < marginWidth) {
        // Over the margin: every problem of the line.
        const long at = Send(m_editor, QsciScintillaBase::SCI_POSITIONFROMPOINT, marginWidth, y);
        const long line = Send(m_editor, QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(at));
        for (std::size_t i = 0; i < m_placed.size(); ++i)
            if (m_placed[i].Line == line) messages << DiagnosticMessage(m_problems[i]);
    } else if (position >= 0) {
        // In the text area, every problem whose range covers the position is listed, so
        // overlapping problems show together.
        for (std::size_t i = 0; i < m_placed.size(); ++i)
            if (position >= m_placed[i].Start && position < m_placed[i].End)
                messages << DiagnosticMessage(m_problems[i]);
    }
    if (messages.isEmpty()) return;
    QToolTip::showText(m_editor->viewport()->mapToGlobal(QPoint(x, y)), messages.join(QLatin1Char('\n')), m_editor);
}

std::vector<TQVXDiagnostic> TQVXProblemsView::CurrentProblems(std::vector<int> &rowOfLine) {
    // The shown result still matches the text, so it is reused without a new analysis.
    if (m_shownVersion == m_version) {
        rowOfLine = m_rowOfLine;
        return m_problems;
    }
    // Typing since the last check moved the places; a fix must match the text it changes.
    TQVXOpenedFile *d = m_workspace.ActiveDocument();
    if (!d) return {};
    auto current = m_workspace.CurrentScriptText(*d);
    if (!current) return {};
    // In text mode rowOfLine is left as the caller passed it.
    if (d->SimpleMode) rowOfLine = RowOfEachLine(*current, d->Parser.RowMap);
    // Runs the analysis synchronously on the calling thread.
    return AnalyzeScript(*current);
}

std::vector<TQVXDiagnostic> TQVXProblemsView::FixesOfLine(int line) {
    std::vector<int> rowOfLine;
    std::vector<TQVXDiagnostic> fixes;
    for (TQVXDiagnostic &d : CurrentProblems(rowOfLine))
        if (d.Line == line && !d.Fix.empty()) fixes.push_back(std::move(d));
    return fixes;
}

std::vector<TQVXDiagnostic> TQVXProblemsView::FixesOfRow(int row) {
    std::vector<int> rowOfLine;
    std::vector<TQVXDiagnostic> fixes;
    // A negative row matches nothing.
    if (row < 0) return fixes;
    for (TQVXDiagnostic &d : CurrentProblems(rowOfLine))
        if (d.Line >= 0 && d.Line < static_cast<int>(rowOfLine.size()) && rowOfLine[d.Line] == row && !d.Fix.empty())
            fixes.push_back(std::move(d));
    return fixes;
}

std::pair<QString, QString> FixPreview(std::string_view text, const TQVXDiagnostic &problem) {
    std::vector<int> lines;
    for (const TQVXEdit &e : problem.Fix)
        lines.push_back(e.Line);
    std::sort(lines.begin(), lines.end());
    // Each changed line appears once in the preview, in line order, however many edits it has.
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    QStringList before;
    QStringList after;
    for (const int line : lines) {
        const std::string_view was = LineOf(text, line);
        // The line's own edits, applied to the line alone.
        TQVXDiagnostic own;
        for (const TQVXEdit &e : problem.Fix)
            if (e.Line == line) own.Fix.push_back({0, e.Column, e.Length, e.Text});
        before << ScriptToUnicode(was);
        QString made = ScriptToUnicode(ApplyFixes(was, {own}));
        // CR LF inside the fixed text becomes \n, so the joined preview uses one line-end style.
        made.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        after << made;
    }
    return {before.join(QLatin1Char('\n')), after.join(QLatin1Char('\n'))};
}
