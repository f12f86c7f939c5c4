// SPDX-License-Identifier: MIT
#pragma once
#include <QFont>
#include <QStringList>

namespace morvel::ui {

// "Segoe UI" first, then a family that has the Japanese glyphs, so that the look does not
// depend on what fontconfig picks for the current language.
QStringList FontFamilies();

// The font of the menus and the error box at a pixel height.
QFont FontOfPixels(int pixels);

// The same without shaping, for the keys, the menu bar and the two lines: their texts draw
// exactly as shaped ones (the window test compares every one), and shaping them is start-up
// time for nothing. Fonts are still merged, so a "Segoe UI" without Japanese glyphs still
// shows every caption. Not for the drop-downs or the error box, whose kana and messages do
// change without shaping.
QFont UnshapedFontOfPixels(int pixels);

}  // namespace morvel::ui
