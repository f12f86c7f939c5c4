// SPDX-License-Identifier: MIT
// Text to count and count to text.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <stdexcept>

#include "currency.h"
#include "morvel_test/calculator_fixture.h"
#include "morvel_test/reference_text.h"

namespace morvel::test {
namespace {

// Checks the conversions between text and a Currency count of ten-thousandths in both directions.
// The FromText tables feed CurrFromText and expect either a count or an EConvertError that quotes
// the input, and further tests do the same with texts a million characters long. The Render tables
// send one count through the plain, general and pattern renderers. The two directions then meet in
// a round trip, and a large set of generated counts is compared with ReferenceText. Most calls
// pass the separators explicitly; one test relies on the settings in force.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

struct FromTextRow {
    const char* name;
    std::u16string text;
    std::optional<std::int64_t> count;  // nullopt: EConvertError
    NumberSettings settings = kPointComma;
};

void PrintTo(const FromTextRow& r, std::ostream* os) { *os << r.name; }

class FromText : public testing::TestWithParam<FromTextRow> {};

TEST_P(FromText, GivesCountOrConversionError) {
    const FromTextRow& r = GetParam();
    // Tests whether a count is present, not its value, so a row that expects 0 still takes this
    // branch.
    if (r.count) {
        EXPECT_EQ(CurrFromText(r.text, r.settings).count, *r.count);
    } else {
        try {
            CurrFromText(r.text, r.settings);
            ADD_FAILURE() << "accepted";
        } catch (const EConvertError& e) {
            // The text is quoted as given, blanks and lone surrogates included. Amounts out of
            // range get this same message.
            EXPECT_EQ(e.Message(), u"'" + r.text + u"' は浮動小数点数ではありません");
        }
    }
}

// Blanks around the number are dropped. The exponent must be applied before decimals are rounded
// away: 0.000000000001e12 is 1, so it gives 10000 and not 0. The exponent -99999999999 does not
// fit 32 bits and still has to come out as zero rather than wrap round.
const FromTextRow kValidTexts[] = {
    FromTextRow{"zero", u"0", 0},
    FromTextRow{"leading_zero", u"05", 50000},
    FromTextRow{"zeros_both_sides", u"00012.3400", 123400},
    FromTextRow{"trailing_point", u"5.", 50000},
    FromTextRow{"zero_point", u"0.", 0},
    FromTextRow{"leading_point", u".5", 5000},
    FromTextRow{"negative", u"-12.34", -123400},
    FromTextRow{"plus_sign", u"+7", 70000},
    FromTextRow{"negative_zero_is_zero", u"-0.0", 0},
    FromTextRow{"many_leading_zeros", u"0000000000000000000005", 50000},
    FromTextRow{"one_count", u"0.0001", 1},
    FromTextRow{"blanks_around", u"  -1.5  ", -15000},
    FromTextRow{"exponent", u"1.5e3", 15000000},
    FromTextRow{"exponent_upper_signed", u"25E-1", 25000},
    FromTextRow{"exponent_plus", u"1e+2", 1000000},
    FromTextRow{"exponent_after_point", u"5.e1", 500000},
    FromTextRow{"exponent_far_below", u"5e-99999999999", 0},
    FromTextRow{"exponent_brings_digits_up", u"0.000000000001e12", 10000},
    FromTextRow{"comma_decimal", u"1,5", 15000, kCommaPoint},
    FromTextRow{"comma_decimal_grouped_settings", u"-0,25", -2500, kCommaPoint},
};

INSTANTIATE_TEST_SUITE_P(Valid, FromText, testing::ValuesIn(kValidTexts), RowName());

// The thousand separator is refused on input, even in a well-grouped 1,234. With kCommaPoint the
// point takes that role, so 1.5 fails there. Of the blank characters only the space is trimmed,
// and only at the ends: a tab, or a space after the sign, is an error.
const FromTextRow kInvalidTexts[] = {
    FromTextRow{"empty", u"", std::nullopt},
    FromTextRow{"lone_point", u".", std::nullopt},
    FromTextRow{"lone_minus", u"-", std::nullopt},
    FromTextRow{"lone_plus", u"+", std::nullopt},
    FromTextRow{"group_separator", u"1,234", std::nullopt},
    FromTextRow{"second_point", u"1.2.3", std::nullopt},
    FromTextRow{"blank_inside", u"1 2", std::nullopt},
    FromTextRow{"blank_after_sign", u"- 1", std::nullopt},
    FromTextRow{"tab_is_not_a_blank", u"\t1", std::nullopt},
    FromTextRow{"two_signs", u"--1", std::nullopt},
    FromTextRow{"letter", u"12a", std::nullopt},
    FromTextRow{"fullwidth_digit", u"１", std::nullopt},
    FromTextRow{"exponent_without_digits", u"1e", std::nullopt},
    FromTextRow{"exponent_sign_only", u"1e-", std::nullopt},
    FromTextRow{"exponent_alone", u"e5", std::nullopt},
    FromTextRow{"point_then_exponent_only", u".e5", std::nullopt},
    FromTextRow{"point_under_comma_settings", u"1.5", std::nullopt, kCommaPoint},
    FromTextRow{"lone_surrogate_quoted", std::u16string(u"1") + char16_t(0xD800), std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Invalid, FromText, testing::ValuesIn(kInvalidTexts), RowName());

// The range is judged on the exact value, before rounding: 922337203685477.58070001 is nearest to
// the largest count but is still refused. Extra zeros do no harm, and 9223372036854775807e-4 is in
// range although its digits alone, read as an amount, are not. The exponent in huge_exponent is
// too long even for 64 bits.
const FromTextRow kTextLimits[] = {
    FromTextRow{"largest_whole", u"922337203685477", 9223372036854770000},
    FromTextRow{"largest", u"922337203685477.5807", kMax},
    FromTextRow{"smallest", u"-922337203685477.5808", kMin},
    FromTextRow{"largest_more_decimals", u"922337203685477.58070000", kMax},
    FromTextRow{"largest_by_exponent", u"9223372036854775807e-4", kMax},
    FromTextRow{"beyond_largest", u"922337203685477.5808", std::nullopt},
    FromTextRow{"beyond_largest_whole", u"922337203685478", std::nullopt},
    FromTextRow{"beyond_smallest", u"-922337203685477.5809", std::nullopt},
    FromTextRow{"a_hair_beyond_largest", u"922337203685477.58070001", std::nullopt},
    FromTextRow{"huge_exponent", u"1e999999999999999999999", std::nullopt},
    FromTextRow{"twenty_digits", u"10000000000000000000", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Limits, FromText, testing::ValuesIn(kTextLimits), RowName());

// More than four decimals: the nearest count, an exact half to the even count, decided by
// every digit however many there are.
const FromTextRow kTextTies[] = {
    FromTextRow{"below_half", u"0.00004", 0},
    FromTextRow{"half_to_even_down", u"0.00005", 0},
    FromTextRow{"half_to_even_up", u"0.00015", 2},
    FromTextRow{"above_half", u"0.00006", 1},
    FromTextRow{"half_then_far_digit", u"0.00005000000000000000000000001", 1},
    FromTextRow{"just_below_half_long", u"0.00004999999999999999999999999", 0},
    FromTextRow{"negative_half", u"-0.00025", -2},
    FromTextRow{"negative_above_half", u"-0.000251", -3},
    FromTextRow{"half_by_exponent", u"25e-5", 2},
    FromTextRow{"tiny_below_tenth", u"0.000001", 0},
};

INSTANTIATE_TEST_SUITE_P(Ties, FromText, testing::ValuesIn(kTextTies), RowName());

// Leading zeros carry no value, so a limit on length or digit count must not turn this into a
// range error.
TEST(FromTextLong, MillionLeadingZerosBeforeFive) {
    const std::u16string text = std::u16string(1'000'000, u'0') + u"5";
    EXPECT_EQ(CurrFromText(text, kPointComma).count, 50000);
}

TEST(FromTextLong, MillionDigitsBeyondRangeQuoteTheWholeText) {
    const std::u16string text = u"1" + std::u16string(999'999, u'0');
    try {
        CurrFromText(text, kPointComma);
        FAIL() << "accepted";
    } catch (const EConvertError& e) {
        // Compares lengths only: the text, two quote marks and the fixed tail. A failure then
        // prints two numbers instead of a million characters.
        EXPECT_EQ(e.Message().size(),
                  text.size() + 2 + std::u16string(u" は浮動小数点数ではありません").size());
    }
}

TEST(FromTextLong, MillionDecimalsRoundByTheLastDigit) {
    // 1.00005 is 10000.5 counts, and the zeros after it leave that half exact. The 1 appended
    // below, a million places further on, is enough to tip it to 10001.
    std::u16string text = u"1.00005" + std::u16string(1'000'000, u'0');
    EXPECT_EQ(CurrFromText(text, kPointComma).count, 10000);  // exact half: to even
    text += u"1";
    EXPECT_EQ(CurrFromText(text, kPointComma).count, 10001);
}

TEST(FromTextSettings, UsesTheSettingsInForce) {
    // Needs a name: a temporary would be destroyed at the end of this statement, before the calls
    // below read the settings.
    ScopedNumberSettings comma(kCommaPoint);
    EXPECT_EQ(CurrFromText(u"12,5").count, 125000);
    EXPECT_THROW(CurrFromText(u"12.5"), EConvertError);
}

// plain is the expected text for the plain and the general renderer alike; pattern differs from it
// only by the thousand separators.
struct RenderRow {
    std::int64_t count;
    std::u16string plain;
    std::u16string pattern;
    NumberSettings settings = kPointComma;
};

void PrintTo(const RenderRow& r, std::ostream* os) { *os << "count " << r.count; }

class Render : public testing::TestWithParam<RenderRow> {};

TEST_P(Render, PlainGeneralAndPattern) {
    const RenderRow& r = GetParam();
    const Currency v{r.count};
    EXPECT_EQ(CurrToPlainText(v, r.settings), r.plain);
    EXPECT_EQ(CurrToGeneralText(v, r.settings), r.plain);
    EXPECT_EQ(CurrToPatternText(u"#,0.####", v, r.settings), r.pattern);
}

// 999.9999 and 1000 sit on either side of the first separator. Trailing decimal zeros go, and the
// zero before the point stays: 5000 gives 0.5. The kMin row matters because its magnitude does not
// fit a signed 64-bit integer, so a renderer cannot simply negate the count.
const RenderRow kRenderValues[] = {
    RenderRow{0, u"0", u"0"},
    RenderRow{1, u"0.0001", u"0.0001"},
    RenderRow{5000, u"0.5", u"0.5"},
    RenderRow{-5000, u"-0.5", u"-0.5"},
    RenderRow{1000000, u"100", u"100"},
    RenderRow{9999999, u"999.9999", u"999.9999"},
    RenderRow{10000000, u"1000", u"1,000"},
    RenderRow{123400, u"12.34", u"12.34"},
    RenderRow{-12345000, u"-1234.5", u"-1,234.5"},
    RenderRow{12345670000, u"1234567", u"1,234,567"},
    RenderRow{1234567890123456, u"123456789012.3456", u"123,456,789,012.3456"},
    RenderRow{kMax, u"922337203685477.5807", u"922,337,203,685,477.5807"},
    RenderRow{kMin, u"-922337203685477.5808", u"-922,337,203,685,477.5808"},
};

INSTANTIATE_TEST_SUITE_P(Values, Render, testing::ValuesIn(kRenderValues));

// A thousand separator of zero means no grouping. The plain text never groups but does follow the
// decimal separator, as 1234567,5 shows.
const RenderRow kRenderSeparators[] = {
    RenderRow{12345670000, u"1234567", u"1234567", NumberSettings{u'.', u'\0'}},
    RenderRow{12345675000, u"1234567,5", u"1.234.567,5", kCommaPoint},
    RenderRow{-10000000, u"-1000", u"-1 000", NumberSettings{u'.', u' '}},
};

INSTANTIATE_TEST_SUITE_P(Separators, Render, testing::ValuesIn(kRenderSeparators));

TEST(Render, RoundTripsThroughText) {
    // The casts are needed because a braced list in a range-for must have one element type.
    for (std::int64_t c : {kMin, kMin + 1, std::int64_t{-1}, std::int64_t{0}, std::int64_t{1},
                           std::int64_t{123456789}, kMax - 1, kMax}) {
        for (NumberSettings s : {kPointComma, kCommaPoint}) {
            // This works with the plain text because it has no thousand separators, which
            // CurrFromText would refuse.
            EXPECT_EQ(CurrFromText(CurrToPlainText(Currency{c}, s), s).count, c);
        }
    }
}

// Every digit count, sign and run of trailing decimal zeros, and the limits, against the
// renderings built the slow way from digit strings.
TEST(Render, MatchesTheDigitStringReference) {
    // The fixed seed repeats the same counts on each run.
    std::mt19937_64 rng(20261216);
    std::vector<std::int64_t> counts{kMin, kMin + 1, kMax,   -1,      0,       1,
                                     9999, 10000,    -10000, 9990000, 10000000};
    for (int i = 0; i < 100000; ++i) {
        // Shifting by 0 to 63 bits spreads the counts over the different lengths; unshifted draws
        // would nearly all be 18 or 19 digits long.
        auto c = static_cast<std::int64_t>(rng() >> (rng() % 64));
        // The remainder has the sign of c, so this moves towards zero and cannot overflow: 123456
        // becomes 120000, the amount 12.
        if (rng() % 3 == 0) c -= c % 10000;  // whole numbers
        if (rng() % 2 == 0) c = -c;
        counts.push_back(c);
    }
    for (NumberSettings s :
         {kPointComma, kCommaPoint, NumberSettings{u'.', u'\u202f'}, NumberSettings{u'.', 0}}) {
        for (std::int64_t c : counts) {
            const Currency v{c};
            // ASSERT ends the test at the first mismatch, and the streamed count names the one to
            // look at.
            ASSERT_EQ(CurrToPlainText(v, s), test::ReferenceText(c, s, false)) << c;
            ASSERT_EQ(CurrToPatternText(u"#,0.####", v, s), test::ReferenceText(c, s, true)) << c;
        }
    }
}

// The display pattern is the one the renderer knows; any other is refused, never guessed at.
TEST(Render, RefusesEveryOtherPattern) {
    // Some of these differ from the accepted pattern by a single character, so a check on the
    // prefix or the general shape would let them through.
    for (std::u16string_view pattern :
         {u"0.00", u"#,##0", u"#,##0.####", u"#,0.###", u"", u"#,0.#####"}) {
        EXPECT_THROW(CurrToPatternText(pattern, Currency{-12345678}, kPointComma),
                     std::invalid_argument)
            << ToUtf8(pattern);
    }
    // The counterpart to the loop: a renderer that threw for everything would pass without this
    // line.
    EXPECT_EQ(CurrToPatternText(kDisplayPattern, Currency{-12345678}, kPointComma), u"-1,234.5678");
}

}  // namespace
}  // namespace morvel::test
