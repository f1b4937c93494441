// The problems found in scripts: for each kind, scripts where it must be found
// at an exact place, and near-misses where nothing may be reported.
#include "diagnostics/diagnostics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "code line:column" for every problem, lines and columns from 1.
std::vector<std::string> Found(const std::string &script, TQVXDiagnosticOptions options = {}) {
    std::vector<std::string> out;
    for (const TQVXDiagnostic &d : AnalyzeScript(script, options))
        out.push_back(std::string(DiagnosticCodeName(d.Code)) + " " + std::to_string(d.Line + 1) + ":" +
                      std::to_string(d.Column + 1));
    return out;
}

// One table row. Intent is printed on failure, Script is the text that is analyzed, and Expected
// is the exact ordered output of Found, left empty for near-misses.
struct Case {
    const char *Intent;
    std::string Script;
    std::vector<std::string> Expected;
};

// Each script is analyzed with default options and the whole list is compared. An extra problem, a
// missing one, one at another place, or the same ones in another order each fail the row. The
// failure message carries the intent and the script text.
void RunTable(const std::vector<Case> &cases) {
    for (const Case &c : cases)
        EXPECT_EQ(Found(c.Script), c.Expected) << c.Intent << "\n" << c.Script;
}

} // namespace

// The column points at the target's first character after any colon, so "goto :nowhere" reports
// 1:7 at the "n". Matching ignores case and uses only the label's first word. Targets built from %
// or ! are skipped. ":eof" in any case is built in, but "goto eof" without the colon searches for
// a label.
TEST(Diagnostics, LabelsThatDoNotExist) {
    RunTable({
        {"goto to a missing label", "@echo off\r\ngoto done\r\n:finish\r\n", {"unknown-label 2:6"}},
        {"goto with a colon", "goto :nowhere\r\n", {"unknown-label 1:7"}},
        {"call of a missing label", "call :sub 1 2\r\n:subs\r\n", {"unknown-label 1:7"}},
        {"goto glued to its colon", "goto:missing\r\n", {"unknown-label 1:6"}},
        {"inside a block and after &&", "if 1==1 (\r\n  dir && goto gone\r\n)\r\n", {"unknown-label 2:15"}},
        {"a one-line block ends the label at its parenthesis",
         "if 1==1 (goto nowhere) else goto done\r\n:done\r\n",
         {"unknown-label 1:15"}},
        {"near-miss: label in another case", "goto Done\r\n:DONE\r\necho x\r\n", {}},
        {"near-miss: only the first word of the label counts", "goto end\r\n:end of the script\r\n", {}},
        {"near-miss: target in a variable", "if 1==1 goto %target%\r\ncall :%~1\r\nif 1==1 goto !next!\r\n", {}},
        {"goto eof without its colon looks for a label", "goto eof\r\n", {"unknown-label 1:6"}},
        {"near-miss: eof is built in", "call :EOF\r\nif 1==1 goto :eof\r\nif 1==1 GOTO:Eof\r\n@goto   :eof\r\n", {}},
        {"near-miss: label inside a block is found by goto", "(\r\n:inner\r\necho x\r\n)\r\ngoto inner\r\n", {}},
        {"near-miss: label after blanks", "goto x\r\n   :x\r\n", {}},
        {"near-miss: goto inside a comment", "rem goto nowhere\r\n:: goto nowhere\r\necho goto nowhere\r\n", {}},
    });
}

