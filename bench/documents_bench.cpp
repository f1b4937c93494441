// Documents in the main window: opening a 100,000-line script, switching it to
// Simple Mode and back, the memory of 257 undo steps of a 10,000-line document,
// and the Simple Mode list operations on a 100,000-line document, each end to
// end from the operation to the painted visible rows (the dialogs' own time excluded). Runs on the offscreen platform
// with settings in a temporary folder. Run: build/bench/quivex_documents_bench; memory is reported as counters in MiB.
#include "prompts/scriptedprompts.h"
#include "settings/commonoptions.h"
#include "ui/common/localizer.h"
#include "ui/main/frmmain.h"
#include "ui/main/problemsview.h"

#include <QListView>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "benchscript.h"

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
        const std::string text = RepeatLines(kLines, lines);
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

// A 100,000-line document shown in Simple Mode, row 50,000 selected.
struct ListFixture {
    std::unique_ptr<TfrmMain> Window;
    TQVXOpenedFile *Document = nullptr;
    const TQVXCommand *Echo = nullptr;
    ListFixture() {
        const QString path = Env().Write(100000);
        Window = Env().Window();
        Window->resize(900, 700);
        Window->show();
        Document = Window->Workspace().OpenFile(path, TQVXModeRule::Startup);
        Window->SwitchToSimpleMode();
        Echo = Env().catalogue.Commands().FindCommand("echo");
        Select(50000);
    }
    void Select(int row) { Window->ItemList()->setCurrentIndex(Window->ItemList()->model()->index(row, 0)); }
    // The first paint of the visible rows after the change.
    void Paint() { Window->ItemList()->viewport()->repaint(); }
    std::unique_ptr<TQVXOperator> NewEcho(int i) const {
        auto op = std::make_unique<TQVXOperator>();
        op->Command = Echo;
        TQVXOperatorParameterValue value;
        value.Param = Echo->GetParam(0);
        value.Text = "step " + std::to_string(i);
        op->SetValue(value.Param, value, true);
        return op;
    }
};

// The last two are parts of the others, to show where their time goes.
enum class ListOp { Add, Insert, Remove, MoveUp, MoveToBottom, EditOk, Undo, Redo, UndoStepOnly, RowsOnly };

void BM_ListOperation(benchmark::State &state) {
    ListFixture f;
    TQVXDocumentWorkspace &w = f.Window->Workspace();
    const auto op = static_cast<ListOp>(state.range(0));
    int i = 0;
    // Undo and Redo need steps to take back; they are made before the clock runs.
    if (op == ListOp::Undo || op == ListOp::Redo)
        for (int k = 0; k < 40; ++k)
            w.MoveItem(f.Window->SelectedListRow(), TQVXMove::Up);
    if (op == ListOp::Redo)
        for (int k = 0; k < 40; ++k)
            w.Undo();
    for (auto _ : state) {
        const int row = f.Window->SelectedListRow();
        switch (op) {
        case ListOp::Add:
            w.PlaceItem(row, f.NewEcho(i), false);
            break;
        case ListOp::Insert:
            w.PlaceItem(row, f.NewEcho(i), true);
            break;
        case ListOp::Remove:
            w.RemoveItem(row, nullptr);
            break;
        case ListOp::MoveUp:
            w.MoveItem(row, TQVXMove::Up);
            break;
        case ListOp::MoveToBottom:
            w.MoveItem(row, TQVXMove::ToBottom);
            break;
        case ListOp::EditOk: {
            auto copy = w.ItemCopy(row);
            copy->NoEcho = !copy->NoEcho;
            w.ReplaceItem(row, std::move(copy));
            break;
        }
        case ListOp::Undo:
            w.Undo();
            break;
        case ListOp::Redo:
            w.Redo();
            break;
        case ListOp::UndoStepOnly:
            w.SaveUndoStep(*f.Document);
            break;
        case ListOp::RowsOnly:
            benchmark::DoNotOptimize(f.Document->Parser.BuildItems());
            break;
        }
        f.Paint();
        state.PauseTiming();
        ++i;
        if (op == ListOp::MoveToBottom) f.Select(50000);
        state.ResumeTiming();
    }
    state.counters["undo_steps"] = static_cast<double>(f.Document->UndoStack.size());
}
BENCHMARK(BM_ListOperation)->ArgNames({"op"})->DenseRange(0, 9)->Unit(benchmark::kMillisecond)->Iterations(20);

// The problems of a 100,000-line document in Professional Mode found again
// after typing stops: the time until they are shown, and the longest the
// window's event loop was busy meanwhile (what typing would wait for). The
// second argument 1 puts a call of a missing label on every tenth line.
void BM_ProblemsAfterTyping(benchmark::State &state) {
    QString path = Env().Write(static_cast<int>(state.range(0)));
    if (state.range(1) == 1) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        QByteArray text = f.readAll().replace("copy a.txt b.txt", "call :missing");
        f.close();
        path = Env().dir.filePath(QStringLiteral("problems.bat"));
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(text);
    }
    auto window = Env().Window();
    window->Workspace().OpenFile(path, TQVXModeRule::Startup);
    if (window->ActiveDocument()->SimpleMode) window->SwitchToProfessionalMode();
    TQVXProblemsView *problems = window->Problems();
    double longest = 0;
    const auto check = [&] {
        bool shown = false;
        const auto c = QObject::connect(problems, &TQVXProblemsView::Shown, [&] { shown = true; });
        problems->Schedule();
        while (!shown) {
            QElapsedTimer busy;
            busy.start();
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            longest = std::max(longest, busy.nsecsElapsed() / 1e6);
        }
        QObject::disconnect(c);
    };
    // The editor wraps the lines of a new text while the program is idle; that is not the check's time.
    check();
    longest = 0;
    // What the loop is busy with anyway, without a check, over the same time.
    double idle = 0;
    QElapsedTimer spell;
    spell.start();
    while (spell.elapsed() < 2 * TQVXProblemsView::DelayMs) {
        QElapsedTimer busy;
        busy.start();
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        idle = std::max(idle, busy.nsecsElapsed() / 1e6);
    }
    state.counters["longest_busy_without_check_ms"] = idle;
    for (auto _ : state)
        check();
    state.counters["longest_busy_ms"] = longest;
    state.counters["problems"] = static_cast<double>(problems->Problems().size());
}
BENCHMARK(BM_ProblemsAfterTyping)->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
