// SPDX-License-Identifier: MIT
#pragma once
// The invariants of the calculator's state, checked after every key.
#include <optional>
#include <string>

#include "calculator.h"

namespace morvel::test {

// What the checker needs to know of the key just pressed.
struct KeyOutcome {
    Key key;
    bool failed;
};

// Use one checker per run and call After once for each key in order, because the field below
// carries over from key to key. The first broken rule is the one reported.
class InvariantChecker {
public:
    // Empty when the state after the key is sound; otherwise what is broken.
    std::optional<std::string> After(const CalculatorState& c, const std::u16string& calcSpace,
                                     const std::u16string& resultDisplay, KeyOutcome k,
                                     const std::u16string& lastResultBefore) {
        const KeyAction action = InfoOf(k.key).action;
        if (action == KeyAction::StayOnTop || action == KeyAction::None) {
            if (c.LastResult != lastResultBefore) return "a window-only key changed LastResult";
        } else {
            // Window-only keys leave the flag alone, so a result still on show stays accounted
            // for; a failed = sets it to false.
            lastWasCompletedEquals_ = action == KeyAction::Equals && !k.failed;
        }
        if (c.CalcMode < 0 || c.CalcMode > 4) return "CalcMode out of 0..4";
        if (!c.InputVal2.empty() && c.CalcMode == 0) return "InputVal2 held with no operator";
        if (c.CalcMode != 0 && c.InputVal1.empty()) return "operator pending without InputVal1";
        // After a completed = the upper line may stay, as InputVal1 is then empty.
        if (c.CalcMode == 0 && !c.InputVal1.empty() && !calcSpace.empty()) {
            return "CalcSpace shown while the first operand is typed";
        }
        if (c.LastResult != lastResultBefore) {
            // An operator may empty LastResult even when it fails, while a failed = must leave it
            // as it was.
            const bool clears = c.LastResult.empty() &&
                                (action == KeyAction::AllClear || action == KeyAction::Operator);
            const bool writes = action == KeyAction::Equals && !k.failed;
            if (!clears && !writes) return "LastResult changed by another key";
        }
        // With nothing typed and no operator pending, shown text can only be a result: 1 2 + 3 =
        // shows 15 and holds LastResult 15.
        if (c.CalcMode == 0 && c.InputVal1.empty() && !resultDisplay.empty()) {
            if (!lastWasCompletedEquals_) return "ResultDisplay shows text after no completed =";
            if (c.LastResult.empty()) return "a result shown without LastResult";
        }
        return std::nullopt;
    }

private:
    bool lastWasCompletedEquals_ = false;
};

}  // namespace morvel::test
