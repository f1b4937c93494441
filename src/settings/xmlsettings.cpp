/*
 * Keeps settings as an XML tree under one root element, and addresses each value by a path whose
 * slash- or backslash-separated parts become nested element names. Load and LoadFromBytes reject
 * oversized or unparsable input and drop elements nested deeper than MostLevels. After any such
 * failure the file on disk is marked to be copied to the backup path the first time Save
 * overwrites it. Setters create missing elements on demand and refuse empty paths, too-deep paths
 * and keys whose last part mentions a password. ToBytes and Save write the tree back only within
 * MostFileSize, so a saved file can always be loaded again.
 */
#include "settings/xmlsettings.h"

#include "platform/replacefile.h"
#include "platform/userfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sstream>
#include <utility>
#include <vector>

namespace {

// Every tree holds this root; each load recreates it when it is missing, so Find and Make always
// have a starting node.
constexpr const char *RootName = "Configuration";

// An element name for one path part: characters XML does not allow in names become "_".
std::string ElementName(const QString &part) {
    // For "2nd key", the leading '2' is not a letter and becomes '_', and the space becomes '_',
    // giving "_nd_key". Different parts can map to the same name ("a b" and "a_b") and so share an
    // element.
    QString name;
    for (qsizetype i = 0; i < part.size(); ++i) {
        const QChar c = part[i];
        const bool letter = c.isLetter() || c == u'_';
        const bool inner = letter || c.isDigit() || c == u'.' || c == u'-';
        name += (i == 0 ? letter : inner) ? c : QChar(u'_');
    }
    if (name.isEmpty()) name = QStringLiteral("_");
    return name.toStdString();
}

QStringList PathParts(const QString &path) {
    QString p = path;
    p.replace(u'\\', u'/');
    // "/A//B\C/" gives A, B, C. A path of only separators gives no parts, which callers treat as
    // naming the root itself.
    return p.split(u'/', Qt::SkipEmptyParts);
}

// Removes a subtree from the bottom up: the XML library frees a subtree by
// recursion, which a file nested a million levels deep would take past the
// end of the stack.
void RemoveSubtree(pugi::xml_node top) {
    pugi::xml_node node = top;
    for (;;) {
        if (pugi::xml_node child = node.first_child()) {
            node = child;
            continue;
        }
        // The node is a leaf here; it is unlinked, and the walk climbs to its parent to look for
        // the next remaining child. The walk stops once the top itself has been removed.
        pugi::xml_node parent = node.parent();
        parent.remove_child(node);
        if (node == top) return;
        node = parent;
    }
}

// Removes the elements nested more than `levels` below the root; returns
// whether any were. A walk with its own stack, for the same reason.
bool DropDeepElements(pugi::xml_node root, int levels) {
    bool dropped = false;
    // Each entry holds a node and its depth below the root. With levels 2, the root's children are
    // pushed at 1, their children at 2, and elements under those are removed.
    std::vector<std::pair<pugi::xml_node, int>> pending{{root, 0}};
    while (!pending.empty()) {
        const auto [node, level] = pending.back();
        pending.pop_back();
        for (pugi::xml_node child = node.first_child(); child;) {
            // Taken before the child may be removed, since a removed node no longer links to its
            // sibling.
            const pugi::xml_node next = child.next_sibling();
            // Only elements count toward depth; text nodes at any level are kept.
            if (child.type() == pugi::node_element) {
                if (level >= levels) {
                    RemoveSubtree(child);
                    dropped = true;
                } else {
                    pending.emplace_back(child, level + 1);
                }
            }
            child = next;
        }
    }
    return dropped;
}

} // namespace

QString TQVXXmlSettings::DefaultFilePath() {
    return QDir(ApplicationDataFolder()).filePath(QLatin1String(XmlSettingsFileName));
}

// Starts with an empty root, so an object that is never loaded can still be set and saved.
TQVXXmlSettings::TQVXXmlSettings(QString filePath) : m_filePath(std::move(filePath)) { m_doc.append_child(RootName); }

bool TQVXXmlSettings::Load() {
    m_keepOriginal = false;
    QFile file(m_filePath);
    // A missing file counts as an empty, successful read; no backup is made.
    if (!file.exists()) return LoadFromBytes({});
    // The file is ours but may have been edited by hand; a broken or huge one is not read.
    QByteArray data;
    // The size is checked first, so an oversized file is never opened or read into memory.
    const bool readable = file.size() <= MostFileSize && file.open(QIODevice::ReadOnly);
    if (readable) data = file.readAll();
    const bool ok = readable && LoadFromBytes(data);
    // LoadFromBytes did not run in this case, so the tree and the result are reset here.
    if (!readable) {
        m_doc.reset();
        m_doc.append_child(RootName);
        m_lastLoad = LoadResult::Unreadable;
    }
    // An unreadable or trimmed file is kept aside; the next Save copies it to the backup path
    // before replacing it.
    m_keepOriginal = !ok;
    return ok;
}

