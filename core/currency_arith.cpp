// Products and quotients follow a floating point unit with a 64-bit significand, rounded
// at fixed steps. Computed exactly on 128-bit integers so that the result is the same on
// every platform, whatever long double is there.
#include <bit>

#include "currency.h"

namespace morvel {
namespace {

__extension__ typedef unsigned __int128 u128;  // GCC and Clang on 64-bit targets

constexpr u128 kOne = 1;
constexpr u128 kTwo63 = kOne << 63;
constexpr u128 kTwo64 = kOne << 64;

int BitLength(u128 v) {
    const auto hi = static_cast<std::uint64_t>(v >> 64);
    if (hi != 0) return 128 - std::countl_zero(hi);
    return 64 - std::countl_zero(static_cast<std::uint64_t>(v));
}

// v rounded to 64 significant bits, ties to even; the result is again an exact integer.
u128 RoundTo64Bits(u128 v) {
    const int len = BitLength(v);
    if (len <= 64) return v;
    const int shift = len - 64;
    u128 keep = v >> shift;
    const u128 rest = v & ((kOne << shift) - 1);
    const u128 half = kOne << (shift - 1);
    if (rest > half || (rest == half && (keep & 1))) ++keep;
    return keep << shift;  // a carry to 2^64 is still exact
}

// m / 2^k rounded to the nearest integer, half to even (k < 128; k < 0 only when a
// rounding carry reached 2^64, which no count can hold anyway).
u128 RoundShiftHalfEven(u128 m, int k) {
    if (k <= 0) return m << -k;
    u128 whole = m >> k;
    const u128 rest = m & ((kOne << k) - 1);
    const u128 half = kOne << (k - 1);
    if (rest > half || (rest == half && (whole & 1))) ++whole;
    return whole;
}

// num / den (den > 0, num > 0, num / den < 2^64) as a 64-bit significand m and a scale k:
// the rounded quotient is m / 2^k with 2^63 <= m < 2^64, ties to even. Needs
// num * 2^k < 2^128 for the k found, which holds for every caller below.
struct Scaled {
    u128 m;
    int k;
};

Scaled DivideTo64Bits(u128 num, u128 den) {
    // Start from an estimate of k and correct it by one step either way.
    int k = 63 - (BitLength(num) - BitLength(den));
    if (k < 0) k = 0;
    u128 q = (num << k) / den;
    while (q >= kTwo64 && k > 0) {
        --k;
        q = (num << k) / den;
    }
    while (q < kTwo63) {
        ++k;
        q = (num << k) / den;
    }
    const u128 r = (num << k) - q * den;
    if (2 * r > den || (2 * r == den && (q & 1))) ++q;
    if (q == kTwo64) {
        q = kTwo63;
        --k;
    }
    return {q, k};
}

// The magnitude with its sign as a count, or EInvalidOp outside the range.
Currency ToCount(u128 magnitude, bool negative) {
    if (magnitude == 0) return Currency{0};
    if (negative) {
        if (magnitude > kTwo63) throw EInvalidOp();
        return Currency{static_cast<std::int64_t>(-static_cast<std::int64_t>(
            static_cast<std::uint64_t>(magnitude - 1)) - 1)};
    }
    if (magnitude >= kTwo63) throw EInvalidOp();
    return Currency{static_cast<std::int64_t>(magnitude)};
}

u128 Magnitude(std::int64_t c) {
    return c < 0 ? static_cast<u128>(-(c + 1)) + 1 : static_cast<u128>(c);
}

}  // namespace

Currency CurrAdd(Currency a, Currency b) {
    std::int64_t r = 0;
    if (__builtin_add_overflow(a.count, b.count, &r)) throw EInvalidOp();
    return Currency{r};
}

Currency CurrSub(Currency a, Currency b) {
    std::int64_t r = 0;
    if (__builtin_sub_overflow(a.count, b.count, &r)) throw EInvalidOp();
    return Currency{r};
}

Currency CurrMul(Currency a, Currency b) {
    const bool negative = (a.count < 0) != (b.count < 0);
    const u128 product = Magnitude(a.count) * Magnitude(b.count);  // < 2^126, exact
    if (product == 0) return Currency{0};
    const u128 p = RoundTo64Bits(product);
    // Q = P / 10000 must stay below 2^64 to have a chance of fitting.
    if (p >= kTwo64 * kCurrencyScale) throw EInvalidOp();
    const Scaled q = DivideTo64Bits(p, kCurrencyScale);
    return ToCount(RoundShiftHalfEven(q.m, q.k), negative);
}

Currency CurrDiv(Currency a, Currency b) {
    if (b.count == 0) {
        if (a.count == 0) throw EInvalidOp();
        throw EZeroDivide();
    }
    if (a.count == 0) return Currency{0};
    const bool negative = (a.count < 0) != (b.count < 0);
    // |a| / |b| <= 2^63, and |a| * 2^k < 2^64 * |b| <= 2^127 for the k it needs.
    const Scaled q = DivideTo64Bits(Magnitude(a.count), Magnitude(b.count));
    const u128 p = RoundTo64Bits(q.m * kCurrencyScale);  // < 2^78
    return ToCount(RoundShiftHalfEven(p, q.k), negative);
}

}  // namespace morvel
