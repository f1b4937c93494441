/*
 * Computes relative luminance and contrast ratio, and uses them to tell dark backgrounds from
 * light ones and to shift a colour's lightness until it reads. It also maps the family table's
 * markup colours to their light or dark variant, and builds or applies the palette that
 * QUIVEX_PALETTE asks for. FamilyDisplayColour picks a table column through IsDarkBackground and
 * then passes the colour through Readable. Every colour it returns has therefore either passed the
 * contrast check or is plain white or black.
 */
#include "ui/common/theme.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include <algorithm>
#include <cmath>

namespace {

// Turns one sRGB channel in 0..1 into linear light: a straight line below the 0.04045 knee and the
// 2.4 power curve above it.
double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// The markup names its colours blue first; these are the colours the names show, as red, green, blue.
const TQVXFamilyColour kFamilies[] = {
    {"red", QColor(0xFF, 0x00, 0x00), QColor(0xC8, 0x00, 0x00), QColor(0xFF, 0x6E, 0x6E)},
    {"green", QColor(0x00, 0x99, 0x33), QColor(0x1A, 0x7A, 0x1A), QColor(0x5C, 0xCF, 0x5C)},
    {"blue", QColor(0x00, 0x00, 0xFF), QColor(0x00, 0x00, 0xFF), QColor(0x7A, 0xA2, 0xFF)},
    {"black", QColor(0x00, 0x00, 0x00), QColor(0x00, 0x00, 0x00), QColor(0xE6, 0xE6, 0xE6)},
    {"yellow", QColor(0xCB, 0xCB, 0x00), QColor(0x7A, 0x64, 0x00), QColor(0xE8, 0xD4, 0x4D)},
    {"cyan", QColor(0x00, 0x99, 0x99), QColor(0x00, 0x75, 0x75), QColor(0x4D, 0xD4, 0xD4)},
    {"magenta", QColor(0xFF, 0x33, 0xCC), QColor(0xB0, 0x00, 0x8A), QColor(0xFF, 0x78, 0xDC)},
    {"navy", QColor(0x00, 0x33, 0x99), QColor(0x00, 0x33, 0x99), QColor(0x8C, 0xB0, 0xFF)},
    {"orange", QColor(0xFF, 0x64, 0x1A), QColor(0xB3, 0x47, 0x00), QColor(0xFF, 0x9D, 0x57)},
    {"purple", QColor(0x52, 0x00, 0x88), QColor(0x52, 0x00, 0x88), QColor(0xC7, 0x9B, 0xFF)},
    {"maroon", QColor(0x99, 0x00, 0x00), QColor(0x99, 0x00, 0x00), QColor(0xE8, 0x8A, 0x8A)},
    {"aqua", QColor(0x00, 0x99, 0xFF), QColor(0x00, 0x63, 0xB3), QColor(0x4D, 0xBA, 0xFF)},
    {"lime", QColor(0x00, 0xCC, 0x33), QColor(0x2A, 0x7A, 0x00), QColor(0x7D, 0xE6, 0x4D)},
    {"silver", QColor(0x99, 0x99, 0x99), QColor(0x6B, 0x6B, 0x6B), QColor(0xC4, 0xC4, 0xC4)},
    {"olive", QColor(0x99, 0x99, 0x00), QColor(0x6B, 0x6B, 0x00), QColor(0xC8, 0xC8, 0x55)},
    {"gray", QColor(0x55, 0x55, 0x55), QColor(0x55, 0x55, 0x55), QColor(0xA6, 0xA6, 0xA6)},
};

} // namespace

// The three weights add up to 1, so white gives 1.0 and black gives 0.0, with green counting most.
double RelativeLuminance(const QColor &colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

double ContrastRatio(const QColor &a, const QColor &b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    // The lighter luminance goes on top and each side gets 0.05, so the order of a and b does not
    // matter. Black on white gives 1.05 / 0.05 = 21, and two equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool IsDarkBackground(const QColor &background) {
    // A tie counts as light, because only a strictly better ratio against white makes the
    // background dark.
    return ContrastRatio(background, Qt::white) > ContrastRatio(background, Qt::black);
}

bool IsDarkPalette(const QPalette &palette) { return IsDarkBackground(palette.color(QPalette::Base)); }

QColor Readable(const QColor &colour, const QColor &background, double ratio) {
    if (ContrastRatio(colour, background) >= ratio) return colour;
    // A dark background moves the colour toward white and a light one toward black, which is the
    // side that offers the larger contrast by the definition above.
    const bool lighten = IsDarkBackground(background);
    QColor hsl = colour.toHsl();
    const float hue = hsl.hslHueF(), saturation = hsl.hslSaturationF();
    // Lightness moves in small steps toward white or black; black and white always reach 4.5:1 on one side.
    for (float lightness = hsl.lightnessF(); lightness >= 0.0F && lightness <= 1.0F;
         lightness += lighten ? 0.02F : -0.02F) {
        // Hue and saturation stay the same, and the first lightness that reaches ratio wins. From
        // lightness 0.40 on a dark background the tries are 0.40, 0.42, 0.44 and so on.
        const QColor candidate = QColor::fromHslF(hue, saturation, lightness).toRgb();
        if (ContrastRatio(candidate, background) >= ratio) return candidate;
    }
    // Reached when the float steps leave 0..1 before any candidate passes; the end of the
    // direction taken is returned.
    return lighten ? QColor(Qt::white) : QColor(Qt::black);
}

std::span<const TQVXFamilyColour> FamilyColours() { return kFamilies; }

QColor FamilyDisplayColour(const QColor &markup, const QColor &background) {
    const bool dark = IsDarkBackground(background);
    QColor shown = markup;
    for (const TQVXFamilyColour &family : kFamilies)
        if (family.Markup.rgb() == markup.rgb()) {
            shown = dark ? family.Dark : family.Light;
            break;
        }
    // A colour of our table already reads on the palettes we know; an unusual background still gets readable text.
    return Readable(shown, background);
}

QPalette DarkPalette() {
    QPalette p;
    const QColor window(0x2D, 0x2D, 0x30), base(0x1E, 0x1E, 0x1E), text(0xE6, 0xE6, 0xE6), dim(0x8A, 0x8A, 0x8A);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(0x26, 0x26, 0x26));
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, dim);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x3A, 0x3A, 0x3D));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(0xFF, 0x6E, 0x6E));
    p.setColor(QPalette::Light, QColor(0x50, 0x50, 0x54));
    p.setColor(QPalette::Midlight, QColor(0x44, 0x44, 0x48));
    p.setColor(QPalette::Mid, QColor(0x30, 0x30, 0x33));
    p.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x22));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, QColor(0x2F, 0x65, 0xCA));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x6F, 0xB0, 0xFF));
    p.setColor(QPalette::LinkVisited, QColor(0xC7, 0x9B, 0xFF));
    // Only the Disabled group gets the dim text for these three roles; the active and inactive
    // groups keep the bright text.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, dim);
    return p;
}

void ApplyRequestedPalette() {
    const QByteArray requested = qgetenv("QUIVEX_PALETTE").trimmed().toLower();
    // Any other value, including an unset variable, leaves the style and palette untouched. After
    // trimming and lowering, " Dark" and "DARK" both count as dark.
    if (requested != "dark" && requested != "light") return;
    // Fusion draws every control from the palette; other styles keep parts of their own colours.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
    // Light uses the standard palette of whatever style is current, which is Fusion unless Fusion
    // could not be created.
    QApplication::setPalette(requested == "dark" ? DarkPalette() : QApplication::style()->standardPalette());
}
