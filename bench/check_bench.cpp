// "quivex check" against "quivex serial" on the same generated script, each
// end to end from reading the file to the output written.
// Run: build/bench/quivex_check_bench; prints milliseconds per run for
// 100,000 lines, and the problems found as a counter.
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

} // namespace

BENCHMARK(BM_Serial)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Check)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyzeOnly)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
