// Random key sequences: the invariants hold after every key, failed keys included, and
// nothing but the three calculator errors ever leaves a key.
#include <gtest/gtest.h>

#include <random>

#include "calculator_fixture.h"
#include "calculator_invariants.h"

namespace morvel {
namespace {

TEST(CalculatorProperty, InvariantsHoldAfterEveryKey) {
    ScopedNumberSettings restore(kPointComma);
    std::mt19937_64 rng(0x6d6f7276656cULL);
    const auto keys = KeyTable();
    std::vector<Key> digits;
    for (const KeyInfo& k : keys) {
        if (k.action == KeyAction::Entry) digits.push_back(k.key);
    }
    const NumberSettings variants[] = {kPointComma, kCommaPoint, {u'.', u'\0'}, {u',', u' '}};
    long keysPressed = 0;
    long faults = 0;
    for (int sequence = 0; sequence < 200'000; ++sequence) {
        SetNumberSettings(variants[rng() % 2]);
        ScriptedCalculator s;
        InvariantChecker check;
        const int length = 1 + static_cast<int>(rng() % 48);
        for (int i = 0; i < length; ++i) {
            if (rng() % 64 == 0) SetNumberSettings(variants[rng() % 4]);
            // Digits most of the time, so that operands grow past the range.
            const Key key = rng() % 3 != 0 ? digits[rng() % digits.size()]
                                           : keys[rng() % keys.size()].key;
            const std::u16string lastBefore = s.calc.LastResult;
            const bool failed = PressCatchingFaults(s.calc, key);
            ++keysPressed;
            faults += failed;
            const auto broken = check.After(s.calc, s.display.calcSpace, s.display.resultDisplay,
                                            {key, failed}, lastBefore);
            ASSERT_FALSE(broken) << *broken << " after key " << ToUtf8(InfoOf(key).caption)
                                 << " in sequence " << sequence;
        }
    }
    EXPECT_GT(faults, 1000) << "the sequences should reach the faults too";
    RecordProperty("keys", std::to_string(keysPressed));
}

}  // namespace
}  // namespace morvel
