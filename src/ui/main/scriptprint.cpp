/*
 * Prints a script on paper with the screen's highlighting. MakePrintEditor copies the source
 * editor's text, colours and font styles into a hidden editor. TQVXScriptPrinter lays out each
 * page: QsciPrinter calls formatPage for every page, which sets the text area from TextArea and
 * draws the title and page number. PrintScript hands the hidden editor to printRange.
 */
#include "ui/main/scriptprint.h"

#include <Qsci/qscilexerbatch.h>
#include <Qsci/qsciscintilla.h>

#include "settings/messages.h"
#include "ui/main/editortheme.h"

#include <QPainter>

TQVXScriptPrinter::TQVXScriptPrinter(PrinterMode mode) : QsciPrinter(mode) {
    // A fresh printer could keep a copy count from elsewhere; one copy is forced here.
    setCopyCount(1);
    // The margins are the script's own, measured from the paper's edge.
    setFullPage(true);
    // Long lines wrap at word boundaries instead of being cut at the right margin.
    setWrapMode(QsciScintilla::WrapWord);
}

QRect TQVXScriptPrinter::TextArea(int pagenr) const {
    // Converts millimetres to device pixels; at 600 dpi one millimetre is about 23.62 pixels.
    const double dotsPerMm = resolution() / 25.4;
    const QRect paper = pageLayout().fullRectPixels(resolution());
    // Even pages are the backs of sheets: their wide margin is on the right.
    const bool even = pagenr % 2 == 0;
    const double left = even ? RightMargin : LeftMargin;
    const double right = even ? LeftMargin : RightMargin;
    // The bottom-right corner is inclusive, hence the -1 on both coordinates.
    return QRect(
        QPoint(qRound(left * dotsPerMm), qRound(TopMargin * dotsPerMm)),
        QPoint(paper.width() - qRound(right * dotsPerMm) - 1, paper.height() - qRound(BottomMargin * dotsPerMm) - 1));
}

void TQVXScriptPrinter::formatPage(QPainter &painter, bool drawing, QRect &area, int pagenr) {
    area = TextArea(pagenr);
    // QsciPrinter also calls this while only measuring pages; then only the area is needed.
    if (!drawing) return;
    const double dotsPerMm = resolution() / 25.4;
    const QRect paper = pageLayout().fullRectPixels(resolution());
    painter.save();
    QFont font(QStringLiteral("Arial"));
    // Gives 13 pixels at 96 dpi, scaled so the size stays the same on any device: 81 px at 600
    // dpi.
    font.setPixelSize(qRound(13.0 * resolution() / 96.0));
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int bandHeight = painter.fontMetrics().height();
    const int headerTop = qRound(HeaderMargin * dotsPerMm);
    // The footer band's bottom lies FooterMargin above the paper's lower edge, while the header
    // band's top lies HeaderMargin below its upper edge.
    const int footerTop = paper.height() - qRound(FooterMargin * dotsPerMm) - bandHeight;
    painter.drawText(QRect(area.left(), headerTop, area.width(), bandHeight), Qt::AlignLeft | Qt::AlignVCenter, Title);
    painter.drawText(QRect(area.left(), footerTop, area.width(), bandHeight), Qt::AlignRight | Qt::AlignVCenter,
                     Msg(TQVXMsg::Msg_PrintPage).arg(pagenr));
    painter.restore();
}

std::unique_ptr<QsciScintilla> MakePrintEditor(QsciScintilla &source) {
    auto editor = std::make_unique<QsciScintilla>();
    editor->setAttribute(Qt::WA_DontShowOnScreen);
    auto *lexer = new QsciLexerBatch(editor.get());
    // The editor's own fixed-width font, so the columns of the script line up on paper as on screen.
    QFont font = source.lexer() ? source.lexer()->defaultFont() : source.font();
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    lexer->setDefaultFont(font);
    lexer->setFont(font);
    lexer->setDefaultPaper(Qt::white);
    lexer->setPaper(Qt::white);
    // The lexer's styles 0 to 127 are scanned; a style with no description is not used, so it is
    // left at the print defaults.
    if (QsciLexer *shown = source.lexer())
        for (int style = 0; style < 128; ++style) {
            if (shown->description(style).isEmpty()) continue;
            // Paper is white, so the light colours print whatever the screen shows.
            lexer->setColor(PaperStyleColour(style).value_or(shown->color(style)), style);
            QFont styled = font;
            styled.setBold(shown->font(style).bold());
            styled.setItalic(shown->font(style).italic());
            styled.setUnderline(shown->font(style).underline());
            lexer->setFont(styled, style);
        }
    editor->setLexer(lexer);
    // The text is copied below as raw bytes, so the hidden editor must read them as UTF-8.
    editor->setUtf8(true);
    editor->setTabWidth(8);
    // Margins 0 and 1 are cleared so nothing but the script's lines reaches the paper.
    editor->setMarginWidth(0, 0);
    editor->setMarginWidth(1, 0);
    const auto length = source.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    // SCI_GETTEXT needs room for length + 1 bytes; QByteArray always keeps a terminating zero past
    // its size, so that room exists.
    QByteArray text(static_cast<qsizetype>(length), '\0');
    if (length > 0)
        source.SendScintilla(QsciScintillaBase::SCI_GETTEXT, static_cast<unsigned long>(length + 1), text.data());
    editor->SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0UL, text.constData());
    // Styles the whole text now (0 to -1 means to the end), so every line is coloured before
    // printRange reads it.
    editor->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
    return editor;
}

bool PrintScript(TQVXScriptPrinter &printer, QsciScintilla &printEditor) {
    // printRange returning zero is reported as failure.
    return printer.printRange(&printEditor) != 0;
}
