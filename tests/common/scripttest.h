#pragma once
// Helpers for tests that read, write and run batch scripts: files as bytes,
// the characters a write-back must keep, and running a script under wine's cmd.

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace scripttest {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteFile(const fs::path &p, const std::string &text) { std::ofstream(p, std::ios::binary) << text; }

// The .bat and .cmd files of a folder, sorted.
inline std::vector<fs::path> ScriptsIn(const fs::path &folder) {
    std::vector<fs::path> out;
    if (!fs::is_directory(folder)) return out;
    for (const auto &e : fs::directory_iterator(folder))
        if (e.path().extension() == ".bat" || e.path().extension() == ".cmd") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// Every character but blanks and line ends, sorted: what writing back may not lose or add.
inline std::string NonBlankCharacters(const std::string &text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') out += c;
    std::sort(out.begin(), out.end());
    return out;
}

inline bool WineAvailable() { return std::system("command -v wine >/dev/null 2>&1") == 0; }

// Wine prints notes of its own (about missing 32-bit support, volume labels and
// the like) on the error stream; they say nothing about the script.
inline bool IsWineNote(const std::string &line) {
    return line.rfind("wine:", 0) == 0 || line.find("wine32") != std::string::npos ||
           line.find("multiarch") != std::string::npos || line.find("dpkg --add-architecture") != std::string::npos;
}

struct RunResult {
    std::string Out, Err;
    int Code = -1;
};

// Runs the script `name` in `folder` under wine's cmd with no input; the output
// files go to `scratch`, outside the folder the script sees.
inline RunResult RunUnderWine(const fs::path &folder, const std::string &name, const fs::path &scratch) {
    fs::create_directories(scratch);
    const fs::path out = scratch / "out.txt", err = scratch / "err.txt";
    const std::string cmd = "cd '" + folder.string() + "' && WINEDEBUG=-all timeout 120 wine cmd /c '" + name + "' >'" +
                            out.string() + "' 2>'" + err.string() + "' </dev/null";
    const int status = std::system(cmd.c_str());
    RunResult r;
    r.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.Out = ReadFile(out);
    std::istringstream lines(ReadFile(err));
    for (std::string line; std::getline(lines, line);)
        if (!IsWineNote(line)) r.Err += line + "\n";
    return r;
}

} // namespace scripttest
