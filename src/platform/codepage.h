#pragma once
// Conversions between the console (OEM) and Windows (ANSI) code pages.

#include <optional>
#include <string>
#include <string_view>

// Code pages used where the system has none of its own; both are settings.
inline constexpr int DefaultAnsiCodePage = 1252;
inline constexpr int DefaultOemCodePage = 850;

// Converts single-byte text from one code page to another; the length stays the
// same and characters without an equivalent become '?'.
std::string ConvertCodePage(std::string_view text, int fromCodePage, int toCodePage);
std::string OemToAnsi(std::string_view text, int oemCodePage = DefaultOemCodePage,
                      int ansiCodePage = DefaultAnsiCodePage);
std::string AnsiToOem(std::string_view text, int ansiCodePage = DefaultAnsiCodePage,
                      int oemCodePage = DefaultOemCodePage);

// UTF-8 text in a single-byte code page, or nothing when a character has no
// equivalent there (names and passwords must not change on the way).
std::optional<std::string> Utf8ToCodePage(std::string_view utf8, int codePage);