// unclosed-block is reported at the parenthesis that stays open, so "if 1==1 (" gives 1:9. In the
// nested case the one ")" closes the inner block, leaving the outer one at 1:1 open. Parentheses
// inside quotes, after a caret, in rem text or in a FOR set neither open nor close blocks.
TEST(Diagnostics, BlocksNeverClosed) {
    RunTable({
        {"if block without end", "if 1==1 (\r\necho a\r\n", {"unclosed-block 1:9"}},
        {"inner block left open", "(\r\n  if x==x (\r\n  echo a\r\n)\r\n", {"unclosed-block 1:1"}},
        {"a closing parenthesis inside quotes closes nothing", "(\r\necho \")\"\r\n", {"unclosed-block 1:1"}},
        {"an escaped closing parenthesis closes nothing", "(\r\necho ^)\r\n", {"unclosed-block 1:1"}},
        {"rem takes the parenthesis with it", "(\r\nrem )\r\n", {"unclosed-block 1:1"}},
        {"near-miss: quotes containing parentheses", "if 1==1 (\r\necho \"(\" \"((\"\r\n)\r\n", {}},
        {"near-miss: carets before parentheses", "echo ^(\r\nif 1==1 (echo ^( ^)\r\n)\r\n", {}},
        {"near-miss: FOR options with escaped quotes and blanks",
         "for /f tokens^=1^,3^ delims^=.-_+^\"^  %%j in (\"a.b\") do (\r\necho %%j %%k\r\n)\r\n",
         {}},
        {"near-miss: for sets are not blocks",
         "for %%a in (1 2) do echo %%a\r\nfor /f \"tokens=1\" %%l in ('dir /b ^| find \")\"') do (\r\necho "
         "%%l\r\n)\r\n",
         {}},
        {"near-miss: else between blocks", "if a==b (\r\necho 1\r\n) else (\r\necho 2\r\n)\r\n", {}},
        {"near-miss: parentheses in an argument", "echo (see below)\r\necho(\r\n", {}},
        {"near-miss: variable names with parentheses", "if 1==1 (\r\necho \"%ProgramFiles(x86)%\"\r\n)\r\n", {}},
        {"near-miss: one line block and a redirection", "(echo a & echo b) > out.txt\r\n", {}},
        {"near-miss: continuation inside a block", "(\r\necho a ^\r\nb\r\n)\r\n", {}},
        {"near-miss: if with parenthesised operands", "if (%a%)==() (echo empty)\r\n", {}},
    });
}

// stray-parenthesis is only for a ")" in command position while no block is open. A ")" inside an
// argument or in quotes is plain text.
TEST(Diagnostics, ParenthesesClosingNothing) {
    RunTable({
        {"a line starting with )", "echo a\r\n) echo b\r\n", {"stray-parenthesis 2:1"}},
        {"one more ) than blocks", "(echo a)\r\n)\r\n", {"stray-parenthesis 2:1"}},
        {"near-miss: ) inside an argument", "echo a)\r\necho \")\"\r\n", {}},
    });
}

TEST(Diagnostics, LineFeedOnlyFilesWhereAJumpSearchesPastA512BytePiece) {
    // A 600-byte filler makes the rem line alone 605 bytes, so a label placed after it always lies
    // beyond byte 512 of the text.
    const std::string filler(600, 'x');
    const std::string fill = "rem " + filler + "\n";
    // lf-line-ends is expected only when the text uses LF alone, has a jump that searches for a
    // label, and that search must go past the first 512 bytes. It is reported at the jump's
    // target, e.g. 1:6 for "goto x". A jump within the first piece, CR LF text, text without
    // labels, and goto :eof all stay silent.
    RunTable({
        {"forward goto over the 512th byte", "goto x\n" + fill + ":x\necho\n", {"lf-line-ends 1:6"}},
        {"backward call whose search runs on past the 512th byte", ":x\necho\ncall :x\n" + fill, {"lf-line-ends 3:7"}},
        {"near-miss: a small file", "goto x\n:x\necho\n", {}},
        {"near-miss: a jump within the first piece of a long file", "goto x\n:x\n" + fill, {}},
        {"near-miss: LF only without labels", "echo a\n" + fill, {}},
        {"near-miss: CR LF with labels", "goto x\r\n" + fill + ":x\r\n", {}},
        {"near-miss: goto :eof searches no label", fill + "goto :eof\n", {}},
    });
    // Turning CheckLineEnds off silences exactly the forward-goto script that would otherwise
    // report lf-line-ends. The designated initializer needs C++20.
    EXPECT_THAT(Found("goto x\n" + fill + ":x\n", {.CheckLineEnds = false}), testing::IsEmpty())
        << "text saved with CR LF anyway is not judged by its line ends";
}

TEST(Diagnostics, LabelsDefinedTwice) {
    // duplicate-label is reported at the later definition, at its colon after any leading blanks,
    // so "  :START rest" gives 2:3. It matches ":Start" because case is ignored and only the first
    // word counts. Lines that begin with "::" or ": " are comments, not labels.
    RunTable({
        {"same label again", ":a\r\necho 1\r\n:a\r\n", {"duplicate-label 3:1"}},
        {"in another case", ":Start\r\n  :START rest\r\n", {"duplicate-label 2:3"}},
        {"near-miss: comments with two colons", ":: note\r\n:: note\r\n", {}},
        {"near-miss: different labels", ":a\r\n:ab\r\n", {}},
        {"near-miss: colon and blank lines used as comments", ": ----\r\n: ----\r\n", {}},
    });
}

