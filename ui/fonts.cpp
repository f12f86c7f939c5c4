// SPDX-License-Identifier: MIT
#include "fonts.h"

namespace morvel::ui {

// Builds the fonts in layers: the family list goes into a normal-weight font of a given pixel
// height, and the unshaped one changes only that font's style strategy.
QStringList FontFamilies() {
    return {QStringLiteral("Segoe UI"), QStringLiteral("Noto Sans CJK JP")};
}

QFont FontOfPixels(int pixels) {
    QFont font;
    font.setFamilies(FontFamilies());
    font.setPixelSize(pixels);
    font.setWeight(QFont::Normal);
    return font;
}

QFont UnshapedFontOfPixels(int pixels) {
    QFont font = FontOfPixels(pixels);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

}  // namespace morvel::ui
