// Conversions between Currency and text. See currency.h for the contract.
#include <algorithm>

#include "currency.h"

namespace morvel {
namespace {

__extension__ typedef unsigned __int128 u128;  // GCC and Clang on 64-bit targets
__extension__ typedef __int128 i128;

constexpr u128 kTwo63 = static_cast<u128>(1) << 63;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Past this an exponent cannot bring any digit of a text of realistic length into range;
// saturating keeps the arithmetic below from overflowing.
constexpr std::int64_t kExponentCap = 1'000'000'000'000'000;

}  // namespace

Currency CurrFromText(std::u16string_view text, const NumberSettings& settings) {
    const auto fail = [&]() -> Currency { throw EConvertError(std::u16string(text)); };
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

    const i128 last = static_cast<i128>(intDigits) - 1 + exponent + 4;  // index of the unit digit
    const i128 wholeDigits = last - static_cast<i128>(first) + 1;
    if (wholeDigits > 19) return fail();  // at least 10^19 counts

    u128 whole = 0;
    std::size_t rest = first;  // first digit below the unit
    if (wholeDigits > 0) {
        const auto end = static_cast<std::size_t>(std::min<i128>(last, allDigits - 1));
        for (std::size_t j = first; j <= end; ++j) whole = whole * 10 + digit(j);
        for (i128 z = last; z > static_cast<i128>(allDigits) - 1; --z) whole *= 10;
        rest = end + 1;
    }
    // What lies below the unit, against one half: the first digit decides unless it is 5.
    int belowHalf = -1;  // -1: exactly zero, else 0 below half, 1 half, 2 above half
    if (rest < allDigits && last >= static_cast<i128>(rest) - 1) {
        const unsigned d = digit(rest);
        bool tail = false;
        for (std::size_t j = rest + 1; j < allDigits && !tail; ++j) tail = digit(j) != 0;
        belowHalf = d > 5 || (d == 5 && tail) ? 2 : d == 5 ? 1 : (d > 0 || tail) ? 0 : -1;
    } else if (rest < allDigits) {
        belowHalf = 0;  // only digits under a tenth of a count, and not all zero
    }

    const u128 limit = negative ? kTwo63 : kTwo63 - 1;
    if (whole > limit || (whole == limit && belowHalf >= 0)) return fail();
    if (belowHalf == 2 || (belowHalf == 1 && (whole & 1))) ++whole;
    if (whole == 0) return Currency{0};
    if (negative) {
        return Currency{-static_cast<std::int64_t>(static_cast<std::uint64_t>(whole - 1)) - 1};
    }
    return Currency{static_cast<std::int64_t>(whole)};
}

Currency CurrFromText(std::u16string_view text) {
    return CurrFromText(text, CurrentNumberSettings());
}

namespace {

u128 Magnitude(std::int64_t c) {
    return c < 0 ? static_cast<u128>(-(c + 1)) + 1 : static_cast<u128>(c);
}

void AppendDigits(std::u16string& out, u128 v, std::size_t minDigits, char16_t group) {
    const std::size_t start = out.size();
    std::size_t count = 0;
    while (v != 0 || count < minDigits) {
        if (group != 0 && count != 0 && count % 3 == 0) out += group;
        out += static_cast<char16_t>(u'0' + static_cast<unsigned>(v % 10));
        v /= 10;
        ++count;
    }
    std::reverse(out.begin() + static_cast<std::ptrdiff_t>(start), out.end());
}

}  // namespace

std::u16string CurrToPlainText(Currency v, const NumberSettings& settings) {
    return CurrToPatternText(u"0.####", v, NumberSettings{settings.DecimalSeparator, 0});
}

std::u16string CurrToPlainText(Currency v) { return CurrToPlainText(v, CurrentNumberSettings()); }

std::u16string CurrToGeneralText(Currency v, const NumberSettings& settings) {
    return CurrToPlainText(v, settings);
}

std::u16string CurrToGeneralText(Currency v) { return CurrToPlainText(v); }

std::u16string CurrToPatternText(std::u16string_view pattern, Currency v,
                                 const NumberSettings& settings) {
    const std::size_t point = pattern.find(u'.');
    const auto intPart = pattern.substr(0, point);
    const auto fracPart = point == pattern.npos ? std::u16string_view{} : pattern.substr(point + 1);
    const auto minInt = static_cast<std::size_t>(std::count(intPart.begin(), intPart.end(), u'0'));
    const bool grouping = intPart.find(u',') != intPart.npos;
    const auto minDec = static_cast<int>(std::count(fracPart.begin(), fracPart.end(), u'0'));
    const int maxDec = minDec + static_cast<int>(std::count(fracPart.begin(), fracPart.end(), u'#'));

    u128 magnitude = Magnitude(v.count);
    if (maxDec < 4) {  // round half away from zero at the last position written
        u128 unit = 1;
        for (int d = maxDec; d < 4; ++d) unit *= 10;
        magnitude = (magnitude + unit / 2) / unit * unit;
    }
    const u128 whole = magnitude / kCurrencyScale;
    auto frac = static_cast<unsigned>(magnitude % kCurrencyScale);

    std::u16string out;
    if (v.count < 0 && magnitude != 0) out += u'-';
    AppendDigits(out, whole, minInt, grouping ? settings.ThousandSeparator : u'\0');

    char16_t decimals[4];
    for (int d = 3; d >= 0; --d, frac /= 10) decimals[d] = static_cast<char16_t>(u'0' + frac % 10);
    int written = std::min(maxDec, 4);
    while (written > minDec && written > 0 && decimals[written - 1] == u'0') --written;
    if (written > 0 || minDec > 0) {
        out += settings.DecimalSeparator;
        out.append(decimals, static_cast<std::size_t>(written));
        for (int d = std::max(written, 4); d < minDec; ++d) out += u'0';
    }
    return out;
}

std::u16string CurrToPatternText(std::u16string_view pattern, Currency v) {
    return CurrToPatternText(pattern, v, CurrentNumberSettings());
}

}  // namespace morvel