TEST(Diagnostics, LinesNoLabelReaches) {
    // After an unconditional goto or exit outside a block, the first line that is not a comment or
    // blank and comes before the next label is reported, and only once for the run. "  del x"
    // gives 5:3 at its first non-blank. A goto whose skipped lines end at its own label is taken
    // as a comment block. A goto or exit inside a condition, a chain or a block does not cut the
    // flow.
    RunTable({
        {"after a goto past another label", "goto end\r\necho never\r\n:other\r\n:end\r\n", {"unreachable 2:1"}},
        {"after exit /b, past comments and blank lines",
         "exit /b 0\r\n\r\nrem note\r\n:: note\r\n  del x\r\n",
         {"unreachable 5:3"}},
        {"reported once for the run", "exit\r\necho 1\r\necho 2\r\n", {"unreachable 2:1"}},
        {"near-miss: a label follows", "goto :eof\r\n\r\n:sub\r\necho s\r\n", {}},
        {"near-miss: a goto that skips prose to its own label is a comment block",
         "goto comment\r\nThis script (c) me: it copies files.\r\n  Usage: x.bat [/y]\r\n:comment\r\necho go\r\n",
         {}},
        {"near-miss: conditional exit", "if errorlevel 1 exit /b 1\r\necho ok\r\n", {}},
        {"near-miss: exit after &&", "dir && exit\r\necho ok\r\n", {}},
        {"near-miss: goto chained with ||", "goto x || echo a\r\necho b\r\n:x\r\n", {}},
        {"near-miss: goto inside a block", "if 1==1 (\r\ngoto x\r\necho y\r\n)\r\n:x\r\n", {}},
        {"near-miss: nothing follows", "echo a\r\nexit /b\r\n\r\n", {}},
        {"near-miss: a label written with a blank", "exit /b\r\n: spaced\r\necho s\r\n", {}},
    });
}

TEST(Diagnostics, StaleVariablesInBlocks) {
    // A plain %name% read inside a parenthesised block after a set in that block is reported at
    // its percent sign, e.g. 3:8 for "  echo %name%". In a loop body, a read before the set counts
    // too, as does %errorlevel% after a non-echo command of the block. !x! with delayed expansion,
    // a read in the setting statement itself, and the doubled %%x%% are not reported.
    RunTable({
        {"set then read in the same block",
         "for %%f in (*) do (\r\n  set name=%%f\r\n  echo %name%\r\n)\r\n",
         {"stale-variable 3:8"}},
        {"read in a nested block", "(\r\nset /a n+=1\r\nif 1==1 (\r\necho %N%\r\n)\r\n)\r\n", {"stale-variable 4:6"}},
        {"after & on the same line", "(set x=1 & echo %x:~0,1%)\r\n", {"stale-variable 1:17"}},
        {"set /p and the quoted form",
         "(\r\nset /p a=Name?\r\nset \"b=2\"\r\necho %a% %b%\r\n)\r\n",
         {"stale-variable 4:6", "stale-variable 4:10"}},
        {"near-miss: delayed expansion", "setlocal enabledelayedexpansion\r\n(\r\nset x=1\r\necho !x!\r\n)\r\n", {}},
        {"near-miss: read before the set in a block that runs once", "(\r\necho %x%\r\nset x=1\r\n)\r\n", {}},
        {"read before the set in a loop body: every pass sees the value from before the loop",
         "for %%i in (1 2) do (\r\n  echo %last%\r\n  set last=%%i\r\n)\r\n",
         {"stale-variable 2:8"}},
        {"loop body read in a nested block, set later",
         "for %%i in (a) do (\r\n if 1==1 (echo %n%)\r\n set n=1\r\n)\r\n",
         {"stale-variable 2:16"}},
        {"a loop that appends to itself", "for %%d in (a b) do (set list=%list% %%d)\r\n", {"stale-variable 1:31"}},
        {"the other branch of if inside a loop body",
         "for %%i in (1 2) do (\r\nif %%i==1 (set x=1) else (echo %x%)\r\n)\r\n",
         {"stale-variable 2:32"}},
        {"errorlevel after a command of the block",
         "(\r\ncopy a b\r\nif %errorlevel% neq 0 echo failed\r\n)\r\n",
         {"stale-variable 3:4"}},
        {"errorlevel in a loop before the command that sets it",
         "for %%f in (*) do (\r\necho %ERRORLEVEL%\r\ndel %%f\r\n)\r\n",
         {"stale-variable 2:6"}},
        {"near-miss: errorlevel first in its block",
         "copy a b\r\nif errorlevel 1 (\r\necho code %errorlevel%\r\n)\r\n",
         {}},
        {"near-miss: errorlevel after echo only", "(\r\necho working\r\necho %errorlevel%\r\n)\r\n", {}},
        {"near-miss: loop reads a variable it never sets", "for %%i in (1 2) do (\r\necho %base%%%i\r\n)\r\n", {}},
        {"near-miss: read in the setting statement", "(\r\nset path=%path%;c:\\tools\r\n)\r\n", {}},
        {"near-miss: the other branch of if", "if a==b (\r\nset x=1\r\n) else (\r\necho %x%\r\n)\r\n", {}},
        {"near-miss: outside any block", "set x=1\r\necho %x%\r\n", {}},
        {"near-miss: doubled percent is literal", "(\r\nset x=1\r\ncall echo %%x%%\r\n)\r\n", {}},
    });
}

