#include "form_layout.h"

#include <array>

namespace morvel::ui {
namespace {

using C = ControlClass;

constexpr ControlSpec Btn(const char* name, int left, int top, int height, int tab, Key key) {
    return {name, C::Button, QRect(left, top, 58, height), tab, key, kWindowFontPixels};
}

const std::array<ControlSpec, 24> kControls{{
    {"ResultDisplay", C::Label, QRect(6, 41, 248, 47), -1, std::nullopt, 27, "結果",
     "入力中の数値、または計算の結果"},
    Btn("Button1", 4, 103, 25, 0, Key::StayOnTop),
    Btn("Button2", 68, 103, 25, 1, Key::AllClear),
    Btn("Button3", 132, 103, 25, 2, Key::Clear),
    Btn("Button4", 196, 103, 25, 3, Key::Backspace),
    Btn("Button5", 196, 227, 55, 4, Key::Equals),
    Btn("Button6", 132, 257, 25, 5, Key::Point),
    Btn("Button7", 132, 227, 25, 6, Key::Digit3),
    Btn("Button8", 132, 196, 25, 7, Key::Digit6),
    Btn("Button9", 196, 165, 56, 8, Key::Plus),
    Btn("Button10", 196, 134, 25, 9, Key::Minus),
    Btn("Button11", 132, 134, 25, 10, Key::Times),
    Btn("Button12", 68, 134, 25, 11, Key::Divide),
    Btn("Button13", 4, 134, 25, 12, Key::Help),
    Btn("Button14", 4, 257, 25, 13, Key::Digit0),
    Btn("Button15", 68, 257, 25, 14, Key::Thousand),
    Btn("Button16", 68, 227, 25, 15, Key::Digit2),
    Btn("Button17", 4, 227, 25, 16, Key::Digit1),
    Btn("Button18", 68, 196, 25, 17, Key::Digit5),
    Btn("Button19", 4, 196, 25, 18, Key::Digit4),
    Btn("Button20", 132, 165, 25, 19, Key::Digit9),
    Btn("Button21", 68, 165, 25, 20, Key::Digit8),
    Btn("Button22", 4, 165, 25, 21, Key::Digit7),
    {"CalcSpace", C::Label, QRect(4, 8, 250, 21), -1, std::nullopt, 16, "計算式",
     "組み立て中の式"},
}};

const std::array<MenuSpec, 5> kMenus{{
    {"N1", nullptr, "ファイル", 'X'},
    {"N3", "N1", "終了", 'Z'},
    {"N5", nullptr, "表示", 'Y'},
    {"N2", nullptr, "ヘルプ", 'Z'},
    {"N4", "N2", "バージョン", 'Z'},
}};

}  // namespace

std::span<const ControlSpec> FormLayout() { return kControls; }

std::span<const MenuSpec> MenuLayout() { return kMenus; }

}  // namespace morvel::ui
