#pragma once
// The magnitude of a count, exact for the smallest count too (whose negation overflows).
#include <cstdint>

namespace morvel {

inline std::uint64_t Magnitude64(std::int64_t count) {
    return count < 0 ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
}

}  // namespace morvel
