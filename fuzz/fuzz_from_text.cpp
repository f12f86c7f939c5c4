// SPDX-License-Identifier: MIT
// CurrFromText on any UTF-16 text under any settings: accepted exactly when the grammar
// says, with the exact count, checked against a slow reference built on digit strings; and
// every plain text converts back to its value.
#include <charconv>
#include <cstdlib>
#include <optional>

#include "currency.h"
#include "fuzz_input.h"

namespace {

using namespace morvel;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Digits without leading zeros compared as numbers.
int Compare(const std::string& a, const std::string& b) {
    // The longer string is the larger number, which holds only without leading zeros; hence
    // StripZeros on what is passed in.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

// Keeps one zero where nothing else is left: "007" gives "7", "000" and "" give "0".
std::string StripZeros(const std::string& d) {
    const auto first = d.find_first_not_of('0');
    return first == std::string::npos ? "0" : d.substr(first);
}

// Carries from the right: "199" gives "200", and "999" runs out of digits and gives "1000".
std::string Increment(std::string d) {
    for (auto i = d.size(); i-- > 0;) {
        if (d[i] != '9') {
            ++d[i];
            return d;
        }
        d[i] = '0';
    }
    return "1" + d;
}

// The slow, plain reading: nullopt where the conversion must fail.
std::optional<std::int64_t> Reference(const std::u16string& text, char16_t sep) {
    std::size_t i = 0;
    std::size_t n = text.size();
    while (i < n && text[i] == u' ') ++i;
    while (n > i && text[n - 1] == u' ') --n;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    std::string digits;
    std::int64_t fracCount = 0;
    while (i < n && IsDigit(text[i])) digits += static_cast<char>(text[i++]);
    // The separator is dropped and only the number of digits after it is kept: "12.5" gives digits
    // "125" and fracCount 1. Either side may be empty, but not both.
    if (i < n && text[i] == sep) {
        ++i;
        while (i < n && IsDigit(text[i])) digits += static_cast<char>(text[i++]), ++fracCount;
    }
    if (digits.empty()) return std::nullopt;
    std::string exponentDigits;
    bool expNegative = false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) expNegative = text[i++] == u'-';
        while (i < n && IsDigit(text[i])) exponentDigits += static_cast<char>(text[i++]);
        if (exponentDigits.empty()) return std::nullopt;
    }
    if (i != n) return std::nullopt;
    const std::string m = StripZeros(digits);
    // Decided before the exponent is looked at, so that a zero with a huge exponent is 0 and not
    // out of range.
    if (m == "0") return 0;
    const std::string e = StripZeros(exponentDigits.empty() ? "0" : exponentDigits);
    // Also keeps atoll below within its range.
    if (e.size() > 15) {  // far beyond any digit count here
        if (expNegative) return 0;
        return std::nullopt;
    }
    // The 4 turns the value into a count of ten-thousandths. "1.5e2" has digits "15" and shift 2 -
    // 1 + 4 = 5, so the count is 1500000.
    const std::int64_t shift =
        (expNegative ? -std::atoll(e.c_str()) : std::atoll(e.c_str())) - fracCount + 4;
    const auto length = static_cast<std::int64_t>(m.size());
    const std::string limit = negative ? "9223372036854775808" : "9223372036854775807";
    std::string whole;
    std::string rest;
    if (shift >= 0) {
        // Both limits have 19 digits, so a longer number fails without building its zeros.
        if (length + shift > 19) return std::nullopt;
        whole = m + std::string(static_cast<std::size_t>(shift), '0');
    } else if (length + shift > 0) {
        whole = m.substr(0, static_cast<std::size_t>(length + shift));
        rest = m.substr(static_cast<std::size_t>(length + shift));
    } else if (length + shift > -3) {
        whole = "0";
        rest = std::string(static_cast<std::size_t>(-(length + shift)), '0') + m;
    } else {
        return 0;  // below a hundredth of a count
    }
    whole = StripZeros(whole);
    const bool restZero = rest.find_first_not_of('0') == std::string::npos;
    const int c = Compare(whole, limit);
    // The range is tested before rounding: at the limit any nonzero rest fails, even one that
    // would round down. Past this test, Increment cannot go beyond the limit.
    if (c > 0 || (c == 0 && !restZero)) return std::nullopt;
    if (!rest.empty()) {
        const bool tail = rest.size() > 1 && rest.find_first_not_of('0', 1) != std::string::npos;
        const bool odd = (whole.back() - '0') % 2 == 1;
        // Half to even: "0.00005" leaves whole "0" and rest "5" and stays 0, while "0.00015"
        // leaves "1" and "5" and becomes 2.
        if (rest[0] > '5' || (rest[0] == '5' && (tail || odd))) whole = Increment(whole);
    }
    std::uint64_t magnitude = 0;
    std::from_chars(whole.data(), whole.data() + whole.size(), magnitude);
    // Negated as unsigned, so that 9223372036854775808 becomes INT64_MIN without signed overflow.
    return negative ? static_cast<std::int64_t>(0 - magnitude)
                    : static_cast<std::int64_t>(magnitude);
}

// Such a separator gives a text two readings, so neither the comparison nor the round trip is
// checked with it.
bool Ambiguous(char16_t sep) {
    return IsDigit(sep) || sep == u'+' || sep == u'-' || sep == u'e' || sep == u'E' || sep == u' ';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes in(data, size);
    const NumberSettings settings = fuzz::SettingsFrom(in);
    // Taken before the text, which uses up the rest of the input.
    const std::int64_t probe = in.Int64();
    const std::u16string text = in.RestAsText();

    std::optional<std::int64_t> got;
    try {
        got = CurrFromText(text, settings).count;
    } catch (const EConvertError& e) {
        // The message must quote the text as it was given, outer spaces included. Any other
        // exception leaves the target and ends the run.
        if (e.Message() != u"'" + text + u"' は浮動小数点数ではありません") std::abort();
    }
    if (!Ambiguous(settings.DecimalSeparator) &&
        got != Reference(text, settings.DecimalSeparator)) {
        std::abort();
    }
    if (!Ambiguous(settings.DecimalSeparator)) {
        const std::u16string plain = CurrToPlainText(Currency{probe}, settings);
        // Outside the try block: a plain text that is refused ends the run just as a wrong count
        // does.
        if (CurrFromText(plain, settings).count != probe) std::abort();
    }
    return 0;
}
