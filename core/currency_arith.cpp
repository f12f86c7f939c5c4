// Products and quotients follow a floating point unit with a 64-bit significand, rounded
// at fixed steps. Computed exactly in integers, so that the result is the same on every
// platform, whatever long double is there.
#include <cstdint>
#include <limits>

#include "count_magnitude.h"
#include "currency.h"
#include "currency_arith_forms.h"

namespace morvel {
namespace {

constexpr std::uint64_t kScale = kCurrencyScale;
constexpr std::uint64_t kTwo63 = std::uint64_t{1} << 63;

// v rounded to 64 significant bits, ties to even; the result is again an exact integer.
template <class W>
W RoundTo64Bits(W v) {
    const int len = BitLength(v);
    if (len <= 64) return v;
    const int shift = len - 64;
    W keep = v >> shift;
    const W rest = v & ((W(1) << shift) - W(1));
    const W half = W(1) << (shift - 1);
    if (rest > half || (rest == half && (keep.Lo() & 1))) keep = keep + W(1);
    return keep << shift;  // a carry to 2^64 is still exact
}

// m / 2^k rounded to the nearest integer, half to even (k < 128).
template <class W>
W RoundShiftHalfEven(W m, int k) {
    if (k <= 0) return m << -k;
    W whole = m >> k;
    const W rest = m & ((W(1) << k) - W(1));
    const W half = W(1) << (k - 1);
    if (rest > half || (rest == half && (whole.Lo() & 1))) whole = whole + W(1);
    return whole;
}

// num / den (num > 0, 0 < den) rounded to 64 significant bits: m / 2^k with
// 2^63 <= m < 2^64, ties to even. Needs num * 2^k < den * 2^64 for the k found, which holds
// for every caller below.
struct Scaled {
    std::uint64_t m;
    int k;
};

template <class W>
Scaled DivideTo64Bits(W num, std::uint64_t den) {
    // This k puts the quotient in [2^62, 2^64); one more bit, if needed, comes from the rest.
    int k = 63 - BitLength(num) + BitLength(W(den));
    if (k < 0) k = 0;
    std::uint64_t rem = 0;
    std::uint64_t q = W::DivRem64(num << k, den, rem);
    W r(rem);
    if (q < kTwo63) {
        r = r << 1;
        const bool bit = r >= W(den);
        q = (q << 1) | (bit ? 1 : 0);
        if (bit) r = r - W(den);
        ++k;
    }
    const W twice = r << 1;
    if (twice > W(den) || (twice == W(den) && (q & 1))) {
        if (q == std::numeric_limits<std::uint64_t>::max()) return {kTwo63, k - 1};
        ++q;
    }
    return {q, k};
}

// The magnitude with its sign as a count, or EInvalidOp outside the range.
template <class W>
Currency ToCount(W magnitude, bool negative) {
    if (magnitude.Hi() != 0) throw EInvalidOp();
    const std::uint64_t m = magnitude.Lo();
    if (m > (negative ? kTwo63 : kTwo63 - 1)) throw EInvalidOp();
    return Currency{SignedCount(m, negative)};
}

}  // namespace

namespace detail {

template <class W>
Currency MulWith(Currency a, Currency b) {
    const bool negative = (a.count < 0) != (b.count < 0);
    const W product = W::Mul64(Magnitude64(a.count), Magnitude64(b.count));  // < 2^126, exact
    const W p = RoundTo64Bits(product);
    // Past this, Q rounds to more than 2^63, which no count holds.
    if (p >= W::Mul64(kTwo63 + 1, kScale)) throw EInvalidOp();
    const Scaled q = DivideTo64Bits(p, kScale);
    return ToCount(RoundShiftHalfEven(W(q.m), q.k), negative);
}

template <class W>
Currency DivWith(Currency a, Currency b) {
    if (b.count == 0) {
        if (a.count == 0) throw EInvalidOp();
        throw EZeroDivide();
    }
    if (a.count == 0) return Currency{0};
    const bool negative = (a.count < 0) != (b.count < 0);
    // |a| / |b| <= 2^63, and |a| * 2^k < 2^64 * |b| <= 2^128 for the k it needs.
    const Scaled q = DivideTo64Bits(W(Magnitude64(a.count)), Magnitude64(b.count));
    const W p = RoundTo64Bits(W::Mul64(q.m, kScale));  // < 2^78
    return ToCount(RoundShiftHalfEven(p, q.k), negative);
}

template Currency MulWith<wide::U128Halves>(Currency, Currency);
template Currency DivWith<wide::U128Halves>(Currency, Currency);
#if MORVEL_HAS_NATIVE_U128
template Currency MulWith<wide::U128Native>(Currency, Currency);
template Currency DivWith<wide::U128Native>(Currency, Currency);
#endif

}  // namespace detail

Currency CurrAdd(Currency a, Currency b) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    if (b.count > 0 ? a.count > kMax - b.count : a.count < kMin - b.count) throw EInvalidOp();
    return Currency{a.count + b.count};
}

Currency CurrSub(Currency a, Currency b) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    if (b.count < 0 ? a.count > kMax + b.count : a.count < kMin + b.count) throw EInvalidOp();
    return Currency{a.count - b.count};
}

Currency CurrMul(Currency a, Currency b) { return detail::MulWith<wide::U128>(a, b); }

Currency CurrDiv(Currency a, Currency b) { return detail::DivWith<wide::U128>(a, b); }

}  // namespace morvel
