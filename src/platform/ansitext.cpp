/*
 * Converts between UTF-8 and Windows-1252 by hand. Utf8ToAnsi decodes each UTF-8 sequence into a
 * code point and CodePointToAnsi finds its byte. AnsiToUtf8 looks bytes 0x80..0x9F up in
 * kHighTable, takes every other byte as its own code point, and AppendUtf8 encodes the result.
 */
#include "platform/ansitext.h"

#include <cstdint>

namespace {

// Unicode code points of the bytes 0x80..0x9F in Windows-1252; 0 marks the five
// unassigned bytes, which map to the C1 control of the same number.
constexpr std::uint16_t kHighTable[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                          0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char CodePointToAnsi(std::uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (int i = 0; i < 32; ++i) {
        // Searching the table in reverse keeps both directions in step: 0x81 has 0 in the table,
        // so it maps to code point 0x81 and back to byte 0x81.
        const std::uint32_t mapped = kHighTable[i] ? kHighTable[i] : 0x80u + i;
        if (mapped == cp) return static_cast<char>(0x80 + i);
    }
    return '?';
}

void AppendUtf8(std::string &out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

std::string Utf8ToAnsi(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::uint32_t cp = b;
        std::size_t len = 1;
        if (b >= 0xF0) {
            cp = b & 0x07;
            len = 4;
        } else if (b >= 0xE0) {
            cp = b & 0x0F;
            len = 3;
        } else if (b >= 0xC0) {
            cp = b & 0x1F;
            len = 2;
        } else if (b >= 0x80) {
            // A continuation byte without a lead byte becomes one '?', and only that byte is
            // skipped.
            out += '?';
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text yields a single '?' and ends the conversion.
        if (i + len > s.size()) {
            out += '?';
            break;
        }
        // For C3 A9 the lead leaves 0x03, then (0x03 << 6) | 0x29 = 0xE9, which lies in 0xA0..0xFF
        // and becomes byte 0xE9.
        for (std::size_t k = 1; k < len; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out += CodePointToAnsi(cp);
        i += len;
    }
    return out;
}

std::string AnsiToUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size() + s.size() / 8);
    for (char c : s) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 && b <= 0x9F) {
            const std::uint16_t mapped = kHighTable[b - 0x80];
            AppendUtf8(out, mapped ? mapped : b);
        } else {
            AppendUtf8(out, b);
        }
    }
    return out;
}
