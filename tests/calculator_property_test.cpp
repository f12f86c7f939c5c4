// SPDX-License-Identifier: MIT
// Random key sequences: the invariants hold after every key, failed keys included, and
// nothing but the three calculator errors ever leaves a key.
#include <gtest/gtest.h>

#include "morvel_test/calculator_fixture.h"

namespace morvel::test {
namespace {

TEST(CalculatorProperty, InvariantsHoldAfterEveryKey) {
    ScopedNumberSettings restore(kPointComma);
    test::RandomKeys keys(0x6d6f7276656cULL);
    auto& rng = keys.Rng();
    const NumberSettings variants[] = {kPointComma, kCommaPoint, {u'.', u'\0'}, {u',', u' '}};
    long faults = 0;
    for (int sequence = 0; sequence < 200'000; ++sequence) {
        SetNumberSettings(variants[rng() % 2]);
        ScriptedCalculator s;
        int left = 1 + static_cast<int>(rng() % 48);
        const auto broken = test::PressCheckingInvariants(
            {[&]() -> std::optional<Key> {
                 if (left-- == 0) return std::nullopt;
                 if (rng() % 64 == 0) SetNumberSettings(variants[rng() % 4]);
                 return keys.Next();
             },
             [&](Key k) {
                 const bool failed = s.Press(k).has_value();
                 faults += failed;
                 return failed;
             },
             [&] {
                 return test::CalcView{s.State(), s.display.calcSpace, s.display.resultDisplay};
             }});
        ASSERT_FALSE(broken) << *broken << " in sequence " << sequence;
    }
    EXPECT_GT(faults, 1000) << "the sequences should reach the faults too";
}

}  // namespace
}  // namespace morvel::test
