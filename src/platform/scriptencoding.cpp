/*
 * Converts script bytes to QString or UTF-8 and back. Every path goes through the same UTF-8
 * helpers, so the Qt forms differ from the plain ones only by one extra UTF-8 step.
 */
#include "platform/scriptencoding.h"

#include "platform/ansitext.h"

QString ScriptToUnicode(std::string_view ansi) {
    const std::string utf8 = AnsiToUtf8(ansi);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string UnicodeToScript(const QString &text) {
    const QByteArray utf8 = text.toUtf8();
    return Utf8ToAnsi(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

std::string ScriptToUtf8(std::string_view ansi) { return AnsiToUtf8(ansi); }

std::string Utf8ToScript(std::string_view utf8) { return Utf8ToAnsi(utf8); }
