// Products and quotients follow a floating point unit with a 64-bit significand, rounded
// at fixed steps. Computed exactly on 128-bit integers so that the result is the same on
// every platform, whatever long double is there.
#include <bit>
#include <utility>

#include "count_magnitude.h"
#include "currency.h"

namespace morvel {
namespace {

__extension__ typedef unsigned __int128 u128;  // GCC and Clang on 64-bit targets

constexpr u128 kOne = 1;
constexpr u128 kTwo63 = kOne << 63;
constexpr u128 kTwo64 = kOne << 64;
constexpr std::uint64_t kScale = kCurrencyScale;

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

// n / d and its remainder, for n / d < 2^64 (that is, n >> 64 < d).
std::uint64_t DivRem(u128 n, std::uint64_t d, std::uint64_t& rem) {
#if defined(__x86_64__)
    std::uint64_t q = 0;
    asm("divq %[d]"
        : "=a"(q), "=d"(rem)
        : [d] "rm"(d), "a"(static_cast<std::uint64_t>(n)), "d"(static_cast<std::uint64_t>(n >> 64))
        : "cc");
    return q;
#else
    rem = static_cast<std::uint64_t>(n % d);
    return static_cast<std::uint64_t>(n / d);
#endif
}

// num / den (num > 0, 0 < den < 2^64, num / den < 2^64) as a 64-bit significand m and a
// scale k: the rounded quotient is m / 2^k with 2^63 <= m < 2^64, ties to even. Needs
// num * 2^k < den * 2^64 for the k found, which holds for every caller below.
struct Scaled {
    u128 m;
    int k;
};

Scaled DivideTo64Bits(u128 num, std::uint64_t den) {
    // This k puts the quotient in [2^62, 2^64); one more bit, if needed, comes from the rest.
    int k = 63 - BitLength(num) + BitLength(den);
    if (k < 0) k = 0;
    std::uint64_t rem = 0;
    u128 q = DivRem(num << k, den, rem);
    u128 r = rem;
    if (q < kTwo63) {
        r <<= 1;
        q = (q << 1) | (r >= den ? 1 : 0);
        if (r >= den) r -= den;
        ++k;
    }
    if (2 * r > den || (2 * r == den && (q & 1))) ++q;
    if (q == kTwo64) {
        q = kTwo63;
        --k;
    }
    return {q, k};
}

// n / d and n % d for n < 2^61, d > 0: a floating point estimate, then exact correction.
// Faster than an integer divide on many processors, and exact all the same.
std::pair<std::uint64_t, std::uint64_t> DivideSmall(std::uint64_t n, std::uint64_t d) {
    if (d > n) return {0, n};
    const auto sn = static_cast<std::int64_t>(n);
    const auto sd = static_cast<std::int64_t>(d);  // d <= n < 2^61
    auto q = static_cast<std::int64_t>(static_cast<double>(sn) / static_cast<double>(sd));
    std::int64_t r = sn - q * sd;  // |r| < 1024 d: the estimate is good to 2^-50
    if (r < 0 || r >= sd) {
        const auto c = static_cast<std::int64_t>(static_cast<double>(r) / static_cast<double>(sd));
        q += c;
        r -= c * sd;
        while (r < 0) --q, r += sd;
        while (r >= sd) ++q, r -= sd;
    }
    return {static_cast<std::uint64_t>(q), static_cast<std::uint64_t>(r)};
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

u128 Magnitude(std::int64_t c) { return Magnitude64(c); }

// A magnitude known to be below 2^63, with its sign.
Currency Signed(std::uint64_t magnitude, bool negative) {
    const auto v = static_cast<std::int64_t>(magnitude);
    return Currency{negative ? -v : v};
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
    std::uint64_t small = 0;
    if (!__builtin_mul_overflow(Magnitude64(a.count), Magnitude64(b.count), &small)) {
        // P is exact, and Q = P / 10000 < 2^51 keeps 13 or more fraction bits: rounding Q to
        // 64 bits moves it by less than half a ten-thousandth, so it cannot cross or reach
        // the half of a count unless Q is that half exactly. Round P / 10000 directly; the
        // result is far inside the range.
        std::uint64_t q = small / kScale;
        const std::uint64_t r = small % kScale;
        if (r > kScale / 2 || (r == kScale / 2 && (q & 1))) ++q;
        return Signed(q, negative);
    }
    const u128 product = Magnitude(a.count) * Magnitude(b.count);  // < 2^126, exact
    const u128 p = RoundTo64Bits(product);
    // Past this, Q rounds to more than 2^63, which no count holds.
    if (p >= (kTwo63 + 1) * kScale) throw EInvalidOp();
    const Scaled q = DivideTo64Bits(p, kScale);
    return ToCount(RoundShiftHalfEven(q.m, q.k), negative);
}

Currency CurrDiv(Currency a, Currency b) {
    if (b.count == 0) {
        if (a.count == 0) throw EInvalidOp();
        throw EZeroDivide();
    }
    if (a.count == 0) return Currency{0};
    const bool negative = (a.count < 0) != (b.count < 0);
    const std::uint64_t ua = Magnitude64(a.count);
    const std::uint64_t ub = Magnitude64(b.count);
    if (ua < (std::uint64_t{1} << 61) / kScale) {
        // The two roundings move 10000 a / b by less than its 2^-63 part, and while
        // 10000 a < 2^61 that is less than the 1 / 2b by which any quotient that is not an
        // exact half lies away from a half. So only exact halves need the steps themselves.
        const std::uint64_t n = ua * kScale;
        const auto [q, r] = DivideSmall(n, ub);
        if (2 * r != ub) return Signed(q + (2 * r > ub ? 1 : 0), negative);  // below 2^61
    }
    // |a| / |b| <= 2^63, and |a| * 2^k < 2^64 * |b| <= 2^127 for the k it needs.
    const Scaled q = DivideTo64Bits(ua, ub);
    const u128 p = RoundTo64Bits(q.m * kScale);  // < 2^78
    return ToCount(RoundShiftHalfEven(p, q.k), negative);
}

}  // namespace morvel
