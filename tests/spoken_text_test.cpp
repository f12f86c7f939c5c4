// SPDX-License-Identifier: MIT
// What the window gives a screen reader's voice for a display line.
#include <gtest/gtest.h>

#include "morvel_test/calculator_fixture.h"
#include "spoken_text.h"
#include "utf.h"

namespace morvel::test {
namespace {

constexpr SpokenWords kJapanese{u"てん", u"たす",     u"ひく",    u"かける",
                                u"わる", u"イコール", u"マイナス"};
constexpr SpokenWords kEnglish{u"point",      u"plus",   u"minus", u"times",
                               u"divided by", u"equals", u"minus"};

struct SpokenRow {
    const char* name;
    NumberSettings settings;
    const SpokenWords& words;
    std::u16string_view line;
    std::u16string_view spoken;
};

void PrintTo(const SpokenRow& r, std::ostream* os) { *os << r.name; }

class Spoken : public testing::TestWithParam<SpokenRow> {};

TEST_P(Spoken, SaysEachNumberAsOneAndEachSignAsAWord) {
    const SpokenRow& r = GetParam();
    EXPECT_EQ(ToUtf8(SpokenLine(r.line, r.settings, r.words)), ToUtf8(r.spoken));
}

const SpokenRow kSpokenRows[] = {
    {"typed_point", kPointComma, kJapanese, u"7,000.", u"7000 てん"},
    {"zero_point", kPointComma, kJapanese, u"0.", u"0 てん"},
    {"english_word", kPointComma, kEnglish, u"0.", u"0 point"},
    {"groups_left_out", kPointComma, kJapanese, u"1,234,567", u"1234567"},
    {"fraction", kPointComma, kJapanese, u"-1,234.5678", u"マイナス 1234 てん 5678"},
    {"expression", kPointComma, kEnglish, u"1,234.5 * 2 =", u"1234 point 5 times 2 equals"},
    {"each_operator", kPointComma, kJapanese, u"12 + 3 =", u"12 たす 3 イコール"},
    {"pending_division", kPointComma, kEnglish, u"1 /", u"1 divided by"},
    {"minus_and_sign", kPointComma, kEnglish, u"5 - -2 =", u"5 minus minus 2 equals"},
    {"sign_of_a_fraction", kPointComma, kEnglish, u"-.5", u"minus .5"},
    {"comma_point", kCommaPoint, kJapanese, u"1.234,5 +", u"1234 てん 5 たす"},
    {"narrow_space_groups", NumberSettings{u',', u'\u202f'}, kEnglish, u"9\u202f999,",
     u"9999 point"},
    {"no_break_space_groups", NumberSettings{u',', u'\u00a0'}, kJapanese,
     u"1\u00a0234 - 5\u00a0678", u"1234 ひく 5678"},
    {"plain_space_groups", NumberSettings{u',', u' '}, kEnglish, u"1 234 567,5 * 2 =",
     u"1234567 point 5 times 2 equals"},
    {"plain_space_groups_pending", NumberSettings{u',', u' '}, kJapanese, u"1 000 /", u"1000 わる"},
    {"no_grouping", NumberSettings{u'.', 0}, kJapanese, u"1234.5", u"1234 てん 5"},
};

INSTANTIATE_TEST_SUITE_P(Rows, Spoken, testing::ValuesIn(kSpokenRows), RowName());

}  // namespace
}  // namespace morvel::test
