#include "model/textutils.h"

#include "catalogue/commandlist.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;

std::string JoinWithTrailingBlanks(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& s : items) {
        out += s;
        out += ' ';
    }
    return out;
}

std::string JoinWithBlanks(const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += ' ';
        out += items[i];
    }
    return out;
}

std::string HtmlEscapeAngles(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

std::string CollapseAt(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (!(c == '@' && !out.empty() && out.back() == '@')) out += c;
    return out;
}

bool IsComparison(std::string_view word) {
    if (word == "==" || word == "%" || word == "%%") return true;
    for (const char* w : {"equ", "neq", "lss", "leq", "gtr", "geq"})
        if (SameTextAscii(word, w)) return true;
    return false;
}

bool IsIntInArray(int value, const std::vector<int>& array) {
    for (int v : array)
        if (v == value) return true;
    return false;
}

bool IsDigitOrMinus(char c) { return (c >= '0' && c <= '9') || c == '-'; }

namespace {

std::string RandomDigits(std::mt19937_64& rng, int count) {
    std::uniform_int_distribution<int> digit(0, 9);
    std::string out;
    for (int i = 0; i < count; ++i) out += static_cast<char>('0' + digit(rng));
    return out;
}

std::mt19937_64 ClockSeeded() {
    std::random_device rd;
    const auto now = static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    std::seed_seq seq{static_cast<std::uint32_t>(now), static_cast<std::uint32_t>(now >> 32), rd()};
    return std::mt19937_64(seq);
}

std::string WithSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += static_cast<char>(fs::path::preferred_separator);
    return folder;
}

} // namespace

std::string MakeParamRowName(int index, const TQVXParam& param) {
    auto rng = ClockSeeded();
    std::string name = "par" + std::to_string(index) + "-" + RandomDigits(rng, 10);
    return param.Needful ? "required" + name : name;
}

std::string MakeUniqueFileName(const std::string& folder, const std::string& extension, bool withFolder) {
    auto rng = ClockSeeded();
    const std::string dir = WithSeparator(folder);
    std::string digits = RandomDigits(rng, 32);
    std::error_code ec;
    while (fs::exists(fs::path(dir + digits + extension), ec)) digits += RandomDigits(rng, 32);
    return withFolder ? dir + digits + extension : digits + extension;
}

std::string GetTempDirectory() {
    std::error_code ec;
    const fs::path p = fs::temp_directory_path(ec);
    return WithSeparator(ec ? std::string(".") : p.string());
}

void DeleteDirectoryTree(const std::string& folder) {
    std::error_code ec;
    fs::remove_all(fs::path(folder), ec);
}

namespace {

// Replaces the first occurrence of a placeholder, found without regard to case.
void ReplaceFirst(std::string& text, std::string_view placeholder, const std::string& value) {
    const std::string lower = LowerAscii(text);
    const auto pos = lower.find(placeholder);
    if (pos != std::string::npos) text.replace(pos, placeholder.size(), value);
}

std::string FormatNow(const char* format) {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &t);
#else
    localtime_r(&t, &tm);
#endif
    char buf[64];
    const std::size_t n = std::strftime(buf, sizeof buf, format, &tm);
    return std::string(buf, n);
}

} // namespace

std::string ExpandCopyrightPlaceholders(std::string_view text, const std::string& owner) {
    std::string out(text);
    ReplaceFirst(out, "%owner%", owner);
    ReplaceFirst(out, "%year%", FormatNow("%Y"));
    ReplaceFirst(out, "%date%", FormatNow("%x"));
    ReplaceFirst(out, "%time%", FormatNow("%X"));
    return out;
}
