// Reads any bytes as the XML settings file. What is read must be written in a
// size bounded by the input, and reading that text again must give the same
// settings whole (nothing more to leave out) and the same text.
#include "settings/xmlsettings.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TQVXXmlSettings settings(QStringLiteral("/nonexistent/fuzz.xml"));
    settings.LoadFromBytes(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    const QByteArray once = settings.ToBytes();
    // Indentation is at most two blanks per level on every line; escaping may
    // turn a character into six.
    const qsizetype bound = 64 + static_cast<qsizetype>(size) * (8 + 2 * TQVXXmlSettings::MostLevels);
    if (once.size() > bound) {
        std::fprintf(stderr, "%zu bytes were written as %lld\n", size, static_cast<long long>(once.size()));
        std::abort();
    }
    TQVXXmlSettings again(QStringLiteral("/nonexistent/fuzz.xml"));
    if (!again.LoadFromBytes(once)) {
        std::fprintf(stderr, "the written text is not read back whole:\n%s\n", once.constData());
        std::abort();
    }
    if (again.ToBytes() != once) {
        std::fprintf(stderr, "writing twice changed the text:\n%s\n---\n%s\n", once.constData(),
                     again.ToBytes().constData());
        std::abort();
    }
    settings.Value(QStringLiteral("frmCompile\\edtOutput.Text"));
    settings.StringList(QStringLiteral("frmSearchCommand\\jvAC.Strings"));
    return 0;
}
