// SPDX-License-Identifier: MIT
// Separators from the desktop that make no sense: the calculator neither crashes nor hangs,
// and still computes with the settings the rules give.
#include <gtest/gtest.h>

#include "morvel_test/calculator_fixture.h"

namespace morvel::test {
namespace {

// Feeds unusual decimal and group separators through the loading of regional settings, then
// computes with whatever settings result. Each row becomes one test: it first checks that loading
// installs what NumberSettingsFromRegional gives for the same input, next runs two fixed sums, and
// last presses random keys with the invariants checked. The expected decimal separator comes from
// those settings, so the rows need not state an outcome.
struct OddSettings {
    const char* name;
    std::optional<std::u16string> decimal;
    std::optional<std::u16string> group;
};

void PrintTo(const OddSettings& s, std::ostream* os) { *os << s.name; }

class OddSeparators : public testing::TestWithParam<OddSettings> {
protected:
    // As a fixture member it outlives the whole test body, including one that a failed ASSERT
    // leaves early.
    ScopedNumberSettings restore_{kPointComma};
};

TEST_P(OddSeparators, KeysKeepTheInvariantsAndStillCompute) {
    const OddSettings& odd = GetParam();
    const NumberSettings rules = NumberSettingsFromRegional({odd.decimal, odd.group});
    LoadNumberSettings({odd.decimal, odd.group});
    ASSERT_EQ(CurrentNumberSettings(), rules);

    // Whole numbers need no separator: they compute under any settings.
    ScriptedCalculator s;
    ASSERT_FALSE(s.Run(u"1 2 + 3 ="));
    // Currency counts ten-thousandths, so 150000 stands for 15.
    EXPECT_EQ(s.State().LastResult, CurrToPlainText(Currency{150000}));
    ASSERT_FALSE(s.Run(u"7 / 2 ="));
    EXPECT_EQ(s.State().LastResult, u"3" + std::u16string(1, rules.DecimalSeparator) + u"5");

    // The fixed seed gives the same keys on every run, so a failing sequence can be repeated.
    test::RandomKeys keys(0x5e9a);
    for (int sequence = 0; sequence < 20'000; ++sequence) {
        ScriptedCalculator c;
        // Each sequence has 1 to 40 keys; the callback then returns nothing, which ends the run.
        int left = 1 + static_cast<int>(keys.Rng()() % 40);
        const auto broken = c.PressCheckingInvariants([&]() -> std::optional<Key> {
            if (left-- == 0) return std::nullopt;
            return keys.Next();
        });
        ASSERT_FALSE(broken) << *broken;
    }
}

// Must stay above kOddSettings, which copies it: objects in one source file are initialised in
// order of definition.
const std::u16string kLong(1'000'000, u'x');

// The one-unit strings for surrogates and zero use the count constructor; a plain u"\0" literal
// would end at its first unit and give an empty string. The last row passes no value at all, which
// differs from passing an empty one.
const OddSettings kOddSettings[] = {
    OddSettings{"digit_as_decimal", u"5", u","},
    OddSettings{"digit_as_group", u".", u"0"},
    OddSettings{"minus_as_decimal", u"-", u","},
    OddSettings{"plus_as_group", u".", u"+"},
    OddSettings{"blank_as_decimal", u" ", u"."},
    OddSettings{"exponent_letter_as_decimal", u"E", u","},
    OddSettings{"lone_surrogate_decimal", std::u16string(1, char16_t(0xD800)), u","},
    OddSettings{"lone_surrogate_group", u",", std::u16string(1, char16_t(0xDC00))},
    OddSettings{"same_for_both", u".", u"."},
    OddSettings{"code_unit_zero_decimal", std::u16string(1, u'\0'), u","},
    OddSettings{"two_units_each", u"ab", u"cd"},
    OddSettings{"long_strings", kLong, kLong},
    OddSettings{"none_at_all", std::nullopt, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Rows, OddSeparators, testing::ValuesIn(kOddSettings), RowName());

}  // namespace
}  // namespace morvel::test
