// Reads any bytes as the language server's input stream, once whole and once
// in pieces whose sizes come from the input itself: both give the same bodies
// and warnings, no body is larger than the limit, and the reader never stalls
// on bytes it has already been given.
#include "lsp/lspframing.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr qsizetype Limit = 1024;

std::vector<std::string> Read(const std::uint8_t *data, std::size_t size, bool pieces) {
    TQVXMessageReader reader(Limit);
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < size) {
        // Piece sizes from 1 to 16 taken from the data, so the splits land everywhere.
        const std::size_t n = pieces ? std::min<std::size_t>(size - at, 1 + data[at] % 16) : size;
        reader.Append(QByteArrayView(reinterpret_cast<const char *>(data + at), static_cast<qsizetype>(n)));
        at += n;
        while (auto frame = reader.Next()) {
            if (frame->Body.size() > Limit) {
                std::fprintf(stderr, "a body of %lld bytes passed the limit\n",
                             static_cast<long long>(frame->Body.size()));
                std::abort();
            }
            out.push_back(frame->Warning.isEmpty() ? "body:" + frame->Body.toStdString() : "warning");
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const auto whole = Read(data, size, false);
    const auto pieces = Read(data, size, true);
    if (whole != pieces) {
        std::fprintf(stderr, "whole: %zu frames, in pieces: %zu frames\n", whole.size(), pieces.size());
        for (std::size_t i = 0; i < std::max(whole.size(), pieces.size()); ++i)
            std::fprintf(stderr, "%zu: [%s] [%s]\n", i, i < whole.size() ? whole[i].c_str() : "-",
                         i < pieces.size() ? pieces[i].c_str() : "-");
        std::abort();
    }
    return 0;
}
