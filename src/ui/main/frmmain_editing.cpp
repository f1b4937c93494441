// TfrmMain: the editing commands of the two views: the clipboard, the block
// commands, find, replace and go to line.

#include "ui/main/frmmain.h"

#include "diagnostics/diagnostictext.h"
#include "platform/scriptencoding.h"
#include "prompts/prompts.h"
#include "settings/messages.h"
#include "ui/main/findreplace.h"
#include "ui/main/problemsview.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>

namespace {

using Sci = QsciScintillaBase;

// Every editor query and command below goes through this wrapper. Both arguments default to zero,
// which is what messages without arguments take, and the long result carries a position, a count
// or a mode.
long Send(QsciScintilla *editor, unsigned int message, unsigned long w = 0, long l = 0) {
    return editor->SendScintilla(message, w, l);
}

// A plain-text widget with the keyboard focus copies its own selection.
bool CopyFromConsole(QWidget *focus) {
    if (auto *text = qobject_cast<QPlainTextEdit *>(focus)) {
        text->copy();
        return true;
    }
    if (auto *line = qobject_cast<QLineEdit *>(focus)) {
        line->copy();
        return true;
    }
    // Any other focused widget leaves the copy to the caller, which then falls back to the active
    // document.
    return false;
}

} // namespace

// Turns a count of characters into an editor byte position counted from base. With
// m_singleByteText set, characters and bytes are counted alike, so 10 plus 5 characters is simply
// 15 and the editor is not asked. Otherwise SCI_POSITIONRELATIVE walks over the document's
// multi-byte characters.
long TfrmMain::PositionAfter(long base, std::size_t chars) const {
    if (m_singleByteText) return base + static_cast<long>(chars);
    return Send(edtCode, Sci::SCI_POSITIONRELATIVE, static_cast<unsigned long>(base), static_cast<long>(chars));
}

// The inverse of PositionAfter: counts the characters between two byte positions. It uses plain
// subtraction for single-byte text and SCI_COUNTCHARACTERS otherwise. from must not be greater
// than to.
std::size_t TfrmMain::CharactersBetween(long from, long to) const {
    if (m_singleByteText) return static_cast<std::size_t>(to - from);
    return static_cast<std::size_t>(Send(edtCode, Sci::SCI_COUNTCHARACTERS, static_cast<unsigned long>(from), to));
}

// Replaces script characters [from, to) with text, converted to UTF-8 for the editor, and then
// selects the character range in select if one is given. end is found relative to start, so the
// walk only covers the replaced span. m_settingViews is restored to its earlier value rather than
// cleared, so a caller that had already set it keeps it set.
void TfrmMain::ReplaceScriptText(std::size_t from, std::size_t to, std::string_view text, Selection select) {
    const long start = PositionAfter(0, from);
    const long end = PositionAfter(start, to - from);
    const bool was = m_settingViews;
    m_settingViews = true;
    ReplaceEditorRange(start, end, ScriptToUtf8(text));
    m_settingViews = was;
    if (select) {
        // The selection is measured in the new text, so its positions are worked out only after
        // the replacement. For example, select {4, 9} selects five characters starting at
        // character offset 4.
        const long selStart = PositionAfter(0, select->first);
        Send(edtCode, Sci::SCI_SETSEL, static_cast<unsigned long>(selStart),
             PositionAfter(selStart, select->second - select->first));
    }
    EditorTextChanged();
}

// Replaces editor bytes [start, end) through Scintilla's target range. The UTF-8 text is passed
// with its explicit length rather than as a zero-terminated string.
void TfrmMain::ReplaceEditorRange(long start, long end, const std::string &utf8) {
    // With word wrap on, the editor would wrap every changed line before returning;
    // without it, the visible lines wrap at once and the rest while the program is idle.
    const long wrap = Send(edtCode, Sci::SCI_GETWRAPMODE);
    Send(edtCode, Sci::SCI_SETWRAPMODE, Sci::SC_WRAP_NONE);
    Send(edtCode, Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(start), end);
    edtCode->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(utf8.size()), utf8.data());
    // Whatever wrap mode was on before the replacement is put back.
    Send(edtCode, Sci::SCI_SETWRAPMODE, static_cast<unsigned long>(wrap));
}

// ---- Clipboard

