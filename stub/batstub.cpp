// BatStub: the program at the head of every executable package. It finds the
// payload after its own image, checks every record, asks for the password where
// one is set, extracts the files into a private folder under the user's
// temporary folder, runs the script there with its own arguments, removes the
// folder and returns the script's exit code. It refuses, writing nothing, any
// package that is damaged or would put a file outside that folder.

#include "generators/packageformat.h"

#include <windows.h>

#include <bcrypt.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// Exit codes of the stub's own failures, below 256 so every shell sees them whole;
// a script's exit code passes through unchanged.
constexpr int ExitNotAPackage = 241;
constexpr int ExitDamaged = 242;
constexpr int ExitWrongPassword = 243;
constexpr int ExitCannotExtract = 244;
constexpr int ExitCannotRun = 245;

constexpr NTSTATUS AuthTagMismatch = static_cast<NTSTATUS>(0xC000A002L);

class CngHash : public package::Crypto::Hash {
  public:
    explicit CngHash(BCRYPT_ALG_HANDLE alg) { m_ok = BCryptCreateHash(alg, &m_h, nullptr, 0, nullptr, 0, 0) == 0; }
    ~CngHash() override {
        if (m_ok) BCryptDestroyHash(m_h);
    }
    void Add(const void *data, std::size_t size) override {
        const auto *p = static_cast<const unsigned char *>(data);
        while (m_ok && size > 0) {
            const ULONG n = size > (1u << 30) ? (1u << 30) : static_cast<ULONG>(size);
            m_ok = BCryptHashData(m_h, const_cast<PUCHAR>(p), n, 0) == 0;
            p += n;
            size -= n;
        }
    }
    package::Digest Finish() override {
        package::Digest d{};
        if (!m_ok || BCryptFinishHash(m_h, d.data(), static_cast<ULONG>(d.size()), 0) != 0) d.fill(0);
        return d;
    }

  private:
    BCRYPT_HASH_HANDLE m_h = nullptr;
    bool m_ok = false;
};

// The package's cryptography from Windows' own CNG, so the stub carries none of its own.
class CngCrypto : public package::Crypto {
  public:
    CngCrypto() {
        BCryptOpenAlgorithmProvider(&m_sha, BCRYPT_SHA256_ALGORITHM, nullptr, 0);
        BCryptOpenAlgorithmProvider(&m_hmac, BCRYPT_SHA256_ALGORITHM, nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG);
        if (BCryptOpenAlgorithmProvider(&m_aes, BCRYPT_AES_ALGORITHM, nullptr, 0) == 0)
            BCryptSetProperty(m_aes, BCRYPT_CHAINING_MODE, (PUCHAR)BCRYPT_CHAIN_MODE_GCM, sizeof(BCRYPT_CHAIN_MODE_GCM),
                              0);
    }
    ~CngCrypto() override {
        if (m_key) BCryptDestroyKey(m_key);
        for (BCRYPT_ALG_HANDLE h : {m_sha, m_hmac, m_aes})
            if (h) BCryptCloseAlgorithmProvider(h, 0);
    }
    std::unique_ptr<Hash> Sha256() override { return std::make_unique<CngHash>(m_sha); }
    bool Random(void *, std::size_t) override { return false; }
    bool DeriveKey(std::string_view password, const std::vector<unsigned char> &salt,
                   std::uint32_t iterations) override {
        unsigned char key[32];
        if (!m_hmac || !m_aes ||
            BCryptDeriveKeyPBKDF2(m_hmac, (PUCHAR)password.data(), static_cast<ULONG>(password.size()),
                                  (PUCHAR)salt.data(), static_cast<ULONG>(salt.size()), iterations, key, sizeof key,
                                  0) != 0)
            return false;
        if (m_key) BCryptDestroyKey(m_key);
        m_key = nullptr;
        const bool ok = BCryptGenerateSymmetricKey(m_aes, &m_key, nullptr, 0, key, sizeof key, 0) == 0;
        SecureZeroMemory(key, sizeof key);
        return ok;
    }
    bool Seal(const package::Nonce &, std::string_view, unsigned char *, std::size_t, package::Tag &) override {
        return false;
    }
    Opened Open(const package::Nonce &nonce, std::string_view aad, unsigned char *data, std::size_t size,
                const package::Tag &tag) override {
        if (!m_key) return Opened::Failed;
        BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info;
        BCRYPT_INIT_AUTH_MODE_INFO(info);
        info.pbNonce = const_cast<PUCHAR>(nonce.data());
        info.cbNonce = static_cast<ULONG>(nonce.size());
        info.pbAuthData = (PUCHAR)aad.data();
        info.cbAuthData = static_cast<ULONG>(aad.size());
        info.pbTag = const_cast<PUCHAR>(tag.data());
        info.cbTag = static_cast<ULONG>(tag.size());
        ULONG out = 0;
        // Never a null buffer: wine's CNG skips the tag check for one, even where nothing is to be decrypted.
        unsigned char none[1];
        PUCHAR bytes = data ? data : none;
        const NTSTATUS status = BCryptDecrypt(m_key, bytes, static_cast<ULONG>(size), &info, nullptr, 0, bytes,
                                              static_cast<ULONG>(size), &out, 0);
        if (status == 0) return Opened::Ok;
        return status == AuthTagMismatch ? Opened::TagMismatch : Opened::Failed;
    }

