#include "platform/environment.h"

#ifdef _WIN32
#include <windows.h>
#else
extern char **environ;
#endif

std::vector<std::string> EnvironmentEntries() {
    std::vector<std::string> entries;
#ifdef _WIN32
    // The block is a sequence of zero-ended texts ended by an empty one.
    if (LPCH block = GetEnvironmentStringsA()) {
        for (const char *entry = block; *entry; entry += entries.back().size() + 1)
            entries.emplace_back(entry);
        FreeEnvironmentStringsA(block);
    }
#else
    for (char **entry = environ; entry && *entry; ++entry)
        entries.emplace_back(*entry);
#endif
    return entries;
}