TEST(Diagnostics, BlanksBeforeTheEqualsSign) {
    // The column is the first blank before "=", so "set name = value" gives 1:9, and inside quotes
    // "set \"x =1\"" gives 1:7. set /a allows blanks, and a blank after "=" is part of the value.
    RunTable({
        {"blanks around =", "set name = value\r\n", {"blank-before-equals 1:9"}},
        {"blank inside quotes", "set \"x =1\"\r\n", {"blank-before-equals 1:7"}},
        {"set /p", "set /p answer =Continue?\r\n", {"blank-before-equals 1:14"}},
        {"near-miss: arithmetic ignores blanks", "set /a x = 1 + 2\r\n", {}},
        {"near-miss: blank only after =", "set x= leading\r\n", {}},
        {"near-miss: listing variables", "set\r\nset pro\r\n", {}},
    });
}

TEST(Diagnostics, ArgumentsThatMayBeEmpty) {
    // A bare %1, %~2 or %* forming a whole operand of an if comparison is reported at its percent
    // sign, e.g. 1:4 in "if %1==x". %0 and path modifiers such as %~dp1 are exempt. Numeric
    // operators like gtr, and exist or errorlevel tests, are also exempt.
    RunTable({
        {"unquoted %1", "if %1==x echo x\r\n", {"unquoted-argument 1:4"}},
        {"on the right, with /i and not", "if /i not x==%~2 echo x\r\n", {"unquoted-argument 1:14"}},
        {"word comparison", "if %* EQU help goto :eof\r\n", {"unquoted-argument 1:4"}},
        {"near-miss: quoted", "if \"%1\"==\"\" echo none\r\nif \"%~1\" neq \"x\" echo x\r\n", {}},
        {"near-miss: with other characters", "if x%1==x echo none\r\nif [%1]==[] echo none\r\n", {}},
        {"near-miss: script name is never empty", "if %0==x echo x\r\nif %~dp0==x echo x\r\n", {}},
        {"near-miss: path modifiers", "if %~dp1==x echo x\r\n", {}},
        {"near-miss: number comparisons, where quotes would compare text", "if %~2 gtr %best% echo x\r\n", {}},
        {"near-miss: exist and errorlevel", "if exist %1 echo yes\r\nif errorlevel 1 echo no\r\n", {}},
    });
}

TEST(Diagnostics, CharactersOutsideAscii) {
    RunTable({
        {"umlaut without chcp",
         "echo Gr\xfc\xdf"
         "e\r\necho \xe4\r\n",
         {"non-ascii 1:8"}},
        {"near-miss: chcp set",
         "chcp 1252 >nul\r\necho Gr\xfc\xdf"
         "e\r\n",
         {}},
        {"near-miss: only in comments",
         "rem Gr\xfc\xdf"
         "e\r\n:: \xe4\r\n",
         {}},
    });
}

// Each truncated construct must be analyzed without throwing. EXPECT_NO_THROW catches exceptions
// only, so a read past the end shows up only under a memory checker.
TEST(Diagnostics, HostileTextEndsWithoutCrash) {
    // Half constructs at the very end of the text must not read past it.
    for (const char *text : {"if",
                             "if ",
                             "if /i",
                             "if not",
                             "if \"",
                             "for",
                             "for %%a in",
                             "for %%a in (",
                             "for %%a in (x)",
                             "for %%a in (x) do",
                             "goto",
                             "goto :",
                             "call",
                             "call :",
                             "set",
                             "set \"",
                             "set /a",
                             "set /p",
                             "%",
                             "%~",
                             "%~$",
                             "^",
                             "(",
                             ")",
                             "\"",
                             "a^",
                             "echo 2>&",
                             ":",
                             "",
                             "\r",
                             "\n",
                             "for %a",
                             "for /f tokens^",
                             "for %%a in (x) (",
                             "echo %~$PATH",
                             "echo <a",
                             "echo ->",
                             "cd D:",
                             "set /a x=%time:~",
                             "endlocal &",
                             ") else",
                             "rem quivex: disable="})
        EXPECT_NO_THROW(AnalyzeScript(text)) << text;
    // Three unmatched opening parentheses are expected to give three problems. Only the count is
    // checked.
    const auto problems = AnalyzeScript("(((\r\n");
    EXPECT_EQ(problems.size(), 3u);
}

