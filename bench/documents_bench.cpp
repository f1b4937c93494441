// Documents in the main window: opening a 100,000-line script, switching it to
// Simple Mode and back, and the memory of 257 undo steps of a 10,000-line
// document. Runs on the offscreen platform with settings in a temporary folder.
// Run: build/bench/quivex_documents_bench; memory is reported as counters in MiB.
#include "documents/scriptfile.h"
#include "settings/commonoptions.h"
#include "ui/common/localizer.h"
#include "prompts/scriptedprompts.h"
#include "ui/main/frmmain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <fstream>
#include <string>

namespace {

const char *const kLines[] = {
    "@echo off",
    "rem Backup of the project folder",
    "set \"target=%~dp0backup\"",
    "if not exist \"%target%\" md \"%target%\"",
    "for /r %%f in (*.txt) do copy \"%%f\" \"%target%\" >nul",
    "xcopy src dst /e /i /y >> log.txt 2>&1",
    "copy a.txt b.txt",
    "",
    "echo Done with step %%i",
    "frobnicate --unknown x y",
};

std::string MakeScript(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
        text += kLines[i % std::size(kLines)];
        text += "\r\n";
    }
    return text;
}

long PeakRssKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long CurrentRssKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

struct Environment {
    QTemporaryDir dir;
    TQVXCommandCatalogue catalogue{QStringLiteral(QUIVEX_SOURCE_DATA)};
    TQVXOptions options;
    TQVXLocalizer localizer;
    TQVXScriptedPrompts prompts;
    Environment() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        catalogue.Load(QString());
    }
    QString Write(int lines) {
        const QString path = dir.filePath(QStringLiteral("script%1.bat").arg(lines));
        const std::string text = MakeScript(lines);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text.data(), static_cast<qint64>(text.size()));
        return path;
    }
    std::unique_ptr<TfrmMain> Window() {
        return std::make_unique<TfrmMain>(catalogue, options, localizer, prompts,
                                          TfrmMain::Setup{QStringLiteral(QUIVEX_SOURCE_DATA), dir.filePath("run")});
    }
};

Environment &Env() {
    static Environment *env = new Environment;
    return *env;
}

void BM_OpenScript(benchmark::State &state) {
    const QString path = Env().Write(static_cast<int>(state.range(0)));
    auto window = Env().Window();
    for (auto _ : state) {
        window->Workspace().OpenFile(path, TQVXModeRule::Startup);
        state.PauseTiming();
        window->Workspace().CloseAll();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenScript)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SwitchToSimpleAndBack(benchmark::State &state) {
    const QString path = Env().Write(static_cast<int>(state.range(0)));
    auto window = Env().Window();
    window->Workspace().OpenFile(path, TQVXModeRule::Startup);
    for (auto _ : state) {
        window->SwitchToSimpleMode();
        window->SwitchToProfessionalMode();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SwitchToSimpleAndBack)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UndoStepsMemory(benchmark::State &state) {
    const QString path = Env().Write(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto window = Env().Window();
        TQVXOpenedFile *d = window->Workspace().OpenFile(path, TQVXModeRule::Startup);
        const long before = CurrentRssKiB();
        for (int i = 0; i < 300; ++i)
            window->Workspace().SaveUndoStep(*d);
        const long after = CurrentRssKiB();
        state.counters["undo_steps"] = static_cast<double>(d->UndoStack.size());
        state.counters["undo_MiB"] = static_cast<double>(after - before) / 1024.0;
        state.counters["peak_rss_MiB"] = static_cast<double>(PeakRssKiB()) / 1024.0;
    }
}
BENCHMARK(BM_UndoStepsMemory)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
