// SPDX-License-Identifier: MIT
#include "morvel_test/key_script.h"

#include <stdexcept>

#include "utf.h"

namespace morvel::test {

// Splits a script at blanks and turns each token into a step, a key or a settings change; KeysOf
// runs the same parse and refuses the settings changes. The whole script is parsed before a caller
// gets its first step, so a bad token throws before anything is pressed.
std::vector<ScriptStep> ParseKeyScript(std::u16string_view script) {
    std::vector<ScriptStep> steps;
    std::size_t at = 0;
    while (at < script.size()) {
        // With no blank left, find gives npos; the minimum then ends the token at the script's
        // end.
        const std::size_t end = std::min(script.find(u' ', at), script.size());
        const std::u16string_view token = script.substr(at, end - at);
        at = end + 1;
        if (token.empty()) continue;
        if (token == u"sep,") {
            steps.push_back({std::nullopt, kCommaPoint});
        } else if (token == u"sep.") {
            steps.push_back({std::nullopt, kPointComma});
        } else if (const auto key = KeyFromCaption(token)) {
            steps.push_back({key, std::nullopt});
        } else {
            throw std::invalid_argument("no such key: " + ToUtf8(token));
        }
    }
    return steps;
}

std::vector<Key> KeysOf(std::u16string_view script) {
    std::vector<Key> keys;
    for (const ScriptStep& s : ParseKeyScript(script)) {
        if (!s.key) throw std::invalid_argument("a settings change where only keys belong");
        keys.push_back(*s.key);
    }
    return keys;
}

}  // namespace morvel::test