TEST(Diagnostics, PercentSignsCmdDropsOrRejects) {
    // broken-percent and bad-modifier point at the percent sign, so "if x%vflag" gives 1:5. A "%"
    // followed by a blank or the line end is left alone, as is every valid reference form in the
    // near-miss.
    RunTable({
        {"a variable that never closes", "if x%vflag==x-v echo verbose\r\n", {"broken-percent 1:5"}},
        {"a percent sign before a name", "echo %@ and more\r\n", {"broken-percent 1:6"}},
        {"modifier letters cmd does not know", "echo %~q1\r\n", {"bad-modifier 1:6"}},
        {"modifiers without a digit", "echo %~dp\r\n", {"bad-modifier 1:6"}},
        {"near-miss: every kind of reference",
         "echo %1 %~dpnx0 %~$PATH:1 %* %% %date:~0,2% %x:a=b%\r\nfor %%a in (*) do echo %%~nxa\r\n",
         {}},
        {"near-miss: percent before a blank or at the line end", "echo 50 % off\r\necho 100%\r\n", {}},
    });
}

TEST(Diagnostics, ForLoopsCmdCannotRead) {
    // for-single-percent points at "%a" (1:5). for-missing-in and for-set-parentheses point at the
    // token where "in" or "(" was due, e.g. 1:12 at the "1" of "in 1 2". for-missing-do points at
    // what follows the set, e.g. 1:18 at "echo". goto-in-loop fires only when the target label is
    // inside the loop's own body, and it reports the target name.
    RunTable({
        {"one percent sign in a script", "for %a in (1 2) do echo %a\r\n", {"for-single-percent 1:5"}},
        {"no in", "for %%a (1 2) do echo %%a\r\n", {"for-missing-in 1:9"}},
        {"set without parentheses", "for %%a in 1 2 do echo %%a\r\n", {"for-set-parentheses 1:12"}},
        {"no do", "for %%a in (1 2) echo %%a\r\n", {"for-missing-do 1:18"}},
        {"no do before a block", "for /l %%i in (1,1,3) (\r\necho %%i\r\n)\r\n", {"for-missing-do 1:23"}},
        {"goto to a label inside its own body",
         "for %%i in (1 2) do (\r\n  goto next\r\n  :next\r\n  echo %%i\r\n)\r\n",
         {"goto-in-loop 2:8"}},
        {"near-miss: every switch",
         "for /d %%d in (*) do echo %%d\r\nfor /r \"c:\\x y\" %%f in (*.txt) do echo %%f\r\nfor /l %%i in (1,1,3) do "
         "echo %%i\r\nfor /f \"usebackq tokens=1,2 delims=,\" %%a in (\"a b.txt\") do echo %%a\r\n",
         {}},
        {"near-miss: options in a variable", "for /f %opts% %%a in ('dir') do echo %%a\r\n", {}},
        {"near-miss: a set over several lines", "for %%a in (\r\n  one\r\n  two\r\n) do echo %%a\r\n", {}},
        {"near-miss: goto out of a loop is a break", "for %%i in (1 2) do (\r\n  goto done\r\n)\r\n:done\r\n", {}},
        {"near-miss: for /?", "for /?\r\n", {}},
    });
}

TEST(Diagnostics, ComparisonsThatNeverHoldOrFail) {
    // errorlevel-zero points at the "if" itself, with or without not. if-single-equals points at
    // the lone "=" (1:5). if-quotes-one-side points at the left operand (1:4) whichever side has
    // the quotes. A variable on the unquoted side may supply the quotes, so it is exempt.
    // else-own-line points at the "else" that starts a line, or at the "else" whose block opens on
    // the next line.
    RunTable({
        {"if errorlevel 0 is always true", "dir\r\nif errorlevel 0 echo ok\r\n", {"errorlevel-zero 2:1"}},
        {"if not errorlevel 0 is always false", "if not errorlevel 0 goto :eof\r\n", {"errorlevel-zero 1:1"}},
        {"one equals sign", "if a=b echo same\r\n", {"if-single-equals 1:5"}},
        {"quotes on one side",
         "if \"%~1\"==help echo usage\r\nif yes==\"%answer%\" echo y\r\n",
         {"if-quotes-one-side 1:4", "if-quotes-one-side 2:4"}},
        {"else on its own line", "if 1==1 (\r\necho a\r\n)\r\nelse (\r\necho b\r\n)\r\n", {"else-own-line 4:1"}},
        {"else whose block opens on the next line", "if 1==1 (echo a) else\r\n(echo b)\r\n", {"else-own-line 1:18"}},
        {"near-miss: errorlevel 1 and if not errorlevel 1",
         "if errorlevel 1 echo failed\r\nif not errorlevel 1 echo ok\r\nif errorlevel 10 echo x\r\n",
         {}},
        {"near-miss: two equals signs with blanks", "if a == b echo same\r\nif /i \"%~1\" == \"/v\" echo v\r\n", {}},
        {"near-miss: a side with a variable may hold quotes",
         "if \"%~1\"==%opt% echo x\r\nif %a%==\"\" echo y\r\n",
         {}},
        {"near-miss: else after the parenthesis", "if 1==1 (\r\necho a\r\n) else (\r\necho b\r\n)\r\n", {}},
    });
}

