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

QPalette PaletteForLook(const Look& look, const QPalette& toolkit);

// The contrast ratio of two colours, 1 to 21, as accessibility guidelines measure it.
double ContrastRatio(const QColor& a, const QColor& b);
// A palette whose window is darker than its text.
bool IsDark(const QPalette& palette);

}  // namespace morvel::app
