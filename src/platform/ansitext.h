#pragma once
// Conversion of the UTF-8 text an XML reader hands out into the single-byte
// Windows-1252 text the model works with, and back.

#include <string>
#include <string_view>

// Code points without a Windows-1252 byte become '?'.
std::string Utf8ToAnsi(std::string_view utf8);
std::string AnsiToUtf8(std::string_view ansi);
