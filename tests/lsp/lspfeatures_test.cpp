/*
 * Checks the batch-script language features one request at a time. A script written with a bar for
 * the caret becomes text plus an LSP position, and an analysis is built for it with the language
 * table of a locale. The JSON answer is then reduced to compact "line:begin-end" strings for
 * comparison. The language table is loaded once from the source data and reused by every test,
 * while each script gets a fresh analysis. Most scripts put "ä😀" before the caret so that UTF-16
 * units, UTF-8 bytes and characters all differ, and a wrong counting unit shows up as a shifted
 * range.
 */
#include "lsp/lspfeatures.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Scripts are written with "|" where the caret stands and "\n" between lines;
// "ä" and an emoji before the caret make UTF-16 columns differ from bytes and characters.
struct Caret {
    // Text has the caret bar removed; Line and Column are zero-based, and Column is in UTF-16
    // units because it is a QString index.
    QString Text;
    int Line = 0;
    int Column = 0;
};

Caret Place(const char *script) {
    Caret c;
    c.Text = QString::fromUtf8(script);
    // Only the first bar is taken as the caret, so no script here may use a pipe before it.
    const qsizetype at = c.Text.indexOf(QLatin1Char('|'));
    EXPECT_GE(at, 0) << script;
    c.Text.remove(at, 1);
    const QString before = c.Text.left(at);
    c.Line = static_cast<int>(before.count(QLatin1Char('\n')));
    // The column counts from just after the last line break before the caret; with none,
    // lastIndexOf gives -1 and the column is the index itself. For "ab\ncd|" the caret is at 5 and
    // the break at 2, so the column is 5-2-1=2.
    c.Column = static_cast<int>(at - before.lastIndexOf(QLatin1Char('\n')) - 1);
    return c;
}

// Uses the same URI that Analyze gives every analysis, so the position addresses that document.
QJsonObject At(const Caret &c) {
    return {{"textDocument", QJsonObject{{"uri", "file:///tmp/t.bat"}}},
            {"position", QJsonObject{{"line", c.Line}, {"character", c.Column}}}};
}

// "line:begin-end" of a range, and of a location.
std::string Spot(const QJsonObject &range) {
    // The end line is written only when it differs from the start line, so a one-line range reads
    // "1:1-5" and a hover over a continued line reads "0:0-1:11".
    const QJsonObject s = range["start"].toObject(), e = range["end"].toObject();
    std::string out = std::to_string(s["line"].toInt()) + ":" + std::to_string(s["character"].toInt()) + "-";
    if (e["line"].toInt() != s["line"].toInt()) out += std::to_string(e["line"].toInt()) + ":";
    return out + std::to_string(e["character"].toInt());
}

// Null reads "null", an object gives one spot, and an array gives its spots joined by blanks in
// the order of the answer, so the expected strings also fix that order.
std::string Spots(const QJsonValue &value, const char *key = "range") {
    if (value.isNull()) return "null";
    if (value.isObject()) return Spot(value.toObject()[key].toObject());
    std::string out;
    for (const QJsonValue &v : value.toArray())
        out += (out.empty() ? "" : " ") + Spot(v.toObject()[key].toObject());
    return out;
}

class LspFeatures : public ::testing::Test {
  protected:
    static TQVXLspLanguages &Languages() {
        // A function-local static, built on first use and kept for every later test in the binary.
        static TQVXLspLanguages languages(QStringLiteral(QUIVEX_SOURCE_DATA));
        return languages;
    }
    // Defaults to English and UTF-16 columns; with utf8 true the analysis reads and answers
    // columns as UTF-8 byte offsets.
    static TQVXLspAnalysis Analyze(const Caret &c, const char *locale = "en", bool utf8 = false) {
        return TQVXLspAnalysis(QStringLiteral("file:///tmp/t.bat"), c.Text, Languages().ForLocale(locale), utf8);
    }
};

