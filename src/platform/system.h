#pragma once
// What the system decides for us: the local time and how file names compare.

#include <ctime>

// The current time in the user's time zone.
std::tm LocalTimeNow();

// Windows finds "RUN.BAT" under "run.bat"; other systems do not.
#ifdef _WIN32
inline constexpr bool FileNamesIgnoreCase = true;
#else
inline constexpr bool FileNamesIgnoreCase = false;
#endif
