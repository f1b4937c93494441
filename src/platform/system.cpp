/*
 * Fills a std::tm with the current local time.
 */
#include "platform/system.h"

std::tm LocalTimeNow() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
#ifdef _WIN32
    // localtime_s takes its output first, localtime_r takes it last.
    localtime_s(&tm, &t);
#else
    localtime_r(&t, &tm);
#endif
    return tm;
}