// Labels are found as goto finds them: any letter case, the name up to a delimiter,
// inside blocks up to the bracket; goto :eof, an echo's text and a variable name no label.
TEST_F(LspFeatures, DefinitionFindsTheLabelAJumpNames) {
    const struct {
        const char *Script;
        const char *Expected;
    } rows[] = {
        {"echo ä😀 & goto :En|de\n:ende\n", "1:1-5"},
        {"echo ä😀 & goto :Ende\n:en|de\n", "1:1-5"},
        {"call ä😀 & call :Un|ter x\n:unter rest of line\n", "1:1-6"},
        {"goto:ab|c\n:ABC\n", "1:1-4"},
        {"if exist ä😀 (goto ab|c)\n:abc\n", "1:1-4"},
        {"goto ab|c,x\n:abc\n", "1:1-4"},
        {"set x=ä😀\ngoto   ab|c\n\n:abc\n:abc\n", "3:1-4"},
        // With a label written twice, goto searches on from its own line and then from the top, as cmd does.
        {":abc\ngoto ab|c\n:abc\n", "2:1-4"},
        {":abc\n:abc\ngoto ab|c\n", "0:1-4"},
        {":abc\n:ab|c\n", "1:1-4"},
        {"goto :e|of\n:x\n", "null"},
        {"echo goto ab|c\n:abc\n", "null"},
        {"rem goto ab|c\n:abc\n", "null"},
        {"goto %tar|get%\n:abc\n", "null"},
        {"goto mi|ssing\n:abc\n", "null"},
        {"for %%f in (*) do call :wo|rk %%f\n:work\n", "1:1-5"},
        {"if \"ä😀\"==\"x\" goto ab|c\n:abc\n", "1:1-4"},
        {"if /i not %1 equ x goto ab|c\n:abc\n", "1:1-4"},
        {"goto ä😀|\n:ä😁\n:ä😀\n", "2:1-4"}, // names beyond ASCII are told apart
    };
    for (const auto &row : rows) {
        // Each row runs with LF, CRLF and lone CR line ends; columns count within a line, so the
        // expected spots stay the same for all three.
        for (const char *lineEnd : {"\n", "\r\n", "\r"}) {
            Caret c = Place(row.Script);
            c.Text.replace(QLatin1Char('\n'), QString::fromLatin1(lineEnd));
            EXPECT_EQ(Spots(Analyze(c).Definition(At(c))), row.Expected) << row.Script;
        }
    }
}

TEST_F(LspFeatures, ReferencesAndHighlightsCoverEveryUseOfTheLabel) {
    const Caret c = Place("@echo ä😀 & goto :ende\ncall :Ende\nif x==y (goto ENDE) else goto :eof\n:en|de\necho "
                          "ende\n:ende\n");
    const TQVXLspAnalysis analysis = Analyze(c);
    QJsonObject params = At(c);
    EXPECT_EQ(Spots(analysis.References(params)), "0:18-22 1:6-10 2:14-18 3:1-5 5:1-5");
    // With includeDeclaration false the two label lines, 3 and 5, drop out and only the three
    // jumps remain.
    params["context"] = QJsonObject{{"includeDeclaration", false}};
    EXPECT_EQ(Spots(analysis.References(params)), "0:18-22 1:6-10 2:14-18");
    // Highlights list the label lines first as written (kind 3), then the jumps as read (kind 2),
    // following the LSP highlight kinds.
    const QJsonArray highlights = analysis.DocumentHighlight(At(c)).toArray();
    EXPECT_EQ(Spots(highlights), "3:1-5 5:1-5 0:18-22 1:6-10 2:14-18");
    EXPECT_EQ(highlights[0].toObject()["kind"].toInt(), 3); // written
    EXPECT_EQ(highlights[2].toObject()["kind"].toInt(), 2); // read
    // A caret on an echo's text names no label, so the answer is null rather than an empty array.
    EXPECT_TRUE(analysis.References(At(Place("echo ä😀|\n:ende\n"))).isNull());
}

TEST_F(LspFeatures, ColumnsCountUtf8BytesWhenTheClientChoseThem) {
    // "echo ä😀 & goto :" is 17 UTF-16 units and 20 bytes.
    Caret c = Place("echo ä😀 & goto :ende|\n:ende\n");
    // Place gave a UTF-16 column, so line and column are set by hand to byte offsets for the UTF-8
    // analysis.
    c.Line = 0;
    c.Column = 22; // byte 22 is in the name, UTF-16 unit 22 past it
    EXPECT_EQ(Spots(Analyze(c, "en", true).References(At(c))), "0:20-24 1:1-5");
    c.Column = 17; // byte 17 is in "goto", UTF-16 unit 17 in the name
    // The same number must give null here, which shows the column is read as bytes, not units.
    EXPECT_EQ(Spots(Analyze(c, "en", true).References(At(c))), "null");
}

