// Parses any bytes as a script with the delivered command set and checks that
// writing back keeps the script (see roundtrip.h).
#include "roundtrip.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const TQVXCommandList &Catalogue() {
    static const TQVXCommandList *catalogue = [] {
        const char *overridden = std::getenv("QUIVEX_FUZZ_COMMANDS");
        const std::string path = overridden ? overridden : QUIVEX_SOURCE_DATA "/Language/Commands.xml";
        auto *list = new TQVXCommandList;
        list->LoadFromPath(path);
        if (list->Count() == 0) {
            std::fprintf(stderr, "no commands in %s\n", path.c_str());
            std::abort();
        }
        return list;
    }();
    return *catalogue;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzzcheck::CheckRoundTrip(Catalogue(), std::string_view(reinterpret_cast<const char *>(data), size));
    return 0;
}
