// The four operations and the renderings on any counts, including every error: the
// operations against the x87 unit, whose rounding they reproduce (where there is one), and
// the renderings against plain digit strings.
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "currency.h"
#include "fuzz_input.h"

namespace {

using namespace morvel;

__extension__ typedef __int128 i128;

enum class Fault { None, ZeroDivide, InvalidOp };

struct Outcome {
    std::int64_t count = 0;
    Fault fault = Fault::None;
    bool operator==(const Outcome&) const = default;
};

template <class F>
Outcome Run(F f) {
    try {
        return {f().count, Fault::None};
    } catch (const EZeroDivide&) {
        return {0, Fault::ZeroDivide};
    } catch (const EInvalidOp&) {
        return {0, Fault::InvalidOp};
    }
}

Outcome Exact(i128 v) {
    if (v > INT64_MAX || v < INT64_MIN) return {0, Fault::InvalidOp};
    return {static_cast<std::int64_t>(v), Fault::None};
}

#if defined(__x86_64__)
Outcome X87(long double q) {
    const long double r = std::nearbyint(q);
    if (r < -9223372036854775808.0L || r > 9223372036854775807.0L) return {0, Fault::InvalidOp};
    return {static_cast<std::int64_t>(r), Fault::None};
}
#endif

std::u16string Digits(std::uint64_t v) {
    const std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

std::u16string Reference(std::int64_t c, const NumberSettings& s, bool grouped) {
    const std::uint64_t m = c < 0 ? 0 - static_cast<std::uint64_t>(c) : static_cast<std::uint64_t>(c);
    std::u16string whole = Digits(m / 10000);
    if (grouped && s.ThousandSeparator != 0) {
        for (auto at = whole.size(); at > 3; at -= 3) whole.insert(at - 3, 1, s.ThousandSeparator);
    }
    std::u16string frac = Digits(m % 10000);
    frac = std::u16string(4 - frac.size(), u'0') + frac;
    while (!frac.empty() && frac.back() == u'0') frac.pop_back();
    return (c < 0 ? u"-" : u"") + whole + (frac.empty() ? u"" : std::u16string(1, s.DecimalSeparator) + frac);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes in(data, size);
    const NumberSettings settings = fuzz::SettingsFrom(in);
    const std::int64_t a = in.Int64();
    const std::int64_t b = in.Int64();
    const Currency x{a};
    const Currency y{b};

    if (Run([&] { return CurrAdd(x, y); }) != Exact(static_cast<i128>(a) + b)) std::abort();
    if (Run([&] { return CurrSub(x, y); }) != Exact(static_cast<i128>(a) - b)) std::abort();
    const Outcome div = Run([&] { return CurrDiv(x, y); });
    if (b == 0 && div != Outcome{0, a == 0 ? Fault::InvalidOp : Fault::ZeroDivide}) std::abort();
#if defined(__x86_64__)
    const long double la = a;
    const long double lb = b;
    if (Run([&] { return CurrMul(x, y); }) != X87(la * lb / 10000.0L)) std::abort();
    if (b != 0 && div != X87(la / lb * 10000.0L)) std::abort();
#endif
    if (CurrToPlainText(x, settings) != Reference(a, settings, false)) std::abort();
    if (CurrToGeneralText(x, settings) != Reference(a, settings, false)) std::abort();
    if (CurrToPatternText(u"#,0.####", x, settings) != Reference(a, settings, true)) std::abort();
    return 0;
}
