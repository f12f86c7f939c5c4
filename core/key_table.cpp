#include "key_table.h"

namespace morvel {
namespace {

using A = KeyAction;

constexpr std::array<KeyInfo, 22> kKeys{{
    {Key::StayOnTop, 1, u"通常", A::StayOnTop, u"", 0},
    {Key::AllClear, 2, u"AC", A::AllClear, u"", 0},
    {Key::Clear, 3, u"C", A::Clear, u"", 0},
    {Key::Backspace, 4, u"←", A::Backspace, u"", 0},
    {Key::Equals, 5, u"=", A::Equals, u"", 0},
    {Key::Point, 6, u".", A::Entry, u".", 0},
    {Key::Digit3, 7, u"3", A::Entry, u"3", 0},
    {Key::Digit6, 8, u"6", A::Entry, u"6", 0},
    {Key::Plus, 9, u"+", A::Operator, u"", 1},
    {Key::Minus, 10, u"-", A::Operator, u"", 2},
    {Key::Times, 11, u"*", A::Operator, u"", 3},
    {Key::Divide, 12, u"/", A::Operator, u"", 4},
    {Key::Help, 13, u"?", A::None, u"", 0},
    {Key::Digit0, 14, u"0", A::Entry, u"0", 0},
    {Key::Thousand, 15, u"000", A::Entry, u"000", 0},
    {Key::Digit2, 16, u"2", A::Entry, u"2", 0},
    {Key::Digit1, 17, u"1", A::Entry, u"1", 0},
    {Key::Digit5, 18, u"5", A::Entry, u"5", 0},
    {Key::Digit4, 19, u"4", A::Entry, u"4", 0},
    {Key::Digit9, 20, u"9", A::Entry, u"9", 0},
    {Key::Digit8, 21, u"8", A::Entry, u"8", 0},
    {Key::Digit7, 22, u"7", A::Entry, u"7", 0},
}};

constexpr bool InButtonOrder() {
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        if (static_cast<std::size_t>(kKeys[i].key) != i || kKeys[i].button != int(i) + 1) return false;
    }
    return true;
}
static_assert(InButtonOrder(), "InfoOf indexes the table by Key");

}  // namespace

std::span<const KeyInfo> KeyTable() { return kKeys; }

const KeyInfo& InfoOf(Key key) { return kKeys[static_cast<std::size_t>(key)]; }

std::optional<Key> KeyFromCaption(std::u16string_view caption) {
    for (const KeyInfo& k : kKeys) {
        if (k.caption == caption) return k.key;
    }
    return std::nullopt;
}

}  // namespace morvel
