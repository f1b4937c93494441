// "quivex check" against "quivex serial" on the same generated script, each
// end to end from reading the file to the output written.
// Run: build/bench/quivex_check_bench; prints milliseconds per run for
// 100,000 lines, and the problems found as a counter. BM_OneBlock and BM_OneLoop
// hold all the lines in a single block, where every read is judged against the
// sets of the whole block.
#include "app/check.h"
#include "app/serial.h"
#include "benchscript.h"
#include "diagnostics/diagnostics.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const TQVXCommandList &Catalogue() {
    static const TQVXCommandList *catalogue = [] {
        auto *c = new TQVXCommandList;
        c->LoadFromPath(std::string(QUIVEX_SOURCE_DATA) + "/Language/Commands.xml");
        return c;
    }();
    return *catalogue;
}

// The script written once per size into a folder of its own.
std::string ScriptFile(int lines) {
    const fs::path dir = fs::temp_directory_path() / ("quivex-check-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path path = dir / ("script" + std::to_string(lines) + ".bat");
    if (!fs::exists(path)) std::ofstream(path, std::ios::binary) << MakeScript(lines);
    return path.string();
}

void BM_Serial(benchmark::State &state) {
    const std::string path = ScriptFile(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(RunSerial(path, Catalogue()));
    fs::remove(path + "~");
}

void BM_Check(benchmark::State &state) {
    const std::string path = ScriptFile(static_cast<int>(state.range(0)));
    std::size_t printed = 0;
    for (auto _ : state) {
        std::ostringstream out, err;
        benchmark::DoNotOptimize(RunCheck({path}, out, err));
        printed = out.str().size();
    }
    state.counters["output_bytes"] = static_cast<double>(printed);
}

void BM_AnalyzeOnly(benchmark::State &state) {
    const std::string script = MakeScript(static_cast<int>(state.range(0)));
    std::size_t problems = 0;
    for (auto _ : state)
        problems = AnalyzeScript(script).size();
    state.counters["problems"] = static_cast<double>(problems);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(script.size()));
}

// 100,000 lines inside one block (or one loop body) that set and read variables, the worst case for stale reads.
std::string OneBlock(int lines, bool loop) {
    std::string script = loop ? "for %%i in (1 2) do (\r\n" : "if 1==1 (\r\n";
    for (int i = 0; i < lines; ++i) {
        const std::string n = std::to_string(i % 5000);
        script +=
            i % 2 ? "  echo %v" + std::to_string((i - 1) % 5000) + "% %w" + n + "%\r\n" : "  set v" + n + "=%%i\r\n";
    }
    return script + ")\r\n";
}

void BlockBenchmark(benchmark::State &state, bool loop) {
    const std::string script = OneBlock(static_cast<int>(state.range(0)), loop);
    std::size_t problems = 0;
    for (auto _ : state)
        problems = AnalyzeScript(script).size();
    state.counters["problems"] = static_cast<double>(problems);
}

void BM_OneBlock(benchmark::State &state) { BlockBenchmark(state, false); }
void BM_OneLoop(benchmark::State &state) { BlockBenchmark(state, true); }

} // namespace

BENCHMARK(BM_OneBlock)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneLoop)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Serial)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Check)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyzeOnly)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
