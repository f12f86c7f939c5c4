// SPDX-License-Identifier: MIT
#pragma once
// The stored layout of the main window, at 96 dpi, as data: the window builds itself from
// these tables and nothing else places a control or names it for a screen reader.
#include <QRect>
#include <optional>
#include <span>

#include "key_table.h"

namespace morvel::ui {

enum class ControlClass { Label, Button };

struct ControlSpec {
    const char* name;  // the object name, by which tests find the control
    ControlClass cls;
    QRect geometry;
    int tabOrder;            // -1: takes no focus
    std::optional<Key> key;  // buttons: what they are; their caption comes with the key
    int fontPixels;
    // What a screen reader says (UTF-8): the name, empty for a button whose caption speaks
    // well; a description only where it adds to the name.
    const char* accessibleName = "";
    const char* accessibleDescription = "";
};

// In the window's component order: ResultDisplay, Button1..Button22, CalcSpace.
std::span<const ControlSpec> FormLayout();
// The button of a key.
const ControlSpec& ControlOf(Key key);

// The stay-on-top key shows its state: caption, spoken name and description of each.
struct KeyFace {
    const char* caption;
    const char* accessibleName;
    const char* accessibleDescription;
};
const KeyFace& StayOnTopFace(bool onTop);

// What a screen reader is told after a key that cleared the lines (AC), or the operand (C, or
// "←" on its last character).
inline constexpr const char* kAllClearedText = "計算をすべて消しました";
inline constexpr const char* kOperandClearedText = "入力中の数値を消しました";

struct MenuSpec {
    const char* name;
    const char* parent;  // nullptr: on the menu bar
    const char* caption;
    char mnemonic;  // the letter the menu gives the item, shown as "(X)"
};

// The menu bar and its drop-downs, in display order.
std::span<const MenuSpec> MenuLayout();

inline constexpr int kClientWidth = 258;
inline constexpr int kClientHeight = 290;
inline constexpr int kWindowFontPixels = 12;

}  // namespace morvel::ui
