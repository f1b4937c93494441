// Time and memory of hostile one-line scripts (1 MB each) that once took
// gigabytes: nested IF and FOR, chains, a line of arguments, and carets.
// Run: build/bench/quivex_hostile_bench; per case it prints the time of one
// parse and write-back, and as counters the peak memory of a process doing it
// once (peak_MB, input included), the memory the parsed document holds
// (held_MB) and what stays held after the document is replaced by one line
// (after_shrink_MB).
#include "model/parser.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace {

const TQVXCommandList &Catalogue() {
    static const TQVXCommandList *catalogue = [] {
        auto *c = new TQVXCommandList;
        c->LoadFromPath(std::string(QUIVEX_SOURCE_DATA) + "/Language/Commands.xml");
        return c;
    }();
    return *catalogue;
}

const char *const kUnits[] = {"if a==a ", "for %%a in (x) do ", "if not exist a (echo b) else ", "echo x & ",
                              "a a ",     "echo a^\n"};

std::string Script(std::size_t unit) {
    std::string text;
    while (text.size() < (std::size_t{1} << 20))
        text += kUnits[unit];
    return text;
}

double ResidentMB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The peak memory of a fresh process that parses and writes the script once.
double PeakMB(const std::string &text) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        TBATParser parser(&Catalogue());
        parser.ParseText(text);
        benchmark::DoNotOptimize(parser.GetScriptText());
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const double mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
        (void)!write(fds[1], &mb, sizeof mb);
        _exit(0);
    }
    close(fds[1]);
    double mb = -1;
    (void)!read(fds[0], &mb, sizeof mb);
    close(fds[0]);
    waitpid(child, nullptr, 0);
    return mb;
}

void BM_HostileLine(benchmark::State &state) {
    const std::string text = Script(static_cast<std::size_t>(state.range(0)));
    state.SetLabel(kUnits[state.range(0)]);
    Catalogue();
    state.counters["peak_MB"] = PeakMB(text);
    {
        // Measured before the timed runs, from a heap with nothing freed left
        // in it, since freed memory would hide what a parse holds.
        malloc_trim(0);
        const double before = ResidentMB();
        TBATParser parser(&Catalogue());
        parser.ParseText(text);
        state.counters["held_MB"] = ResidentMB() - before;
        parser.ParseText("echo x\r\n");
        state.counters["after_shrink_MB"] = ResidentMB() - before;
    }
    for (auto _ : state) {
        TBATParser parser(&Catalogue());
        parser.ParseText(text);
        benchmark::DoNotOptimize(parser.GetScriptText());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

} // namespace

BENCHMARK(BM_HostileLine)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
