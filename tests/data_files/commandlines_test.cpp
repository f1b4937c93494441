// Typical command lines read with the delivered command sets: each is known to
// the catalogue and comes back exactly as written, arguments in their order.
#include "common/scripttest.h"
#include "deliveredsets.h"
#include "model/parser.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace fs = std::filesystem;
using namespace scripttest;

namespace {

// True when every node of the operator tree has a catalogue command, checked recursively through
// SubOperators.
bool Recognised(const TQVXOperator *op) {
    // A null node passes, so an unfilled sub-operator slot does not fail the check.
    if (!op) return true;
    // A null Command means the parser found no catalogue entry for that word.
    if (!op->Command) return false;
    for (const auto &sub : op->SubOperators)
        if (!Recognised(sub.get())) return false;
    return true;
}

} // namespace

class TypicalLine : public ::testing::TestWithParam<const char *> {};

// Each parameter is one line. It must parse to exactly one top-level item and regenerate byte for
// byte with CR LF added, e.g. "copy a.txt b.txt /y" must come back as "copy a.txt b.txt /y\r\n",
// switch still last.
TEST_P(TypicalLine, IsKnownAndWrittenBackUnchanged) {
    const std::string line = GetParam();
    TBATParser parser(&DeliveredCatalogue());
    parser.ParseText(line);
    // ASSERT rather than EXPECT, since Get(0) below needs an item.
    ASSERT_EQ(parser.Operators.Count(), 1);
    EXPECT_TRUE(Recognised(parser.Operators.Get(0)));
    EXPECT_EQ(parser.GetScriptText(TQVXTextForm::Generated), line + "\r\n");
}

// Both "copy /y a.txt b.txt" and "copy a.txt b.txt /y" are listed so that neither switch position
// is moved into the other.
INSTANTIATE_TEST_SUITE_P(
    SourcesAndTargets, TypicalLine,
    ::testing::Values("copy /y a.txt b.txt", "copy a.txt b.txt /y", "copy /b part1+part2 whole.bin",
                      "copy \"%src%\\*.txt\" \"%dst%\\\" >nul", "move /y \"%src%\\old.log\" \"%archive%\\\"",
                      "ren \"old name.txt\" \"new name.txt\"", "xcopy \"%src%\" \"%dst%\" /e /i /y",
                      "xcopy /e /i \"%src%\" \"%dst%\"", "xcopy C:\\Docs\\a.txt D:\\Backup",
                      "robocopy \"%src%\" \"%dst%\" *.doc /e /z /xo /xf *.tmp *.bak /xd .git /r:3 /w:5 /np",
                      "robocopy %src% %dst% /mir /log:backup.log /tee", "mklink /d \"%link%\" \"%target%\"",
                      "fc /b a.bin b.bin", "comp a.bin b.bin /m", "expand archive.cab -F:* \"%dest%\"",
                      "subst X: \"C:\\projects\"", "reg copy HKCU\\Software\\A HKCU\\Software\\B /s /f",
                      "reg export HKCU\\Software\\Example backup.reg /y", "setx PATH \"%PATH%;C:\\tools\" /m",
                      "replace new\\*.dll C:\\app /u", "scp -r -P 2222 dir user@host:/tmp",
                      "tftp -i 10.0.0.5 get config.txt saved.txt"));

// The archivers with quoted and unquoted paths, with and without -P and a trailing switch after
// the target.
INSTANTIATE_TEST_SUITE_P(WizardLines, TypicalLine,
                         ::testing::Values("del /s D:\\Backup", "xcopy \"C:\\My Files\\a.txt\" D:\\Backup",
                                           "cabarc -m MSZIP N D:\\Backup\\week1.cab C:\\Docs\\a.txt C:\\Docs\\b.doc",
                                           "cabarc -m NONE N \"D:\\My Backup\\week1.cab\" C:\\Docs\\a.txt",
                                           "zip -P secret -9 D:\\Backup\\week1.zip C:\\Docs\\a.txt C:\\Docs\\b.doc",
                                           "zip -0 D:\\Backup\\week1.zip C:\\Docs\\a.txt",
                                           "unzip D:\\Backup\\week1.zip -d D:\\Restore",
                                           "unzip D:\\Backup\\week1.zip -d D:\\Restore -P secret",
                                           "expand D:\\Backup\\week1.cab D:\\Restore",
                                           "expand D:\\Backup\\week1.cab D:\\Restore -P secret",
                                           "xcopy D:\\Backup\\*.* D:\\Restore"));