TEST_F(LspFeatures, RenameChangesTheLabelAndEveryUseOrSaysWhyNot) {
    const Caret c = Place("echo ä😀 & goto :ende\ncall :Ende\n:en|de\n:other\n");
    const TQVXLspAnalysis analysis = Analyze(c);
    QJsonObject params = At(c);
    // The leading colon is dropped: every edit's newText is "Schluss" while the ranges cover only
    // the old name.
    params["newName"] = ":Schluss";
    const TQVXResult<QJsonValue> renamed = analysis.Rename(params);
    ASSERT_TRUE(renamed.ok()) << renamed.error();
    const QJsonArray edits = renamed->toObject()["changes"].toObject()["file:///tmp/t.bat"].toArray();
    EXPECT_EQ(Spots(edits), "2:1-5 0:17-21 1:6-10");
    for (const QJsonValue &edit : edits)
        EXPECT_EQ(edit.toObject()["newText"].toString(), QStringLiteral("Schluss"));

    // PrepareRename answers the name's range on the label line and the current name as
    // placeholder.
    const TQVXResult<QJsonValue> prepared = analysis.PrepareRename(params);
    ASSERT_TRUE(prepared.ok());
    EXPECT_EQ(Spots(*prepared), "2:1-5");
    EXPECT_EQ(prepared->toObject()["placeholder"].toString(), QStringLiteral("ende"));

    // Refused are the empty name, names holding a blank or one of & : % ^ ( ), the reserved "eof",
    // and "OTHER", which clashes with ":other" regardless of letter case; each error message must
    // quote the name.
    for (const char *bad : {"", "two words", "a&b", "a:b", "100%", "eof", "OTHER", "x^y", "(x)"}) {
        params["newName"] = QString::fromUtf8(bad);
        const TQVXResult<QJsonValue> refused = analysis.Rename(params);
        EXPECT_FALSE(refused.ok()) << bad;
        EXPECT_NE(refused.error().find(bad), std::string::npos) << refused.error();
    }
    params["newName"] = "ENDE"; // only its letter case changes
    // A clash is judged against the other labels, not against the one being renamed.
    EXPECT_TRUE(analysis.Rename(params).ok());
    // With the caret on a command word there is no label to prepare; the last call carries no
    // newName at all.
    EXPECT_FALSE(analysis.PrepareRename(At(Place("ec|ho ä😀\n:ende\n"))).ok());
    EXPECT_FALSE(analysis.Rename(At(Place("ec|ho\n"))).ok());
}

// What a word means, in the language of the client.
TEST_F(LspFeatures, HoverExplainsCommandsArgumentsAndLines) {
    // Each row gives substrings the hover text must contain and the range it must cover: either
    // the word under the caret, as "copy" at 11-15, or the whole line when the caret is on a file
    // argument and the hover describes the line in words.
    const struct {
        const char *Script;
        const char *Locale;
        std::vector<const char *> Shown;
        const char *Range;
    } rows[] = {
        {"echo ä😀 & co|py a.txt b.txt",
         "en",
         {"**Copy files**", "`copy`", "`source` (required)", "**Parameters**"},
         "0:11-15"},
        {"echo ä😀 & co|py a.txt b.txt", "de", {"**Dateien kopieren**", "(erforderlich)", "**Parameter**"}, "0:11-15"},
        {"if exi|st ä😀.txt del x", "en", {"Condition: a file exists"}, "0:3-8"},
        {"echo ä😀 & copy a.txt b|.txt", "en", {"Copy a.txt to b.txt"}, "0:0-27"},
        {"echo ä😀 & copy ä.txt b|.txt", "de", {"Kopiere ä.txt nach b.txt"}, "0:0-27"},
        {"echo ä😀 & f|or %%a in (*) do echo %%a",
         "de",
         {"**Für jedes Element wiederholen**", "Führt einen Befehl"},
         "0:11-14"},
        {"echo ä😀 %~d|p0x", "en", {"`%~dp0`", "the script itself", "the drive letter", "the folder"}, "0:9-14"},
        {"echo ä😀 %|1", "en", {"argument 1 passed"}, "0:9-11"},
        {"echo ä😀 %~|2", "en", {"without its surrounding quotes"}, "0:9-12"},
        {"echo ä😀 %|*", "en", {"all arguments"}, "0:9-11"},
        {"for %%a in (*) do echo ä😀 %%~n|xa", "en", {"variable %%a", "file name", "extension"}, "0:27-33"},
        {"echo ä😀 %~$PATH:|1", "en", {"folders of the variable PATH"}, "0:9-18"},
        {"echo ä😀 %~dp0 %%|a", "de", {"Variable %%a der FOR-Schleife"}, "0:15-18"},
        // A continued line is one line to Simple Mode, which shows it as written.
        {"copy ^\na|.txt b.txt", "en", {"copy a.txt b.txt"}, "0:0-1:11"},
    };
    // For "%~d|p0x" the range 9-14 covers "%~dp0" and leaves the trailing x out.
    for (const auto &row : rows) {
        const Caret c = Place(row.Script);
        const QJsonObject hover = Analyze(c, row.Locale).Hover(At(c)).toObject();
        const QString value = hover["contents"].toObject()["value"].toString();
        for (const char *shown : row.Shown)
            EXPECT_TRUE(value.contains(QString::fromUtf8(shown))) << row.Script << "\n" << value.toStdString();
        EXPECT_EQ(Spot(hover["range"].toObject()), row.Range) << row.Script;
    }
    const Caret empty = Place("echo ä😀\n|\n");
    EXPECT_TRUE(Analyze(empty).Hover(At(empty)).isNull());
    Caret past = Place("echo ä😀|\n");
    past.Line = 7;
    EXPECT_TRUE(Analyze(past).Hover(At(past)).isNull());
}

