#pragma once
// The settings of the Professional Mode editor that the user changes in the
// editor options dialog, kept in the XML settings file under "frmMain\edtCode".
// One table declares them, as the common options are declared.

#include "settings/optiontable.h"

#include <QString>

class TQVXXmlSettings;

// A default-constructed object holds the defaults of the table.
struct TQVXEditorSettings {
    TQVXEditorSettings();

    QString FontName; // empty: the system's fixed-width font
    int FontSize;     // points; about 13 pixels on a 96 dpi screen
    QString GutterFontName;
    int GutterFontSize; // about 11 pixels
    bool GutterVisible; // the line numbers
    bool WordWrap;
    int TabWidth;
    bool TabsToSpaces;
    int RightEdge; // a column, 0 for none
    QString RightEdgeColor;
    int ExtraLineSpacing; // pixels
    bool BlockInsertCaret;
    bool BlockOverwriteCaret;
    QString SelectedColor;
    bool InsertMode;

    bool operator==(const TQVXEditorSettings &) const = default;

    // The ranges the dialog offers; stored values outside them are brought into them.
    static constexpr int MinFontSize = 6, MaxFontSize = 72;
    static constexpr int MinTabWidth = 1, MaxTabWidth = 16;
    static constexpr int MaxRightEdge = 1000;
    static constexpr int MaxExtraLineSpacing = 20;
};

using TQVXEditorOptionDef = TQVXOptionRow<TQVXEditorSettings>;
std::span<const TQVXEditorOptionDef> EditorOptionTable();

// Reads the settings; missing or unreadable values keep their defaults.
TQVXEditorSettings ReadEditorSettings(const TQVXXmlSettings &file);
void WriteEditorSettings(TQVXXmlSettings &file, const TQVXEditorSettings &settings);