// Values joined to their switch in every spelling: after a blank ("/t 5"), a colon ("/r:3"), an
// equals sign ("start= auto") or inside quotes.
INSTANTIATE_TEST_SUITE_P(
    SwitchesWithValues, TypicalLine,
    ::testing::Values("choice /c YNC /m \"Save changes?\"", "choice /n /c 123Q /m \"Pick: \"",
                      "timeout /t 5 /nobreak >nul", "ping -n 3 127.0.0.1 >nul", "ping 127.0.0.1 -n 6 > nul",
                      "reg add \"HKCU\\Software\\Example\" /v Name /t REG_SZ /d \"value\" /f",
                      "reg query \"HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\" /v ProductName",
                      "schtasks /create /tn \"Nightly\" /tr \"C:\\scripts\\backup.bat\" /sc daily /st 02:00 /f",
                      "schtasks /create /sc weekly /d MON /tn Weekly /tr report.bat",
                      "forfiles /p \"C:\\logs\" /m *.log /d -7 /c \"cmd /c del @path\"", "taskkill /f /im notepad.exe",
                      "taskkill /im notepad.exe /t /f", "tasklist /fi \"imagename eq notepad.exe\" /nh",
                      "shutdown /r /f /t 60 /c \"Restarting\"", "shutdown -s -t 30", "takeown /f \"C:\\data\" /r /d y",
                      "icacls \"C:\\data\" /grant Users:(OI)(CI)M /t", "sc config wuauserv start= auto",
                      "net use Z: \\\\server\\share /persistent:no", "start \"\" /wait notepad.exe a.txt",
                      "cmd /v:on /c \"echo !random!\"",
                      "powershell -NoProfile -ExecutionPolicy Bypass -File \"%~dp0script.ps1\"",
                      "netsh advfirewall firewall add rule name=\"Web\" dir=in action=allow protocol=TCP localport=80",
                      "route -p add 10.0.0.0 mask 255.0.0.0 192.168.1.1 metric 5",
                      "curl -s -L -o file.zip https://example.com/file.zip", "tracert -d -h 10 example.com"));

// Block brackets, labels and comments are single items too; chained or redirected lines still form
// one top-level item whose parts are sub-operators, which Recognised walks.
INSTANTIATE_TEST_SUITE_P(
    ScriptStructure, TypicalLine,
    ::testing::Values("@echo off", "echo.", "setlocal EnableExtensions EnableDelayedExpansion",
                      "set /p answer=Continue? [y/n]", "set /a \"total+=%%~zf\"", "call :log \"Backup started\"",
                      "goto :eof", "goto:eof", "exit /b %errorlevel%", "shift /2", ":: a comment",
                      "rem a comment with > in it", ":retry", "(", ") else (", ")",
                      "for /f \"usebackq tokens=1,* delims==\" %%a in (\"%file%\") do (",
                      "for /r \"%root%\" %%f in (*.bak) do del \"%%f\"", "for /d %%d in (*) do echo %%d",
                      "cd /d \"%work%\" || exit /b 1", "mkdir \"%work%\" 2>nul & cd /d \"%work%\"",
                      "xcopy \"%src%\" \"%dst%\" /e /i /y >> \"%log%\" 2>&1", "dir /b | find /v /c \"\"",
                      "type \"%log%\" | find \"ERROR\" > errors.txt", "endlocal & set \"%~2=%value%\""));