void TfrmMain::CopyClick() {
    QWidget *focus = QApplication::focusWidget();
    // The console copies first, but only when the focus is inside pnlConsoleIO. A line edit
    // elsewhere in the window does not take the command.
    if (focus && pnlConsoleIO->isAncestorOf(focus) && CopyFromConsole(focus)) return;
    const TQVXOpenedFile *d = ActiveDocument();
    if (!d) return;
    // In the text view the editor copies its own selection directly.
    if (!d->SimpleMode) {
        edtCode->copy();
        return;
    }
    // The item stays selected: copying changes nothing a user would want to lose.
    if (const auto line = m_workspace->ItemLine(SelectedListRow()))
        QApplication::clipboard()->setText(ScriptToUnicode(*line));
}

// Cut in the text view goes through the workspace, not the editor, using the selection as
// character offsets. Without a selection nothing happens.
void TfrmMain::CutClick() {
    TQVXOpenedFile *d = ActiveDocument();
    if (!d) return;
    if (!d->SimpleMode) {
        if (!edtCode->hasSelectedText()) return;
        const auto [from, to] = SelectedCharacters();
        // The text goes to the clipboard before it leaves the editor, so a failed clipboard never loses it.
        edtCode->copy();
        // An empty replacement removes characters [from, to) from the script.
        m_workspace->ReplaceSelection(from, to, {});
        // The workspace changed the text, so the actions and the status bar are brought up to date
        // here.
        UpdateActions();
        UpdateStatusBar();
        return;
    }
    // The line is taken before the item goes, so a failed clipboard never loses it.
    if (const auto line = m_workspace->ItemLine(SelectedListRow())) {
        QApplication::clipboard()->setText(ScriptToUnicode(*line));
        m_workspace->CutItem(SelectedListRow());
    }
}

// Both views ignore an empty clipboard. Its text is converted from Unicode to the script's
// encoding before the workspace receives it.
void TfrmMain::PasteClick() {
    TQVXOpenedFile *d = ActiveDocument();
    if (!d) return;
    const QString text = QApplication::clipboard()->text();
    if (!d->SimpleMode) {
        if (text.isEmpty()) return;
        const auto [from, to] = SelectedCharacters();
        // The pasted text replaces the selection. When from equals to, it is inserted at the
        // caret.
        m_workspace->ReplaceSelection(from, to, UnicodeToScript(text));
        UpdateActions();
        UpdateStatusBar();
        return;
    }
    if (text.isEmpty()) return;
    // In Simple Mode the whole clipboard text is handed to PasteItems together with the selected
    // row.
    m_workspace->PasteItems(SelectedListRow(), UnicodeToScript(text));
}

// ---- Block commands

void TfrmMain::RunBlockCommand(TQVXBlockCommand command) {
    const TQVXOpenedFile *d = ActiveDocument();
    // Block commands work only in the text view. With no document, or with a Simple Mode document,
    // the method returns at once.
    if (!d || d->SimpleMode) return;
    const auto [from, to] = SelectedCharacters();
    // On a false result the refresh below is skipped.
    if (!m_workspace->RunBlockCommand(command, from, to)) return;
    UpdateActions();
    UpdateStatusBar();
}

// ---- Find, replace, go to line

void TfrmMain::FindClick() {
    // In Simple Mode the search starts from the row that is selected when the find window opens.
    // After that, m_findRow follows each match.
    m_findRow = SelectedListRow();
    if (TfrmFindText *find = FindWindow()) find->Open();
}

void TfrmMain::ReplaceClick() {
    if (TfrmReplaceText *replace = ReplaceWindow()) replace->Open();
}

void TfrmMain::SearchAgainClick() {
    TfrmFindText *find = FindWindow();
    if (!find) return;
    // Search again always looks down, and the find window's direction is set to match before the
    // search runs.
    find->SetDown(true);
    FindText(*find, true);
    const TQVXOpenedFile *d = ActiveDocument();
    // Focus goes back to the view of the active document, so the keys act on the match or row just
    // found.
    if (!d) return;
    if (d->SimpleMode)
        lbBATItems->setFocus();
    else
        edtCode->setFocus();
}

