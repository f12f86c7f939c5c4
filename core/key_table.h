#pragma once
// The one table that binds each key of the keypad to its caption, its button and what it
// does. The window builds its buttons from it and the replay tool names keys by it.
#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace morvel {

// In button order: Key k is ButtonN with N = static_cast<int>(k) + 1.
enum class Key {
    StayOnTop, AllClear, Clear, Backspace, Equals, Point, Digit3, Digit6, Plus, Minus, Times,
    Divide, Help, Digit0, Thousand, Digit2, Digit1, Digit5, Digit4, Digit9, Digit8, Digit7,
};

enum class KeyAction {
    Entry,      // Conv_value, then NumButtonClick, with entryText
    Backspace,  // "←"
    Clear,      // "C"
    AllClear,   // "AC"
    Operator,   // operatorCode 1..4
    Equals,     // "="
    StayOnTop,  // the window's own key; the calculator does nothing with it
    None,       // "?": no handler
};

struct KeyInfo {
    Key key;
    int button;  // N of ButtonN
    std::u16string_view caption;
    KeyAction action;
    std::u16string_view entryText;  // Entry keys only
    int operatorCode;               // Operator keys only
    // What a screen reader says: the caption where that speaks well (empty here), else words.
    std::u16string_view spokenName;
    std::u16string_view description;
};

std::span<const KeyInfo> KeyTable();

// The stay-on-top key shows its state: caption, spoken name and description of each.
struct KeyFace {
    std::u16string_view caption;
    std::u16string_view spokenName;
    std::u16string_view description;
};
const KeyFace& StayOnTopFace(bool onTop);
const KeyInfo& InfoOf(Key key);
// The keys by their caption, for tools that name keys as the user reads them.
std::optional<Key> KeyFromCaption(std::u16string_view caption);

}  // namespace morvel