namespace {

// A script whose lines the generator must write back without changing what
// cmd does: tabs and runs of blanks before values, a caret touching its value,
// a lone CR inside a line, quotes and substitutions with blanks in them.
const char *const kHostileLines[] = {
    "@echo off",
    "echo\tx",
    "echo.\ty",
    "echo \t  tab first",
    "call echo   three blanks",
    "call :show   a  \"b  c\"",
    "if 1==1 echo \"a  echo b\"",
    "set \"v=a b  c\"",
    "echo %v: =_%",
    "echo [%v:  =_%]",
    "find \"l\"^",
    " lines.txt",
    "echo a\rb",
    "echo ^& ^| ^< ^> \"&|<>\" ^^ 100%%",
    "echo trailing \\",
    "goto :eof",
    ":show",
    "echo [%1] [%~2] [%*]",
    "goto :eof",
};

// CR LF follows every line, so "find \"l\"^" and " lines.txt" become one continued command, while
// the lone CR of "echo a\rb" stays inside its line.
std::string HostileScript() {
    std::string text;
    for (const char *line : kHostileLines)
        text += std::string(line) + "\r\n";
    return text;
}

} // namespace

// An edited item is written by the generator: the values it did not change keep
// their text, with the blanks cmd hands to the command.
TEST(EditedLines, KeepTheTextOfTheirValues) {
    TBATParser parser(&DeliveredCatalogue());
    for (const char *line : kHostileLines) {
        const std::string_view text(line);
        // Each half of the caret pair is not a command alone; the joined form is checked below.
        if (text == "find \"l\"^" || text == " lines.txt") continue;
        SCOPED_TRACE(line);
        // IF follows the generator's rule of two blanks before its command.
        const std::string written = text.starts_with("if 1==1 ") ? "if 1==1  " + std::string(text.substr(8)) : line;
        EXPECT_EQ(parser.ParseLine(line)->GetLine(), written);
    }
    const auto find = parser.ParseLine("find \"l\"^\r\n lines.txt");
    EXPECT_EQ(find->GetLine(), "find \"l\"^\r\n lines.txt") << "the caret still touches its value";
}

// Runs the hostile script as written and as regenerated under wine, and requires identical output,
// filtered error stream and exit code.
TEST(EditedLines, BehaveTheSameUnderTheInterpreter) {
    if (!WineAvailable()) GTEST_SKIP() << "wine is not installed";
    // The process id keeps concurrent runs of the test from sharing a folder.
    const fs::path work = fs::temp_directory_path() / ("quivex-edited-" + std::to_string(::getpid()));
    fs::create_directories(work / "run");
    // The find line searches this file: "lines" and "l" hold an l, "none" does not, so two lines
    // are printed.
    WriteFile(work / "run" / "lines.txt", "lines\r\nl\r\nnone\r\n");
    TBATParser parser(&DeliveredCatalogue());
    parser.ParseText(HostileScript());
    // Every item as though the user had changed it: the generator writes every line.
    const std::string generated = parser.GetScriptText(TQVXTextForm::Generated);
    std::string outputs[2];
    const std::string texts[2] = {HostileScript(), generated};
    for (int k = 0; k < 2; ++k) {
        WriteFile(work / "run" / "t.bat", texts[k]);
        const RunResult r = RunUnderWine(work / "run", "t.bat", work / "scratch");
        // Joining all three results lets a single comparison cover stdout, stderr and the exit
        // code.
        outputs[k] = r.Out + "\n--- errors\n" + r.Err + "--- exit " + std::to_string(r.Code);
    }
    // Guards against both runs failing alike: the original must really have printed its call echo
    // line before equality means anything.
    EXPECT_NE(outputs[0].find("three blanks"), std::string::npos) << outputs[0];
    EXPECT_EQ(outputs[1], outputs[0]);
    fs::remove_all(work);
}
