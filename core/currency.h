// SPDX-License-Identifier: MIT
#pragma once
// Currency: a decimal fixed-point number with four decimals, held as a signed 64-bit count
// of ten-thousandths (value = count / 10000).
//
// Range: counts -9223372036854775808 .. 9223372036854775807, that is
//        -922337203685477.5808 .. 922337203685477.5807 (not symmetric). One zero, no
//        infinity, no NaN.
//
// Text in, count out (CurrFromText, with '.' as DecimalSeparator):
//   "0"                      -> 0
//   "05"                     -> 50000
//   "00012.3400"             -> 123400
//   "5."                     -> 50000
//   ".5"                     -> 5000
//   "-12.34"                 -> -123400
//   "922337203685477.5807"   -> 9223372036854775807
//   "-922337203685477.5808"  -> -9223372036854775808
//   " +1.5e3 "               -> 15000000   (blanks U+0020 around, exponent part)
//   "0.00005"                -> 0          (more than four decimals: nearest, half to even)
//   "0.00015"                -> 2
//   "", ".", "-", "1,234", "1.2.3", "922337203685478", "1 2"  -> EConvertError
// Grammar: blank* [+|-] digit* [sep digit*] [(E|e) [+|-] digit+] blank*, with at least one
// digit before the exponent. The value must lie inside the range exactly (a text beyond the
// largest value is refused even where rounding to four decimals would bring it back).
// Time is linear in the length; no length or exponent can overflow inside.
//
// Count in, text out (ThousandSeparator ','):
//   CurrToPlainText / CurrToGeneralText:  -12345000 -> "-1234.5",  1000 -> "0.1",  0 -> "0"
//   CurrToPatternText(u"#,0.####", ...):  -12345000 -> "-1,234.5", 12345670000 -> "1,234,567"
//   CurrToPatternText(u"0.00", ...):      std::invalid_argument
//
// Arithmetic (counts a, b), with the rounding of a 64-bit-significand floating point unit,
// computed exactly in integers:
//   CurrMul: P = a*b rounded to 64 significant bits (ties to even); Q = P/10000 rounded to
//            64 bits; result = Q rounded to the nearest count, half to even.
//   CurrDiv: Q = a/b rounded to 64 bits; P = Q*10000 rounded to 64 bits; result = P rounded
//            to the nearest count, half to even. b = 0: EZeroDivide, or EInvalidOp for 0/0.
//   CurrAdd, CurrSub: exact.
//   A result outside the range: EInvalidOp.
//   0.0003 * 0.5 -> 0.0002     0.0031 / 2 -> 0.0015     0.0049 / 2 -> 0.0025
//   48.9793 * 3902934297126.843 -> 191162989819264.7814
#include <cstdint>
#include <string>
#include <string_view>

#include "errors.h"
#include "number_settings.h"

namespace morvel {

struct Currency {
    std::int64_t count = 0;
    constexpr bool operator==(const Currency&) const = default;
};

inline constexpr std::int64_t kCurrencyScale = 10000;

// Each uses CurrentNumberSettings() unless settings are given.
Currency CurrFromText(std::u16string_view text);
Currency CurrFromText(std::u16string_view text, const NumberSettings& settings);

std::u16string CurrToPlainText(Currency v);
std::u16string CurrToPlainText(Currency v, const NumberSettings& settings);

// The rendering asked for with "%g": the same text as CurrToPlainText, never an exponent,
// never cut to 15 digits.
std::u16string CurrToGeneralText(Currency v);
std::u16string CurrToGeneralText(Currency v, const NumberSettings& settings);

// The picture pattern of the lower display line: the integer part grouped by threes with
// ThousandSeparator (none where it is 0), then up to four decimals without trailing zeros.
// It is the only pattern the calculator uses and the only one rendered: any other throws
// std::invalid_argument.
inline constexpr std::u16string_view kDisplayPattern = u"#,0.####";
std::u16string CurrToPatternText(std::u16string_view pattern, Currency v);
std::u16string CurrToPatternText(std::u16string_view pattern, Currency v,
                                 const NumberSettings& settings);

Currency CurrAdd(Currency a, Currency b);
Currency CurrSub(Currency a, Currency b);
Currency CurrMul(Currency a, Currency b);
Currency CurrDiv(Currency a, Currency b);

}  // namespace morvel
