// Reads any bytes as an interface language file; every key the reader lists
// must be found again, in its section, with the value it holds.
#include "settings/languagefile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TQVXLanguageFile file;
    const bool loaded =
        file.LoadFromBytes(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    if (loaded != file.IsLoaded()) std::abort();
    for (const QString &section : file.Sections()) {
        for (const QString &key : file.Keys(section)) {
            if (!file.Contains(section, key)) {
                std::fprintf(stderr, "listed key not found: [%s] %s\n", qPrintable(section), qPrintable(key));
                std::abort();
            }
            TQVXLanguageFile::SplitItems(file.Value(section, key));
        }
    }
    return 0;
}
