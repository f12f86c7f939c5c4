// SPDX-License-Identifier: MIT
// The rules that turn the desktop's raw separator strings into the settings in force.
#include <gtest/gtest.h>

#include <optional>

#include "morvel_test/calculator_fixture.h"
#include "number_settings.h"

namespace morvel::test {
namespace {

// Checks how optional decimal and group strings become the two separator characters. The table
// calls NumberSettingsFromRegional directly; the last test goes through LoadNumberSettings and
// reads the outcome back with CurrentNumberSettings and a parse that names no settings.
struct RegionalRow {
    const char* name;
    std::optional<std::u16string> decimal;
    std::optional<std::u16string> group;
    char16_t decimalSeparator;
    char16_t thousandSeparator;
};

void PrintTo(const RegionalRow& r, std::ostream* os) { *os << r.name; }

class Regional : public testing::TestWithParam<RegionalRow> {};

TEST_P(Regional, FollowsTheRules) {
    const RegionalRow& r = GetParam();
    const NumberSettings s = NumberSettingsFromRegional({r.decimal, r.group});
    EXPECT_EQ(s.DecimalSeparator, r.decimalSeparator);
    EXPECT_EQ(s.ThousandSeparator, r.thousandSeparator);
}

// Absent and empty differ for the group: absent gives the default comma, empty gives no grouping.
// An empty decimal still gives a point. Of two units the first counts, so ",x" is a comma, while
// three units fall back to the default.
const RegionalRow kRegionalRows[] = {
    RegionalRow{"point_comma", u".", u",", u'.', u','},
    RegionalRow{"comma_point", u",", u".", u',', u'.'},
    RegionalRow{"none_given", std::nullopt, std::nullopt, u'.', u','},
    RegionalRow{"two_units_take_first", u",x", u"'x", u',', u'\''},
    RegionalRow{"three_units_default", u",,,", u"...", u'.', u','},
    RegionalRow{"empty_group_means_none", u",", u"", u',', u'\0'},
    RegionalRow{"empty_decimal_is_point", u"", u" ", u'.', u' '},
    RegionalRow{"narrow_nbsp_group", u",", u"\u202f", u',', u'\u202f'},
    RegionalRow{"arabic_decimal", u"\u066b", u"\u066c", u'\u066b', u'\u066c'},
};

INSTANTIATE_TEST_SUITE_P(Rows, Regional, testing::ValuesIn(kRegionalRows), RowName());

TEST(LoadNumberSettings, PutsTheRulesInForceUntilTheNextLoad) {
    ScopedNumberSettings restore(kPointComma);
    LoadNumberSettings({u",", u"."});
    EXPECT_EQ(CurrentNumberSettings(), kCommaPoint);
    EXPECT_EQ(CurrFromText(u"1,5").count, 15000);
    // Each load replaces both separators: the missing decimal becomes a point here and does not
    // keep the comma of the load before.
    LoadNumberSettings({std::nullopt, u"\u202f"});
    EXPECT_EQ(CurrentNumberSettings(), (NumberSettings{u'.', u'\u202f'}));
    LoadNumberSettings({});
    EXPECT_EQ(CurrentNumberSettings(), kPointComma);
}

}  // namespace
}  // namespace morvel::test
