/*
 * Expands the shared message list into a constant array of key and English-text pairs whose index
 * is the enumerator's value. It also keeps one process-wide table that starts with those defaults
 * and takes texts from a language file's ResourceStrings section.
 */
#include "settings/messages.h"

#include "settings/languagefile.h"

namespace {

struct Entry {
    const char *Key;
    const char *Text;
};

#define QUIVEX_MESSAGE_ENTRY(key, text) {#key, text},
constexpr Entry Entries[] = {QUIVEX_MESSAGE_TABLE(QUIVEX_MESSAGE_ENTRY)};
#undef QUIVEX_MESSAGE_ENTRY

// The array built here and the count derived from the enum must agree, or indexing by a message
// would leave the array.
static_assert(std::size(Entries) == MessageCount);

} // namespace

TQVXMessageTable::TQVXMessageTable() { Reset(); }

const char *TQVXMessageTable::Key(TQVXMsg message) { return Entries[static_cast<size_t>(message)].Key; }

QString TQVXMessageTable::DefaultText(TQVXMsg message) {
    return QString::fromUtf8(Entries[static_cast<size_t>(message)].Text);
}

void TQVXMessageTable::Load(const TQVXLanguageFile &file) {
    for (int i = 0; i < MessageCount; ++i)
        m_texts[static_cast<size_t>(i)] = file.Value(QLatin1String(ResourceStringsSection),
                                                     QLatin1String(Entries[i].Key), m_texts[static_cast<size_t>(i)]);
}

void TQVXMessageTable::Reset() {
    for (int i = 0; i < MessageCount; ++i)
        m_texts[static_cast<size_t>(i)] = QString::fromUtf8(Entries[i].Text);
}

TQVXMessageTable &Messages() {
    static TQVXMessageTable table;
    return table;
}