// Returns true when a match is found and shown. Simple Mode searches the rows' bytes from
// m_findRow with FindRow and selects the matching row. The text view searches the script text
// starting from the selection and selects the match.
bool TfrmMain::FindText(const TfrmFindText &window, bool down) {
    const TQVXOpenedFile *d = ActiveDocument();
    if (!d) return false;
    const QString text = window.Text();
    if (d->SimpleMode) {
        const int row = ::FindRow(
            m_rows.rowCount(), [this](int r) { return m_rows.RowBytes(r); }, m_findRow, UnicodeToScript(text),
            window.Options(), down);
        // A row search that finds nothing returns false without any message. The text view below
        // warns instead, and only the text view refuses an empty search text.
        if (row < 0) return false;
        m_findRow = row;
        lbBATItems->setCurrentIndex(m_rows.index(row));
        return true;
    }
    if (text.isEmpty()) {
        m_prompts.Error(Msg(TQVXMsg::StrPleaseEnterText));
        return false;
    }
    // The search runs over the workspace's script text. Both the start and the result are treated
    // as character offsets: chars turns an editor byte position into one, and SelectCharacters
    // turns the match back into positions.
    const auto script = m_workspace->CurrentScriptText(*d);
    if (!script) return false;
    const std::string needle = UnicodeToScript(text);
    // Down starts after the selection (a match found before), up before it.
    const auto chars = [this](long position) {
        return static_cast<std::size_t>(Send(edtCode, Sci::SCI_COUNTCHARACTERS, 0, position));
    };
    const std::size_t at =
        down ? FindForward(*script, needle, chars(Send(edtCode, Sci::SCI_GETSELECTIONEND)), window.Options())
             : FindBackward(*script, needle, chars(Send(edtCode, Sci::SCI_GETSELECTIONSTART)), window.Options());
    if (at == std::string::npos) {
        m_prompts.Warning(Msg(TQVXMsg::StrSearchText) + text + Msg(TQVXMsg::StrNotFound));
        return false;
    }
    // The match is selected, so the next search down starts after it and the next search up starts
    // before it. For example, a 3-character needle found at 12 selects [12, 15).
    SelectCharacters(at, at + needle.size());
    return true;
}

// Replacing works only in the text view. all chooses between replacing every match and replacing
// one. An empty search text beeps and shows an error before the workspace is asked.
void TfrmMain::ReplaceText(bool all) {
    TQVXOpenedFile *d = ActiveDocument();
    const TfrmReplaceText *replace = ReplaceWindow();
    if (!d || d->SimpleMode || !replace) return;
    const QString text = replace->Text();
    if (text.isEmpty()) {
        QApplication::beep();
        m_prompts.Error(Msg(TQVXMsg::StrCantReplaceAnEmp));
        return;
    }
    // The caret is where a selection starts: a match just found is replaced, nothing before it.
    const TQVXReplaced result =
        m_workspace->ReplaceMatches(SelectedCharacters().first, UnicodeToScript(text),
                                    UnicodeToScript(replace->Replacement()), replace->Options(), all);
    // When nothing was replaced, it beeps and reports the search text. Otherwise the count of
    // replacements appears in the search result label.
    if (result.Count == 0) {
        QApplication::beep();
        m_prompts.Error(Msg(TQVXMsg::StrSearchText) + text + Msg(TQVXMsg::StrCouldNotBeRepla));
        return;
    }
    UpdateActions();
    UpdateStatusBar();
    ShowSearchResult(Msg(TQVXMsg::Msg_ReplacedCount).arg(result.Count));
}

// Returns the selection as character offsets from the start of the document. second is first plus
// the characters inside the selection, so the span is counted once from start instead of again
// from zero.
std::pair<std::size_t, std::size_t> TfrmMain::SelectedCharacters() const {
    const long start = Send(edtCode, Sci::SCI_GETSELECTIONSTART);
    const std::size_t from = CharactersBetween(0, start);
    return {from, from + CharactersBetween(start, Send(edtCode, Sci::SCI_GETSELECTIONEND))};
}

// The inverse of SelectedCharacters. It always maps character offsets to byte positions through
// SCI_POSITIONRELATIVE, even for single-byte text. It then makes the start line visible, expanding
// any fold around it, before setting the selection and scrolling the caret into view.
void TfrmMain::SelectCharacters(std::size_t from, std::size_t to) {
    const long start = Send(edtCode, Sci::SCI_POSITIONRELATIVE, 0, static_cast<long>(from));
    const long end =
        Send(edtCode, Sci::SCI_POSITIONRELATIVE, static_cast<unsigned long>(start), static_cast<long>(to - from));
    const long line = Send(edtCode, Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start));
    Send(edtCode, Sci::SCI_ENSUREVISIBLEENFORCEPOLICY, static_cast<unsigned long>(line));
    Send(edtCode, Sci::SCI_SETSEL, static_cast<unsigned long>(start), end);
    Send(edtCode, Sci::SCI_SCROLLCARET);
}

