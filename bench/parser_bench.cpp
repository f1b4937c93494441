// Parsing, Simple Mode rows and writing back of large generated scripts.
// Run: build/bench/quivex_bench [--benchmark_filter=...]; prints milliseconds
// per run and bytes per second for 1,000, 10,000 and 100,000 lines.
#include "model/parser.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

const TQVXCommandList& Catalogue() {
    static const TQVXCommandList* catalogue = [] {
        auto* c = new TQVXCommandList;
        std::string path = std::string(QUIVEX_SOURCE_DATA) + "/Language/Commands.xml";
        if (!std::filesystem::exists(path)) path = std::string(QUIVEX_TEST_DATA) + "/commands.xml";
        TQVXCommandListFile file;
        file.ReadHeader(path);
        c->LoadFromFile(file);
        return c;
    }();
    return *catalogue;
}

// Lines cycling through every construct the parser knows, about 35 bytes each.
std::string MakeScript(int lines) {
    static const char* const kLines[] = {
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
    std::string out;
    const int n = static_cast<int>(std::size(kLines));
    for (int i = 0; i < lines; ++i) {
        out += kLines[i % n];
        out += "\r\n";
    }
    return out;
}

void BM_ParseText(benchmark::State& state) {
    const std::string script = MakeScript(static_cast<int>(state.range(0)));
    TBATParser parser(&Catalogue());
    for (auto _ : state) {
        parser.ParseText(script);
        benchmark::DoNotOptimize(parser.Operators.Count());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(script.size()));
}

void BM_BuildItems(benchmark::State& state) {
    const std::string script = MakeScript(static_cast<int>(state.range(0)));
    TBATParser parser(&Catalogue());
    parser.ParseText(script);
    for (auto _ : state) benchmark::DoNotOptimize(parser.BuildItems());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(script.size()));
}

void BM_ParseTextAndBuildItems(benchmark::State& state) {
    const std::string script = MakeScript(static_cast<int>(state.range(0)));
    TBATParser parser(&Catalogue());
    for (auto _ : state) benchmark::DoNotOptimize(parser.ParseAndBuildItems(script));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(script.size()));
}

void BM_GetScriptText(benchmark::State& state) {
    const std::string script = MakeScript(static_cast<int>(state.range(0)));
    TBATParser parser(&Catalogue());
    parser.ParseText(script);
    for (auto _ : state) benchmark::DoNotOptimize(parser.GetScriptText());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(script.size()));
}

} // namespace

BENCHMARK(BM_ParseText)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildItems)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseTextAndBuildItems)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetScriptText)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
