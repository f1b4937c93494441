// A rename writes label names into a script: every name the server accepts must still be a label
// that goto and call find under cmd.
#include "common/scripttest.h"
#include "lsp/lspfeatures.h"

#include <QJsonArray>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

using namespace scripttest;

namespace {

// The edits of one rename, applied to the script's lines from the last to the first.
QString Apply(const QString &text, const QJsonArray &edits) {
    // Splitting at CRLF leaves an empty last element for the final line break, which join puts
    // back, so the text keeps its ending.
    QStringList lines = text.split(QStringLiteral("\r\n"));
    std::vector<QJsonObject> sorted;
    for (const QJsonValue &e : edits)
        sorted.push_back(e.toObject());
    // Sorted from the last position to the first, so an edit that changes a line's length never
    // moves the start of one still to come. For example, edits at 3:10 and 3:1 are applied in that
    // order.
    std::sort(sorted.begin(), sorted.end(), [](const QJsonObject &a, const QJsonObject &b) {
        const QJsonObject sa = a["range"].toObject()["start"].toObject(),
                          sb = b["range"].toObject()["start"].toObject();
        return sa["line"].toInt() != sb["line"].toInt() ? sa["line"].toInt() > sb["line"].toInt()
                                                        : sa["character"].toInt() > sb["character"].toInt();
    });
    for (const QJsonObject &edit : sorted) {
        const QJsonObject range = edit["range"].toObject();
        // Only the start line is read, so every edit is taken to lie within one line.
        const int line = range["start"].toObject()["line"].toInt();
        const int begin = range["start"].toObject()["character"].toInt();
        const int end = range["end"].toObject()["character"].toInt();
        // Replaces end minus begin characters from begin, counted in QString units.
        lines[line].replace(begin, end - begin, edit["newText"].toString());
    }
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace

TEST(RenameUnderWine, EveryAcceptedNameIsFoundByGotoAndCall) {
    if (!WineAvailable()) GTEST_SKIP() << "wine is not installed";
    // Names with what cmd might read as its own: dots, dashes, umlauts, an emoji, a trailing backslash,
    // wildcards, brackets, quotes and the like; the server refuses some, and the rest must work.
    const char *names[] = {"Schluß",
                           "end.of-run",
                           "x#1",
                           "$tmp",
                           "ä😀",
                           "ziel\\",
                           "a*b",
                           "a?b",
                           "a[1]",
                           "it's",
                           "a/b",
                           "-x",
                           "a{b}",
                           "a~2",
                           "a`b",
                           "a@b",
                           "sehr_lang_und_noch_länger_als_üblich_ohne_ende_0123456789"};
    QString script = QStringLiteral("@echo off\r\n");
    const int count = static_cast<int>(std::size(names));
    // Each index gets a block of six lines: a call to :subN with a quoted argument, a jump past
    // the subroutine to :nextN, and the subroutine itself, which echoes N and the argument without
    // its quotes. So block 0 prints "0 a b".
    for (int i = 0; i < count; ++i)
        script +=
            QStringLiteral("call :sub%1 \"a b\"\r\ngoto next%1\r\n:sub%1\r\necho %1 %~1\r\ngoto :eof\r\n:next%1\r\n")
                .arg(i);
    script += QStringLiteral("echo done\r\n");

    TQVXLspLanguages languages(QStringLiteral(QUIVEX_SOURCE_DATA));
    std::string expected;
    std::vector<std::string> accepted;
    // The analysis is rebuilt on each pass because earlier accepted renames have changed the
    // script.
    for (int i = 0; i < count; ++i) {
        const TQVXLspAnalysis analysis(QStringLiteral("file:///tmp/t.bat"), script, languages.ForLocale("en"), false);
        const int labelLine = static_cast<int>(
            script.left(script.indexOf(QStringLiteral(":sub%1\r\n").arg(i))).count(QStringLiteral("\r\n")));
        // Character 1 is just after the colon, on the label name itself.
        const QJsonObject params{{"textDocument", QJsonObject{{"uri", "file:///tmp/t.bat"}}},
                                 {"position", QJsonObject{{"line", labelLine}, {"character", 1}}},
                                 {"newName", QString::fromUtf8(names[i])}};
        const TQVXResult<QJsonValue> renamed = analysis.Rename(params);
        // Only an accepted rename is applied and recorded; a refused name leaves :subN in place.
        if (renamed.ok()) {
            script = Apply(script, renamed->toObject()["changes"].toObject()["file:///tmp/t.bat"].toArray());
            accepted.push_back(names[i]);
        }
        // Block N prints "N a b" whether or not its label was renamed, so a rename must not change
        // what the script does.
        expected += std::to_string(i) + " a b\r\n";
    }
    expected += "done\r\n";
    // At least five names must pass, or the run under Wine would check little.
    ASSERT_GE(accepted.size(), 5U) << "the table should try names the server accepts";

    // The process id keeps parallel runs apart. The folder is removed before the check, so the
    // failure message carries the script itself.
    const fs::path dir = fs::temp_directory_path() / ("quivex-rename-wine-" + std::to_string(::getpid()));
    fs::create_directories(dir / "scripts");
    WriteFile(dir / "scripts" / "renamed.bat", script.toStdString());
    const RunResult ran = RunUnderWine(dir / "scripts", "renamed.bat", dir / "out");
    fs::remove_all(dir);
    std::string names_;
    for (const std::string &n : accepted)
        names_ += n + " ";
    EXPECT_EQ(ran.Out, expected) << "accepted: " << names_ << "\n" << ran.Err << script.toStdString();
}
