// BatStub: the program at the head of every executable package. It finds the
// payload after its own image, checks it, asks for the password where one is
// set, extracts the files into a private folder under the user's temporary
// folder, runs the script there with its own arguments, removes the folder and
// returns the script's exit code. It refuses, writing nothing, any package that
// would put a file outside that folder.

#include "generators/packageformat.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// Exit codes of the stub's own failures, below 256 so every shell sees them whole;
// a script's exit code passes through unchanged.
constexpr int ExitNotAPackage = 241;
constexpr int ExitDamaged = 242;
constexpr int ExitWrongPassword = 243;
constexpr int ExitCannotExtract = 244;
constexpr int ExitCannotRun = 245;

class HandleSource : public package::Source {
  public:
    explicit HandleSource(HANDLE h) : m_h(h) {}
    bool ReadAt(std::uint64_t offset, void *data, std::size_t size) override {
        auto *out = static_cast<char *>(data);
        while (size > 0) {
            OVERLAPPED at{};
            at.Offset = static_cast<DWORD>(offset);
            at.OffsetHigh = static_cast<DWORD>(offset >> 32);
            const DWORD want = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
            DWORD got = 0;
            if (!ReadFile(m_h, out, want, &got, &at) || got == 0) return false;
            out += got;
            offset += got;
            size -= got;
        }
        return true;
    }

  private:
    HANDLE m_h;
};

bool g_hiddenConsole = false; // our own console window is hidden, so messages need a box

void Report(const std::string &text) {
    if (g_hiddenConsole) {
        MessageBoxA(nullptr, text.c_str(), "Error", MB_OK | MB_ICONERROR);
        return;
    }
    std::fputs(text.c_str(), stderr);
    std::fputs("\n", stderr);
    std::fflush(stderr);
}

bool OwnConsole() {
    DWORD list[2];
    return GetConsoleWindow() != nullptr && GetConsoleProcessList(list, 2) == 1;
}

std::wstring Wide(const std::string &ansi) {
    if (ansi.empty()) return {};
    const int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), out.data(), n);
    for (wchar_t &c : out)
        if (c == L'/') c = L'\\';
    return out;
}

std::wstring OwnPath() {
    std::wstring path(512, L'\0');
    while (true) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// The password from the console without echo, or one line of standard input when that is no console.
std::string ReadPassword() {
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (in != INVALID_HANDLE_VALUE && GetConsoleMode(in, &mode)) {
        if (g_hiddenConsole) ShowWindow(GetConsoleWindow(), SW_SHOW);
        HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
        DWORD written = 0;
        const wchar_t prompt[] = L"Password: ";
        if (out != INVALID_HANDLE_VALUE) WriteConsoleW(out, prompt, 10, &written, nullptr);
        SetConsoleMode(in, (mode | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT) & ~ENABLE_ECHO_INPUT);
        std::wstring line(1024, L'\0');
        DWORD read = 0;
        const BOOL ok = ReadConsoleW(in, line.data(), static_cast<DWORD>(line.size()), &read, nullptr);
        SetConsoleMode(in, mode);
        if (out != INVALID_HANDLE_VALUE) {
            WriteConsoleW(out, L"\r\n", 2, &written, nullptr);
            CloseHandle(out);
        }
        if (g_hiddenConsole) ShowWindow(GetConsoleWindow(), SW_HIDE);
        line.resize(ok ? read : 0);
        while (!line.empty() && (line.back() == L'\n' || line.back() == L'\r'))
            line.pop_back();
        if (line.empty()) return {};
        // The package holds the password in the ANSI code page, whatever the console's code page is.
        const int n =
            WideCharToMultiByte(CP_ACP, 0, line.data(), static_cast<int>(line.size()), nullptr, 0, nullptr, nullptr);
        std::string ansi(static_cast<std::size_t>(n), '\0');
        WideCharToMultiByte(CP_ACP, 0, line.data(), static_cast<int>(line.size()), ansi.data(), n, nullptr, nullptr);
        return ansi;
    }
    // Byte by byte, so the script still reads whatever follows the password line.
    std::string line;
    char c = 0;
    DWORD got = 0;
    while (line.size() < 4096 && ReadFile(in, &c, 1, &got, nullptr) && got == 1 && c != '\n')
        line += c;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

void RemoveTree(const std::wstring &folder) {
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring path = folder + L"\\" + name;
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                RemoveTree(path);
            else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveDirectoryW(path.c_str());
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(h, &found));
        FindClose(h);
    }
    RemoveDirectoryW(folder.c_str());
}

// The interpreter that just ended may still hold the folder as its working
// folder for a moment, so removal is tried again for up to two seconds.
void RemoveExtractionFolder(const std::wstring &folder) {
    for (int attempt = 0; attempt < 40; ++attempt) {
        RemoveTree(folder);
        if (GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES) return;
        Sleep(50);
    }
}

// A new folder of our own under the temporary folder; empty when none can be made.
std::wstring MakeExtractionFolder() {
    wchar_t temp[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    if (n == 0 || n > MAX_PATH) return {};
    unsigned long long seed = GetTickCount64() ^ (static_cast<unsigned long long>(GetCurrentProcessId()) << 32);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        wchar_t name[32];
        swprintf(name, 32, L"Quivex%08llx", (seed >> 24) & 0xFFFFFFFFull);
        const std::wstring folder = std::wstring(temp) + name;
        if (CreateDirectoryW(folder.c_str(), nullptr)) return folder;
        if (GetLastError() != ERROR_ALREADY_EXISTS) return {};
    }
    return {};
}