void TfrmMain::GotoLineNumberClick() {
    const TQVXOpenedFile *d = ActiveDocument();
    if (!d || d->SimpleMode) return;
    const auto answer =
        m_prompts.InputText(Msg(TQVXMsg::StrEnterLine), Msg(TQVXMsg::StrEnterNumberOfLine), QStringLiteral("1"));
    bool ok = true;
    const qlonglong number = answer ? answer->trimmed().toLongLong(&ok, 10) : 1;
    if (!ok) {
        m_prompts.Error(Msg(TQVXMsg::StrYouEnteredWrongVa));
        return;
    }
    const long lines = Send(edtCode, Sci::SCI_GETLINECOUNT);
    // The number is clamped to 1 through the line count and made zero-based. For example, 500 in a
    // 120-line script goes to index 119, and 0 or a negative number goes to index 0.
    GotoLine(static_cast<int>(std::clamp<qlonglong>(number, 1, lines) - 1));
}

void TfrmMain::GotoLine(int line) {
    Send(edtCode, Sci::SCI_ENSUREVISIBLEENFORCEPOLICY, static_cast<unsigned long>(line));
    Send(edtCode, Sci::SCI_GOTOLINE, static_cast<unsigned long>(line));
    // When lines are folded or wrapped, visible lines differ from document lines, so the scroll
    // uses the visible index.
    const long visible = Send(edtCode, Sci::SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(line));
    const long onScreen = Send(edtCode, Sci::SCI_LINESONSCREEN);
    Send(edtCode, Sci::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(std::max(0L, visible - onScreen / 2)));
    edtCode->setFocus();
    // The editor tells of the caret's move only once it is idle; the status bar shows it now.
    UpdateStatusBar();
    ShowCurrentLabel();
}

void TfrmMain::ShowSearchResult(const QString &text) { m_searchResult->setText(text); }

// ---- Fixes of problems

void TfrmMain::OfferFixes(QMenu *menu, const std::vector<TQVXDiagnostic> &fixes) {
    // Taken out of their menu at once; deleted later, since one of them may be what triggered now.
    for (const QPointer<QAction> &action : m_fixActions) {
        // A QPointer becomes null once its action has been deleted elsewhere, and such entries are
        // skipped.
        if (!action) continue;
        if (auto *owner = qobject_cast<QWidget *>(action->parent())) owner->removeAction(action);
        action->deleteLater();
    }
    m_fixActions.clear();
    // The old fix actions are removed even when there are no new ones, so the menu never shows
    // fixes from an earlier call.
    if (fixes.empty()) return;
    // New actions go before the menu's current first action, in the order of fixes. With fixes A
    // and B and a menu that starts with Undo, the menu reads A, B, separator, Undo.
    QAction *first = menu->actions().isEmpty() ? nullptr : menu->actions().first();
    for (const TQVXDiagnostic &problem : fixes) {
        const QString message = DiagnosticMessage(problem);
        // A long message is cut in the item; the preview names it whole.
        auto *action = new QAction(
            Msg(TQVXMsg::Msg_DiagFixAction).arg(fontMetrics().elidedText(message, Qt::ElideRight, 480)), menu);
        // The diagnostic is captured by value, so each action keeps its own copy after fixes is
        // gone.
        connect(action, &QAction::triggered, this, [this, problem] { ApplyFix(problem); });
        menu->insertAction(first, action);
        m_fixActions.emplace_back(action);
    }
    // The separator is added only when the menu had other items. It is stored in m_fixActions so
    // the next call removes it too.
    if (first) {
        QAction *separator = new QAction(menu);
        separator->setSeparator(true);
        menu->insertAction(first, separator);
        m_fixActions.emplace_back(separator);
    }
}

// Applies one diagnostic's fix to the workspace's active document, but only after the user
// confirms a message that shows the text before and after the fix.
void TfrmMain::ApplyFix(const TQVXDiagnostic &problem) {
    TQVXOpenedFile *d = m_workspace->ActiveDocument();
    if (!d) return;
    auto text = m_workspace->CurrentScriptText(*d);
    if (!text) return;
    const std::string fixed = ApplyFixes(*text, {problem});
    // A fix that would leave the text unchanged asks nothing and does nothing.
    if (fixed == *text) return;
    const auto [before, after] = FixPreview(*text, problem);
    const QString question = Msg(TQVXMsg::Msg_DiagFixQuestion).arg(DiagnosticMessage(problem)) +
                             QStringLiteral("\n\n") + Msg(TQVXMsg::Msg_DiagFixBefore) + QLatin1Char('\n') + before +
                             QStringLiteral("\n\n") + Msg(TQVXMsg::Msg_DiagFixAfter) + QLatin1Char('\n') + after;
    if (!m_prompts.Confirm(question)) return;
    // The original text goes to RewriteText along with the fixed text. UpdateActions runs only
    // when RewriteText reports success.
    if (m_workspace->RewriteText(*text, fixed)) UpdateActions();
}
