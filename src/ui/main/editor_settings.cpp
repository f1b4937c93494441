// TfrmMain: the editor shown with the settings of the editor options dialog.

#include "ui/main/frmmain.h"

#include <Qsci/qscilexerbatch.h>
#include <Qsci/qsciscintilla.h>

#include <QFontDatabase>

namespace {

using Sci = QsciScintillaBase;

// Scintilla's flag for a block caret in overwrite mode, which this binding does not name.
constexpr int OverstrikeBlock = 0x10;

QFont SettingsFont(const QString &name, int size) {
    QFont font = name.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont(name);
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(size);
    return font;
}

} // namespace

void TfrmMain::ApplyEditorSettings(const TQVXEditorSettings &s) {
    const QFont font = SettingsFont(s.FontName, s.FontSize);
    if (QsciLexer *lexer = edtCode->lexer()) {
        lexer->setDefaultFont(font);
        // Keywords and labels keep their bold face in the new font.
        for (int style = 0; style <= QsciLexerBatch::Operator; ++style) {
            QFont styled = font;
            styled.setBold(style == QsciLexerBatch::Keyword || style == QsciLexerBatch::Label);
            lexer->setFont(styled, style);
        }
    }
    edtCode->setMarginsFont(SettingsFont(s.GutterFontName, s.GutterFontSize));
    edtCode->setMarginWidth(0, s.GutterVisible ? QStringLiteral("000000") : QString());
    if (!s.GutterVisible) edtCode->setMarginWidth(0, 0);
    edtCode->setWrapMode(s.WordWrap ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    edtCode->setTabWidth(s.TabWidth);
    edtCode->setIndentationsUseTabs(!s.TabsToSpaces);
    edtCode->setEdgeMode(s.RightEdge > 0 ? QsciScintilla::EdgeLine : QsciScintilla::EdgeNone);
    edtCode->setEdgeColumn(s.RightEdge);
    edtCode->setEdgeColor(QColor(s.RightEdgeColor));
    // The extra space is shared above and below each line.
    edtCode->SendScintilla(Sci::SCI_SETEXTRAASCENT, static_cast<unsigned long>(s.ExtraLineSpacing / 2));
    edtCode->SendScintilla(Sci::SCI_SETEXTRADESCENT,
                           static_cast<unsigned long>(s.ExtraLineSpacing - s.ExtraLineSpacing / 2));
    edtCode->SendScintilla(
        Sci::SCI_SETCARETSTYLE,
        static_cast<unsigned long>((s.BlockInsertCaret ? Sci::CARETSTYLE_BLOCK : Sci::CARETSTYLE_LINE) |
                                   (s.BlockOverwriteCaret ? OverstrikeBlock : 0)));
    const QColor selection(s.SelectedColor);
    edtCode->setSelectionBackgroundColor(selection);
    // On a light selection the text keeps its highlighting colours; on a dark one it turns white.
    if (selection.lightness() >= 128)
        edtCode->resetSelectionForegroundColor();
    else
        edtCode->setSelectionForegroundColor(Qt::white);
    edtCode->setOverwriteMode(!s.InsertMode);
    edtCode->recolor();
    UpdateStatusBar();
}
