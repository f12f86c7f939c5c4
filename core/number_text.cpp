// SPDX-License-Identifier: MIT
// Conversions between Currency and text. See currency.h for the contract.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <stdexcept>

#include "count_magnitude.h"
#include "currency.h"

namespace morvel {
namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Past this an exponent cannot bring any digit of a text of realistic length into range;
// saturating keeps the arithmetic below from overflowing.
constexpr std::int64_t kExponentCap = 1'000'000'000'000'000;

}  // namespace

Currency CurrFromText(std::u16string_view text, const NumberSettings& settings) {
    const auto fail = [&]() -> Currency { throw EConvertError(text); };
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && text[i] == u' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';

    const std::size_t intBegin = i;
    while (i < n && IsDigit(text[i])) ++i;
    const std::size_t intEnd = i;
    std::size_t fracBegin = i;
    std::size_t fracEnd = i;
    if (i < n && text[i] == settings.DecimalSeparator) {
        fracBegin = ++i;
        while (i < n && IsDigit(text[i])) ++i;
        fracEnd = i;
    }
    const std::size_t intDigits = intEnd - intBegin;
    const std::size_t allDigits = intDigits + (fracEnd - fracBegin);
    if (allDigits == 0) return fail();

    std::int64_t exponent = 0;
    if (i < n && (text[i] == u'E' || text[i] == u'e')) {
        ++i;
        bool expNegative = false;
        if (i < n && (text[i] == u'-' || text[i] == u'+')) expNegative = text[i++] == u'-';
        const std::size_t expBegin = i;
        while (i < n && IsDigit(text[i])) {
            exponent = std::min(kExponentCap, exponent * 10 + (text[i] - u'0'));
            ++i;
        }
        if (i == expBegin) return fail();
        if (expNegative) exponent = -exponent;
    }
    while (i < n && text[i] == u' ') ++i;
    if (i != n) return fail();

    // The digits as one sequence; digit j stands for 10^(last - j) counts.
    const auto digit = [&](std::size_t j) -> unsigned {
        return j < intDigits ? text[intBegin + j] - u'0' : text[fracBegin + j - intDigits] - u'0';
    };
    std::size_t first = 0;
    while (first < allDigits && digit(first) == 0) ++first;
    if (first == allDigits) return Currency{0};

    // No text has 2^62 code units, so these stay far inside 64 bits.
    const auto all = static_cast<std::int64_t>(allDigits);
    // The place of the unit digit.
    const std::int64_t last = static_cast<std::int64_t>(intDigits) - 1 + exponent + 4;
    const std::int64_t wholeDigits = last - static_cast<std::int64_t>(first) + 1;
    if (wholeDigits > 19) return fail();  // at least 10^19 counts

    // At most 19 digits: below 2^64. rest: the first digit below the unit.
    std::uint64_t whole = 0;
    std::int64_t rest = static_cast<std::int64_t>(first);
    if (wholeDigits > 0) {
        const std::int64_t end = std::min(last, all - 1);
        for (std::int64_t j = rest; j <= end; ++j) {
            whole = whole * 10 + digit(static_cast<std::size_t>(j));
        }
        for (std::int64_t z = last; z > all - 1; --z) whole *= 10;
        rest = end + 1;
    }
    // What lies below the unit, against one half: the first digit decides unless it is 5.
    int belowHalf = -1;  // -1: exactly zero, else 0 below half, 1 half, 2 above half
    if (rest < all && last >= rest - 1) {
        const unsigned d = digit(static_cast<std::size_t>(rest));
        bool tail = false;
        for (std::int64_t j = rest + 1; j < all && !tail; ++j) {
            tail = digit(static_cast<std::size_t>(j)) != 0;
        }
        belowHalf = d > 5 || (d == 5 && tail) ? 2 : d == 5 ? 1 : (d > 0 || tail) ? 0 : -1;
    } else if (rest < all) {
        belowHalf = 0;  // only digits under a tenth of a count, and not all zero
    }

    constexpr std::uint64_t kTwo63 = std::uint64_t{1} << 63;
    const std::uint64_t limit = negative ? kTwo63 : kTwo63 - 1;
    if (whole > limit || (whole == limit && belowHalf >= 0)) return fail();
    if (belowHalf == 2 || (belowHalf == 1 && (whole & 1))) ++whole;
    return Currency{SignedCount(whole, negative)};
}