bool MakeFolders(const std::wstring &root, const std::wstring &relative) {
    std::size_t pos = 0;
    while (pos < relative.size()) {
        std::size_t sep = relative.find(L'\\', pos);
        if (sep == std::wstring::npos) sep = relative.size();
        const std::wstring path = root + L"\\" + relative.substr(0, sep);
        if (!CreateDirectoryW(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
        pos = sep + 1;
    }
    return true;
}

bool Extract(package::Source &in, const package::Package &p, const std::string &password, const std::wstring &root) {
    for (const std::string &folder : p.Contents.Folders)
        if (!MakeFolders(root, Wide(folder))) return false;
    for (std::size_t i = 0; i < p.Files.size(); ++i) {
        const std::wstring name = Wide(p.Contents.Files[i]);
        const std::size_t sep = name.rfind(L'\\');
        if (sep != std::wstring::npos && !MakeFolders(root, name.substr(0, sep))) return false;
        HANDLE out = CreateFileW((root + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        if (out == INVALID_HANDLE_VALUE) return false;
        const bool ok =
            package::DecodeRecord(in, p, p.Files[i], password, [out](const unsigned char *d, std::size_t n) {
                DWORD written = 0;
                return WriteFile(out, d, static_cast<DWORD>(n), &written, nullptr) && written == n;
            });
        CloseHandle(out);
        if (!ok) return false;
    }
    return true;
}

// Our own arguments exactly as they were typed, so the script's %* is the same.
std::wstring ArgumentTail() {
    const wchar_t *p = GetCommandLineW();
    if (*p == L'"') {
        ++p;
        while (*p && *p != L'"')
            ++p;
        if (*p) ++p;
    } else {
        while (*p && *p != L' ' && *p != L'\t')
            ++p;
    }
    while (*p == L' ' || *p == L'\t')
        ++p;
    return p;
}

BOOL WINAPI KeepRunning(DWORD event) {
    // Ctrl+C and Ctrl+Break reach the script; the stub waits for it to end and cleans up.
    return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
}

int RunScript(const package::Package &p, const std::wstring &folder) {
    std::wstring comspec(MAX_PATH, L'\0');
    const DWORD n = GetEnvironmentVariableW(L"ComSpec", comspec.data(), MAX_PATH);
    comspec.resize(n > 0 && n < MAX_PATH ? n : 0);
    if (comspec.empty()) comspec = L"cmd.exe";
    // /s takes the outer quotes off, so the quoted script name and the arguments stay as written.
    std::wstring line = L"\"" + comspec + L"\" /d /s /c \"\"" + Wide(p.ScriptName()) + L"\"";
    const std::wstring tail = ArgumentTail();
    if (!tail.empty()) line += L" " + tail;
    line += L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    const DWORD flags = p.Contents.Console ? 0 : CREATE_NO_WINDOW;
    if (!p.Contents.Console) {
        // Without a window the script has no console; output a caller redirected still reaches it.
        HANDLE std[3] = {GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE),
                         GetStdHandle(STD_ERROR_HANDLE)};
        bool redirected = false;
        for (HANDLE h : std)
            if (h && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_CHAR) {
                SetHandleInformation(h, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
                redirected = true;
            }
        if (redirected) {
            si.dwFlags |= STARTF_USESTDHANDLES;
            si.hStdInput = std[0];
            si.hStdOutput = std[1];
            si.hStdError = std[2];
        }
    }
    SetConsoleCtrlHandler(KeepRunning, TRUE);
    if (!CreateProcessW(comspec.c_str(), line.data(), nullptr, nullptr, TRUE, flags, nullptr, folder.c_str(), &si, &pi))
        return -1;
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return static_cast<int>(code);
}

} // namespace

int wmain() {
    const std::wstring self = OwnPath();
    HANDLE file = CreateFileW(self.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    LARGE_INTEGER size{};
    if (file == INVALID_HANDLE_VALUE || !GetFileSizeEx(file, &size)) {
        Report("The program cannot read itself.");
        return ExitNotAPackage;
    }
    HandleSource source(file);
    const auto start = package::PeImageEnd(source);
    if (!start || *start >= static_cast<std::uint64_t>(size.QuadPart)) {
        Report("This program holds no script.");
        return ExitNotAPackage;
    }
    const auto p = package::OpenPackage(source, *start, static_cast<std::uint64_t>(size.QuadPart));
    if (!p) {
        Report("The package is damaged and was not run: " + p.error() + ".");
        return ExitDamaged;
    }
    if (!p->Contents.Console && OwnConsole()) {
        ShowWindow(GetConsoleWindow(), SW_HIDE);
        g_hiddenConsole = true;
    }
    const std::string password = p->Contents.PasswordProtected ? ReadPassword() : std::string();
    if (!package::ScriptMatches(source, *p, password)) {
        Report(p->Contents.PasswordProtected ? "Wrong password"
                                             : "The package is damaged and was not run: the script does not match "
                                               "its CRC.");
        return p->Contents.PasswordProtected ? ExitWrongPassword : ExitDamaged;
    }
    const std::wstring folder = MakeExtractionFolder();
    if (folder.empty()) {
        Report("No folder for the script's files can be made in the temporary folder.");
        return ExitCannotExtract;
    }
    if (!Extract(source, *p, password, folder)) {
        RemoveExtractionFolder(folder);
        Report("The script's files could not be written to the temporary folder.");
        return ExitCannotExtract;
    }
    CloseHandle(file);
    const int code = RunScript(*p, folder);
    RemoveExtractionFolder(folder);
    if (code == -1) {
        Report("The command interpreter could not be started.");
        return ExitCannotRun;
    }
    return code;
}
