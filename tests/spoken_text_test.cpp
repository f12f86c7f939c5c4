// SPDX-License-Identifier: MIT
// What the window gives a screen reader's voice for a display line.
#include <gtest/gtest.h>

#include "morvel_test/calculator_fixture.h"
#include "spoken_text.h"
#include "utf.h"

namespace morvel::test {
namespace {

// Checks the text SpokenLine makes from a display line, given the separators and the word for the
// decimal point. Each row holds those inputs and the expected line, and one parameterised test
// compares them.
struct SpokenRow {
    const char* name;
    NumberSettings settings;
    std::u16string_view pointWord;
    std::u16string_view line;
    std::u16string_view spoken;
};

void PrintTo(const SpokenRow& r, std::ostream* os) { *os << r.name; }

class Spoken : public testing::TestWithParam<SpokenRow> {};

TEST_P(Spoken, SaysEachNumberAsOneWithItsPoint) {
    const SpokenRow& r = GetParam();
    // Both sides become UTF-8, so a failure prints readable text.
    EXPECT_EQ(ToUtf8(SpokenLine(r.line, r.settings, r.pointWord)), ToUtf8(r.spoken));
}

// Thousand separators vanish and the decimal separator becomes the word with a blank before it,
// plus one after it when decimals follow: "7,000." ends with the word. Operators and whole numbers
// stay as they are.
const SpokenRow kSpokenRows[] = {
    {"typed_point", kPointComma, u"てん", u"7,000.", u"7000 てん"},
    {"zero_point", kPointComma, u"てん", u"0.", u"0 てん"},
    {"english_word", kPointComma, u"point", u"0.", u"0 point"},
    {"groups_left_out", kPointComma, u"てん", u"1,234,567", u"1234567"},
    {"fraction", kPointComma, u"てん", u"-1,234.5678", u"-1234 てん 5678"},
    {"expression", kPointComma, u"point", u"1,234.5 * 2 =", u"1234 point 5 * 2 ="},
    {"no_number", kPointComma, u"てん", u"12 + 3 =", u"12 + 3 ="},
    {"comma_point", kCommaPoint, u"てん", u"1.234,5 +", u"1234 てん 5 +"},
    {"narrow_space_groups", NumberSettings{u',', u'\u202f'}, u"point", u"9\u202f999,",
     u"9999 point"},
    {"no_grouping", NumberSettings{u'.', 0}, u"てん", u"1234.5", u"1234 てん 5"},
};

INSTANTIATE_TEST_SUITE_P(Rows, Spoken, testing::ValuesIn(kSpokenRows), RowName());

}  // namespace
}  // namespace morvel::test
