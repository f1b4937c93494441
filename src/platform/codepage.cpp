/*
 * Converts single-byte text between code pages one character at a time, through the Windows
 * conversion functions or iconv, so the length never changes. Utf8ToCodePage instead converts the
 * whole text and fails outright when any character has no equivalent. OemToAnsi and AnsiToOem only
 * put their pages in order for ConvertCodePage.
 */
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
        // MB_ERR_INVALID_CHARS makes a byte the source page does not define fail, which keeps the
        // '?' set above; usedDefault catches a character the target page lacks.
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
// Code page 850 becomes the iconv name "CP850".
std::string IconvName(int codePage) { return "CP" + std::to_string(codePage); }

std::string ConvertOne(std::string_view text, int from, int to) {
    iconv_t cd = iconv_open(IconvName(to).c_str(), IconvName(from).c_str());
    // When iconv knows neither page pairing, the text comes back unconverted.
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(text);
    std::string out;
    out.reserve(text.size());
    // One character at a time keeps the length: a character that cannot be
    // converted becomes exactly one substitute.
    for (char c : text) {
        // Bytes below 0x80 are copied unchanged, taking ASCII as shared by both pages.
        if (static_cast<unsigned char>(c) < 0x80) {
            out += c;
            continue;
        }
        char in[1] = {c};
        char result[8];
        char *inPtr = in;
        char *outPtr = result;
        std::size_t inLeft = 1, outLeft = sizeof result;
        // Resets the converter's shift state so that no earlier character affects this one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        // A byte that fails, or that converts to anything other than exactly one byte, becomes
        // '?'.
        out += (rc == static_cast<std::size_t>(-1) || outPtr - result != 1) ? '?' : result[0];
    }
    iconv_close(cd);
    return out;
}
#endif

} // namespace

std::string ConvertCodePage(std::string_view text, int from, int to) {
    // Equal pages return a copy without checking any byte.
    if (from == to) return std::string(text);
    return ConvertOne(text, from, to);
}

std::string OemToAnsi(std::string_view text, int oemCodePage, int ansiCodePage) {
    return ConvertCodePage(text, oemCodePage, ansiCodePage);
}

std::string AnsiToOem(std::string_view text, int ansiCodePage, int oemCodePage) {
    return ConvertCodePage(text, ansiCodePage, oemCodePage);
}

std::optional<std::string> Utf8ToCodePage(std::string_view utf8, int codePage) {
    // Empty input gives an empty text rather than nothing, since the sizing call below would
    // return 0 for it.
    if (utf8.empty()) return std::string();
#ifdef _WIN32
    // This call only measures the length, and MB_ERR_INVALID_CHARS makes malformed UTF-8 fail
    // here.
    const int wideLength =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (wideLength <= 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), wideLength);
    BOOL usedDefault = FALSE;
    // WC_NO_BEST_FIT_CHARS stops a look-alike from being substituted, so usedDefault reports every
    // character without an exact equivalent.
    const int length = WideCharToMultiByte(static_cast<UINT>(codePage), WC_NO_BEST_FIT_CHARS, wide.data(), wideLength,
                                           nullptr, 0, nullptr, &usedDefault);
    if (length <= 0 || usedDefault) return std::nullopt;
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(static_cast<UINT>(codePage), WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, out.data(), length,
                        nullptr, &usedDefault);
    return out;
#else
    iconv_t cd = iconv_open(IconvName(codePage).c_str(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string in(utf8);
    std::string out(utf8.size(), '\0'); // a single-byte code page never needs more bytes than UTF-8
    char *inPtr = in.data();
    char *outPtr = out.data();
    std::size_t inLeft = in.size(), outLeft = out.size();
    const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // iconv returns the count of irreversible conversions, so anything but 0, or input left over,
    // means a character did not convert exactly.
    if (rc != 0 || inLeft != 0) return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
#endif
}