TEST(Diagnostics, BlocksThatBreakWhenRead) {
    // parenthesis-in-value needs a variable whose latest set value contains ")" and that is
    // expanded unquoted inside a block, or the name %ProgramFiles(x86)%. A later set without ")"
    // clears it. label-ends-block is for a label or "::" as the block's last line. In a run of
    // three labels, only the second is reported as label-runs-as-command. eof-label is for a label
    // named eof, which goto :eof never reaches, though "goto eof" does.
    RunTable({
        {"a value with ) expanded unquoted in a block",
         "set \"pf=C:\\Program Files (x86)\"\r\nif 1==1 (\r\n  echo %pf%\r\n  copy a %ProgramFiles(x86)%\\b\r\n)\r\n",
         {"parenthesis-in-value 3:8", "parenthesis-in-value 4:10"}},
        {"a label as the last line of a block",
         "if 1==1 (\r\n  echo a\r\n  :: note\r\n)\r\n",
         {"label-ends-block 3:3"}},
        {"a label right after a label in a block runs as a command",
         "if 1==1 (\r\n  :: one\r\n  :: two\r\n  :: three\r\n  echo a\r\n  :x\r\n  ::y\r\n  echo b\r\n)\r\n",
         {"label-runs-as-command 3:3", "label-runs-as-command 7:3"}},
        {"a label of its own named eof",
         "call :sub\r\ngoto :eof\r\n:sub\r\nexit /b\r\n:eof\r\necho never\r\n",
         {"eof-label 5:1"}},
        {"near-miss: quoted, outside a block, or a value without )",
         "set \"pf=C:\\Program Files (x86)\"\r\necho %pf%\r\nif 1==1 (\r\n  cd \"%pf%\"\r\n  echo "
         "%ProgramFiles%\r\n)\r\n",
         {}},
        {"near-miss: a value that lost its )",
         "set \"pf=C:\\Program Files (x86)\"\r\nset \"pf=C:\\Tools\"\r\nif 1==1 (\r\n  echo %pf%\r\n)\r\n",
         {}},
        {"near-miss: comments inside a block", "if 1==1 (\r\n  :: note\r\n  echo a\r\n  rem last\r\n)\r\n", {}},
        {"near-miss: labels after one another outside a block", ":: one\r\n:: two\r\n:a\r\n:b\r\necho c\r\n", {}},
        {"near-miss: goto eof reaches a label named eof", "goto eof\r\n:eof\r\necho end\r\n", {}},
    });
}

