// SPDX-License-Identifier: MIT
#include "look_palette.h"

#include <cmath>
#include <utility>

namespace morvel::app {
namespace {

struct Colours {
    QColor face, text, base, button, highlight, highlighted_text, disabled, light, dark, link;
};

// Which of a look's colours each role takes; the texts take the disabled colour in that group.
constexpr std::pair<QPalette::ColorRole, QColor Colours::*> kRoles[] = {
    {QPalette::Window, &Colours::face},
    {QPalette::WindowText, &Colours::text},
    {QPalette::Base, &Colours::base},
    {QPalette::AlternateBase, &Colours::face},
    {QPalette::Text, &Colours::text},
    {QPalette::Button, &Colours::button},
    {QPalette::ButtonText, &Colours::text},
    {QPalette::BrightText, &Colours::text},
    {QPalette::Highlight, &Colours::highlight},
    {QPalette::HighlightedText, &Colours::highlighted_text},
    {QPalette::ToolTipBase, &Colours::base},
    {QPalette::ToolTipText, &Colours::text},
    {QPalette::PlaceholderText, &Colours::disabled},
    {QPalette::Link, &Colours::link},
    {QPalette::LinkVisited, &Colours::link},
    {QPalette::Light, &Colours::light},
    {QPalette::Midlight, &Colours::light},
    {QPalette::Mid, &Colours::dark},
    {QPalette::Dark, &Colours::dark},
    {QPalette::Shadow, &Colours::dark},
};

// Qt 6.6 added an accent colour, which a palette of Qt's own gives as its selection's.
void WithAccent([[maybe_unused]] QPalette& p) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Accent, p.color(group, QPalette::Highlight));
    }
#endif
}

QPalette PaletteOf(const Colours& c) {
    QPalette p;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (const auto& [role, colour] : kRoles) {
            const bool text = role == QPalette::WindowText || role == QPalette::Text ||
                              role == QPalette::ButtonText;
            p.setColor(group, role, text && group == QPalette::Disabled ? c.disabled : c.*colour);
        }
    }
    WithAccent(p);
    return p;
}

// GNOME's dark style: window, view and button colours and the blue accent of its programs.
const Colours kGnomeDark{QColor(0x24, 0x24, 0x24), QColor(0xff, 0xff, 0xff),
                         QColor(0x1e, 0x1e, 0x1e), QColor(0x3a, 0x3a, 0x3a),
                         QColor(0x1c, 0x71, 0xd8), QColor(0xff, 0xff, 0xff),
                         QColor(0x91, 0x91, 0x91), QColor(0x50, 0x50, 0x50),
                         QColor(0x12, 0x12, 0x12), QColor(0x78, 0xae, 0xed)};
// High contrast, light and dark: black on white and white on black, with the selection and
// the focus in the text's own colour, every text at least 7:1 against its ground, a greyed
// text too on the face the style shades a little off white.
const Colours kHighContrast{QColor(0xff, 0xff, 0xff), QColor(0x00, 0x00, 0x00),
                            QColor(0xff, 0xff, 0xff), QColor(0xff, 0xff, 0xff),
                            QColor(0x00, 0x00, 0x00), QColor(0xff, 0xff, 0xff),
                            QColor(0x52, 0x52, 0x52), QColor(0xff, 0xff, 0xff),
                            QColor(0x00, 0x00, 0x00), QColor(0x00, 0x00, 0xb0)};
const Colours kHighContrastDark{QColor(0x00, 0x00, 0x00), QColor(0xff, 0xff, 0xff),
                                QColor(0x00, 0x00, 0x00), QColor(0x00, 0x00, 0x00),
                                QColor(0xff, 0xff, 0xff), QColor(0x00, 0x00, 0x00),
                                QColor(0xa6, 0xa6, 0xa6), QColor(0xff, 0xff, 0xff),
                                QColor(0xff, 0xff, 0xff), QColor(0x99, 0xc1, 0xf1)};

double Luminance(const QColor& c) {
    const auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

}  // namespace

QPalette FusionLightPalette() {
    // As Qt builds it for the style where no platform theme hands a palette over.
    const QColor ground(239, 239, 239);
    const QColor light = ground.lighter(150);
    const QColor mid = ground.darker(130);
    const QColor dark = ground.darker(150);
    const QColor shadow = dark.darker(135);
    QPalette p(Qt::black, ground, light, dark, mid, Qt::black, Qt::white);
    p.setColor(QPalette::Midlight, mid.lighter(110));
    p.setColor(QPalette::Button, ground);
    p.setColor(QPalette::Shadow, shadow);
    p.setColor(QPalette::HighlightedText, Qt::white);
    const QColor disabled_text(190, 190, 190);
    p.setColor(QPalette::Disabled, QPalette::Text, disabled_text);
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabled_text);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabled_text);
    p.setColor(QPalette::Disabled, QPalette::Base, ground);
    p.setColor(QPalette::Disabled, QPalette::Dark, QColor(209, 209, 209).darker(110));
    p.setColor(QPalette::Disabled, QPalette::Shadow, shadow.lighter(150));
    p.setColor(QPalette::Active, QPalette::Highlight, QColor(48, 140, 198));
    p.setColor(QPalette::Inactive, QPalette::Highlight, QColor(48, 140, 198));
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(145, 145, 145));
    QColor placeholder = Qt::black;
    placeholder.setAlpha(128);
    p.setColor(QPalette::PlaceholderText, placeholder);
    WithAccent(p);
    return p;
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool IsDark(const QPalette& palette) {
    return Luminance(palette.color(QPalette::Window)) <
           Luminance(palette.color(QPalette::WindowText));
}

QPalette PaletteForLook(const Look& look, const QPalette& toolkit, bool desktop_scheme) {
    if (look.high_contrast) {
        const bool dark = look.scheme == ColorScheme::Dark ||
                          (look.scheme == ColorScheme::NoPreference && IsDark(toolkit));
        return PaletteOf(dark ? kHighContrastDark : kHighContrast);
    }
    if (desktop_scheme) return toolkit;
    if (look.scheme == ColorScheme::Dark && !IsDark(toolkit)) return PaletteOf(kGnomeDark);
    return toolkit;
}

}  // namespace morvel::app
