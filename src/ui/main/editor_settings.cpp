// TfrmMain: the editor shown with the settings of the editor options dialog.

#include "ui/main/frmmain.h"

#include "ui/main/editortheme.h"

#include <Qsci/qscilexerbatch.h>
#include <Qsci/qsciscintilla.h>

#include <QEvent>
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
    // The extra space is shared above and below each line.
    edtCode->SendScintilla(Sci::SCI_SETEXTRAASCENT, static_cast<unsigned long>(s.ExtraLineSpacing / 2));
    edtCode->SendScintilla(Sci::SCI_SETEXTRADESCENT,
                           static_cast<unsigned long>(s.ExtraLineSpacing - s.ExtraLineSpacing / 2));
    edtCode->SendScintilla(
        Sci::SCI_SETCARETSTYLE,
        static_cast<unsigned long>((s.BlockInsertCaret ? Sci::CARETSTYLE_BLOCK : Sci::CARETSTYLE_LINE) |
                                   (s.BlockOverwriteCaret ? OverstrikeBlock : 0)));
    edtCode->setOverwriteMode(!s.InsertMode);
    m_editorSettings = s;
    ApplyEditorColours();
    UpdateStatusBar();
}

void TfrmMain::ApplyEditorColours() {
    if (!edtCode) return;
    const TQVXEditorTheme &theme = EditorTheme(IsDarkPalette(palette()));
    // A colour the user chose stays; the options' own defaults are the light theme's and follow the palette.
    const TQVXEditorSettings defaults;
    const auto chosen = [](const QString &value, const QString &defaultValue, const QColor &themed) {
        return value.compare(defaultValue, Qt::CaseInsensitive) == 0 ? themed : QColor(value);
    };
    ApplyEditorTheme(edtCode, theme, chosen(m_editorSettings.SelectedColor, defaults.SelectedColor, theme.Selection),
                     chosen(m_editorSettings.RightEdgeColor, defaults.RightEdgeColor, theme.Edge));
}

void TfrmMain::changeEvent(QEvent *event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        ApplyEditorColours();
    QMainWindow::changeEvent(event);
}
