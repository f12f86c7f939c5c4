// SPDX-License-Identifier: MIT
#pragma once
// The palette for the look the desktop asks for. The toolkit's own palette wherever it already
// is that look (a KDE colour scheme, a dark GTK theme through Qt's GTK platform theme);
// otherwise the colours GNOME draws its own programs in for that look, since GNOME is the
// desktop whose switches reach a Qt program only as a preference.
#include <QColor>
#include <QPalette>

#include "desktop_look.h"

namespace morvel::app {

// A desktop's colour scheme (KDE's, kde_scheme.h) is the user's
// own choice of colours and stands for light and dark alike: that desktop's portal derives its
// dark preference from the scheme, and may still report the one before. High contrast, an
// accessibility setting, still replaces it.
QPalette PaletteForLook(const Look& look, const QPalette& toolkit, bool desktop_scheme);

// The style's light palette as Qt gives it where no platform theme hands one over: the light
// look, whatever theme Qt took of itself.
QPalette FusionLightPalette();

// The contrast ratio of two colours, 1 to 21, as accessibility guidelines measure it.
double ContrastRatio(const QColor& a, const QColor& b);
// A palette whose window is darker than its text.
bool IsDark(const QPalette& palette);

}  // namespace morvel::app
