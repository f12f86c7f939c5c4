#include "key_table.h"

namespace morvel {
namespace {

using A = KeyAction;

constexpr KeyFace kNormalFace{u"通常", u"通常", u"通常の表示です。押すと最前面に固定します"};
constexpr KeyFace kOnTopFace{u"固定中", u"固定中", u"最前面に固定しています。押すと通常の表示に戻します"};

constexpr std::u16string_view kDigit = u"数字を入力します";

constexpr std::array<KeyInfo, 22> kKeys{{
    {Key::StayOnTop, 1, kNormalFace.caption, A::StayOnTop, u"", 0, kNormalFace.spokenName, kNormalFace.description},
    {Key::AllClear, 2, u"AC", A::AllClear, u"", 0, u"オールクリア", u"計算をすべて消します"},
    {Key::Clear, 3, u"C", A::Clear, u"", 0, u"クリア", u"入力中の数値を消します"},
    {Key::Backspace, 4, u"←", A::Backspace, u"", 0, u"一文字削除", u"入力中の数値の最後の一文字を消します"},
    {Key::Equals, 5, u"=", A::Equals, u"", 0, u"イコール", u"計算します"},
    {Key::Point, 6, u".", A::Entry, u".", 0, u"小数点", u"小数点を入力します"},
    {Key::Digit3, 7, u"3", A::Entry, u"3", 0, u"", kDigit},
    {Key::Digit6, 8, u"6", A::Entry, u"6", 0, u"", kDigit},
    {Key::Plus, 9, u"+", A::Operator, u"", 1, u"足す", u"足し算"},
    {Key::Minus, 10, u"-", A::Operator, u"", 2, u"引く", u"引き算"},
    {Key::Times, 11, u"*", A::Operator, u"", 3, u"掛ける", u"掛け算"},
    {Key::Divide, 12, u"/", A::Operator, u"", 4, u"割る", u"割り算"},
    {Key::Help, 13, u"?", A::None, u"", 0, u"ヘルプ", u"何もしません"},
    {Key::Digit0, 14, u"0", A::Entry, u"0", 0, u"", kDigit},
    {Key::Thousand, 15, u"000", A::Entry, u"000", 0, u"ゼロ三つ", u"000 を入力します"},
    {Key::Digit2, 16, u"2", A::Entry, u"2", 0, u"", kDigit},
    {Key::Digit1, 17, u"1", A::Entry, u"1", 0, u"", kDigit},
    {Key::Digit5, 18, u"5", A::Entry, u"5", 0, u"", kDigit},
    {Key::Digit4, 19, u"4", A::Entry, u"4", 0, u"", kDigit},
    {Key::Digit9, 20, u"9", A::Entry, u"9", 0, u"", kDigit},
    {Key::Digit8, 21, u"8", A::Entry, u"8", 0, u"", kDigit},
    {Key::Digit7, 22, u"7", A::Entry, u"7", 0, u"", kDigit},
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

const KeyFace& StayOnTopFace(bool onTop) { return onTop ? kOnTopFace : kNormalFace; }

const KeyInfo& InfoOf(Key key) { return kKeys[static_cast<std::size_t>(key)]; }

std::optional<Key> KeyFromCaption(std::u16string_view caption) {
    for (const KeyInfo& k : kKeys) {
        if (k.caption == caption) return k.key;
    }
    return std::nullopt;
}

}  // namespace morvel
