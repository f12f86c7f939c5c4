// SPDX-License-Identifier: MIT
#pragma once
// Products and quotients as the x87 unit itself computes them, where there is one: the
// definition that the exact integer code reproduces. MORVEL_HAS_X87 tells whether it exists.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#if (defined(__x86_64__) || defined(__i386__)) && !defined(_WIN32)
#define MORVEL_HAS_X87 1

namespace morvel::test {

static_assert(std::numeric_limits<long double>::digits == 64, "x87 extended precision");

// To the nearest count, ties to even; nothing outside the range of a count.
inline std::optional<std::int64_t> X87Count(long double q) {
    const long double r = std::nearbyint(q);
    if (r < -9223372036854775808.0L || r > 9223372036854775807.0L) return std::nullopt;
    return static_cast<std::int64_t>(r);
}

// Each step stored, so that no compiler keeps more precision than the unit rounds to.
inline std::optional<std::int64_t> X87Mul(std::int64_t a, std::int64_t b) {
    volatile long double p = static_cast<long double>(a) * static_cast<long double>(b);
    volatile long double q = p / 10000.0L;
    return X87Count(q);
}

inline std::optional<std::int64_t> X87Div(std::int64_t a, std::int64_t b) {
    volatile long double q = static_cast<long double>(a) / static_cast<long double>(b);
    volatile long double p = q * 10000.0L;
    return X87Count(p);
}

}  // namespace morvel::test
#else
#define MORVEL_HAS_X87 0
#endif
