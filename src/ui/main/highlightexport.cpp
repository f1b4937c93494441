/*
 * Turns highlighted text into HTML, RTF or LaTeX bytes, and builds that highlighted text from a
 * QScintilla editor. HighlightedText colours the whole document, cuts it into runs of one style
 * and records each style it uses once. ExportHighlighted then hands the runs to one of three
 * writers. Each writer escapes the text one character at a time through its own helper and drops
 * carriage returns, so line ends come from newlines alone. Each writer also looks up a run's style
 * by index, so every run's Style must index Styles.
 */
#include "ui/main/highlightexport.h"

#include "platform/scriptencoding.h"
#include "ui/main/editortheme.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QStringBuilder>

namespace {

// Characters that are kept out of XML even as references become the visible
// control pictures, so a script with an escape character still exports.
QString HtmlCharacter(char32_t c) {
    // The five markup characters become entity references; every other character goes on to the
    // control-picture and ASCII checks below.
    switch (c) {
    case '&':
        return QStringLiteral("&amp;");
    case '<':
        return QStringLiteral("&lt;");
    case '>':
        return QStringLiteral("&gt;");
    case '"':
        return QStringLiteral("&quot;");
    case '\'':
        return QStringLiteral("&#39;");
    default:
        break;
    }
    // C0 controls other than tab and newline move into the control pictures block, so escape 0x1B
    // becomes 0x241B and is written as &#9243;.
    if (c < 0x20 && c != '\t' && c != '\n') c += 0x2400;
    // Delete does not follow that offset, so it takes 0x2421 directly.
    if (c == 0x7f) c = 0x2421;
    // Only ASCII is written as itself; every other code point, the control pictures included,
    // becomes a decimal reference, which keeps the pre text pure ASCII.
    if (c < 0x80) return QString(QChar(c));
    return QStringLiteral("&#%1;").arg(static_cast<uint>(c));
}

// QColor's HexRgb name has the form #rrggbb, which CSS takes as it is; alpha is dropped.
QString HtmlColour(const QColor &c) { return c.name(QColor::HexRgb); }

QByteArray ExportHtml(const TQVXHighlightedText &text) {
    // A page of its own that names its encoding, so a browser shows every character of the script as it is.
    QString out = QStringLiteral("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\" />\r\n<title>") %
                  text.Title.toHtmlEscaped() % QStringLiteral("</title>\r\n</head>\r\n<body>\r\n") %
                  QStringLiteral("<pre title=\"") % text.Title.toHtmlEscaped() %
                  QStringLiteral("\" style=\"font-family: '") % text.FontFamily %
                  QStringLiteral("', monospace; font-size: %1px;\">").arg(text.FontPixels);
    for (const TQVXStyledRun &run : text.Runs) {
        QString body;
        // Characters are taken as whole code points, so a surrogate pair becomes one reference
        // rather than two.
        for (char32_t c : run.Text.toUcs4())
            if (c != '\r') body += HtmlCharacter(c);
        // A run that held only carriage returns leaves nothing, and no empty span is written for
        // it.
        if (body.isEmpty()) continue;
        // at() throws std::out_of_range when Style is outside Styles.
        const TQVXTextStyle &s = text.Styles.at(run.Style);
        // Each span carries its whole style inline and there is no stylesheet, so the page stands
        // alone.
        out += QStringLiteral("<span style=\"color: ") % HtmlColour(s.Color) % QLatin1Char(';');
        if (s.Bold) out += QStringLiteral(" font-weight: bold;");
        if (s.Italic) out += QStringLiteral(" font-style: italic;");
        if (s.Underline) out += QStringLiteral(" text-decoration: underline;");
        out += QStringLiteral("\">") % body % QStringLiteral("</span>");
    }
    out += QStringLiteral("</pre>\r\n</body>\r\n</html>\r\n");
    // The title may keep non-ASCII characters after toHtmlEscaped, so the page is encoded as the
    // UTF-8 it declares.
    return out.toUtf8();
}

// RTF measures fonts in half points; 13 pixels at 96 dpi are 9.75 points.
int HalfPoints(int pixels) { return (pixels * 72 * 2 + 48) / 96; }

// RTF gives backslash and braces a meaning, so they are escaped; tab and newline become control
// words, and the space after \tab ends that word.
QByteArray RtfCharacter(char32_t c) {
    switch (c) {
    case '\\':
        return "\\\\";
    case '{':
        return "\\{";
    case '}':
        return "\\}";
    case '\t':
        return "\\tab ";
    case '\n':
        return "\\par\r\n";
    default:
        break;
    }
    // ASCII, control characters included, is copied as the byte itself.
    if (c < 0x80) return QByteArray(1, static_cast<char>(c));
    const QString s = QString::fromUcs4(&c, 1);
    const std::string ansi = UnicodeToScript(s);
    // A character that the script encoding turns into one byte other than '?' is written as a hex
    // escape of that byte, so a returned 0xE9 gives \'e9. A '?' result is taken as a character
    // that did not convert.
    if (ansi.size() == 1 && ansi[0] != '?')
        return QByteArray("\\'") + QByteArray::number(static_cast<unsigned char>(ansi[0]), 16).rightJustified(2, '0');
    // Outside the code page: the Unicode escape, with '?' for readers that do not know it.
    QByteArray out;
    for (QChar unit : s)
        out += "\\u" + QByteArray::number(static_cast<qint16>(unit.unicode())) + '?';
    return out;
}

QByteArray ExportRtf(const TQVXHighlightedText &text) {
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\r\n{\\fonttbl{\\f0\\fmodern\\fcharset0 ";
    // The family name is escaped like text, so a brace in it cannot close the font table.
    for (QChar c : text.FontFamily)
        out += RtfCharacter(c.unicode());
    // The colour table opens with an empty entry at index 0, so style i is colour i+1, and \cf
    // below adds one for that reason.
    out += ";}}\r\n{\\colortbl;";
    for (const TQVXTextStyle &s : text.Styles)
        out += QStringLiteral("\\red%1\\green%2\\blue%3;")
                   .arg(s.Color.red())
                   .arg(s.Color.green())
                   .arg(s.Color.blue())
                   .toLatin1();
    out += "}\r\n{\\info{\\title ";
    for (char32_t c : text.Title.toUcs4())
        out += RtfCharacter(c);
    // \fs takes half points. The default 13 pixels give (13*144+48)/96 = 20, which is 10 points;
    // the +48 rounds 19.5 up.
    out += "}}\r\n\\f0\\fs" + QByteArray::number(HalfPoints(text.FontPixels)) + "\r\n";
    for (const TQVXStyledRun &run : text.Runs) {
        const TQVXTextStyle &s = text.Styles.at(run.Style);
        out += "{\\cf" + QByteArray::number(run.Style + 1);
        if (s.Bold) out += "\\b";
        if (s.Italic) out += "\\i";
        if (s.Underline) out += "\\ul";
        // The space ends the last control word and is not printed.
        out += ' ';
        for (char32_t c : run.Text.toUcs4())
            if (c != '\r') out += RtfCharacter(c);
        out += '}';
    }
    out += "}\r\n";
    return out;
}

// LaTeX's own commands for the characters of Windows-1252 beyond ASCII; what has
// none in a standard installation is spelt out.
QString TexLatin(char32_t c) {
    // Indexed by c - 0xA0, the 32 entries cover 0xA0 to 0xBF in order.
    static const char *const upper[] = {"~",
                                        "!`",
                                        "c",
                                        "\\pounds{}",
                                        "?",
                                        "Y",
                                        "|",
                                        "\\S{}",
                                        "\\\"{}",
                                        "\\copyright{}",
                                        "\\textordfeminine{}",
                                        "<<",
                                        "\\ensuremath{\\neg}",
                                        "-",
                                        "\\textregistered{}",
                                        "\\={}",
                                        "\\ensuremath{^\\circ}",
                                        "\\ensuremath{\\pm}",
                                        "\\ensuremath{^2}",
                                        "\\ensuremath{^3}",
                                        "\\'{}",
                                        "\\ensuremath{\\mu}",
                                        "\\P{}",
                                        "\\ensuremath{\\cdot}",
                                        "\\c{}",
                                        "\\ensuremath{^1}",
                                        "\\textordmasculine{}",
                                        ">>",
                                        "\\ensuremath{\\frac14}",
                                        "\\ensuremath{\\frac12}",
                                        "\\ensuremath{\\frac34}",
                                        "?`"};
    if (c >= 0xA0 && c <= 0xBF) return QString::fromLatin1(upper[c - 0xA0]);
    // This switch takes the Latin-1 letters that fit no accent pattern. It also takes the rest of
    // the code page's characters, which arrive here as Unicode code points such as 0x20AC.
    switch (c) {
    case 0xC5:
        return QStringLiteral("\\AA{}");
    case 0xE5:
        return QStringLiteral("\\aa{}");
    case 0xC6:
        return QStringLiteral("\\AE{}");
    case 0xE6:
        return QStringLiteral("\\ae{}");
    case 0xC7:
        return QStringLiteral("\\c{C}");
    case 0xE7:
        return QStringLiteral("\\c{c}");
    case 0xD0:
        return QStringLiteral("D");
    case 0xF0:
        return QStringLiteral("d");
    case 0xD7:
        return QStringLiteral("\\ensuremath{\\times}");
    case 0xF7:
        return QStringLiteral("\\ensuremath{\\div}");
    case 0xD8:
        return QStringLiteral("\\O{}");
    case 0xF8:
        return QStringLiteral("\\o{}");
    case 0xDE:
        return QStringLiteral("Th");
    case 0xFE:
        return QStringLiteral("th");
    case 0xDF:
        return QStringLiteral("\\ss{}");
    case 0x20AC:
        return QStringLiteral("EUR");
    case 0x201A:
        return QStringLiteral(",");
    case 0x0192:
        return QStringLiteral("f");
    case 0x201E:
        return QStringLiteral(",,");
    case 0x2026:
        return QStringLiteral("\\ldots{}");
    case 0x2020:
        return QStringLiteral("\\dag{}");
    case 0x2021:
        return QStringLiteral("\\ddag{}");
    case 0x02C6:
        return QStringLiteral("\\^{}");
    case 0x2030:
        return QStringLiteral("o/oo");
    case 0x0160:
        return QStringLiteral("\\v{S}");
    case 0x0161:
        return QStringLiteral("\\v{s}");
    case 0x2039:
        return QStringLiteral("<");
    case 0x203A:
        return QStringLiteral(">");
    case 0x0152:
        return QStringLiteral("\\OE{}");
    case 0x0153:
        return QStringLiteral("\\oe{}");
    case 0x017D:
        return QStringLiteral("\\v{Z}");
    case 0x017E:
        return QStringLiteral("\\v{z}");
    case 0x2018:
        return QStringLiteral("`");
    case 0x2019:
        return QStringLiteral("'");
    case 0x201C:
        return QStringLiteral("``");
    case 0x201D:
        return QStringLiteral("''");
    case 0x2022:
        return QStringLiteral("\\ensuremath{\\bullet}");
    case 0x2013:
        return QStringLiteral("-");
    case 0x2014:
        return QStringLiteral("--");
    case 0x02DC:
        return QStringLiteral("\\~{}");
    case 0x2122:
        return QStringLiteral("\\ensuremath{^{\\mathrm{TM}}}");
    case 0x0178:
        return QStringLiteral("\\\"{Y}");
    default:
        break;
    }
    if (c >= 0xC0 && c <= 0xFF) {
        // The accented letters: grave, acute, circumflex, tilde and diaeresis in Latin-1's order.
        static const char accents[] = "`'^~\"";
        // lower holds the capital's code point, because a small letter sits 0x20 above its
        // capital; 0xE9 gives 0xC9 with small set.
        const char32_t lower = c >= 0xE0 ? c - 0x20 : c;
        const bool small = c >= 0xE0;
        const auto letter = [&](char base, int accent) {
            QString l = small ? QString(QChar(base).toLower()) : QString(QChar(base));
            if (small && base == 'I') l = QStringLiteral("\\i");
            return QStringLiteral("\\") + QLatin1Char(accents[accent]) + QLatin1Char('{') + l + QLatin1Char('}');
        };
        if (lower >= 0xC0 && lower <= 0xC4) return letter('A', lower - 0xC0);
        if (lower >= 0xC8 && lower <= 0xCB) return letter('E', lower == 0xCB ? 4 : lower - 0xC8);
        if (lower >= 0xCC && lower <= 0xCF) return letter('I', lower == 0xCF ? 4 : lower - 0xCC);
        if (lower == 0xD1) return letter('N', 3);
        if (lower >= 0xD2 && lower <= 0xD6) return letter('O', lower - 0xD2);
        if (lower >= 0xD9 && lower <= 0xDC) return letter('U', lower == 0xDC ? 4 : lower - 0xD9);
        if (lower == 0xDD) return letter('Y', 1);
        // 0xFF folds to 0xDF, which no letter range takes, so it is matched on c itself.
        if (c == 0xFF) return QStringLiteral("\\\"{y}");
    }
    // Any code point that no rule above covers prints as '?'.
    return QStringLiteral("?");
}

// One character of text in the typewriter font; every blank is kept.
QString TexCharacter(char32_t c) {
    // A backslash in front prints these seven LaTeX specials literally, so '%' becomes \%.
    switch (c) {
    case '#':
    case '$':
    case '%':
    case '&':
    case '_':
    case '{':
    case '}':
        return QStringLiteral("\\") + QChar(c);
    // A prefix does not work for backslash, caret and tilde, so they take text commands.
    case '\\':
        return QStringLiteral("\\textbackslash{}");
    case '^':
        return QStringLiteral("\\textasciicircum{}");
    case '~':
        return QStringLiteral("\\textasciitilde{}");
    // A space becomes a tie, which LaTeX neither merges with its neighbours nor drops at a line
    // start, so indentation and runs of blanks keep their width.
    case ' ':
        return QStringLiteral("~");
    // The empty group stops two hyphens from forming the -- ligature.
    case '-':
        return QStringLiteral("-{}");
    // These characters are printed by their code through \char, so '<' becomes {\char60}. The
    // braces end the number, so a digit after it is not read as part of the code.
    case '<':
    case '>':
    case '|':
    case '"':
    case '`':
    case '\'':
        return QStringLiteral("{\\char%1}").arg(static_cast<int>(c));
    default:
        break;
    }
    // Control characters and delete have no glyph and print as '?'.
    if (c < 0x20 || c == 0x7f) return QStringLiteral("?");
    if (c < 0x80) return QString(QChar(c));
    return TexLatin(c);
}

QString TexColour(const QColor &c) {
    // The rgb model of the color package takes components from 0 to 1; with three decimals,
    // QColor(255,128,0) reads 1.000,0.502,0.000.
    return QStringLiteral("%1,%2,%3").arg(c.redF(), 0, 'f', 3).arg(c.greenF(), 0, 'f', 3).arg(c.blueF(), 0, 'f', 3);
}

QByteArray ExportTex(const TQVXHighlightedText &text) {
    QString out = QStringLiteral("\\documentclass{article}\r\n\\usepackage{color}\r\n\\title{");
    for (char32_t c : text.Title.toUcs4())
        out += TexCharacter(c);
    // All text sits in one \ttfamily group, so every character has the same width and the columns
    // line up.
    out += QStringLiteral("}\r\n\\begin{document}\r\n\\noindent{\\ttfamily\r\n");
    // column counts code points since the last newline and carries over from one run to the next,
    // so a tab's width depends on text from earlier runs on the same line.
    int column = 0;
    // lineOpen records that the current line has text not yet ended by \\, so the last line still
    // gets its break when the text has no final newline.
    bool lineOpen = false;
    for (const TQVXStyledRun &run : text.Runs) {
        const TQVXTextStyle &s = text.Styles.at(run.Style);
        // The bold, italic and underline groups nest inside the colour, and close gets one brace
        // for each group that open starts.
        QString open = QStringLiteral("\\textcolor[rgb]{") % TexColour(s.Color) % QStringLiteral("}{");
        QString close = QStringLiteral("}");
        if (s.Bold) open += QStringLiteral("\\textbf{"), close += QLatin1Char('}');
        if (s.Italic) open += QStringLiteral("\\textit{"), close += QLatin1Char('}');
        if (s.Underline) open += QStringLiteral("\\underline{"), close += QLatin1Char('}');
        QString piece;
        // flush wraps the collected text in the style's groups and empties it. It also runs at
        // each newline, so no group's argument contains a line break.
        const auto flush = [&] {
            if (!piece.isEmpty()) out += open % piece % close;
            piece.clear();
        };
        for (char32_t c : run.Text.toUcs4()) {
            if (c == '\r') continue;
            if (c == '\n') {
                flush();
                out += QStringLiteral("\\mbox{}\\\\\r\n");
                column = 0;
                lineOpen = false;
                continue;
            }
            lineOpen = true;
            if (c == '\t') {
                // A tab runs to the next multiple of TabWidth: at column 3 with width 8 it adds 5
                // ties and column becomes 8. TabWidth must be positive.
                const int blanks = text.TabWidth - column % text.TabWidth;
                for (int i = 0; i < blanks; ++i)
                    piece += QLatin1Char('~');
                column += blanks;
                continue;
            }
            piece += TexCharacter(c);
            ++column;
        }
        flush();
    }
    if (lineOpen) out += QStringLiteral("\\mbox{}\\\\\r\n");
    out += QStringLiteral("}\r\n\\end{document}\r\n");
    // Every piece written here is ASCII, so converting to Latin-1 loses nothing.
    return out.toLatin1();
}

} // namespace

QByteArray ExportHighlighted(const TQVXHighlightedText &text, TQVXExportFormat format) {
    switch (format) {
    case TQVXExportFormat::Html:
        return ExportHtml(text);
    case TQVXExportFormat::Rtf:
        return ExportRtf(text);
    case TQVXExportFormat::TeX:
        return ExportTex(text);
    }
    // A value outside the three formats returns an empty array.
    return {};
}

TQVXHighlightedText HighlightedText(QsciScintilla &editor) {
    TQVXHighlightedText result;
    // SCI_GETLENGTH counts bytes, so start and end below are byte positions, and the text is read
    // as UTF-8.
    const long length = editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    // Colouring from 0 to -1 styles the whole document, so SCI_GETSTYLEAT below reads only
    // positions the lexer has styled.
    editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
    QByteArray utf8(static_cast<qsizetype>(length), '\0');
    if (length > 0)
        editor.SendScintilla(QsciScintillaBase::SCI_GETTEXT, static_cast<unsigned long>(length + 1), utf8.data());
    // Style numbers become indices of the styles used, in the order they first appear.
    std::vector<int> index(256, -1);
    QsciLexer *lexer = editor.lexer();
    const auto styleIndex = [&](int style) {
        // The mask keeps the value inside the 256 slots.
        style &= 0xff;
        if (index[style] < 0) {
            TQVXTextStyle s;
            // Without a lexer each style keeps the default: black, not bold, italic or underlined.
            if (lexer) {
                // A page is white whatever the screen shows, so it takes the light colours.
                s.Color = PaperStyleColour(style).value_or(lexer->color(style));
                const QFont f = lexer->font(style);
                s.Bold = f.bold();
                s.Italic = f.italic();
                s.Underline = f.underline();
            }
            // Styles grows only here, so each style used appears once and the indices run from 0
            // without gaps.
            index[style] = static_cast<int>(result.Styles.size());
            result.Styles.push_back(s);
        }
        return index[style];
    };
    long start = 0;
    // Each pass takes the longest stretch of bytes that share one style, asking the editor about
    // one byte at a time.
    while (start < length) {
        const int style = static_cast<int>(editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, start));
        long end = start + 1;
        while (end < length && static_cast<int>(editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, end)) == style)
            ++end;
        // A run ends inside a character only if the lexer styled half of it; the run takes the whole character.
        while (end < length && (static_cast<unsigned char>(utf8.at(static_cast<qsizetype>(end))) & 0xC0) == 0x80)
            ++end;
        // Runs end on character boundaries, so a character such as é, bytes C3 A9, stays whole in
        // one run. Carriage returns stay in the text for the exporters to drop.
        result.Runs.push_back({QString::fromUtf8(utf8.mid(start, end - start)), styleIndex(style)});
        start = end;
    }
    return result;
}
