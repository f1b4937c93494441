// Running a script that prints 1,000,000 lines (about 60 MB) through the
// console panel of the main window, against the same interpreter writing to
// /dev/null, in one run. It reports both times, their ratio, the longest time
// the window's event loop did not answer (a timer that should fire every 10 ms),
// and the memory the run added against the size of the output.
//
//   build/bench/quivex_execution_bench [--interpreter "WINEDEBUG=-all wine cmd /c"]
//
// Without an interpreter argument a POSIX shell stands in, printing the lines
// itself; with wine's cmd the script is a real batch file.

#include "prompts/scriptedprompts.h"
#include "settings/commonoptions.h"
#include "ui/common/localizer.h"
#include "ui/main/consoleiohandler.h"
#include "ui/main/frmmain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <fstream>
#include <string>

namespace {

QString g_interpreter;
constexpr int Lines = 1000000;

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// A script that prints the lines; its text and the interpreter that runs it.
struct Workload {
    QString Interpreter;
    QString Script;
    QString Bare; // the shell command that runs the same script into /dev/null
};

Workload MakeWorkload(const QTemporaryDir &dir) {
    Workload w;
    w.Script = dir.filePath(QStringLiteral("lines.bat"));
    QFile f(w.Script);
    f.open(QIODevice::WriteOnly);
    if (g_interpreter.isEmpty()) {
        const QString standIn = dir.filePath(QStringLiteral("interpreter.sh"));
        QFile s(standIn);
        s.open(QIODevice::WriteOnly);
        s.write("#!/bin/sh\neval \"set -- $QUIVEX_RUN_LINE\"\nexec sh \"$1\"\n");
        s.close();
        QFile::setPermissions(standIn, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        f.write("i=0; while [ $i -lt 1000000 ]; do i=$((i+1)); "
                "echo \"Line $i of the output: some text that makes it about sixty\"; done\n");
        w.Interpreter = standIn;
        w.Bare = QStringLiteral("QUIVEX_RUN_LINE='\"%1\"' '%2' >/dev/null").arg(w.Script, standIn);
    } else {
        f.write("@echo off\r\nfor /L %%i in (1,1,1000000) do echo Line %%i of the output: some text that makes it "
                "about sixty\r\n");
        w.Interpreter = g_interpreter;
        const QString windowsPath =
            QStringLiteral("Z:") + QString(w.Script).replace(QLatin1Char('/'), QLatin1Char('\\'));
        w.Bare = QStringLiteral("%1 '%2' >/dev/null </dev/null").arg(g_interpreter, windowsPath);
    }
    return w;
}

void BM_MillionLinesThroughThePanel(benchmark::State &state) {
    QTemporaryDir dir;
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("config")));
    const Workload w = MakeWorkload(dir);
    for (auto _ : state) {
        QElapsedTimer bare;
        bare.start();
        QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), w.Bare});
        const double bareSeconds = bare.elapsed() / 1000.0;

        TQVXOptions options;
        TQVXCommonOptions values;
        values.optInterpreter = w.Interpreter;
        options.SetValues(values);
        TQVXScriptedPrompts prompts;
        TQVXLocalizer localizer;
        TQVXCommandCatalogue catalogue{QStringLiteral(QUIVEX_SOURCE_DATA)};
        catalogue.Load(QString());
        TfrmMain window(catalogue, options, localizer, prompts,
                        TfrmMain::Setup{QStringLiteral(QUIVEX_SOURCE_DATA), dir.filePath(QStringLiteral("run"))});
        window.resize(900, 700);
        window.show();
        window.Workspace().OpenFile(w.Script, TQVXModeRule::User);
        window.SwitchToProfessionalMode();
        QApplication::processEvents();

        const long before = ResidentKiB();
        long peak = before;
        qint64 worstGap = 0;
        QElapsedTimer sinceTick;
        QTimer tick;
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            worstGap = std::max(worstGap, sinceTick.restart());
            peak = std::max(peak, ResidentKiB());
        });
        QElapsedTimer run;
        run.start();
        sinceTick.start();
        tick.start();
        window.Action(QStringLiteral("Execute1"))->trigger();
        while (window.Console()->IsRunning())
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        const double panelSeconds = run.elapsed() / 1000.0;
        tick.stop();
        peak = std::max(peak, ResidentKiB());

        const int shown = window.ActiveDocument()->ConsoleText.Count();
        state.counters["bare_s"] = bareSeconds;
        state.counters["panel_s"] = panelSeconds;
        state.counters["ratio"] = panelSeconds / bareSeconds;
        state.counters["worst_gap_ms"] = static_cast<double>(worstGap);
        state.counters["added_MB"] = (peak - before) / 1024.0;
        state.counters["output_MB"] = Lines * 61.0 / 1e6;
        state.counters["lines_shown"] = shown;
    }
}
BENCHMARK(BM_MillionLinesThroughThePanel)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char **argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--interpreter") g_interpreter = QString::fromLocal8Bit(argv[i + 1]);
    std::vector<char *> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::string(argv[i]) == "--interpreter") {
            ++i;
            continue;
        }
        rest.push_back(argv[i]);
    }
    int restCount = static_cast<int>(rest.size());
    QApplication app(restCount, rest.data());
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
