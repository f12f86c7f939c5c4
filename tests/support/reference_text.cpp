// SPDX-License-Identifier: MIT
#include "morvel_test/reference_text.h"

namespace morvel::test {
namespace {

// Writes a count of ten-thousandths as text by working on its decimal digits: integer part,
// optional grouping, then the fraction without trailing zeros.
std::u16string Digits(std::uint64_t v) {
    const std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

}  // namespace

std::u16string ReferenceText(std::int64_t c, const NumberSettings& s, bool grouped) {
    // Negated as unsigned, since the lowest int64_t has no positive counterpart.
    const std::uint64_t m =
        c < 0 ? 0 - static_cast<std::uint64_t>(c) : static_cast<std::uint64_t>(c);
    std::u16string whole = Digits(m / 10000);
    if (grouped && s.ThousandSeparator != 0) {
        for (auto at = whole.size(); at > 3; at -= 3) whole.insert(at - 3, 1, s.ThousandSeparator);
    }
    std::u16string frac = Digits(m % 10000);
    // Leading zeros restored: count 10005 leaves 5, which must read 1.0005, not 1.5.
    frac = std::u16string(4 - frac.size(), u'0') + frac;
    while (!frac.empty() && frac.back() == u'0') frac.pop_back();
    return (c < 0 ? u"-" : u"") + whole +
           (frac.empty() ? u"" : std::u16string(1, s.DecimalSeparator) + frac);
}

}  // namespace morvel::test
