// A command set and a script, both from the fuzzed bytes: the command set is
// everything up to and including the first "</commands>", the script the rest.
// Loading must stay within memory and time, and whatever the command set says,
// writing the script back must keep it (see roundtrip.h).
#include "roundtrip.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    constexpr std::string_view end = "</commands>";
    const auto split = input.find(end);
    const std::string_view xml = split == std::string_view::npos ? input : input.substr(0, split + end.size());
    const std::string_view script =
        split == std::string_view::npos ? std::string_view() : input.substr(split + end.size());
    TQVXCommandList catalogue;
    catalogue.LoadFromData(xml);
    fuzzcheck::CheckRoundTrip(catalogue, script);
    return 0;
}
