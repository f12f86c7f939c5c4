// Key sequences on the core, settings changes mixed in: the invariants after every key and
// no exception but the three calculator errors (anything else ends the run).
#include <cstdlib>
#include <cstdio>

#include "calculator.h"
#include "calculator_invariants.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace morvel;
    fuzz::Bytes in(data, size);
    SetNumberSettings({u'.', u','});
    PlainDisplay display;
    Calculator calc(display);
    calc.FormCreate();
    InvariantChecker check;
    while (!in.empty()) {
        const std::uint8_t b = in.Byte();
        if (b >= 0xF0) {  // a change of the regional settings between two keys
            SetNumberSettings(fuzz::SettingsFrom(in));
            continue;
        }
        const Key key = static_cast<Key>(b % 22);
        const std::u16string before = calc.LastResult;
        const bool failed = PressCatchingFaults(calc, key);
        if (const auto broken = check.After(calc, display.calcSpace, display.resultDisplay, {key, failed}, before)) {
            std::fprintf(stderr, "invariant broken: %s\n", broken->c_str());
            std::abort();
        }
    }
    return 0;
}
