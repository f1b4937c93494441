/*
 * Holds two fixed colour tables, light and dark, and applies one of them to a QScintilla editor.
 * Lexer styles get their foreground and paper; the editor gets its margins, caret, matched braces,
 * call tips and the colours of the problem indicators. EditorTheme picks a table by a dark flag,
 * while PaperStyleColour always answers from the light one. SelectionForeground decides whether
 * selected text needs a forced colour by checking each style's contrast against the selection.
 * ApplyEditorTheme ends by restyling the text so the change shows at once.
 */
#include "ui/main/editortheme.h"

#include "ui/main/problemsview.h"

#include <Qsci/qscilexerbatch.h>
#include <Qsci/qsciscintilla.h>

namespace {

using Lexer = QsciLexerBatch;
using Sci = QsciScintillaBase;

// Comments grey, keywords purple, variables navy, as batch-script readers know them, dark enough for white paper
// and for the default selection.
const TQVXEditorTheme kLight = {
    .Paper = QColor(0xFF, 0xFF, 0xFF),
    .CaretLine = QColor(0xF5, 0xF8, 0xFF),
    .Selection = QColor(0xC0, 0xD8, 0xF8),
    .Edge = QColor(0xC0, 0xC0, 0xC0),
    .Margin = QColor(0xF3, 0xF3, 0xF3),
    .MarginText = QColor(0x6E, 0x6E, 0x6E),
    .BraceFore = QColor(0xC0, 0x00, 0x00),
    .BraceBack = QColor(0xFF, 0xFF, 0xFF),
    .CallTipBack = QColor(0xFF, 0xFF, 0xE1),
    .CallTipText = QColor(0x40, 0x40, 0x40),
    .CallTipHighlight = QColor(0x00, 0x00, 0x00),
    .ErrorMark = QColor(0xD0, 0x10, 0x10),
    .WarningMark = QColor(0xB3, 0x6B, 0x00),
    .BookmarkTile = QColor(0x1A, 0x5F, 0xB4),
    .BookmarkDigit = QColor(0xFF, 0xFF, 0xFF),
    .Styles = {{
        {Lexer::Default, QColor(0x33, 0x33, 0x33), {}},
        {Lexer::Comment, QColor(0x5A, 0x5A, 0x5A), {}},
        {Lexer::Keyword, QColor(0x80, 0x00, 0x80), {}},
        {Lexer::Label, QColor(0x00, 0x66, 0x66), QColor(0xEE, 0xF3, 0xFB)},
        {Lexer::HideCommandChar, QColor(0x6E, 0x53, 0x00), {}},
        {Lexer::ExternalCommand, QColor(0x1A, 0x56, 0xA4), {}},
        {Lexer::Variable, QColor(0x00, 0x00, 0x80), {}},
        {Lexer::Operator, QColor(0x80, 0x40, 0x00), {}},
    }},
};

// The same families in lighter tones on a dark paper.
const TQVXEditorTheme kDark = {
    .Paper = QColor(0x1E, 0x1E, 0x1E),
    .CaretLine = QColor(0x2A, 0x2D, 0x2E),
    .Selection = QColor(0x1A, 0x35, 0x50),
    .Edge = QColor(0x50, 0x50, 0x50),
    .Margin = QColor(0x25, 0x25, 0x26),
    .MarginText = QColor(0x93, 0x93, 0x93),
    .BraceFore = QColor(0xFF, 0xD7, 0x5F),
    .BraceBack = QColor(0x3A, 0x3D, 0x41),
    .CallTipBack = QColor(0x2D, 0x2D, 0x30),
    .CallTipText = QColor(0xC8, 0xC8, 0xC8),
    .CallTipHighlight = QColor(0xFF, 0xFF, 0xFF),
    .ErrorMark = QColor(0xFF, 0x60, 0x60),
    .WarningMark = QColor(0xE0, 0xA0, 0x30),
    .BookmarkTile = QColor(0x1A, 0x5F, 0xB4),
    .BookmarkDigit = QColor(0xFF, 0xFF, 0xFF),
    .Styles = {{
        {Lexer::Default, QColor(0xD4, 0xD4, 0xD4), {}},
        {Lexer::Comment, QColor(0xA8, 0xA8, 0xA8), {}},
        {Lexer::Keyword, QColor(0xD0, 0x9B, 0xFF), {}},
        {Lexer::Label, QColor(0x4D, 0xD0, 0xD0), QColor(0x20, 0x32, 0x38)},
        {Lexer::HideCommandChar, QColor(0xD2, 0xBF, 0x5A), {}},
        {Lexer::ExternalCommand, QColor(0x6F, 0xB0, 0xFF), {}},
        {Lexer::Variable, QColor(0x8C, 0xB4, 0xFF), {}},
        {Lexer::Operator, QColor(0xE0, 0xA0, 0x60), {}},
    }},
};

} // namespace

