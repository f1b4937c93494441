#pragma once
// The settings of the Professional Mode editor that the user changes in the
// editor options dialog, kept in the XML settings file under "frmMain\edtCode".

#include <QString>

class TQVXXmlSettings;

struct TQVXEditorSettings {
    QString FontName;  // empty: the system's fixed-width font
    int FontSize = 10; // points; about 13 pixels on a 96 dpi screen
    QString GutterFontName;
    int GutterFontSize = 8;    // about 11 pixels
    bool GutterVisible = true; // the line numbers
    bool WordWrap = true;
    int TabWidth = 4;
    bool TabsToSpaces = false;
    int RightEdge = 0; // a column, 0 for none
    QString RightEdgeColor = QStringLiteral("silver");
    int ExtraLineSpacing = 0; // pixels
    bool BlockInsertCaret = false;
    bool BlockOverwriteCaret = true;
    QString SelectedColor = QStringLiteral("#c0d8f8");
    bool InsertMode = true;

    bool operator==(const TQVXEditorSettings &) const = default;

    // The ranges the dialog offers; stored values outside them are brought into them.
    static constexpr int MinFontSize = 6, MaxFontSize = 72;
    static constexpr int MinTabWidth = 1, MaxTabWidth = 16;
    static constexpr int MaxRightEdge = 1000;
    static constexpr int MaxExtraLineSpacing = 20;
};

// Reads the settings; missing or unreadable values keep their defaults.
TQVXEditorSettings ReadEditorSettings(const TQVXXmlSettings &file);
void WriteEditorSettings(TQVXXmlSettings &file, const TQVXEditorSettings &settings);
