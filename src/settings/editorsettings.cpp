#include "settings/editorsettings.h"

#include "settings/xmlsettings.h"

#include <algorithm>

namespace {

const QString Prefix = QStringLiteral("frmMain\\edtCode.");

int Number(const TQVXXmlSettings &file, const char *key, int fallback, int low, int high) {
    bool ok = false;
    const int value = file.Value(Prefix + QLatin1String(key)).toInt(&ok);
    return ok ? std::clamp(value, low, high) : fallback;
}

QString Text(const TQVXXmlSettings &file, const char *key, const QString &fallback) {
    const QString path = Prefix + QLatin1String(key);
    return file.Contains(path) ? file.Value(path) : fallback;
}

} // namespace

TQVXEditorSettings ReadEditorSettings(const TQVXXmlSettings &file) {
    using S = TQVXEditorSettings;
    S s;
    s.FontName = Text(file, "Font.Name", s.FontName);
    s.FontSize = Number(file, "Font.Size", s.FontSize, S::MinFontSize, S::MaxFontSize);
    s.GutterFontName = Text(file, "Gutter.Font.Name", s.GutterFontName);
    s.GutterFontSize = Number(file, "Gutter.Font.Size", s.GutterFontSize, S::MinFontSize, S::MaxFontSize);
    s.GutterVisible = file.BoolValue(Prefix + QLatin1String("Gutter.Visible"), s.GutterVisible);
    s.WordWrap = file.BoolValue(Prefix + QLatin1String("WordWrap"), s.WordWrap);
    s.TabWidth = Number(file, "TabWidth", s.TabWidth, S::MinTabWidth, S::MaxTabWidth);
    s.TabsToSpaces = file.BoolValue(Prefix + QLatin1String("TabsToSpaces"), s.TabsToSpaces);
    s.RightEdge = Number(file, "RightEdge", s.RightEdge, 0, S::MaxRightEdge);
    s.RightEdgeColor = Text(file, "RightEdgeColor", s.RightEdgeColor);
    s.ExtraLineSpacing = Number(file, "ExtraLineSpacing", s.ExtraLineSpacing, 0, S::MaxExtraLineSpacing);
    s.BlockInsertCaret = file.BoolValue(Prefix + QLatin1String("InsertCaret.Block"), s.BlockInsertCaret);
    s.BlockOverwriteCaret = file.BoolValue(Prefix + QLatin1String("OverwriteCaret.Block"), s.BlockOverwriteCaret);
    s.SelectedColor = Text(file, "SelectedColor", s.SelectedColor);
    s.InsertMode = file.BoolValue(Prefix + QLatin1String("InsertMode"), s.InsertMode);
    return s;
}

void WriteEditorSettings(TQVXXmlSettings &file, const TQVXEditorSettings &s) {
    const auto set = [&](const char *key, const QString &value) { file.SetValue(Prefix + QLatin1String(key), value); };
    const auto flag = [&](const char *key, bool value) { file.SetBoolValue(Prefix + QLatin1String(key), value); };
    set("Font.Name", s.FontName);
    set("Font.Size", QString::number(s.FontSize));
    set("Gutter.Font.Name", s.GutterFontName);
    set("Gutter.Font.Size", QString::number(s.GutterFontSize));
    flag("Gutter.Visible", s.GutterVisible);
    flag("WordWrap", s.WordWrap);
    set("TabWidth", QString::number(s.TabWidth));
    flag("TabsToSpaces", s.TabsToSpaces);
    set("RightEdge", QString::number(s.RightEdge));
    set("RightEdgeColor", s.RightEdgeColor);
    set("ExtraLineSpacing", QString::number(s.ExtraLineSpacing));
    flag("InsertCaret.Block", s.BlockInsertCaret);
    flag("OverwriteCaret.Block", s.BlockOverwriteCaret);
    set("SelectedColor", s.SelectedColor);
    flag("InsertMode", s.InsertMode);
}
