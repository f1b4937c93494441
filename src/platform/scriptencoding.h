#pragma once
// Script bytes (Windows-1252) to text for the widgets and back.

#include <QString>

#include <string>
#include <string_view>

// Characters without a Windows-1252 byte become '?'.
QString ScriptToUnicode(std::string_view ansi);
std::string UnicodeToScript(const QString &text);
// The same for widgets that hold UTF-8 bytes themselves.
std::string ScriptToUtf8(std::string_view ansi);
std::string Utf8ToScript(std::string_view utf8);
