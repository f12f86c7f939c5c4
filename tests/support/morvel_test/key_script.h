// SPDX-License-Identifier: MIT
#pragma once
// Key scripts such as u"1 2 + 3 =": key captions separated by blanks. The tokens "sep," and
// "sep." put the decimal separator "," (group ".") or "." (group ",") in force between two
// keys, as a reload of the regional settings would.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "key_table.h"
#include "number_settings.h"

namespace morvel::test {

struct ScriptStep {
    std::optional<Key> key;                  // a key to press, or
    std::optional<NumberSettings> settings;  // settings to put in force
};

// Throws std::invalid_argument for a token that is neither a caption nor a settings change.
std::vector<ScriptStep> ParseKeyScript(std::u16string_view script);

// Only the keys of a script that holds no settings changes.
std::vector<Key> KeysOf(std::u16string_view script);

inline constexpr NumberSettings kPointComma{u'.', u','};
inline constexpr NumberSettings kCommaPoint{u',', u'.'};

// The calculator error a key raised: its class and its message.
struct KeyError {
    std::string cls;
    std::u16string message;
};

// Runs a script on anything that presses keys: settings changes are put in force at once,
// each key goes to press, which gives the key's error if it raised one. Gives the last
// key's error.
template <class Press>
std::optional<KeyError> RunKeyScript(std::u16string_view script, Press press) {
    std::optional<KeyError> last;
    for (const ScriptStep& step : ParseKeyScript(script)) {
        if (step.settings) {
            SetNumberSettings(*step.settings);
        } else {
            last = press(*step.key);
        }
    }
    return last;
}

}  // namespace morvel::test
