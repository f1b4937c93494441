// Exporting a long highlighted script: the editor's styled runs and each format's
// bytes, in lines and bytes per second.

#include "ui/main/highlightexport.h"

#include <Qsci/qscilexerbatch.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

// Fills one editor with a generated script once, then times the two export stages apart:
// collecting the styled runs from the editor, and turning one collected set of runs into each
// format's bytes.
constexpr int Lines = 20000;

// Each pass adds two lines, so 20,000 passes give 40,000 lines, with markup characters, a two-byte
// UTF-8 letter, quotes, variables and a caret-escaped ampersand.
QByteArray Script() {
    QByteArray text;
    for (int i = 0; i < Lines; ++i)
        text += "rem step " + QByteArray::number(i) +
                " <of> & {all} caf\xC3\xA9\r\n"
                "if exist \"%TEMP%\\x" +
                QByteArray::number(i) + ".txt\"  echo found %%A ^& done\r\n";
    return text;
}

QsciScintilla &Editor() {
    static QsciScintilla *editor = [] {
        auto *e = new QsciScintilla;
        e->setLexer(new QsciLexerBatch(e));
        // UTF-8 is set before the text goes in, so the two bytes of the letter count as one
        // character.
        e->setUtf8(true);
        const QByteArray text = Script();
        e->SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0UL, text.constData());
        return e;
    }();
    return *editor;
}

void BM_StyledRuns(benchmark::State &state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(HighlightedText(Editor()).Runs.size());
    // The framework multiplies this by the iterations and divides by the time, giving lines per
    // second.
    state.counters["lines/s"] = benchmark::Counter(2.0 * Lines, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_StyledRuns)->Unit(benchmark::kMillisecond);

void BM_Export(benchmark::State &state) {
    // Collected once outside the loop, so only the format conversion is timed.
    const TQVXHighlightedText text = HighlightedText(Editor());
    const auto format = static_cast<TQVXExportFormat>(state.range(0));
    qint64 bytes = 0;
    for (auto _ : state)
        bytes = ExportHighlighted(text, format).size();
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["lines/s"] = benchmark::Counter(2.0 * Lines, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Export)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"html_rtf_tex"})->Unit(benchmark::kMillisecond);

} // namespace
