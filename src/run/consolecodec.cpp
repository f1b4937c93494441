/*
 * Converts console bytes in one code page to and from UTF-8. Pure ASCII passes through unchanged.
 * Other text goes through the Windows conversion calls, or elsewhere through two iconv descriptors
 * opened by the constructor for "CP<number>" and closed by the destructor. A descriptor that could
 * not be opened leaves the bytes unconverted.
 */
#include "run/consolecodec.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <algorithm>
#include <cerrno>

namespace {

#ifndef _WIN32
const iconv_t NoDescriptor = reinterpret_cast<iconv_t>(-1);

// Converts with the descriptor; an input byte it cannot take becomes `substitute`.
std::string Iconv(void *handle, const char *data, std::size_t size, const char *substitute, bool utf8Input) {
    std::string out;
    // Without a descriptor the bytes are copied unchanged.
    if (!handle) return std::string(data, size);
    auto cd = static_cast<iconv_t>(handle);
    // Resets the descriptor's shift state, so one call's leftovers cannot affect the next.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Up to four UTF-8 bytes per input byte, plus slack; E2BIG below grows the buffer if that is
    // not enough.
    out.resize(size * 4 + 8);
    char *in = const_cast<char *>(data);
    std::size_t inLeft = size;
    char *dst = out.data();
    std::size_t outLeft = out.size();
    while (inLeft > 0) {
        // A result other than -1 means all input was converted.
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            // The write position is saved as an offset, because resize may move the buffer.
            const std::size_t used = static_cast<std::size_t>(dst - out.data());
            out.resize(out.size() * 2);
            dst = out.data() + used;
            outLeft = out.size() - used;
            continue;
        }
        // A byte or character without an equivalent: one substitute, then go on after it.
        std::size_t skip = errno == EILSEQ || errno == EINVAL ? 1 : inLeft;
        // Bad UTF-8 input skips the whole sequence its lead byte announces, so one character gives
        // one '?'.
        if (utf8Input && skip == 1) {
            const auto lead = static_cast<unsigned char>(*in);
            // For example lead 0xE2 (at least 0xE0, below 0xF0) gives 3, so a three-byte character
            // is skipped whole.
            skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            // Keeps a sequence cut short at the end from skipping past the input.
            skip = std::min(skip, inLeft);
        }
        in += skip;
        inLeft -= skip;
        for (const char *s = substitute; *s && outLeft > 0; ++s, --outLeft)
            *dst++ = *s;
    }
    out.resize(static_cast<std::size_t>(dst - out.data()));
    return out;
}
#endif

bool IsAscii(QByteArrayView bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

} // namespace

TQVXConsoleCodec::TQVXConsoleCodec(int codePage) : m_codePage(codePage) {
#ifndef _WIN32
    const std::string name = "CP" + std::to_string(codePage);
    // With codePage 850 the name is "CP850"; the decoder goes to UTF-8 and the encoder comes from
    // it.
    iconv_t d = iconv_open("UTF-8", name.c_str());
    iconv_t e = iconv_open(name.c_str(), "UTF-8");
    // iconv_open reports failure as (iconv_t)-1, which is stored here as a null pointer.
    m_decoder = d == NoDescriptor ? nullptr : d;
    m_encoder = e == NoDescriptor ? nullptr : e;
#endif
}

TQVXConsoleCodec::~TQVXConsoleCodec() {
#ifndef _WIN32
    // Only descriptors that were opened are closed.
    if (m_decoder) iconv_close(static_cast<iconv_t>(m_decoder));
    if (m_encoder) iconv_close(static_cast<iconv_t>(m_encoder));
#endif
}

std::string TQVXConsoleCodec::ToUtf8(QByteArrayView bytes) {
    // Most output is plain ASCII, which every code page and UTF-8 share.
    if (IsAscii(bytes)) return std::string(bytes.data(), static_cast<std::size_t>(bytes.size()));
#ifdef _WIN32
    const int n = static_cast<int>(bytes.size());
    // In a single-byte code page each byte gives at most one UTF-16 unit, so n units are enough.
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    const int w = MultiByteToWideChar(static_cast<UINT>(m_codePage), 0, bytes.data(), n, wide.data(), n);
    // Only the w units actually converted are used; a failed conversion returns 0, which gives an
    // empty string.
    return QString::fromWCharArray(wide.data(), w).toStdString();
#else
    return Iconv(m_decoder, bytes.data(), static_cast<std::size_t>(bytes.size()), "?", false);
#endif
}

QByteArray TQVXConsoleCodec::FromText(const QString &text) {
    const QByteArray utf8 = text.toUtf8();
    // The check is made on the UTF-8 bytes, since ASCII text is the same in the code page.
    if (IsAscii(utf8)) return utf8;
#ifdef _WIN32
    const std::wstring wide = text.toStdWString();
    const int n = static_cast<int>(wide.size());
    QByteArray out(n * 2 + 1, '\0');
    // Characters without a byte in the code page are written as "?".
    const int w = WideCharToMultiByte(static_cast<UINT>(m_codePage), 0, wide.data(), n, out.data(),
                                      static_cast<int>(out.size()), "?", nullptr);
    // Trims the buffer to the bytes actually written.
    out.resize(w);
    return out;
#else
    const std::string out = Iconv(m_encoder, utf8.constData(), static_cast<std::size_t>(utf8.size()), "?", true);
    return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
#endif
}
