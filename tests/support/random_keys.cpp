// SPDX-License-Identifier: MIT
#include "morvel_test/random_keys.h"

#include <vector>

#include "morvel_test/invariants.h"
#include "utf.h"

namespace morvel::test {

// Takes keys from the loop's source until it runs dry, presses each and has one checker compare
// the state before and after, stopping at the first broken invariant. RandomKeys::Next can serve
// as such a source.
std::optional<std::string> PressCheckingInvariants(const KeyLoop& loop) {
    InvariantChecker check;
    long pressed = 0;
    while (const std::optional<Key> key = loop.next()) {
        // Copied, because the view's calc refers to the live state, which the press changes.
        const std::u16string lastBefore = loop.view().calc.LastResult;
        const bool failed = loop.press(*key);
        const CalcView now = loop.view();
        if (const auto broken = check.After(now.calc, now.calcSpace, now.resultDisplay,
                                            {*key, failed}, lastBefore)) {
            return *broken + " after key " + ToUtf8(InfoOf(*key).caption) + ", the " +
                   std::to_string(pressed + 1) + "th of the run";
        }
        ++pressed;
    }
    return std::nullopt;
}

Key RandomKeys::Next() {
    static const std::vector<Key> entry = [] {
        std::vector<Key> keys;
        for (const KeyInfo& k : KeyTable()) {
            if (k.action == KeyAction::Entry) keys.push_back(k.key);
        }
        return keys;
    }();
    const auto all = KeyTable();
    // Two draws in three pick an entry key; the third picks from the whole table, entry keys
    // included.
    if (rng_() % 3 != 0) return entry[rng_() % entry.size()];
    return all[rng_() % all.size()].key;
}

}  // namespace morvel::test
