#pragma once
// The Professional Mode editor's colours (lexer styles, margins, markers) for a
// light and a dark palette, and how the editor takes them.

#include "ui/common/theme.h"

#include <array>
#include <optional>

class QsciScintilla;

// One style of the batch lexer; an invalid Paper is the editor's own.
struct TQVXStyleColour {
    int Style;
    QColor Fore;
    QColor Paper;
};

struct TQVXEditorTheme {
    QColor Paper;
    QColor CaretLine;
    QColor Selection; // the default; a colour the user chose in the editor options stays
    QColor Edge;      // the default right edge; the same
    QColor Margin;
    QColor MarginText;
    QColor BraceFore;
    QColor BraceBack;
    QColor CallTipBack;
    QColor CallTipText;
    QColor CallTipHighlight;
    QColor ErrorMark;
    QColor WarningMark;
    QColor BookmarkTile;
    QColor BookmarkDigit;
    std::array<TQVXStyleColour, 8> Styles;
};
const TQVXEditorTheme &EditorTheme(bool dark);
// The colour of lexer style `style` on paper, for print and export, whatever the screen shows.
std::optional<QColor> PaperStyleColour(int style);
// One text colour for a selection on which some style of `theme` would not read; none keeps the styles' colours.
std::optional<QColor> SelectionForeground(const TQVXEditorTheme &theme, const QColor &selection);

// Gives the editor the theme's colours; the selection and right edge colours are the user's unless they are
// the options' defaults, which follow the theme.
void ApplyEditorTheme(QsciScintilla *editor, const TQVXEditorTheme &theme, const QColor &selection, const QColor &edge);
