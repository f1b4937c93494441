// The language features on the generated benchmark script: building the index
// of one document version, and the requests a client sends while a user reads
// and types, each on a line in the middle of the script.
// Run: build/bench/quivex_lspfeatures_bench; prints microseconds per request.
#include "benchscript.h"
#include "lsp/lspfeatures.h"

#include <benchmark/benchmark.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>
#include <memory>

namespace {

TQVXLspLanguages &Languages() {
    static TQVXLspLanguages languages(QStringLiteral(QUIVEX_SOURCE_DATA));
    return languages;
}

// The script with the labels its jumps name, so that references find thousands of uses.
QString Script(int lines) {
    return QString::fromStdString(MakeScript(lines) + ":usage\r\n:run\r\n:sub\r\necho done\r\n");
}

QJsonObject At(int line, int character) {
    return {{"position", QJsonObject{{"line", line}, {"character", character}}}};
}

// What a request answered, as a counter: the bytes of its JSON, so a run shows that it found something.
void CountAnswer(benchmark::State &state, const QJsonValue &answer) {
    const QJsonDocument document =
        answer.isArray() ? QJsonDocument(answer.toArray()) : QJsonDocument(answer.toObject());
    state.counters["answer_bytes"] = static_cast<double>(document.toJson(QJsonDocument::Compact).size());
}

const TQVXLspAnalysis &Analysis(int lines) {
    static std::map<int, std::unique_ptr<TQVXLspAnalysis>> made;
    auto &analysis = made[lines];
    if (!analysis)
        analysis = std::make_unique<TQVXLspAnalysis>(QStringLiteral("file:///bench.bat"), Script(lines),
                                                     Languages().ForLocale(QStringLiteral("en")));
    return *analysis;
}

// A line of the middle of the script that holds the given text of the benchmark's cycle (24 lines).
int MiddleLine(int lines, int cycleLine) { return (lines / 2) / 24 * 24 + cycleLine; }

void BM_Index(benchmark::State &state) {
    const QString text = Script(static_cast<int>(state.range(0)));
    const TQVXLspLanguage &language = Languages().ForLocale(QStringLiteral("en"));
    for (auto _ : state) {
        TQVXLspAnalysis analysis(QStringLiteral("file:///bench.bat"), text, language);
        benchmark::DoNotOptimize(&analysis);
    }
}

void BM_HoverCommand(benchmark::State &state) {
    const int lines = static_cast<int>(state.range(0));
    const TQVXLspAnalysis &analysis = Analysis(lines);
    const QJsonObject params = At(MiddleLine(lines, 10), 2); // xcopy
    for (auto _ : state)
        benchmark::DoNotOptimize(analysis.Hover(params));
    CountAnswer(state, analysis.Hover(params));
}

void BM_HoverLine(benchmark::State &state) {
    const int lines = static_cast<int>(state.range(0));
    const TQVXLspAnalysis &analysis = Analysis(lines);
    const QJsonObject params = At(MiddleLine(lines, 11), 30); // the reading of an IF with goto
    for (auto _ : state)
        benchmark::DoNotOptimize(analysis.Hover(params));
    CountAnswer(state, analysis.Hover(params));
}

void BM_References(benchmark::State &state) {
    const int lines = static_cast<int>(state.range(0));
    const TQVXLspAnalysis &analysis = Analysis(lines);
    const QJsonObject params = At(MiddleLine(lines, 11), 25); // usage
    for (auto _ : state)
        benchmark::DoNotOptimize(analysis.References(params));
    CountAnswer(state, analysis.References(params));
}

void BM_CompletionCommand(benchmark::State &state) {
    const int lines = static_cast<int>(state.range(0));
    const TQVXLspAnalysis &analysis = Analysis(lines);
    const QJsonObject params = At(MiddleLine(lines, 0), 3); // "@ec"
    for (auto _ : state)
        benchmark::DoNotOptimize(analysis.Completion(params));
    CountAnswer(state, analysis.Completion(params));
}

void BM_Symbols(benchmark::State &state) {
    const TQVXLspAnalysis &analysis = Analysis(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(analysis.DocumentSymbols());
}

void BM_Folds(benchmark::State &state) {
    const TQVXLspAnalysis &analysis = Analysis(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(analysis.FoldingRanges());
}

BENCHMARK(BM_Index)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HoverCommand)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HoverLine)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_References)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompletionCommand)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Symbols)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Folds)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