bool TQVXXmlSettings::LoadFromBytes(const QByteArray &bytes) {
    m_doc.reset();
    m_lastLoad = LoadResult::Read;
    if (!bytes.isEmpty()) {
        const bool parsed = bytes.size() <= MostFileSize &&
                            m_doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size())) &&
                            m_doc.child(RootName);
        if (!parsed) {
            m_doc.reset();
            m_lastLoad = LoadResult::Unreadable;
        } else if (DropDeepElements(m_doc.child(RootName), MostLevels)) {
            m_lastLoad = LoadResult::Trimmed;
        }
    }
    if (!m_doc.child(RootName)) m_doc.append_child(RootName);
    return m_lastLoad == LoadResult::Read;
}

QByteArray TQVXXmlSettings::ToBytes() const {
    // Indentation grows with the depth of every line; should it make the text
    // too large, the elements are written without it.
    for (const unsigned int format : {pugi::format_default, pugi::format_raw}) {
        std::ostringstream out;
        m_doc.save(out, "  ", format, pugi::encoding_utf8);
        const std::string text = out.str();
        if (static_cast<qint64>(text.size()) <= MostFileSize || format == pugi::format_raw)
            return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
    }
    return {};
}

bool TQVXXmlSettings::Save() const {
    const QByteArray text = ToBytes();
    if (text.size() > MostFileSize) return false; // it could not be read back
    if (!QDir().mkpath(QFileInfo(m_filePath).absolutePath())) return false;
    if (m_keepOriginal && QFile::exists(m_filePath)) {
        // The old backup is removed first because QFile::copy does not overwrite an existing file.
        // If the copy fails, the settings file is left untouched.
        QFile::remove(BackupFilePath());
        if (!QFile::copy(m_filePath, BackupFilePath())) return false;
        // Only the first successful Save after a failed load makes a backup.
        m_keepOriginal = false;
    }
    return ReplaceFileContents(m_filePath, text).ok();
}

pugi::xml_node TQVXXmlSettings::Find(const QString &path) const {
    pugi::xml_node node = m_doc.child(RootName);
    for (const QString &part : PathParts(path)) {
        // Once a part is missing, the null node is carried through to the end.
        if (!node) break;
        node = node.child(ElementName(part).c_str());
    }
    return node;
}

pugi::xml_node TQVXXmlSettings::Make(const QString &path) {
    pugi::xml_node node = m_doc.child(RootName);
    for (const QString &part : PathParts(path)) {
        const std::string name = ElementName(part);
        pugi::xml_node child = node.child(name.c_str());
        // The first element with the name is reused; otherwise a new one is appended.
        node = child ? child : node.append_child(name.c_str());
    }
    return node;
}

// An empty path would find the root, so it is reported as absent.
bool TQVXXmlSettings::Contains(const QString &path) const { return !PathParts(path).isEmpty() && Find(path); }

QString TQVXXmlSettings::Value(const QString &path, const QString &defaultValue) const {
    const pugi::xml_node node = Find(path);
    if (!node || PathParts(path).isEmpty()) return defaultValue;
    return QString::fromUtf8(node.text().get());
}

bool TQVXXmlSettings::IsSecret(const QString &path) {
    const QStringList parts = PathParts(path);
    // "Mail/SmtpPassword" matches, whatever its case; only the last part is checked.
    return !parts.isEmpty() && parts.last().contains(QLatin1String("password"), Qt::CaseInsensitive);
}

bool TQVXXmlSettings::SetValue(const QString &path, const QString &value) {
    // A path deeper than a file keeps would be lost on the next reading.
    if (PathParts(path).isEmpty() || PathParts(path).size() > MostLevels || IsSecret(path)) return false;
    pugi::xml_node node = Make(path);
    // Any items or sub-elements are cleared first, so the element holds just the new text.
    node.remove_children();
    node.text().set(value.toUtf8().constData());
    return true;
}

bool TQVXXmlSettings::BoolValue(const QString &path, bool defaultValue) const {
    const QString v = Value(path).trimmed().toUpper();
    // Only these words are recognized; anything else, including a missing value or "1", gives the
    // default.
    if (v == u"TRUE" || v == u"YES" || v == u"Y") return true;
    if (v == u"FALSE" || v == u"NO" || v == u"N") return false;
    return defaultValue;
}

bool TQVXXmlSettings::SetBoolValue(const QString &path, bool value) {
    return SetValue(path, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

QStringList TQVXXmlSettings::StringList(const QString &path) const {
    QStringList items;
    const pugi::xml_node node = Find(path);
    if (!node || PathParts(path).isEmpty()) return items;
    // Only children named "Item" are collected, in document order; other children are ignored.
    for (pugi::xml_node item = node.child("Item"); item; item = item.next_sibling("Item"))
        items << QString::fromUtf8(item.text().get());
    return items;
}

bool TQVXXmlSettings::SetStringList(const QString &path, const QStringList &items) {
    // The items lie one level below the path.
    if (PathParts(path).isEmpty() || PathParts(path).size() >= MostLevels || IsSecret(path)) return false;
    pugi::xml_node node = Make(path);
    node.remove_children();
    for (const QString &item : items)
        node.append_child("Item").text().set(item.toUtf8().constData());
    return true;
}

void TQVXXmlSettings::Remove(const QString &path) {
    pugi::xml_node node = Find(path);
    // The element is removed with its whole subtree; an empty path would name the root, so it is
    // left in place.
    if (node && !PathParts(path).isEmpty()) node.parent().remove_child(node);
}
