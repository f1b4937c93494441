/*
 * Parses INI-like language files into sections and keys matched without regard to case, keeping
 * the spelling and order in which each first appears. LoadFromFile checks and reads the file and
 * LoadFromBytes decodes and parses it. Each starts by clearing, so a failed load leaves an empty,
 * unloaded object. ListLanguageFiles loads every .lng file of a folder to get its language name
 * and icon.
 */
#include "settings/languagefile.h"

#include "platform/ansitext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Far above any real translation; keeps a wrong file from filling memory.
constexpr qint64 MaxLanguageFileSize = 8 * 1024 * 1024;

QString DecodeText(const QByteArray &bytes) {
    // A UTF-8 byte order mark means UTF-8 without the mark; any other bytes are taken as ANSI and
    // converted.
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    return QString::fromStdString(AnsiToUtf8(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))));
}

} // namespace

void TQVXLanguageFile::Clear() {
    m_loaded = false;
    m_fileName.clear();
    m_sectionOrder.clear();
    m_values.clear();
    m_keyOrder.clear();
}

bool TQVXLanguageFile::LoadFromFile(const QString &path) {
    Clear();
    QFile file(path);
    // The size is checked before reading, so an oversized file is never read into memory.
    if (path.isEmpty() || !QFileInfo(path).isFile() || file.size() > MaxLanguageFileSize) return false;
    if (!file.open(QIODevice::ReadOnly)) return false;
    if (!LoadFromBytes(file.readAll())) return false;
    // Set only after a successful parse, because LoadFromBytes clears it.
    m_fileName = path;
    return true;
}

bool TQVXLanguageFile::LoadFromBytes(const QByteArray &bytes) {
    Clear();
    const QString text = DecodeText(bytes);
    // Splitting at LF and chopping a trailing CR accepts both LF and CR LF line ends.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        if (line.endsWith(u'\r')) line.chop(1);
    // The first line, trimmed, must equal the signature in any case; compare returns nonzero on a
    // mismatch.
    if (lines.isEmpty() || lines.first().trimmed().compare(QLatin1String(LanguageFileSignature), Qt::CaseInsensitive))
        return false;

    QString section;
    bool inSection = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u';')) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2).trimmed();
            inSection = true;
            const QString lower = section.toLower();
            // A repeated header reopens the same section, and only its first spelling enters
            // m_sectionOrder.
            if (!m_values.contains(lower)) {
                m_values.insert(lower, {});
                m_sectionOrder << section;
            }
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Lines before any section, without an equals sign (eq is -1) or with nothing before it
        // (eq is 0) are skipped.
        if (!inSection || eq <= 0) continue;
        const QString key = line.left(eq).trimmed();
        auto &values = m_values[section.toLower()];
        // The first value of a key wins; a later line with the same key in any case is dropped.
        if (values.contains(key.toLower())) continue;
        values.insert(key.toLower(), line.mid(eq + 1).trimmed());
        m_keyOrder[section.toLower()] << key;
    }
    m_loaded = true;
    return true;
}

bool TQVXLanguageFile::Contains(const QString &section, const QString &key) const {
    const auto s = m_values.constFind(section.toLower());
    return s != m_values.cend() && s->contains(key.toLower());
}

QString TQVXLanguageFile::Value(const QString &section, const QString &key, const QString &defaultValue) const {
    const auto s = m_values.constFind(section.toLower());
    if (s == m_values.cend()) return defaultValue;
    return s->value(key.toLower(), defaultValue);
}

QStringList TQVXLanguageFile::Keys(const QString &section) const { return m_keyOrder.value(section.toLower()); }

QStringList TQVXLanguageFile::Sections() const { return m_sectionOrder; }

QStringList TQVXLanguageFile::SplitItems(const QString &value) {
    QString text = value;
    // The two-character markers are replaced before the lone backslash, or their ^ and + would
    // remain; e.g. a\^b\+c\d gives a, b, c and d.
    text.replace(QLatin1String("\\^"), QLatin1String("\n"));
    text.replace(QLatin1String("\\+"), QLatin1String("\n"));
    text.replace(QLatin1Char('\\'), QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'));
}

std::vector<TQVXLanguageInfo> ListLanguageFiles(const QString &languageFolder) {
    std::vector<TQVXLanguageInfo> result;
    QDir dir(languageFolder);
    if (languageFolder.isEmpty() || !dir.exists()) return result;
    dir.setNameFilters({QStringLiteral("*.lng")});
    dir.setFilter(QDir::Files | QDir::Readable);
    // Sorted by name without regard to case, so the order of the list does not depend on the file
    // system.
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &info : dir.entryInfoList()) {
        TQVXLanguageFile file;
        if (!file.LoadFromFile(info.absoluteFilePath())) continue;
        const QString language = file.Value(QLatin1String(LanguageMainSection), QStringLiteral("Language"));
        // A file without a Language value in the main section is left out of the list.
        if (language.isEmpty()) continue;
        TQVXLanguageInfo lang;
        lang.FilePath = info.absoluteFilePath();
        lang.BaseName = info.completeBaseName();
        lang.Language = language;
        const QString icon = file.Value(QLatin1String(LanguageMainSection), QStringLiteral("Icon"));
        // The icon must be a bare file name present in the same folder; names with a slash or
        // backslash are ignored.
        if (!icon.isEmpty() && !icon.contains(u'/') && !icon.contains(u'\\') && dir.exists(icon))
            lang.IconPath = dir.absoluteFilePath(icon);
        result.push_back(lang);
    }
    return result;
}
