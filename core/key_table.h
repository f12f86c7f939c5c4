// SPDX-License-Identifier: MIT
#pragma once
// The one table that binds each key of the keypad to its caption and what it does. The
// window places a button for each key (ui/form_layout.cpp); the replay tool and the key
// scripts of the tests name keys by caption.
#include <optional>
#include <span>
#include <string_view>

namespace morvel {

enum class Key {
    StayOnTop,
    AllClear,
    Clear,
    Backspace,
    Equals,
    Point,
    Digit3,
    Digit6,
    Plus,
    Minus,
    Times,
    Divide,
    Help,
    Digit0,
    Thousand,
    Digit2,
    Digit1,
    Digit5,
    Digit4,
    Digit9,
    Digit8,
    Digit7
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
    std::u16string_view caption;  // the stay-on-top key's caption at start
    KeyAction action;
    std::u16string_view entryText;  // Entry keys only
    int operatorCode;               // Operator keys only
};

// Every key once, in the order of the Key enumeration.
std::span<const KeyInfo> KeyTable();
const KeyInfo& InfoOf(Key key);
// The keys by their caption, for tools that name keys as the user reads them.
std::optional<Key> KeyFromCaption(std::u16string_view caption);

}  // namespace morvel
