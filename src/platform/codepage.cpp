#include "platform/codepage.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <vector>

namespace {

#ifdef _WIN32
std::string ConvertOne(std::string_view text, int from, int to) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        wchar_t wide = 0;
        char narrow = '?';
        if (MultiByteToWideChar(static_cast<UINT>(from), MB_ERR_INVALID_CHARS, &c, 1, &wide, 1) == 1) {
            BOOL usedDefault = FALSE;
            if (WideCharToMultiByte(static_cast<UINT>(to), 0, &wide, 1, &narrow, 1, "?", &usedDefault) != 1 ||
                usedDefault)
                narrow = '?';
        }
        out += narrow;
    }
    return out;
}
#else
std::string IconvName(int codePage) { return "CP" + std::to_string(codePage); }

std::string ConvertOne(std::string_view text, int from, int to) {
    iconv_t cd = iconv_open(IconvName(to).c_str(), IconvName(from).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(text);
    std::string out;
    out.reserve(text.size());
    // One character at a time keeps the length: a character that cannot be
    // converted becomes exactly one substitute.
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 0x80) {
            out += c;
            continue;
        }
        char in[1] = {c};
        char result[8];
        char *inPtr = in;
        char *outPtr = result;
        std::size_t inLeft = 1, outLeft = sizeof result;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out += (rc == static_cast<std::size_t>(-1) || outPtr - result != 1) ? '?' : result[0];
    }
    iconv_close(cd);
    return out;
}
#endif

} // namespace

std::string ConvertCodePage(std::string_view text, int from, int to) {
    if (from == to) return std::string(text);
    return ConvertOne(text, from, to);
}

std::string OemToAnsi(std::string_view text, int oemCodePage, int ansiCodePage) {
    return ConvertCodePage(text, oemCodePage, ansiCodePage);
}

std::string AnsiToOem(std::string_view text, int ansiCodePage, int oemCodePage) {
    return ConvertCodePage(text, ansiCodePage, oemCodePage);
}
