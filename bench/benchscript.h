#pragma once
// The benchmark script: generated lines cycling through every construct the
// parser knows, shared by the benchmarks that compare against each other.

#include <cstddef>
#include <string>

// `count` lines taking the given ones in turn, each ended by CR LF.
template <std::size_t N> std::string RepeatLines(const char *const (&lines)[N], int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += lines[static_cast<std::size_t>(i) % N];
        out += "\r\n";
    }
    return out;
}

// Lines cycling through every construct the parser knows, about 35 bytes each.
inline std::string MakeScript(int lines) {
    static const char *const kLines[] = {
        "@echo off",
        "rem Backup of the project folder to the share, kept for a week",
        ":: a quick note",
        "setlocal enabledelayedexpansion",
        "set \"target=%~dp0backup\\%date:~-4%\"",
        "if not exist \"%target%\" md \"%target%\"",
        "for /f \"tokens=1,2 delims=,\" %%a in (list.csv) do echo %%a %%b",
        "for /r %%f in (*.txt) do copy \"%%f\" \"%target%\" >nul",
        "for /l %%i in (1,1,5) do echo !count! %%i",
        "dir /b /s *.log 2>nul | find /c \".log\"",
        "xcopy \"%src%\\*.*\" \"%dst%\\\" /e /i /y >> \"%temp%\\log.txt\" 2>&1",
        "if /i \"%1\"==\"help\" (goto usage) else goto run",
        "if errorlevel 1 echo failed & exit /b 1",
        "cd /d \"%~dp0\" && echo ok || echo bad",
        "echo a^&b   \"c|d\" ^",
        "  continued line",
        "",
        "    ",
        "\techo tabbed\tline",
        ":label_%random%",
        "call :sub \"arg one\" two \"%~nx1\" %%~dpa",
        "goto :eof",
        "unknowncommand /x /y:z  \"q\" --verbose --log=out.txt",
        "type \"%~dp0file.txt\" | sort /r > \"%~dp0sorted.txt\"",
    };
    return RepeatLines(kLines, lines);
}
