// SPDX-License-Identifier: MIT
#include "form_layout.h"

#include <algorithm>
#include <array>

namespace morvel::ui {
namespace {

using C = ControlClass;

// One description for both faces: a press then changes the face alone, and no screen reader
// can show the new face beside the old description (Orca 48's braille line did).
constexpr const char* kStayOnTopDescription = "押すと最前面への固定を切り替えます";
constexpr KeyFace kNormalFace{"通常", "通常", kStayOnTopDescription};
constexpr KeyFace kOnTopFace{"固定中", "固定中", kStayOnTopDescription};

// Every button is 58 wide: with left edges at 4, 68, 132 and 196, that leaves gaps of 6 between
// columns. The two tall keys end level with their neighbours: "=" at 227 + 55 = 282, as the row at
// 257 + 25.
constexpr ControlSpec Btn(const char* name, int left, int top, int height, int tab, Key key,
                          const char* spoken, const char* description) {
    const QRect geometry(left, top, 58, height);
    return {name, C::Button, geometry, tab, key, kWindowFontPixels, spoken, description};
}

// The tab order of a button is its number less one. Labels have no key and -1; the window tells
// them apart by name, taking any label not called CalcSpace for the result line.
const std::array<ControlSpec, 24> kControls{{
    {"ResultDisplay", C::Label, QRect(6, 41, 248, 47), -1, std::nullopt, 27, "結果",
     "入力中の数値、または計算の結果"},
    Btn("Button1", 4, 103, 25, 0, Key::StayOnTop, kNormalFace.accessibleName,
        kNormalFace.accessibleDescription),
    Btn("Button2", 68, 103, 25, 1, Key::AllClear, "オールクリア", "計算をすべて消します"),
    Btn("Button3", 132, 103, 25, 2, Key::Clear, "クリア", "入力中の数値を消します"),
    Btn("Button4", 196, 103, 25, 3, Key::Backspace, "一文字削除",
        "入力中の数値の最後の一文字を消します"),
    Btn("Button5", 196, 227, 55, 4, Key::Equals, "イコール", "計算して結果を表示します"),
    Btn("Button6", 132, 257, 25, 5, Key::Point, "小数点", ""),
    Btn("Button7", 132, 227, 25, 6, Key::Digit3, "", ""),
    Btn("Button8", 132, 196, 25, 7, Key::Digit6, "", ""),
    Btn("Button9", 196, 165, 56, 8, Key::Plus, "足す", ""),
    Btn("Button10", 196, 134, 25, 9, Key::Minus, "引く", ""),
    Btn("Button11", 132, 134, 25, 10, Key::Times, "掛ける", ""),
    Btn("Button12", 68, 134, 25, 11, Key::Divide, "割る", ""),
    Btn("Button13", 4, 134, 25, 12, Key::Help, "疑問符", "何もしません"),
    Btn("Button14", 4, 257, 25, 13, Key::Digit0, "", ""),
    Btn("Button15", 68, 257, 25, 14, Key::Thousand, "ゼロ三つ", ""),
    Btn("Button16", 68, 227, 25, 15, Key::Digit2, "", ""),
    Btn("Button17", 4, 227, 25, 16, Key::Digit1, "", ""),
    Btn("Button18", 68, 196, 25, 17, Key::Digit5, "", ""),
    Btn("Button19", 4, 196, 25, 18, Key::Digit4, "", ""),
    Btn("Button20", 132, 165, 25, 19, Key::Digit9, "", ""),
    Btn("Button21", 68, 165, 25, 20, Key::Digit8, "", ""),
    Btn("Button22", 4, 165, 25, 21, Key::Digit7, "", ""),
    {"CalcSpace", C::Label, QRect(4, 8, 250, 21), -1, std::nullopt, 16, "計算式", "組み立て中の式"},
}};

// A parent must stand before its items, since the window looks it up among the menus already made.
// N5 has no items and so becomes a plain action on the bar.
const std::array<MenuSpec, 5> kMenus{{
    {"N1", nullptr, "ファイル", 'X'},
    {"N3", "N1", "終了", 'Z'},
    {"N5", nullptr, "表示", 'Y'},
    {"N2", nullptr, "ヘルプ", 'Z'},
    {"N4", "N2", "バージョン", 'Z'},
}};

}  // namespace

std::span<const ControlSpec> FormLayout() { return kControls; }

// Precondition: one of the buttons carries the key. Labels hold no key and so never match.
const ControlSpec& ControlOf(Key key) {
    return *std::find_if(kControls.begin(), kControls.end(),
                         [key](const ControlSpec& c) { return c.key == key; });
}

const KeyFace& StayOnTopFace(bool onTop) { return onTop ? kOnTopFace : kNormalFace; }

std::span<const MenuSpec> MenuLayout() { return kMenus; }

}  // namespace morvel::ui
