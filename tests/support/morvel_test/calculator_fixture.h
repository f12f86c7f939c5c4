// SPDX-License-Identifier: MIT
#pragma once
// A calculator on a plain display, driven by key scripts such as u"1 2 + 3 =", and the
// settings of one test: what the core's tests share.
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "calculator.h"
#include "currency.h"
#include "morvel_test/key_script.h"
#include "morvel_test/press.h"
#include "morvel_test/random_keys.h"
#include "morvel_test/row_name.h"
#include "utf.h"

namespace morvel {

// How GoogleTest prints the core's values in a failure.
inline void PrintTo(const std::u16string& s, std::ostream* os) { *os << '"' << ToUtf8(s) << '"'; }
inline void PrintTo(const Currency& c, std::ostream* os) { *os << "count " << c.count; }

namespace test {

class ScriptedCalculator {
public:
    ScriptedCalculator() { calc.FormCreate(); }

    // Runs every step; returns the error of the last key, if it raised one.
    std::optional<KeyError> Run(std::u16string_view script) {
        return RunKeyScript(script, [this](Key k) { return Press(k); });
    }

    std::optional<KeyError> Press(Key key) { return PressCatchingFaults(calc, key); }
    const CalculatorState& State() const { return calc.State(); }

    // Presses the keys that next() gives until it gives none, checking the invariants after
    // each; the first broken one, or nothing.
    std::optional<std::string> PressCheckingInvariants(std::function<std::optional<Key>()> next) {
        const auto view = [this] {
            return CalcView{calc.State(), display.calcSpace, display.resultDisplay};
        };
        return test::PressCheckingInvariants(
            {std::move(next), [this](Key k) { return Press(k).has_value(); }, view});
    }

    PlainDisplay display;
    Calculator calc{display};
};

// Puts the given separators in force for one test and restores the previous ones after it.
class ScopedNumberSettings {
public:
    explicit ScopedNumberSettings(NumberSettings s) : saved_(CurrentNumberSettings()) {
        SetNumberSettings(s);
    }
    ~ScopedNumberSettings() { SetNumberSettings(saved_); }

private:
    NumberSettings saved_;
};

}  // namespace test
}  // namespace morvel
