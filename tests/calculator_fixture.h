#pragma once
// A calculator on a plain display, driven by key scripts such as u"1 2 + 3 =".
#include <functional>
#include <optional>
#include <string>

#include "calculator.h"
#include "morvel_test/press.h"
#include "morvel_test/random_keys.h"
#include "test_support.h"

namespace morvel {

using test::KeyError;

class ScriptedCalculator {
public:
    ScriptedCalculator() { calc.FormCreate(); }

    // Runs every step; returns the error of the last key, if it raised one.
    std::optional<KeyError> Run(std::u16string_view script) {
        std::optional<KeyError> last;
        for (const test::ScriptStep& step : test::ParseKeyScript(script)) {
            if (step.settings) {
                SetNumberSettings(*step.settings);
            } else {
                last = Press(*step.key);
            }
        }
        return last;
    }

    std::optional<KeyError> Press(Key key) { return test::PressCatchingFaults(calc, key); }

    // Presses the keys that next() gives until it gives none, checking the invariants after
    // each; the first broken one, or nothing.
    std::optional<std::string> PressCheckingInvariants(std::function<std::optional<Key>()> next) {
        return test::PressCheckingInvariants(
            {std::move(next), [this](Key k) { return Press(k).has_value(); },
             [this] { return test::CalcView{calc, display.calcSpace, display.resultDisplay}; }});
    }

    PlainDisplay display;
    Calculator calc{display};
};

}  // namespace morvel