// Returns a reference to a namespace-level constant, valid for the whole run.
const TQVXEditorTheme &EditorTheme(bool dark) { return dark ? kDark : kLight; }

std::optional<QColor> PaperStyleColour(int style) {
    // Reads only the light table, whatever the palette. A style not listed gives nullopt.
    for (const TQVXStyleColour &s : kLight.Styles)
        if (s.Style == style) return s.Fore;
    return std::nullopt;
}

std::optional<QColor> SelectionForeground(const TQVXEditorTheme &theme, const QColor &selection) {
    // Checks every style's foreground against the selection. If all reach TextContrast, the text
    // keeps its own colours there and nullopt is returned.
    const bool allRead = std::all_of(theme.Styles.begin(), theme.Styles.end(), [&](const TQVXStyleColour &s) {
        return ContrastRatio(s.Fore, selection) >= TextContrast;
    });
    if (allRead) return std::nullopt;
    // Otherwise the whole selection gets white or black text, whichever contrasts more; a tie goes
    // to white.
    return ContrastRatio(Qt::white, selection) >= ContrastRatio(Qt::black, selection) ? QColor(Qt::white)
                                                                                      : QColor(Qt::black);
}

void ApplyEditorTheme(QsciScintilla *editor, const TQVXEditorTheme &theme, const QColor &selection,
                      const QColor &edge) {
    // Without a lexer only the editor-wide colours below are set.
    if (QsciLexer *lexer = editor->lexer()) {
        lexer->setDefaultPaper(theme.Paper);
        // Paper for all styles first. The loop then gives Label its tinted paper, and entries with
        // an invalid Paper (the {} ones) take the theme paper.
        lexer->setPaper(theme.Paper);
        // Styles[0] is the Default entry in both tables and also serves as the plain text and
        // caret colour.
        lexer->setDefaultColor(theme.Styles[0].Fore);
        for (const TQVXStyleColour &s : theme.Styles) {
            lexer->setColor(s.Fore, s.Style);
            lexer->setPaper(s.Paper.isValid() ? s.Paper : theme.Paper, s.Style);
        }
    }
    editor->setPaper(theme.Paper);
    editor->setColor(theme.Styles[0].Fore);
    editor->setCaretForegroundColor(theme.Styles[0].Fore);
    editor->setCaretLineBackgroundColor(theme.CaretLine);
    editor->setMarginsBackgroundColor(theme.Margin);
    editor->setMarginsForegroundColor(theme.MarginText);
    // Both fold margin colours are the same, so the margin is one solid colour.
    editor->setFoldMarginColors(theme.Margin, theme.Margin);
    editor->setMatchedBraceForegroundColor(theme.BraceFore);
    editor->setMatchedBraceBackgroundColor(theme.BraceBack);
    // Edge and selection come from the caller, so a colour the user chose can replace the theme's.
    editor->setEdgeColor(edge);
    editor->setSelectionBackgroundColor(selection);
    if (const auto fore = SelectionForeground(theme, selection))
        editor->setSelectionForegroundColor(*fore);
    else
        editor->resetSelectionForegroundColor();
    editor->setCallTipsBackgroundColor(theme.CallTipBack);
    editor->setCallTipsForegroundColor(theme.CallTipText);
    editor->setCallTipsHighlightColor(theme.CallTipHighlight);
    // The indicator numbers are the problems view's, so its error and warning marks take the
    // theme's colours.
    editor->SendScintilla(Sci::SCI_INDICSETFORE, static_cast<unsigned long>(TQVXProblemsView::ErrorIndicator),
                          theme.ErrorMark);
    editor->SendScintilla(Sci::SCI_INDICSETFORE, static_cast<unsigned long>(TQVXProblemsView::WarningIndicator),
                          theme.WarningMark);
    // Restyles the text already in the editor so it shows the new lexer colours.
    editor->recolor();
}
