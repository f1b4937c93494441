#pragma once
// The environment block of the running program, entry by entry.

#include <string>
#include <vector>

// Every entry as the block holds it ("NAME=value"), in block order; entries
// whose name starts with "=" and the last entry included.
std::vector<std::string> EnvironmentEntries();
