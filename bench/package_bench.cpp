// Packaging 2,000 files of 100 KB (200 MB) into an executable, with and without
// protection, against reading the same files once (in this process, and with
// `cat` to /dev/null) and against `cat` writing them into one file, in the same run. Bytes per second are reported for
// each. The files live in a temporary folder (QUIVEX_BENCH_DIR chooses another).
// Also: the key derivation alone, a package opened by the stub under wine with and
// without a password (the difference is the stub's key derivation), and a
// manifest of 64,000 names read. Run: build/bench/quivex_package_bench
#include "generators/packagecrypto.h"
#include "generators/packageformat.h"
#include "generators/packagewriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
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
// iterations: of the key derivation; a single one shows the sealing alone.
void Package(benchmark::State &state, bool protect, const char *password, bool replace,
             std::uint32_t iterations = package::DefaultIterations) {
    TQVXCompileSettings s;
    s.ScriptName = "run.bat";
    s.ScriptText = "@echo off\r\necho packed\r\n";
    s.Entries = {{TQVXSourceKind::Folder, Files().Files + "/", Files().Files, {}}};
    s.Protect = protect;
    s.Password = QString::fromLatin1(password);
    s.Iterations = iterations;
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

// What a password costs whoever tries one: PBKDF2 at the iterations every package gets.
void KeyDerivation(benchmark::State &state) {
    const auto crypto = NewPackageCrypto();
    const std::vector<unsigned char> salt(package::SaltSize, 7);
    for (auto _ : state)
        if (!crypto->DeriveKey("correct horse battery staple", salt, package::DefaultIterations))
            state.SkipWithError("no key");
}

// A one-line script packaged and started under wine; the password is given on standard input.
void OpenUnderWine(benchmark::State &state, const char *password) {
    if (std::system("command -v wine >/dev/null 2>&1") != 0) {
        state.SkipWithError("wine is not installed");
        return;
    }
    TQVXCompileSettings s;
    s.ScriptName = "run.bat";
    s.ScriptText = "@exit /b 0\r\n";
    s.Password = QString::fromLatin1(password);
    s.StubPath = QStringLiteral(QUIVEX_APP_DIR "/BatStub.sfx");
    s.OutputPath = Files().Dir->filePath("open.exe");
    if (const auto written = WritePackage(s); !written) {
        state.SkipWithError(written.error().c_str());
        return;
    }
    const std::string command = "echo '" + std::string(password) + "' | WINEDEBUG=-all wine '" +
                                s.OutputPath.toStdString() + "' >/dev/null 2>&1";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("the package failed");
    QFile::remove(s.OutputPath);
}

// The manifest of a package with 64,000 names, checked as the stub checks it before asking anything.
void ManyNames(benchmark::State &state) {
    const auto crypto = NewPackageCrypto();
    package::Manifest m;
    std::string payload;
    for (int i = 0; i < 64000; ++i)
        m.Files.push_back("dir" + std::to_string(i % 100) + "\\file" + std::to_string(i) + ".txt");
    m.Files.push_back("run.bat");
    const std::string launcher = package::LauncherText("run.bat");
    m.MainBatCrc = package::Crc32(launcher.data(), launcher.size());
    const auto hash = crypto->Sha256();
    m.Sha256.assign(m.Files.size(), hash->Finish());
    const std::string body = package::WriteManifest(m);
    const auto bodyHash = crypto->Sha256();
    bodyHash->Add(body.data(), body.size());
    const std::string manifest = body + package::ManifestCheck(bodyHash->Finish());
    const auto le32 = [](std::size_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    };
    payload = le32(launcher.size()) + launcher + le32(manifest.size()) + manifest;
    for (std::size_t i = 0; i < m.Files.size(); ++i)
        payload += le32(0);
    struct Bytes : package::Source {
        const std::string &B;
        explicit Bytes(const std::string &b) : B(b) {}
        bool ReadAt(std::uint64_t o, void *d, std::size_t n) override {
            if (o + n > B.size()) return false;
            std::memcpy(d, B.data() + o, n);
            return true;
        }
    } source(payload);
    for (auto _ : state)
        if (!package::OpenPackage(source, *crypto, 0, payload.size())) state.SkipWithError("refused");
}

BENCHMARK(KeyDerivation)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(OpenUnderWine, without_password, "")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(OpenUnderWine, with_password, "s3cret")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(ManyNames)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadOnce)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Cat, to_dev_null, "/dev/null")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Cat, to_a_file,
                  "\"${TMPDIR:-/tmp}/quivex-bench-cat.bin\"; rm -f \"${TMPDIR:-/tmp}/quivex-bench-cat.bin\"")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Package, plain, false, "", false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Package, plain_replacing, false, "", true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Package, protected, true, "", false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Package, password, false, "s3cret", false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Package, password_sealing_only, false, "s3cret", false, 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Package, protected_and_password, true, "s3cret", false)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