  private:
    BCRYPT_ALG_HANDLE m_sha = nullptr, m_hmac = nullptr, m_aes = nullptr;
    BCRYPT_KEY_HANDLE m_key = nullptr;
};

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

std::string Utf8(const std::wstring &text) {
    if (text.empty()) return {};
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// A name as Windows file systems compare it: every character upper-cased on its own, no locale folding (ß stays ß).
std::string NameKey(std::string_view name) {
    std::wstring wide = Wide(std::string(name));
    for (wchar_t &c : wide)
        CharUpperBuffW(&c, 1);
    return Utf8(wide);
}

// The password in UTF-8, as the key was derived from it: from the console without
// echo, or one whole line of standard input when that is no console (UTF-8, or
// else in the console's or the OEM code page).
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
        std::wstring line;
        wchar_t chunk[1024];
        DWORD read = 0;
        // A line longer than one read comes in several; all of it is the password.
        while (ReadConsoleW(in, chunk, 1024, &read, nullptr) && read > 0) {
            line.append(chunk, read);
            if (line.back() == L'\n') break;
        }
        SetConsoleMode(in, mode);
        if (out != INVALID_HANDLE_VALUE) {
            WriteConsoleW(out, L"\r\n", 2, &written, nullptr);
            CloseHandle(out);
        }
        if (g_hiddenConsole) ShowWindow(GetConsoleWindow(), SW_HIDE);
        while (!line.empty() && (line.back() == L'\n' || line.back() == L'\r'))
            line.pop_back();
        return Utf8(line);
    }
    // Byte by byte to the end of the line, so the script reads exactly what follows it.
    std::string line;
    char c = 0;
    DWORD got = 0;
    while (ReadFile(in, &c, 1, &got, nullptr) && got == 1 && c != '\n')
        line += c;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() ||
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, line.data(), static_cast<int>(line.size()), nullptr, 0) > 0)
        return line;
    // Without a console, text piped in by cmd comes in the OEM code page.
    const UINT codePage = GetConsoleCP() ? GetConsoleCP() : GetOEMCP();
    const int n = MultiByteToWideChar(codePage, 0, line.data(), static_cast<int>(line.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, line.data(), static_cast<int>(line.size()), wide.data(), n);
    return Utf8(wide);
}

