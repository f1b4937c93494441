#pragma once
// Exporting highlighted script text as HTML, RTF or TeX. The exporters work on
// styled runs and need no window; HighlightedText takes the runs and the styles
// from an editor whose lexer has coloured its text.

#include <QByteArray>
#include <QColor>
#include <QString>

#include <vector>

class QsciScintilla;

struct TQVXTextStyle {
    QColor Color = Qt::black;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
};

// A stretch of text in one style; line ends are "\r\n" or "\n".
struct TQVXStyledRun {
    QString Text;
    int Style = 0; // index into TQVXHighlightedText::Styles
};

struct TQVXHighlightedText {
    QString Title = QStringLiteral("Quivex");
    QString FontFamily = QStringLiteral("Courier New");
    int FontPixels = 13;
    int TabWidth = 8;
    std::vector<TQVXTextStyle> Styles;
    std::vector<TQVXStyledRun> Runs;
};

enum class TQVXExportFormat { Html, Rtf, TeX };

// The document in the format, as the bytes of the file. HTML is a page declared
// UTF-8 and titled with Title, its text a <pre> block that is well-formed XML
// and pure ASCII; RTF is Windows-1252 with
// \u escapes for other characters; TeX is a LaTeX document needing only the
// package color. No background colour is written.
QByteArray ExportHighlighted(const TQVXHighlightedText &text, TQVXExportFormat format);

// The editor's text with its lexer's colours and font styles, coloured to the end first.
TQVXHighlightedText HighlightedText(QsciScintilla &editor);