TEST(Diagnostics, FlowBetweenScriptsAndSubroutines) {
    // exit-in-subroutine points at the exit word after a label that call reaches, so "if not exist
    // x exit 1" gives 5:16. fall-into-subroutine points at the first label when the main part runs
    // into it. setlocal-loses-result points at a setlocal whose variables the caller reads
    // afterwards, unless they are handed back with "endlocal & set". batch-without-call points at
    // a script run without call when a command follows it. shifted-script-name points at %0 forms
    // read after a plain shift, but not inside a subroutine.
    RunTable({
        {"exit without /b in a called subroutine",
         "call :work\r\necho done\r\nexit /b\r\n:work\r\nif not exist x exit 1\r\nexit\r\n",
         {"exit-in-subroutine 5:16", "exit-in-subroutine 6:1"}},
        {"the main part runs into the first subroutine",
         "@echo off\r\ncall :greet World\r\n\r\n:greet\r\necho Hello %~1\r\nexit /b\r\n",
         {"fall-into-subroutine 4:1"}},
        {"near-miss: the main part leaves, or the first label is no subroutine",
         "call :a\r\nexit /b\r\n:a\r\nexit /b\r\n",
         {}},
        {"near-miss: a label reached by goto", "if 1==1 goto b\r\necho x\r\n:b\r\necho y\r\n", {}},
        {"a subroutine's result thrown away by setlocal",
         "call :count\r\necho %total%\r\nexit /b\r\n:count\r\nsetlocal\r\nset /a total=3\r\nexit /b\r\n",
         {"setlocal-loses-result 5:1"}},
        {"near-miss: handed back, or only used inside",
         "call :a\r\necho %r%\r\ncall :b\r\nexit /b\r\n:a\r\nsetlocal\r\nset r=1\r\nendlocal & set \"r=%r%\"\r\nexit "
         "/b\r\n:b\r\nsetlocal\r\nset tmp=1\r\necho %tmp%\r\nexit /b\r\n",
         {}},
        {"another script without call", "@echo off\r\nsetup.bat /q\r\necho installed\r\n", {"batch-without-call 2:1"}},
        {"quoted, in a block",
         "if 1==1 (\r\n  \"%~dp0tools\\prepare.cmd\"\r\n  echo ready\r\n)\r\n",
         {"batch-without-call 2:3"}},
        {"the script's name after shift",
         "shift\r\necho %~nx0 got %1\r\ncd /d %~dp0\r\n",
         {"shifted-script-name 2:6", "shifted-script-name 3:7"}},
        {"near-miss: exit in the main part, or in a part reached by goto",
         "if x==y goto fail\r\nexit\r\n:fail\r\nexit 1\r\n",
         {}},
        {"near-miss: call, start, or nothing after it",
         "call setup.bat\r\nstart \"\" other.cmd\r\necho x\r\nlast.bat\r\n",
         {}},
        {"near-miss: only exit and labels follow", "other.bat\r\nexit /b\r\n:sub\r\necho s\r\n", {}},
        {"near-miss: the name read before the shift, or shift /1",
         "set \"self=%~nx0\"\r\nshift /1\r\necho %~nx0\r\n",
         {}},
        {"near-miss: a subroutine has a %0 of its own",
         "shift\r\ncall :show\r\nexit /b\r\n:show\r\necho %~dp0\r\n",
         {}},
    });
}

TEST(Diagnostics, ArithmeticAndFolders) {
    // octal-arithmetic points at a two-digit %time% or %date% slice used in set /a: "set /a
    // h=%time:~0,2%" gives 1:10. The "1" prefix trick and one-digit slices are exempt.
    // cd-without-d points at the cd or chdir word when the target names a drive folder. /d,
    // relative folders, pushd, a drive alone and %temp% are not reported.
    RunTable({
        {"hours into set /a", "set /a h=%time:~0,2%\r\n", {"octal-arithmetic 1:10"}},
        {"the day in an expression", "set /a \"next=%date:~0,2% + 1\"\r\n", {"octal-arithmetic 1:14"}},
        {"cd to another drive", "cd D:\\work\r\n", {"cd-without-d 1:1"}},
        {"cd to the script's folder", "chdir \"%~dp0\"\r\n", {"cd-without-d 1:1"}},
        {"near-miss: the 1 prefix and one digit", "set /a h=1%time:~0,2%-100\r\nset /a d=%time:~0,1%\r\n", {}},
        {"near-miss: cd /d, relative folders, pushd and the drive alone",
         "cd /d %~dp0\r\ncd ..\r\ncd sub\\dir\r\npushd %~dp0\r\ncd D:\r\ncd %temp%\r\n",
         {}},
    });
}

TEST(Diagnostics, EchoOfTextThatCmdTakesForRedirections) {
    // The column is the "<" of a placeholder or the "-" of an arrow, so "echo old -> new" gives
    // 1:10 and "@echo a => b" gives 2:9. Real redirections, pipes, quoted or caret-escaped text,
    // and commands other than echo are not reported.
    RunTable({
        {"a placeholder", "echo Usage: copyall.bat <source folder> [/y]\r\n", {"echo-redirection 1:25"}},
        {"an arrow", "echo old -> new\r\n@echo a => b\r\n", {"echo-redirection 1:10", "echo-redirection 2:9"}},
        {"near-miss: real redirections and pipes",
         "echo x > out.txt\r\necho x>>log.txt 2>&1\r\necho y | find \"y\"\r\necho z <nul\r\n",
         {}},
        {"near-miss: quoted or escaped", "echo \"<file>\" ^<file^> a ^-^> b\r\necho \"a -> b\"\r\n", {}},
        {"near-miss: not an echo", "sort <in.txt >out.txt\r\nset a=b -> c\r\n", {}},
    });
}