// The system's text for the last error, for a message that says what happened.
std::string LastErrorText() {
    const DWORD code = GetLastError();
    wchar_t *text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::wstring out = text ? text : L"";
    if (text) LocalFree(text);
    while (!out.empty() && (out.back() == L'\n' || out.back() == L'\r' || out.back() == L' ' || out.back() == L'.'))
        out.pop_back();
    if (out.empty()) return "error " + std::to_string(code);
    const int n =
        WideCharToMultiByte(CP_ACP, 0, out.data(), static_cast<int>(out.size()), nullptr, 0, nullptr, nullptr);
    std::string ansi(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, out.data(), static_cast<int>(out.size()), ansi.data(), n, nullptr, nullptr);
    return ansi;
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

// Our extraction folders are named by this prefix and hold the mark file, which
// a running stub keeps open without delete sharing: a mark that can be deleted
// belongs to a stub that ended without cleaning up.
constexpr const wchar_t *FolderPrefix = L"QuivexRun-";
constexpr const wchar_t *MarkName = L"\\QuivexRun.mark";

std::wstring TempFolder() {
    wchar_t temp[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    if (n == 0 || n > MAX_PATH) return {};
    return temp;
}

void RemoveStaleFolders() {
    const std::wstring temp = TempFolder();
    if (temp.empty()) return;
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((temp + FolderPrefix + L"*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
            (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        const std::wstring folder = temp + found.cFileName;
        if (DeleteFileW((folder + MarkName).c_str())) RemoveTree(folder);
    } while (FindNextFileW(h, &found));
    FindClose(h);
}

// The interpreter that just ended may still hold the folder as its working
// folder for a moment, so removal is tried again for up to two seconds.
void RemoveExtractionFolder(const std::wstring &folder, HANDLE mark) {
    if (mark != INVALID_HANDLE_VALUE) CloseHandle(mark);
    for (int attempt = 0; attempt < 40; ++attempt) {
        RemoveTree(folder);
        if (GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES) return;
        Sleep(50);
    }
}

// A new folder of our own under the temporary folder with its mark held open; empty when none can be made.
std::wstring MakeExtractionFolder(HANDLE &mark) {
    const std::wstring temp = TempFolder();
    if (temp.empty()) return {};
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[8];
        if (BCryptGenRandom(nullptr, random, sizeof random, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) return {};
        wchar_t name[40];
        swprintf(name, 40, L"%ls%02x%02x%02x%02x%02x%02x%02x%02x", FolderPrefix, random[0], random[1], random[2],
                 random[3], random[4], random[5], random[6], random[7]);
        const std::wstring folder = temp + name;
        if (!CreateDirectoryW(folder.c_str(), nullptr)) {
            if (GetLastError() == ERROR_ALREADY_EXISTS) continue;
            return {};
        }
        mark = CreateFileW((folder + MarkName).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (mark != INVALID_HANDLE_VALUE) return folder;
        RemoveDirectoryW(folder.c_str());
        return {};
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

// Empty when every file was written, else what went wrong.
std::string Extract(package::Source &in, package::Crypto &crypto, const package::Package &p, const std::wstring &root) {
    for (const std::string &folder : p.Contents.Folders)
        if (!MakeFolders(root, Wide(folder))) return "the folder " + folder + " could not be made: " + LastErrorText();
    for (std::size_t i = 0; i < p.Files.size(); ++i) {
        const std::string &shown = p.Contents.Files[i];
        const std::wstring name = Wide(shown);
        const std::size_t sep = name.rfind(L'\\');
        if (sep != std::wstring::npos && !MakeFolders(root, name.substr(0, sep)))
            return "the folder of " + shown + " could not be made: " + LastErrorText();
        HANDLE out = CreateFileW((root + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        if (out == INVALID_HANDLE_VALUE) return shown + " could not be written: " + LastErrorText();
        std::string why;
        const auto decoded = package::DecodeRecord(in, crypto, p, i, [&](const unsigned char *d, std::size_t n) {
            DWORD written = 0;
            if (WriteFile(out, d, static_cast<DWORD>(n), &written, nullptr) && written == n) return true;
            why = shown + " could not be written: " + LastErrorText();
            return false;
        });
        CloseHandle(out);
        if (decoded == package::Decoded::Refused) return why;
        if (decoded != package::Decoded::Ok) return shown + " changed while it was extracted";
    }
    return {};
}

// cmd reads the command line itself, so each argument is quoted, an inner quote
// doubled and every % made to expand to itself; a line break would end the
// command, so such an argument is refused. Backslashes mean nothing to cmd and
// stay as they are, so a trailing one arrives too.
bool AppendBatchArgument(std::wstring &line, const std::wstring &arg) {
    if (arg.find_first_of(L"\r\n") != std::wstring::npos || arg.find(L'\0') != std::wstring::npos) return false;
    line += L'"';
    for (const wchar_t c : arg) {
        if (c == L'"') line += L'"';
        // %cd:~,% expands to nothing, so cmd finds no variable name around the %.
        if (c == L'%') line += L"%%cd:~,";
        line += c;
    }
    line += L'"';
    return true;
}

BOOL WINAPI KeepRunning(DWORD event) {
    // Ctrl+C and Ctrl+Break reach the script; the stub waits for it to end and cleans up.
    return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
}

// The script's exit code, or none when the command interpreter did not start.
std::optional<DWORD> RunScript(const package::Package &p, const std::wstring &folder, const std::wstring &args) {
    std::wstring comspec(MAX_PATH, L'\0');
    const DWORD n = GetEnvironmentVariableW(L"ComSpec", comspec.data(), MAX_PATH);
    comspec.resize(n > 0 && n < MAX_PATH ? n : 0);
    if (comspec.empty()) comspec = L"cmd.exe";
    // Extensions on for the % guard, delayed expansion off so ! stays itself; the
    // outer quotes that /c takes off enclose the script and its arguments.
    std::wstring line = L"\"" + comspec + L"\" /e:ON /v:OFF /d /c \"" + args + L"\"";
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
        return std::nullopt;
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

} // namespace

int wmain(int argc, wchar_t **argv) {
    RemoveStaleFolders();
    const std::wstring self = OwnPath();
    HANDLE file = CreateFileW(self.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    LARGE_INTEGER size{};
    if (file == INVALID_HANDLE_VALUE || !GetFileSizeEx(file, &size)) {
        Report("The program cannot read itself.");
        return ExitNotAPackage;
    }
    HandleSource source(file);
    CngCrypto crypto;
    const auto start = package::PeImageEnd(source);
    if (!start || *start >= static_cast<std::uint64_t>(size.QuadPart)) {
        Report("This program holds no script.");
        return ExitNotAPackage;
    }
    const auto p = package::OpenPackage(source, crypto, *start, static_cast<std::uint64_t>(size.QuadPart), NameKey);
    if (!p) {
        Report("The package is damaged and was not run: " + p.error() + ".");
        return ExitDamaged;
    }
    if (!p->Contents.Console && OwnConsole()) {
        ShowWindow(GetConsoleWindow(), SW_HIDE);
        g_hiddenConsole = true;
    }
    // The command line is built before anything is asked or written, so an argument cmd cannot take costs nothing.
    std::wstring args;
    AppendBatchArgument(args, Wide(p->ScriptName()));
    for (int i = 1; i < argc; ++i) {
        args += L' ';
        if (!AppendBatchArgument(args, argv[i])) {
            Report("Argument " + std::to_string(i) +
                   " holds a line break, which a batch script cannot receive; "
                   "nothing was run.");
            return ExitDamaged;
        }
    }
    if (p->Contents.PasswordProtected && !package::UnlockPackage(crypto, *p, ReadPassword())) {
        Report("Wrong password; nothing was run.");
        return ExitWrongPassword;
    }
    // Every record is checked before the first byte is written.
    for (std::size_t i = 0; i < p->Files.size(); ++i) {
        const auto checked = package::DecodeRecord(source, crypto, *p, i);
        if (checked == package::Decoded::Ok) continue;
        Report(checked == package::Decoded::Damaged
                   ? "The package is damaged and was not run: " + p->Contents.Files[i] + " does not match its check."
                   : "The package could not be read: " + LastErrorText() + ".");
        return ExitDamaged;
    }
    HANDLE mark = INVALID_HANDLE_VALUE;
    const std::wstring folder = MakeExtractionFolder(mark);
    if (folder.empty()) {
        Report("No folder for the script's files can be made in the temporary folder: " + LastErrorText() + ".");
        return ExitCannotExtract;
    }
    if (const std::string why = Extract(source, crypto, *p, folder); !why.empty()) {
        RemoveExtractionFolder(folder, mark);
        Report("The script's files could not be written to the temporary folder: " + why + ".");
        return ExitCannotExtract;
    }
    CloseHandle(file);
    const auto code = RunScript(*p, folder, args);
    const DWORD startError = GetLastError();
    RemoveExtractionFolder(folder, mark);
    if (!code) {
        SetLastError(startError);
        Report("The command interpreter could not be started: " + LastErrorText() + ".");
        return ExitCannotRun;
    }
    // Every code comes back as the script set it, -1 and 256 included.
    return static_cast<int>(*code);
}