TEST_F(LspFeatures, CompletionOffersWhatFitsWhereTheCaretStands) {
    // Appended after each caret line: labels "Ende" and "ende" that differ only in case, "unter",
    // and the variables wert (quoted set) and zahl (set /a with +=).
    const char *labels = "\n:Ende\n:unter\n:ende\nset \"wert=1\"\nset /a zahl+=1\n";
    // Range is the text a completion replaces: empty at the caret after "goto :" (0:17-17), or the
    // typed prefix, as the "E" at 0:16-17; it is nullptr only in rows that expect no item, where
    // it is never read.
    const struct {
        std::string Script;
        std::vector<const char *> Offered; // label: newText
        std::vector<const char *> NotOffered;
        const char *Range;
    } rows[] = {
        {std::string("echo ä😀 & goto :|") + labels, {"Ende: Ende", "unter: unter", "eof: eof"}, {"copy"}, "0:17-17"},
        {std::string("echo ä😀 & goto E|") + labels, {"Ende: Ende"}, {"eof"}, "0:16-17"},
        {std::string("echo ä😀 & call :u|") + labels, {"unter: unter"}, {"eof"}, "0:17-18"},
        {std::string("echo ä😀 %w|") + labels, {"wert: wert%", "zahl: zahl%"}, {"copy"}, "0:10-11"},
        {std::string("echo ä😀 %wert% %|") + labels, {"wert: wert%"}, {}, "0:17-17"},
        {std::string("echo ä😀 !w|") + labels, {}, {"wert"}, nullptr},
        {std::string("setlocal enabledelayedexpansion\necho ä😀 !w|") + labels, {"wert: wert!"}, {}, "1:10-11"},
        {std::string("echo ä😀 & co|") + labels,
         {"copy: copy ${1:source}", "goto: goto ${1:label}"},
         {"exist", "equ", "goto:eof", "Ende"},
         "0:11-13"},
        {std::string("if exist ä😀 |") + labels, {"del: del"}, {}, "0:13-13"},
        {std::string("echo ä😀 co|") + labels, {}, {"copy"}, nullptr},
        {std::string("echo ä😀 %1 %~dp0|") + labels, {}, {"wert"}, nullptr},
    };
    // The two "!w" rows show that names after "!" are offered only once setlocal
    // enabledelayedexpansion appears, and then end in "!".
    for (const auto &row : rows) {
        const Caret c = Place(row.Script.c_str());
        const QJsonArray items = Analyze(c).Completion(At(c)).toObject()["items"].toArray();
        // Items are keyed by label; a label appearing twice keeps the last item.
        std::map<std::string, QJsonObject> byLabel;
        for (const QJsonValue &item : items)
            byLabel[item.toObject()["label"].toString().toStdString()] = item.toObject();
        for (const std::string offered : row.Offered) {
            // "copy: copy ${1:source}" splits into label "copy" and expected text "copy
            // ${1:source}", since the label and ": " take label.size()+2 characters.
            const std::string label = offered.substr(0, offered.find(':'));
            ASSERT_TRUE(byLabel.count(label)) << row.Script << " lacks " << label;
            const QJsonObject edit = byLabel[label]["textEdit"].toObject();
            // Only the start of newText is compared, as long as the expected text, so a snippet
            // may carry more placeholders after it.
            EXPECT_EQ(edit["newText"].toString().toStdString().substr(0, offered.size() - label.size() - 2),
                      offered.substr(label.size() + 2))
                << row.Script;
            EXPECT_EQ(Spot(edit["range"].toObject()), row.Range) << row.Script;
        }
        for (const char *absent : row.NotOffered)
            EXPECT_FALSE(byLabel.count(absent)) << row.Script << " offers " << absent;
    }
}

