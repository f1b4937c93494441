// Editing a 100,000-line document in Professional Mode, end to end through the
// main window: Comment Block over every line, Replace All of a word found on
// every line, the outline pass (fold levels and labels) after an edit, one
// typed character, which only starts the outline's timer, the problems shown
// after bursts of typing, and the longest pause of the window while typing.
// Runs on the offscreen platform with settings in a temporary folder.
// Run: build/bench/quivex_editing_bench
#include "model/scriptoutline.h"
#include "prompts/scriptedprompts.h"
#include "settings/commonoptions.h"
#include "ui/common/localizer.h"
#include "ui/main/findreplace.h"
#include "ui/main/frmmain.h"
#include "ui/main/problemsview.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include "benchscript.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

// Ten lines, each with "copy" once as a word, with labels and nested blocks.
const char *const kLines[] = {
    ":step",
    "rem copy the project folder",
    "if not exist \"%target% (1)\" (",
    "  for /r %%f in (*.txt) do (",
    "    copy \"%%f\" \"%target%\" >nul",
    "  )",
    ") else (",
    "  echo ^(copy skipped^)",
    ")",
    "if errorlevel 1 goto step & echo copy",
};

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
};

Environment &Env() {
    static Environment *env = new Environment;
    return *env;
}

// A 100,000-line document shown in Professional Mode, its outline up to date.
struct EditorFixture {
    std::unique_ptr<TfrmMain> Window;
    TQVXOpenedFile *Document = nullptr;
    EditorFixture() {
        const QString path = Env().dir.filePath(QStringLiteral("edit.bat"));
        const std::string text = RepeatLines(kLines, 100000);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text.data(), static_cast<qint64>(text.size()));
        f.close();
        Window =
            std::make_unique<TfrmMain>(Env().catalogue, Env().options, Env().localizer, Env().prompts,
                                       TfrmMain::Setup{QStringLiteral(QUIVEX_SOURCE_DATA), Env().dir.filePath("run")});
        Window->resize(900, 700);
        Window->show();
        Document = Window->Workspace().OpenFile(path, TQVXModeRule::User);
        Window->SwitchToProfessionalMode();
        Window->UpdateOutline();
        QApplication::processEvents();
    }
    QsciScintilla *Editor() const { return Window->Editor(); }
    void Trigger(const char *id) { Window->Action(QString::fromLatin1(id))->trigger(); }
};

void BM_CommentBlockAllLines(benchmark::State &state) {
    EditorFixture f;
    for (auto _ : state) {
        f.Editor()->selectAll(true);
        f.Trigger("CommentBlock1");
        state.PauseTiming();
        f.Editor()->selectAll(true);
        f.Trigger("UncommentBlock1");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_CommentBlockAllLines)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReplaceAllOfAWordOnEveryLine(benchmark::State &state) {
    EditorFixture f;
    f.Trigger("Replace1");
    TfrmReplaceText *replace = f.Window->ReplaceWindow();
    auto *find = replace->findChild<QLineEdit *>(QStringLiteral("edtFind"));
    auto *with = replace->findChild<QLineEdit *>(QStringLiteral("edtReplace"));
    auto *all = replace->findChild<QPushButton *>(QStringLiteral("btnReplaceAll"));
    int replaced = 0;
    for (auto _ : state) {
        f.Editor()->setCursorPosition(0, 0);
        find->setText(QStringLiteral("copy"));
        with->setText(QStringLiteral("robocopy"));
        all->click();
        state.PauseTiming();
        replaced = f.Window->StatusText(3).isEmpty() ? 0 : 1;
        f.Editor()->setCursorPosition(0, 0);
        find->setText(QStringLiteral("robocopy"));
        with->setText(QStringLiteral("copy"));
        all->click();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(replaced);
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_ReplaceAllOfAWordOnEveryLine)->Unit(benchmark::kMillisecond)->Iterations(5);

// The pass that follows an edit once typing pauses: fold levels and labels of
// the whole text, handed to the editor where they changed.
void BM_OutlineAfterAnEdit(benchmark::State &state) {
    EditorFixture f;
    bool open = true;
    for (auto _ : state) {
        state.PauseTiming();
        // Opening a bracket on line 50,000 moves the fold level of every line after it.
        f.Editor()->insertAt(open ? QStringLiteral("(") : QString(), 50000, 0);
        if (!open)
            f.Editor()->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, f.Editor()->positionFromLineIndex(50000, 0),
                                      1L);
        open = !open;
        state.ResumeTiming();
        f.Window->UpdateOutline();
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_OutlineAfterAnEdit)->Unit(benchmark::kMillisecond)->Iterations(10);

// The outline alone, without the editor.
void BM_ScriptOutline(benchmark::State &state) {
    const std::string text = RepeatLines(kLines, 100000);
    for (auto _ : state)
        benchmark::DoNotOptimize(ScriptOutline(text));
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_ScriptOutline)->Unit(benchmark::kMillisecond);

// One typed character in the middle of the document: the outline only restarts its timer.
void BM_TypeACharacter(benchmark::State &state) {
    EditorFixture f;
    f.Editor()->setCursorPosition(50000, 0);
    f.Editor()->setFocus();
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(f.Editor()->viewport(), &press);
    }
    state.counters["outline_waiting"] = f.Window->OutlineTimer()->isActive() ? 1 : 0;
}
BENCHMARK(BM_TypeACharacter)->Unit(benchmark::kMicrosecond)->Iterations(200);

// Problems after five bursts of typing half a second apart, each longer than the
// checker's delay, so each would start an analysis of its own: the time from the
// last keystroke until the problems of the final text are on screen.
void BM_ProblemsAfterBurstsOfTyping(benchmark::State &state) {
    EditorFixture f;
    f.Editor()->setCursorPosition(50000, 0);
    f.Editor()->setFocus();
    const auto idle = [](int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    for (auto _ : state) {
        state.PauseTiming();
        int shown = 0;
        QMetaObject::Connection connection;
        for (int burst = 0; burst < 5; ++burst) {
            // Only a result shown after the last keystroke counts: it is the one of the final text.
            if (burst == 4)
                connection = QObject::connect(f.Window->Problems(), &TQVXProblemsView::Shown, [&] { ++shown; });
            QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            QApplication::sendEvent(f.Editor()->viewport(), &press);
            if (burst < 4) idle(TQVXProblemsView::DelayMs + 100);
        }
        state.ResumeTiming();
        while (shown == 0)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        QObject::disconnect(connection);
    }
}
BENCHMARK(BM_ProblemsAfterBurstsOfTyping)->Unit(benchmark::kMillisecond)->Iterations(2);

// The longest stretch in which the window does not answer while a user types for three
// seconds, one key every 80 ms, so the problems are checked again and again behind the typing.
void BM_LongestPauseWhileTyping(benchmark::State &state) {
    EditorFixture f;
    f.Editor()->setCursorPosition(50000, 0);
    f.Editor()->setFocus();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0, longest = 0, nextKey = 0;
        while (clock.elapsed() < 3000) {
            if (clock.elapsed() >= nextKey) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
                QApplication::sendEvent(f.Editor()->viewport(), &press);
                nextKey += 80;
            }
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            last = now;
        }
        state.counters["longest_pause_ms"] = static_cast<double>(longest);
    }
}
BENCHMARK(BM_LongestPauseWhileTyping)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
