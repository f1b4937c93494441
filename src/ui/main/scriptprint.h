#pragma once
// Printing a script with the editor's highlighting: a printer with the page
// margins of a printed script, mirrored on even pages, and a hidden editor that
// lays the text out in the print font.

#include <Qsci/qsciprinter.h>

#include <memory>

class QsciScintilla;

class TQVXScriptPrinter : public QsciPrinter {
  public:
    // Margins in millimetres; the header and footer bands hold no lines, but keep their room.
    static constexpr double LeftMargin = 25, RightMargin = 15, TopMargin = 25, BottomMargin = 25;
    static constexpr double HeaderMargin = 15, FooterMargin = 15;

    explicit TQVXScriptPrinter(PrinterMode mode = ScreenResolution);

    // Draws the file name in the header band and the page number in the footer band.
    void formatPage(QPainter &painter, bool drawing, QRect &area, int pagenr) override;
    // The printable area of a page, in device pixels, as formatPage sets it.
    QRect TextArea(int pagenr) const;
    // The name printed at the top of every page, the script's file name.
    QString Title;
};

// A hidden editor holding the source editor's text with its lexer's colours,
// font and font styles, tab width 8, on white paper.
std::unique_ptr<QsciScintilla> MakePrintEditor(QsciScintilla &source);

// Prints every page of the editor's text; false when the printer failed.
bool PrintScript(TQVXScriptPrinter &printer, QsciScintilla &printEditor);
