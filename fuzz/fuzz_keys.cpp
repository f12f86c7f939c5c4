// SPDX-License-Identifier: MIT
// Key sequences on the core, settings changes mixed in: the invariants after every key and
// no exception but the three calculator errors (anything else ends the run).
#include <cstdio>
#include <cstdlib>

#include "calculator.h"
#include "fuzz_input.h"
#include "morvel_test/press.h"
#include "morvel_test/random_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace morvel;
    fuzz::Bytes in(data, size);
    SetNumberSettings({u'.', u','});
    PlainDisplay display;
    Calculator calc(display);
    calc.FormCreate();
    const auto view = [&] {
        return test::CalcView{calc.State(), display.calcSpace, display.resultDisplay};
    };
    const auto broken = test::PressCheckingInvariants(
        {[&]() -> std::optional<Key> {
             while (!in.empty()) {
                 const std::uint8_t b = in.Byte();
                 if (b < 0xF0) return static_cast<Key>(b % 22);
                 SetNumberSettings(
                     fuzz::SettingsFrom(in));  // a change of the regional settings between two keys
             }
             return std::nullopt;
         },
         [&](Key k) { return test::PressCatchingFaults(calc, k).has_value(); }, view});
    if (broken) {
        std::fprintf(stderr, "invariant broken: %s\n", broken->c_str());
        std::abort();
    }
    return 0;
}