TEST(Diagnostics, SuppressedByTheScriptOrByTheCaller) {
    const std::string file = "@echo off\r\nrem quivex: disable=stale-variable, unknown-label\r\n\r\ngoto nowhere\r\n";
    const std::string line = "rem quivex: disable=unknown-label\r\ncall :one\r\ncall :two\r\n";
    RunTable({
        {"the whole file from its opening comments", file, {}},
        {"the next line only", line, {"unknown-label 3:7"}},
        {"a command right after the opening comment is the next line",
         "rem quivex: disable=unknown-label\r\ngoto one\r\n:x\r\ngoto two\r\n",
         {"unknown-label 4:6"}},
        {"unknown names and other codes change nothing",
         "rem quivex: disable=nothing-such,blank-before-equals\r\ngoto one\r\n",
         {"unknown-label 2:6"}},
        {"near-miss: an ordinary comment", "rem quivex is the editor\r\ngoto one\r\n", {"unknown-label 2:6"}},
    });
    TQVXDiagnosticOptions options;
    // A code in Enabled is reported even where the file's own comment disables it, here giving the
    // goto at 4:6.
    options.Enabled = {TQVXDiagnosticCode::UnknownLabel};
    EXPECT_EQ(Found(file, options), std::vector<std::string>{"unknown-label 4:6"}) << "--enable overrides the file";
    // Reset to defaults so that Enabled from the previous check does not carry over.
    options = {};
    // Disabled from the caller drops the code even when the file has no comment.
    options.Disabled = {TQVXDiagnosticCode::UnknownLabel};
    EXPECT_THAT(Found("goto x\r\n", options), testing::IsEmpty());
}

TEST(Diagnostics, FixesChangeOnlyTheirProblem) {
    // Script is expected to produce at least one problem. Applying every fix must turn it into
    // Fixed exactly, and Fixed must then analyze with no problems.
    struct FixCase {
        const char *Script;
        const char *Fixed;
        // The SafeFix value expected on every problem of the script. The call insertion and the
        // delayed-expansion rewrites are expected to be unsafe.
        bool Safe;
    };
    // Examples: "set name  = v" becomes "set name= v", where only the blanks before "=" go. "if
    // %1==x" becomes "if \"%~1\"==\"x\"", quoting both sides and adding "~" to strip the
    // argument's own quotes. A block-local read without delayed expansion gets "setlocal
    // enabledelayedexpansion" inserted after "@echo off" and %x% changed to !x!.
    for (const FixCase &c : std::vector<FixCase>{
             {"echo a\r\nif 1==1 goto eof\r\necho b\r\n", "echo a\r\nif 1==1 goto :eof\r\necho b\r\n", true},
             {"cd %~dp0\r\n", "cd /d %~dp0\r\n", true},
             {"set name  = v\r\n", "set name= v\r\n", true},
             {"if %1==x echo x\r\n", "if \"%~1\"==\"x\" echo x\r\n", true},
             {"if /i %~1 neq %2 echo x\r\n", "if /i \"%~1\" neq \"%~2\" echo x\r\n", true},
             {"call :s\r\nexit /b\r\n:s\r\nexit 3\r\n", "call :s\r\nexit /b\r\n:s\r\nexit /b 3\r\n", true},
             {"other.bat\r\necho after\r\n", "call other.bat\r\necho after\r\n", false},
             {"echo use <file>\r\n", "echo use ^<file^>\r\n", true},
             {"@echo off\r\n(set x=1\r\necho %x%)\r\n",
              "@echo off\r\nsetlocal enabledelayedexpansion\r\n(set x=1\r\necho !x!)\r\n", false},
             {"setlocal EnableDelayedExpansion\r\n(set x=1 & echo %x%)\r\n",
              "setlocal EnableDelayedExpansion\r\n(set x=1 & echo !x!)\r\n", false},
         }) {
        const auto problems = AnalyzeScript(c.Script);
        // A fix case that reports nothing would compare ApplyFixes with an empty list, so that
        // case fails here instead.
        ASSERT_FALSE(problems.empty()) << c.Script;
        for (const TQVXDiagnostic &d : problems)
            EXPECT_EQ(d.SafeFix, c.Safe) << c.Script;
        // All problems are fixed in one call, so fixes for several problems in one script must not
        // clash, as in the "if /i %~1 neq %2" case.
        EXPECT_EQ(ApplyFixes(c.Script, problems), c.Fixed);
        // Re-analyzing shows that each fix removes its problem without adding another.
        EXPECT_THAT(AnalyzeScript(c.Fixed), testing::IsEmpty()) << c.Fixed;
    }
}
