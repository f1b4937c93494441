#include "documents/templates.h"

#include "documents/scriptfile.h"
#include "model/textutils.h"
#include "platform/scriptencoding.h"
#include "platform/userfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <optional>

namespace {

// Description files are small; a larger one is not a description.
constexpr qint64 MaxDescriptionSize = 64 * 1024;

// The file of the folder with this name in any letter case, as Windows finds it.
QString FindFile(const QString &folder, const QString &fileName) {
    const QDir dir(folder);
    if (dir.exists(fileName)) return dir.filePath(fileName);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QString &name : names)
        if (name.compare(fileName, Qt::CaseInsensitive) == 0) return dir.filePath(name);
    return dir.filePath(fileName);
}

// The keys of section "Main" of an INI file, keys in lower case; values are kept
// whole, commas included, which a general settings reader would split.
std::optional<QHash<QString, QString>> ReadMainSection(const QString &path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || file.size() > MaxDescriptionSize || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    const bool utf8 = bytes.startsWith("\xEF\xBB\xBF");
    if (utf8) bytes.remove(0, 3);
    const QString text = utf8 ? QString::fromUtf8(bytes) : ScriptToUnicode(bytes.toStdString());
    QHash<QString, QString> values;
    bool inMain = false;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inMain = line.mid(1, line.size() - 2).trimmed().compare(QLatin1String("Main"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inMain || eq <= 0) continue;
        const QString key = line.left(eq).trimmed().toLower();
        QString value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        if (!values.contains(key)) values.insert(key, value);
    }
    return values;
}

QString ValueOr(const QHash<QString, QString> &values, const char *key, const QString &fallback) {
    const QString value = values.value(QLatin1String(key));
    return value.isEmpty() ? fallback : value;
}

} // namespace

TQVXTemplateList ListTemplates(const QString &folder) {
    TQVXTemplateList list;
    const QDir dir(folder);
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo &info : files) {
        if (info.suffix().compare(QLatin1String("tpl"), Qt::CaseInsensitive) != 0) continue;
        const auto values = ReadMainSection(info.filePath());
        if (!values) continue;
        const QString name = values->value(QStringLiteral("name"));
        // The caption finds both files again, so a name that is not the file's own would open another script.
        if (name.isEmpty() || name.compare(info.completeBaseName(), Qt::CaseInsensitive) != 0) continue;
        const QString base = info.completeBaseName();
        const auto script = ReadTemplateScript(folder, base);
        if (!script) {
            list.Problems.push_back({base, QString::fromStdString(script.error())});
            continue;
        }
        const QString icon = values->value(QStringLiteral("icon"));
        list.Entries.push_back({base, icon.isEmpty() ? QString() : FindFile(folder, icon)});
    }
    return list;
}

TQVXTemplateDescription ReadTemplateDescription(const QString &folder, const QString &name) {
    const auto values =
        ReadMainSection(FindFile(folder, name + QStringLiteral(".tpl"))).value_or(QHash<QString, QString>());
    return {ValueOr(values, "description", DefaultTemplateDescription),
            ValueOr(values, "creator", DefaultTemplateCreator), ValueOr(values, "creatorsite", DefaultTemplateSite),
            ValueOr(values, "creatormail", DefaultTemplateMail)};
}

TQVXResult<std::string> ReadTemplateScript(const QString &folder, const QString &name) {
    // A template is new text for the document, so it takes the line ends the generator writes.
    auto text = ReadScriptFile(FindFile(folder, name + QStringLiteral(".bat")));
    if (text) *text = NormalizeLineEnds(*text);
    return text;
}

std::string NewDocumentText(const std::string &script, bool withCopyright, const QString &copyright) {
    if (!withCopyright || copyright.isEmpty()) return script;
    std::string header = ExpandCopyrightPlaceholders(UnicodeToScript(copyright), UnicodeToScript(UserName()));
    header = NormalizeLineEnds(header);
    return header + script;
}
