// SPDX-License-Identifier: MIT
#include "key_table.h"

#include <array>

namespace morvel {
namespace {

using A = KeyAction;

// Rows must follow the Key enumeration, and captions must differ, since KeyFromCaption returns the
// first match. The entry text "." is a fixed token that Conv_value turns into the separator in
// force. Operator codes serve as both the mode of CalcResult and the index into ModeSigns.
constexpr std::array<KeyInfo, 22> kKeys{{
    {Key::StayOnTop, u"通常", A::StayOnTop, u"", 0},
    {Key::AllClear, u"AC", A::AllClear, u"", 0},
    {Key::Clear, u"C", A::Clear, u"", 0},
    {Key::Backspace, u"←", A::Backspace, u"", 0},
    {Key::Equals, u"=", A::Equals, u"", 0},
    {Key::Point, u".", A::Entry, u".", 0},
    {Key::Digit3, u"3", A::Entry, u"3", 0},
    {Key::Digit6, u"6", A::Entry, u"6", 0},
    {Key::Plus, u"+", A::Operator, u"", 1},
    {Key::Minus, u"-", A::Operator, u"", 2},
    {Key::Times, u"*", A::Operator, u"", 3},
    {Key::Divide, u"/", A::Operator, u"", 4},
    {Key::Help, u"?", A::None, u"", 0},
    {Key::Digit0, u"0", A::Entry, u"0", 0},
    {Key::Thousand, u"000", A::Entry, u"000", 0},
    {Key::Digit2, u"2", A::Entry, u"2", 0},
    {Key::Digit1, u"1", A::Entry, u"1", 0},
    {Key::Digit5, u"5", A::Entry, u"5", 0},
    {Key::Digit4, u"4", A::Entry, u"4", 0},
    {Key::Digit9, u"9", A::Entry, u"9", 0},
    {Key::Digit8, u"8", A::Entry, u"8", 0},
    {Key::Digit7, u"7", A::Entry, u"7", 0},
}};

// Evaluated at compile time. A forgotten row is caught too: the array's unfilled last element has
// key 0, which does not equal its index 21.
constexpr bool InKeyOrder() {
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        if (static_cast<std::size_t>(kKeys[i].key) != i) return false;
    }
    return true;
}
static_assert(InKeyOrder(), "InfoOf indexes the table by Key");

}  // namespace

std::span<const KeyInfo> KeyTable() { return kKeys; }

// Unchecked, so key must be one of the enumerators.
const KeyInfo& InfoOf(Key key) { return kKeys[static_cast<std::size_t>(key)]; }

std::optional<Key> KeyFromCaption(std::u16string_view caption) {
    for (const KeyInfo& k : kKeys) {
        if (k.caption == caption) return k.key;
    }
    return std::nullopt;
}

}  // namespace morvel
