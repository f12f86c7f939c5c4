#pragma once
// A calculator on a plain display, driven by key scripts such as u"1 2 + 3 =".
// The tokens "sep," and "sep." switch the decimal separator to "," (group ".") or back.
#include <optional>
#include <string>
#include <vector>

#include "calculator.h"
#include "key_table.h"
#include "test_support.h"

namespace morvel {

struct KeyError {
    std::string cls;
    std::u16string message;
};

inline std::vector<std::u16string> SplitKeys(std::u16string_view script) {
    std::vector<std::u16string> keys;
    std::size_t at = 0;
    while (at < script.size()) {
        const std::size_t end = std::min(script.find(u' ', at), script.size());
        if (end > at) keys.emplace_back(script.substr(at, end - at));
        at = end + 1;
    }
    return keys;
}

class ScriptedCalculator {
public:
    ScriptedCalculator() { calc.FormCreate(); }

    // Runs every key; returns the error of the last key, if it raised one.
    std::optional<KeyError> Run(std::u16string_view script) {
        std::optional<KeyError> last;
        for (const std::u16string& token : SplitKeys(script)) {
            if (token == u"sep,") {
                SetNumberSettings(kCommaPoint);
                continue;
            }
            if (token == u"sep.") {
                SetNumberSettings(kPointComma);
                continue;
            }
            const auto key = KeyFromCaption(token);
            if (!key) throw std::invalid_argument("no such key: " + ToUtf8(token));
            last = Press(*key);
        }
        return last;
    }

    std::optional<KeyError> Press(Key key) {
        try {
            calc.Press(key);
            return std::nullopt;
        } catch (const Exception& e) {
            return KeyError{e.ClassName(), e.Message()};
        }
    }

    PlainDisplay display;
    Calculator calc{display};
};

}  // namespace morvel