// Active is read back through the parameter's label, an offset pair into the signature label with
// an exclusive end, picked by activeParameter.
TEST_F(LspFeatures, SignatureHelpMarksTheParameterAtTheCaret) {
    const struct {
        const char *Script;
        const char *Active; // the active parameter's part of the label, empty: no help
    } rows[] = {
        {"call ä😀.bat |", "\"arguments\""},
        {"echo ä😀 & call |", "\"target\""},
        {"echo ä😀 & goto |", "\"label\""},
        {"ca|ll ä😀", ""},
        {"ä😀 |", ""},
    };
    for (const auto &row : rows) {
        const Caret c = Place(row.Script);
        const QJsonValue help = Analyze(c).SignatureHelp(At(c));
        // An empty Active expects null help: the caret inside the command word, or after an
        // unknown word.
        if (!*row.Active) {
            EXPECT_TRUE(help.isNull()) << row.Script;
            continue;
        }
        const QJsonObject signature = help["signatures"].toArray()[0].toObject();
        const QJsonArray offsets =
            signature["parameters"].toArray()[help["activeParameter"].toInt()].toObject()["label"].toArray();
        const int begin = offsets[0].toInt(), end = offsets[1].toInt();
        EXPECT_EQ(signature["label"].toString().mid(begin, end - begin).toStdString(), row.Active) << row.Script;
    }
}

TEST_F(LspFeatures, SymbolsAndFoldsFollowLabelsAndBlocks) {
    const Caret c = Place("@echo off|\n"            // 0
                          "call :sub ä😀\n"          // 1
                          "if exist x (\n"          // 2
                          "  echo a\n"              // 3
                          ") else (\n"              // 4
                          "  echo (b\n"             // 5: an echo opens no block
                          "  echo c)\n"             // 6: but its bracket closes one
                          "goto :eof\n"             // 7
                          ":sub\n"                  // 8
                          "for %%f in (a b) do (\n" // 9
                          "  echo %%f\n"            // 10
                          ")\n"                     // 11
                          "exit /b\n"               // 12
                          "\n"                      // 13
                          "  :ende ä😀\n"            // 14
                          "echo ä😀 (\n"             // 15
                          "echo x\n");              // 16
    const TQVXLspAnalysis analysis = Analyze(c);
    std::string symbols;
    for (const QJsonValue &v : analysis.DocumentSymbols().toArray()) {
        const QJsonObject s = v.toObject();
        symbols += s["name"].toString().toStdString() + " " + std::to_string(s["kind"].toInt()) + " " +
                   Spot(s["range"].toObject()) + " " + Spot(s["selectionRange"].toObject()) + ";";
    }
    EXPECT_EQ(symbols, "sub 12 8:0-12:7 8:1-4;ende 3 14:0-16:6 14:3-7;");
    std::string folds;
    for (const QJsonValue &v : analysis.FoldingRanges().toArray()) {
        const QJsonObject f = v.toObject();
        folds += std::to_string(f["startLine"].toInt()) + "-" + std::to_string(f["endLine"].toInt()) +
                 (f.contains("kind") ? f["kind"].toString().toStdString() : "") + " ";
    }
    EXPECT_EQ(folds, "2-3 4-5 9-10 8-12region 14-16region ");
}

