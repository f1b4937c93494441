#pragma once
// The colours Quivex draws itself come in a light and a dark variant, chosen by
// the background they stand on, so text keeps a readable contrast under either
// system palette; here are the Simple Mode families and the contrast arithmetic.

#include <QColor>
#include <QPalette>

#include <span>

// Relative luminance and contrast ratio as the accessibility guidelines define them.
double RelativeLuminance(const QColor &colour);
double ContrastRatio(const QColor &a, const QColor &b);
// The ratio body text needs against its background.
inline constexpr double TextContrast = 4.5;
// The ratio lines and markers that are not text need.
inline constexpr double MarkContrast = 3.0;

// A background is dark when black text would read worse on it than white text.
bool IsDarkBackground(const QColor &background);
bool IsDarkPalette(const QPalette &palette);
// `colour` made lighter or darker, hue kept, until it reaches `ratio` against `background`.
QColor Readable(const QColor &colour, const QColor &background, double ratio = TextContrast);

// A colour name of the command sets with the colour its markup names and the colours shown for it.
struct TQVXFamilyColour {
    const char *Name;
    QColor Markup; // what the row's font tag says
    QColor Light;  // shown on a light background
    QColor Dark;   // shown on a dark background
};
std::span<const TQVXFamilyColour> FamilyColours();
// The colour a row's markup colour is painted in on `background`.
QColor FamilyDisplayColour(const QColor &markup, const QColor &background);

// A dark palette for the Fusion style, the one QUIVEX_PALETTE=dark asks for.
QPalette DarkPalette();
// Applies the palette QUIVEX_PALETTE names ("dark" or "light"), for systems whose theme Qt cannot read.
void ApplyRequestedPalette();
