// Packaging 2,000 files of 100 KB (200 MB) into an executable, with and without
// protection, against reading the same files once (in this process, and with
// `cat` to /dev/null) and against `cat` writing them into one file, in the same run. Bytes per second are reported for
// each. The files live in a temporary folder (QUIVEX_BENCH_DIR chooses another). Run: build/bench/quivex_package_bench
#include "generators/packagewriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int FileCount = 2000;
constexpr int FileSize = 100 * 1024;

struct Corpus {
    std::unique_ptr<QTemporaryDir> Dir;
    QString Files;
    Corpus() {
        const char *base = std::getenv("QUIVEX_BENCH_DIR");
        Dir = std::make_unique<QTemporaryDir>(base ? QString::fromLocal8Bit(base) + "/quivex-bench-XXXXXX"
                                                   : QDir::tempPath() + "/quivex-bench-XXXXXX");
        Files = Dir->filePath("files");
        QDir().mkpath(Files);
        QByteArray block(FileSize, '\0');
        for (int i = 0; i < FileSize; ++i)
            block[i] = static_cast<char>((i * 131) ^ (i >> 7));
        for (int f = 0; f < FileCount; ++f) {
            QFile out(QStringLiteral("%1/file%2.dat").arg(Files).arg(f, 4, 10, QLatin1Char('0')));
            if (out.open(QIODevice::WriteOnly)) out.write(block);
        }
    }
};

Corpus &Files() {
    static Corpus corpus;
    return corpus;
}

void ReadOnce(benchmark::State &state) {
    const QStringList names = QDir(Files().Files).entryList(QDir::Files, QDir::Name);
    std::unique_ptr<char[]> buffer(new char[1 << 17]);
    for (auto _ : state) {
        for (const QString &name : names) {
            const int fd = ::open(QDir(Files().Files).filePath(name).toLocal8Bit().constData(), O_RDONLY);
            while (::read(fd, buffer.get(), 1 << 17) > 0) {
            }
            ::close(fd);
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(FileCount) * FileSize);
}

// The same through the real cat, as a pipeline would compare; and into one file,
// the least any packer that writes its output must spend.
void Cat(benchmark::State &state, const char *target) {
    const std::string command = "cat '" + Files().Files.toStdString() + "'/* > " + target;
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("cat failed");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(FileCount) * FileSize);
}

// replace: whether the package of the run before stands at the target. Replacing a file by
// renaming over it makes the file system write the new one out at once, which
// costs more than the packing itself; a first build writes a new file.
void Package(benchmark::State &state, bool protect, const char *password, bool replace) {
    TQVXCompileSettings s;
    s.ScriptName = "run.bat";
    s.ScriptText = "@echo off\r\necho packed\r\n";
    s.Entries = {{TQVXSourceKind::Folder, Files().Files + "/", Files().Files, {}}};
    s.Protect = protect;
    s.Password = QString::fromLatin1(password);
    s.StubPath = QStringLiteral(QUIVEX_APP_DIR "/BatStub.sfx");
    s.OutputPath = Files().Dir->filePath("out.exe");
    for (auto _ : state) {
        if (!replace) {
            state.PauseTiming();
            QFile::remove(s.OutputPath);
            ::sync();
            state.ResumeTiming();
        }
        const auto written = WritePackage(s);
        if (!written) state.SkipWithError(written.error().c_str());
    }
    QFile::remove(s.OutputPath);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(FileCount) * FileSize);
}

BENCHMARK(ReadOnce)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Cat, to_dev_null, "/dev/null")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Cat, to_a_file,
                  "\"${TMPDIR:-/tmp}/quivex-bench-cat.bin\"; rm -f \"${TMPDIR:-/tmp}/quivex-bench-cat.bin\"")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Package, plain, false, "", false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Package, plain_replacing, false, "", true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Package, protected, true, "", false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Package, protected_and_password, true, "s3cret", false)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
