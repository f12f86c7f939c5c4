// SPDX-License-Identifier: MIT
// The four operations and the renderings on any counts, including every error: sums and
// differences against the sign rule, products and quotients against the x87 unit, whose
// rounding they reproduce (where there is one), the renderings against plain digit strings.
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "currency.h"
#include "fuzz_input.h"
#include "morvel_test/reference_text.h"
#include "morvel_test/x87_reference.h"

namespace {

using namespace morvel;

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

// a + b or a - b exactly, by the sign rule of two's complement rather than a range test.
Outcome Exact(std::int64_t a, std::int64_t b, bool subtract) {
    const std::uint64_t ua = static_cast<std::uint64_t>(a);
    const std::uint64_t ub =
        subtract ? 0 - static_cast<std::uint64_t>(b) : static_cast<std::uint64_t>(b);
    const std::uint64_t r = ua + ub;
    const bool aNeg = a < 0;
    const bool bNeg = subtract ? (b > 0 || b == INT64_MIN) : b < 0;
    const bool rNeg = (r >> 63) != 0;
    // INT64_MIN negated is not a count: a - INT64_MIN overflows unless a is negative.
    if (subtract && b == INT64_MIN) {
        return aNeg ? Outcome{static_cast<std::int64_t>(r), Fault::None}
                    : Outcome{0, Fault::InvalidOp};
    }
    if (aNeg == bNeg && rNeg != aNeg) return {0, Fault::InvalidOp};
    return {static_cast<std::int64_t>(r), Fault::None};
}

#if MORVEL_HAS_X87
Outcome X87(std::optional<std::int64_t> c) {
    return c ? Outcome{*c, Fault::None} : Outcome{0, Fault::InvalidOp};
}
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes in(data, size);
    const NumberSettings settings = fuzz::SettingsFrom(in);
    const std::int64_t a = in.Int64();
    const std::int64_t b = in.Int64();
    const Currency x{a};
    const Currency y{b};

    if (Run([&] { return CurrAdd(x, y); }) != Exact(a, b, false)) std::abort();
    if (Run([&] { return CurrSub(x, y); }) != Exact(a, b, true)) std::abort();
    const Outcome div = Run([&] { return CurrDiv(x, y); });
    if (b == 0 && div != Outcome{0, a == 0 ? Fault::InvalidOp : Fault::ZeroDivide}) std::abort();
#if MORVEL_HAS_X87
    if (Run([&] { return CurrMul(x, y); }) != X87(test::X87Mul(a, b))) std::abort();
    if (b != 0 && div != X87(test::X87Div(a, b))) std::abort();
#endif
    if (CurrToPlainText(x, settings) != test::ReferenceText(a, settings, false)) std::abort();
    if (CurrToGeneralText(x, settings) != test::ReferenceText(a, settings, false)) std::abort();
    if (CurrToPatternText(kDisplayPattern, x, settings) != test::ReferenceText(a, settings, true)) {
        std::abort();
    }
    return 0;
}