Currency CurrFromText(std::u16string_view text) {
    return CurrFromText(text, CurrentNumberSettings());
}

namespace {

// "000" to "999", three code units each: the integer part goes out a digit group at a time.
struct Triples {
    char16_t digits[1000][3];
    constexpr Triples() : digits{} {
        for (int i = 0; i < 1000; ++i) {
            digits[i][0] = static_cast<char16_t>(u'0' + i / 100);
            digits[i][1] = static_cast<char16_t>(u'0' + i / 10 % 10);
            digits[i][2] = static_cast<char16_t>(u'0' + i % 10);
        }
    }
};
constexpr Triples kTriples;

// The integer part with at least one digit, grouped by threes unless group is 0, and up to
// four decimals without trailing zeros. Written back to front into a buffer of the largest
// length, then made into the string in one allocation: the rendering runs on every key.
std::u16string Render(Currency v, char16_t group, char16_t point) {
    std::uint64_t whole = Magnitude64(v.count) / kCurrencyScale;
    const auto frac = static_cast<unsigned>(Magnitude64(v.count) % kCurrencyScale);
    const char16_t fracDigits[4] = {
        static_cast<char16_t>(u'0' + frac / 1000), kTriples.digits[frac % 1000][0],
        kTriples.digits[frac % 1000][1], kTriples.digits[frac % 1000][2]};
    int decimals = 4;
    while (decimals > 0 && fracDigits[decimals - 1] == u'0') --decimals;

    // At most 15 integer digits with 4 separators, the sign, the point and four decimals.
    char16_t buffer[32];
    char16_t* const end = buffer + std::size(buffer);
    char16_t* p = end;
    if (decimals > 0) {
        for (int d = decimals; d > 0; --d) *--p = fracDigits[d - 1];
        *--p = point;
    }
    while (whole >= 1000) {
        const char16_t* three = kTriples.digits[whole % 1000];
        whole /= 1000;
        p -= 3;
        p[0] = three[0], p[1] = three[1], p[2] = three[2];
        if (group != 0) *--p = group;
    }
    // The leading group, without its leading zeros but one digit at least.
    const char16_t* three = kTriples.digits[whole];
    const std::size_t lead = whole >= 100 ? 3 : whole >= 10 ? 2 : 1;
    for (std::size_t d = 0; d < lead; ++d) *--p = three[2 - d];
    if (v.count < 0) *--p = u'-';
    return std::u16string(p, static_cast<std::size_t>(end - p));
}

}  // namespace

std::u16string CurrToPlainText(Currency v, const NumberSettings& settings) {
    return Render(v, 0, settings.DecimalSeparator);
}

std::u16string CurrToPlainText(Currency v) { return CurrToPlainText(v, CurrentNumberSettings()); }

std::u16string CurrToGeneralText(Currency v, const NumberSettings& settings) {
    return CurrToPlainText(v, settings);
}

std::u16string CurrToGeneralText(Currency v) { return CurrToPlainText(v); }

std::u16string CurrToPatternText(std::u16string_view pattern, Currency v,
                                 const NumberSettings& settings) {
    if (pattern != kDisplayPattern) {
        throw std::invalid_argument("CurrToPatternText renders only the pattern \"#,0.####\"");
    }
    return Render(v, settings.ThousandSeparator, settings.DecimalSeparator);
}

std::u16string CurrToPatternText(std::u16string_view pattern, Currency v) {
    return CurrToPatternText(pattern, v, CurrentNumberSettings());
}

}  // namespace morvel
