// Parsing, Simple Mode rows and writing back of large generated scripts.
// Run: build/bench/quivex_bench [--benchmark_filter=...]; prints milliseconds
// per run and bytes per second for 1,000, 10,000 and 100,000 lines, and for
// 100,000 lines on one thread.
#include "benchscript.h"
#include "model/parser.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <string>

namespace {

const TQVXCommandList &Catalogue() {
    static const TQVXCommandList *catalogue = [] {
        auto *c = new TQVXCommandList;
        std::string path = std::string(QUIVEX_SOURCE_DATA) + "/Language/Commands.xml";
        if (!std::filesystem::exists(path)) path = std::string(QUIVEX_TEST_DATA) + "/commands.xml";
        c->LoadFromPath(path);
        return c;
    }();
    return *catalogue;
}

// The second argument 1 keeps everything on one thread; by default scripts
// this large are handled in two halves on two threads.
TBATParser &Parser(benchmark::State &state, std::unique_ptr<TBATParser> &holder) {
    holder = std::make_unique<TBATParser>(&Catalogue());
    if (state.range(1) == 1) holder->ParallelThreshold = std::numeric_limits<std::size_t>::max();
    return *holder;
}

void Processed(benchmark::State &state, const std::string &script) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(script.size()));
}

// A reparse: the operators of the previous parse are freed on the way.
void BM_ParseText(benchmark::State &state) {
    const std::string script = MakeScript(static_cast<int>(state.range(0)));
    std::unique_ptr<TBATParser> holder;
    TBATParser &parser = Parser(state, holder);
    for (auto _ : state) {
        parser.ParseText(script);
        benchmark::DoNotOptimize(parser.Operators.Count());
    }
    Processed(state, script);
}

// The first parse of a document, as when a file is opened: nothing to free,
// no memory of an earlier parse to reuse.
void BM_ParseTextFirstTime(benchmark::State &state) {
    const std::string script = MakeScript(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::unique_ptr<TBATParser> holder;
        TBATParser &parser = Parser(state, holder);
        parser.ParseText(script);
        benchmark::DoNotOptimize(parser.Operators.Count());
        state.PauseTiming();
        holder.reset();
        state.ResumeTiming();
    }
    Processed(state, script);
}

void BM_BuildItems(benchmark::State &state) {
    const std::string script = MakeScript(static_cast<int>(state.range(0)));
    std::unique_ptr<TBATParser> holder;
    TBATParser &parser = Parser(state, holder);
    parser.ParseText(script);
    for (auto _ : state)
        benchmark::DoNotOptimize(parser.BuildItems());
    Processed(state, script);
}

void BM_ParseTextAndBuildItems(benchmark::State &state) {
    const std::string script = MakeScript(static_cast<int>(state.range(0)));
    std::unique_ptr<TBATParser> holder;
    TBATParser &parser = Parser(state, holder);
    for (auto _ : state)
        benchmark::DoNotOptimize(parser.ParseAndBuildItems(script));
    Processed(state, script);
}

// Writing back a document nobody edited: every line from its kept text.
void BM_GetScriptText(benchmark::State &state) {
    const std::string script = MakeScript(static_cast<int>(state.range(0)));
    std::unique_ptr<TBATParser> holder;
    TBATParser &parser = Parser(state, holder);
    parser.ParseText(script);
    for (auto _ : state)
        benchmark::DoNotOptimize(parser.GetScriptText());
    Processed(state, script);
}

// Every line from the generator, as for edited items and serial --normalise.
void BM_GetGeneratedText(benchmark::State &state) {
    const std::string script = MakeScript(static_cast<int>(state.range(0)));
    std::unique_ptr<TBATParser> holder;
    TBATParser &parser = Parser(state, holder);
    parser.ParseText(script);
    for (auto _ : state)
        benchmark::DoNotOptimize(parser.GetScriptText(TQVXTextForm::Generated));
    Processed(state, script);
}

// Lines, then one thread (1) or the default (0). Times are wall-clock times,
// since the default uses two threads.
void Sizes(benchmark::internal::Benchmark *b) {
    b->ArgNames({"lines", "one_thread"});
    for (int lines : {1000, 10000, 100000})
        b->Args({lines, 0});
    b->Args({100000, 1});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(BM_ParseText)->Apply(Sizes);
BENCHMARK(BM_ParseTextFirstTime)
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->ArgNames({"lines", "one_thread"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_BuildItems)->Apply(Sizes);
BENCHMARK(BM_ParseTextAndBuildItems)->Apply(Sizes);
BENCHMARK(BM_GetScriptText)->Apply(Sizes);
BENCHMARK(BM_GetGeneratedText)->Apply(Sizes);
BENCHMARK_MAIN();
