// SPDX-License-Identifier: MIT
#pragma once
// The magnitude of a count and back, exact for the smallest count too (whose negation
// overflows).
#include <cstdint>
#include <limits>

namespace morvel {

inline std::uint64_t Magnitude64(std::int64_t count) {
    return count < 0 ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
}

// The count of a magnitude with its sign; the magnitude must be at most 2^63, and below it
// unless negative.
inline std::int64_t SignedCount(std::uint64_t magnitude, bool negative) {
    if (!negative) return static_cast<std::int64_t>(magnitude);
    return magnitude == std::uint64_t{1} << 63 ? std::numeric_limits<std::int64_t>::min()
                                               : -static_cast<std::int64_t>(magnitude);
}

}  // namespace morvel
