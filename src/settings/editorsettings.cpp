/*
 * Declares the editor settings as a table of rows and maps them onto the XML settings file.
 * ReadEditorSettings starts from the table's defaults and reads through a TQVXXmlOptionStore built
 * on a const file, which can only read. WriteEditorSettings builds the store on a non-const file,
 * which also writes. Keys get the prefix frmMain\edtCode., and flags are written as TRUE and
 * FALSE.
 */
#include "settings/editorsettings.h"

#include "settings/xmlsettings.h"

namespace {

using S = TQVXEditorSettings;
using Def = TQVXEditorOptionDef;
constexpr auto F = TQVXOptionKind::Flag;
constexpr auto N = TQVXOptionKind::Number;
constexpr auto T = TQVXOptionKind::Text;

// Extends the common row with two trailing fields, inverted and trimmed; helpers that leave them
// out get them default-initialized. InsertMode, edited through chkOverwrite, is the only inverted
// row.
Def Flag(const char *key, bool S::*m, bool def, const char *control, bool inverted = false) {
    return {key, F, m, nullptr, nullptr, def ? 1 : 0, "", 0, 0, false, control, nullptr, inverted};
}
Def Number(const char *key, int S::*m, int def, int min, int max, const char *control) {
    return {key, N, nullptr, m, nullptr, def, "", min, max, false, control, nullptr};
}
// Only the two color rows, RightEdgeColor and SelectedColor, pass trimmed as true.
Def Text(const char *key, QString S::*m, const char *def, const char *control, bool trimmed = false) {
    return {key, T, nullptr, nullptr, m, 0, def, 0, 0, false, control, nullptr, false, trimmed};
}

// The compiler counts the rows.
std::span<const Def> Table() {
    static const Def table[] = {
        Text("Font.Name", &S::FontName, "", "cbFont"),
        Number("Font.Size", &S::FontSize, 10, S::MinFontSize, S::MaxFontSize, "spnFontSize"),
        Text("Gutter.Font.Name", &S::GutterFontName, "", "cbGutterFont"),
        Number("Gutter.Font.Size", &S::GutterFontSize, 8, S::MinFontSize, S::MaxFontSize, "spnGutterFontSize"),
        Flag("Gutter.Visible", &S::GutterVisible, true, "chkGutterVisible"),
        Flag("WordWrap", &S::WordWrap, true, "chkWordWrap"),
        Number("TabWidth", &S::TabWidth, 4, S::MinTabWidth, S::MaxTabWidth, "spnTabWidth"),
        Flag("TabsToSpaces", &S::TabsToSpaces, false, "chkTabsToSpaces"),
        Number("RightEdge", &S::RightEdge, 0, 0, S::MaxRightEdge, "spnRightEdge"),
        Text("RightEdgeColor", &S::RightEdgeColor, "silver", "edtRightEdgeColor", true),
        Number("ExtraLineSpacing", &S::ExtraLineSpacing, 0, 0, S::MaxExtraLineSpacing, "spnExtraLineSpacing"),
        Flag("InsertCaret.Block", &S::BlockInsertCaret, false, "cbInsertCaret"),
        Flag("OverwriteCaret.Block", &S::BlockOverwriteCaret, true, "cbOverwriteCaret"),
        Text("SelectedColor", &S::SelectedColor, "#c0d8f8", "edtSelectedColor", true),
        Flag("InsertMode", &S::InsertMode, true, "chkOverwrite", true),
    };
    return table;
}

// The editor's settings in the XML settings file, below the editor's node; flags as TRUE and FALSE.
class TQVXXmlOptionStore : public TQVXOptionStore {
  public:
    // The read-only form: m_write stays null, so SetText does nothing.
    explicit TQVXXmlOptionStore(const TQVXXmlSettings &file) : m_read(file) {}
    // Overload resolution picks this one for a non-const file, so the same class serves writing.
    explicit TQVXXmlOptionStore(TQVXXmlSettings &file) : m_read(file), m_write(&file) {}

    std::optional<QString> Text(const QString &key) const override {
        const QString path = Prefix + key;
        // Contains is checked first so an absent key gives nullopt rather than an empty value,
        // which lets the default stand.
        return m_read.Contains(path) ? std::optional<QString>(m_read.Value(path)) : std::nullopt;
    }
    void SetText(const QString &key, const QString &text) override {
        if (m_write) m_write->SetValue(Prefix + key, text);
    }
    QString FlagText(bool value) const override { return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }
    // Accepts TRUE, YES, Y and FALSE, NO, N in any case and with surrounding blanks; anything
    // else, such as 1, gives nullopt.
    std::optional<bool> FlagOf(const QString &text) const override {
        const QString v = text.trimmed().toUpper();
        if (v == u"TRUE" || v == u"YES" || v == u"Y") return true;
        if (v == u"FALSE" || v == u"NO" || v == u"N") return false;
        return std::nullopt;
    }

  private:
    // Backslash separates nodes of the path; e.g. key Font.Size is stored as
    // frmMain\edtCode.Font.Size.
    inline static const QString Prefix = QStringLiteral("frmMain\\edtCode.");
    const TQVXXmlSettings &m_read;
    TQVXXmlSettings *m_write = nullptr;
};

} // namespace

// Fifteen rows for fifteen fields, so this loop gives every field its value.
TQVXEditorSettings::TQVXEditorSettings() {
    for (const Def &def : Table())
        SetDefault(def, *this);
}

std::span<const TQVXEditorOptionDef> EditorOptionTable() { return Table(); }

TQVXEditorSettings ReadEditorSettings(const TQVXXmlSettings &file) {
    TQVXEditorSettings s;
    // A temporary built from the const reference takes the read-only constructor.
    ReadOptions(Table(), TQVXXmlOptionStore(file), s);
    return s;
}

void WriteEditorSettings(TQVXXmlSettings &file, const TQVXEditorSettings &s) {
    // A named store on the non-const file, so the writing constructor is chosen.
    TQVXXmlOptionStore store(file);
    WriteOptions(Table(), s, store);
}