TEST_F(LspFeatures, DefinitionOfACalledScriptIsThatFile) {
    // Other.BAT lies in the same temporary folder as main.bat, so a bare name and %~dp0 both
    // resolve against the script's folder, and the letter case written differs from the file's.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile other(dir.filePath(QStringLiteral("Other.BAT")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    const QString uri = QUrl::fromLocalFile(dir.filePath(QStringLiteral("main.bat"))).toString();
    const QString target = QUrl::fromLocalFile(other.fileName()).toString();
    const struct {
        const char *Script;
        bool Found;
    } rows[] = {
        {"echo ä😀 & call oth|er.bat x", true},      {"echo ä😀 & call \"%~dp0oth|er\" x", true},
        {"echo ä😀 & call %~dp0\\OTHER.b|at", true}, {"echo ä😀 & call miss|ing.bat", false},
        {"echo ä😀 & call %tool|%", false},
    };
    for (const auto &row : rows) {
        const Caret c = Place(row.Script);
        const TQVXLspAnalysis analysis(uri, c.Text, Languages().ForLocale(QStringLiteral("en")));
        const QJsonValue found = analysis.Definition(At(c));
        // A missing file or an unexpanded variable gives no location; toObject of null is an empty
        // object, so its uri is an empty string.
        EXPECT_EQ(found.toObject()["uri"].toString(), row.Found ? target : QString()) << row.Script;
    }
}

// Every request at every place of scripts that end in the middle of what they
// start, and at places outside the text: an answer of the right shape, no crash.
TEST_F(LspFeatures, OddScriptsAndPlacesGetAnAnswer) {
    const char *scripts[] = {"",
                             "\r",
                             "%",
                             "%%~",
                             "%~$PATH",
                             "echo %~",
                             "goto",
                             "goto :",
                             "call",
                             "call \"",
                             "if",
                             "if exist",
                             "if a==",
                             "for %%a in (",
                             "(((\n)))",
                             "set",
                             "set /a",
                             "set \"",
                             ":",
                             "::",
                             "^",
                             "x^\n^\n^",
                             "\"",
                             "ä😀%~dp",
                             "!",
                             "%a%b%c",
                             ": ä😀\ngoto",
                             "else do ()",
                             "call :\ngoto :"};
    for (const char *script : scripts) {
        const QString text = QString::fromUtf8(script);
        for (const bool utf8 : {false, true}) {
            const TQVXLspAnalysis analysis(QStringLiteral("file:///tmp/t.bat"), text, Languages().ForLocale("en"),
                                           utf8);
            EXPECT_TRUE(analysis.DocumentSymbols().isArray());
            EXPECT_TRUE(analysis.FoldingRanges().isArray());
            // Lines split on any of the three line ends: "" counts as one line and "\r" as two, so
            // line -1 and line == lines are the places just outside.
            const int lines = static_cast<int>(text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))).size());
            for (int line = -1; line <= lines; ++line) {
                // Columns run from -1 to four past the UTF-16 length, in both encodings, so every
                // offset in the text and a few beyond are tried.
                for (int column = -1; column <= text.size() + 4; ++column) {
                    QJsonObject params{{"position", QJsonObject{{"line", line}, {"character", column}}},
                                       {"newName", "x"}};
                    // Inside is judged by line only, so a column past a line's end still counts as
                    // inside and may get an answer.
                    const bool inside = line >= 0 && line < lines;
                    for (const QJsonValue &answer :
                         {analysis.Hover(params), analysis.Definition(params), analysis.References(params),
                          analysis.DocumentHighlight(params), analysis.SignatureHelp(params)})
                        EXPECT_TRUE(answer.isNull() || (inside && (answer.isObject() || answer.isArray()))) << script;
                    const QJsonValue completion = analysis.Completion(params);
                    // Completion must be an object on any existing line, even past its end, and
                    // null only off the lines.
                    EXPECT_TRUE(inside ? completion.isObject() : completion.isNull()) << script;
                    const TQVXResult<QJsonValue> renamed = analysis.Rename(params);
                    EXPECT_TRUE(renamed.ok() ? inside && renamed->isObject() : !renamed.error().empty()) << script;
                    // PrepareRename, given newName "x", must succeed exactly where Rename does.
                    EXPECT_EQ(analysis.PrepareRename(params).ok(), renamed.ok()) << script;
                }
            }
        }
    }
}

TEST_F(LspFeatures, LocalesChooseTheLanguage) {
    // "de" with a region after "-" or "_" is German, "den" is not, and the empty and unknown
    // locales fall back to English.
    for (const auto &[locale, language] : std::vector<std::pair<const char *, const char *>>{{"de", "german"},
                                                                                             {"de-AT", "german"},
                                                                                             {"de_CH", "german"},
                                                                                             {"en-US", "english"},
                                                                                             {"", "english"},
                                                                                             {"fr", "english"},
                                                                                             {"den", "english"}})
        EXPECT_EQ(TQVXLspLanguages::LanguageOfLocale(QString::fromUtf8(locale)).toStdString(), language) << locale;
}

} // namespace
