#include "settings/xmlsettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <sstream>

namespace {

constexpr const char *RootName = "Configuration";

// An element name for one path part: characters XML does not allow in names become "_".
std::string ElementName(const QString &part) {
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
    return p.split(u'/', Qt::SkipEmptyParts);
}

} // namespace

QString TQVXXmlSettings::DefaultFilePath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QLatin1String(XmlSettingsFileName));
}

TQVXXmlSettings::TQVXXmlSettings(QString filePath) : m_filePath(std::move(filePath)) { m_doc.append_child(RootName); }

bool TQVXXmlSettings::Load() {
    m_doc.reset();
    QFile file(m_filePath);
    bool ok = true;
    if (file.exists()) {
        ok = false;
        // The file is ours but may have been edited by hand; a broken or huge one is not read.
        if (file.size() <= 16 * 1024 * 1024 && file.open(QIODevice::ReadOnly)) {
            const QByteArray data = file.readAll();
            ok = m_doc.load_buffer(data.constData(), static_cast<size_t>(data.size())) && m_doc.child(RootName);
        }
        if (!ok) m_doc.reset();
    }
    if (!m_doc.child(RootName)) m_doc.append_child(RootName);
    return ok;
}

bool TQVXXmlSettings::Save() const {
    std::ostringstream out;
    m_doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    const std::string text = out.str();
    if (!QDir().mkpath(QFileInfo(m_filePath).absolutePath())) return false;
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) return false;
    return file.commit();
}

pugi::xml_node TQVXXmlSettings::Find(const QString &path) const {
    pugi::xml_node node = m_doc.child(RootName);
    for (const QString &part : PathParts(path)) {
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
        node = child ? child : node.append_child(name.c_str());
    }
    return node;
}

bool TQVXXmlSettings::Contains(const QString &path) const { return !PathParts(path).isEmpty() && Find(path); }

QString TQVXXmlSettings::Value(const QString &path, const QString &defaultValue) const {
    const pugi::xml_node node = Find(path);
    if (!node || PathParts(path).isEmpty()) return defaultValue;
    return QString::fromUtf8(node.text().get());
}

bool TQVXXmlSettings::IsSecret(const QString &path) {
    const QStringList parts = PathParts(path);
    return !parts.isEmpty() && parts.last().contains(QLatin1String("password"), Qt::CaseInsensitive);
}

bool TQVXXmlSettings::SetValue(const QString &path, const QString &value) {
    if (PathParts(path).isEmpty() || IsSecret(path)) return false;
    pugi::xml_node node = Make(path);
    node.remove_children();
    node.text().set(value.toUtf8().constData());
    return true;
}

bool TQVXXmlSettings::BoolValue(const QString &path, bool defaultValue) const {
    const QString v = Value(path).trimmed().toUpper();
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
    for (pugi::xml_node item = node.child("Item"); item; item = item.next_sibling("Item"))
        items << QString::fromUtf8(item.text().get());
    return items;
}

bool TQVXXmlSettings::SetStringList(const QString &path, const QStringList &items) {
    if (PathParts(path).isEmpty() || IsSecret(path)) return false;
    pugi::xml_node node = Make(path);
    node.remove_children();
    for (const QString &item : items)
        node.append_child("Item").text().set(item.toUtf8().constData());
    return true;
}

void TQVXXmlSettings::Remove(const QString &path) {
    pugi::xml_node node = Find(path);
    if (node && !PathParts(path).isEmpty()) node.parent().remove_child(node);
}
