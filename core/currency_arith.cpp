// SPDX-License-Identifier: MIT
// Products and quotients follow a floating point unit with a 64-bit significand, rounded
// at fixed steps. Computed exactly in integers, so that the result is the same on every
// platform, whatever long double is there.
#include <cstdint>
#include <limits>

#include "count_magnitude.h"
#include "currency.h"
#include "u128.h"

namespace morvel {
namespace {

using wide::U128;

constexpr std::uint64_t kScale = kCurrencyScale;
constexpr std::uint64_t kTwo63 = std::uint64_t{1} << 63;

// The one rounding rule of every step: up when what is cut off is more than one half, or
// exactly one half and the kept part is odd.
bool HalfEvenRoundsUp(U128 rest, U128 half, bool keptOdd) {
    return rest > half || (rest == half && keptOdd);
}

// m / 2^k rounded to the nearest integer, half to even (k < 128).
U128 RoundShiftHalfEven(U128 m, int k) {
    if (k <= 0) return m << -k;
    const U128 whole = m >> k;
    const U128 rest = m & ((U128(1) << k) - U128(1));
    return HalfEvenRoundsUp(rest, U128(1) << (k - 1), whole.Lo() & 1) ? whole + U128(1) : whole;
}

// v rounded to 64 significant bits, ties to even; the result is again an exact integer.
U128 RoundTo64Bits(U128 v) {
    const int shift = BitLength(v) - 64;
    if (shift <= 0) return v;
    return RoundShiftHalfEven(v, shift) << shift;  // a carry to 2^64 is still exact
}

// num / den (num > 0, 0 < den) rounded to 64 significant bits: m / 2^k with
// 2^63 <= m < 2^64, ties to even. Needs num * 2^k < den * 2^64 for the k found, which holds
// for every caller below.
struct Scaled {
    std::uint64_t m;
    int k;
};

Scaled DivideTo64Bits(U128 num, std::uint64_t den) {
    // This k puts the quotient in [2^62, 2^64); one more bit, if needed, comes from the rest.
    int k = 63 - BitLength(num) + BitLength(U128(den));
    if (k < 0) k = 0;
    std::uint64_t rem = 0;
    std::uint64_t q = U128::DivRem64(num << k, den, rem);
    U128 r(rem);
    if (q < kTwo63) {
        r = r << 1;
        const bool bit = r >= U128(den);
        q = (q << 1) | (bit ? 1 : 0);
        if (bit) r = r - U128(den);
        ++k;
    }
    // The rest against half the divisor, both doubled.
    if (HalfEvenRoundsUp(r << 1, U128(den), q & 1)) {
        if (q == std::numeric_limits<std::uint64_t>::max()) return {kTwo63, k - 1};
        ++q;
    }
    return {q, k};
}

// The magnitude with its sign as a count, or EInvalidOp outside the range.
Currency ToCount(U128 magnitude, bool negative) {
    if (magnitude.Hi() != 0) throw EInvalidOp();
    const std::uint64_t m = magnitude.Lo();
    if (m > (negative ? kTwo63 : kTwo63 - 1)) throw EInvalidOp();
    return Currency{SignedCount(m, negative)};
}

}  // namespace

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

Currency CurrMul(Currency a, Currency b) {
    const bool negative = (a.count < 0) != (b.count < 0);
    const U128 product = U128::Mul64(Magnitude64(a.count), Magnitude64(b.count));  // < 2^126, exact
    const U128 p = RoundTo64Bits(product);
    // Past this, Q rounds to more than 2^63, which no count holds.
    if (p >= U128::Mul64(kTwo63 + 1, kScale)) throw EInvalidOp();
    const Scaled q = DivideTo64Bits(p, kScale);
    return ToCount(RoundShiftHalfEven(U128(q.m), q.k), negative);
}

Currency CurrDiv(Currency a, Currency b) {
    if (b.count == 0) {
        if (a.count == 0) throw EInvalidOp();
        throw EZeroDivide();
    }
    if (a.count == 0) return Currency{0};
    const bool negative = (a.count < 0) != (b.count < 0);
    // |a| / |b| <= 2^63, and |a| * 2^k < 2^64 * |b| <= 2^128 for the k it needs.
    const Scaled q = DivideTo64Bits(U128(Magnitude64(a.count)), Magnitude64(b.count));
    const U128 p = RoundTo64Bits(U128::Mul64(q.m, kScale));  // < 2^78
    return ToCount(RoundShiftHalfEven(p, q.k), negative);
}

}  // namespace morvel
