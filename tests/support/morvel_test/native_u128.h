// SPDX-License-Identifier: MIT
#pragma once
// The compiler's own unsigned 128-bit type, where it has one, behind the interface of
// wide::U128: the reference that the two-halves form is checked against.
// MORVEL_HAS_NATIVE_U128 tells whether it exists.
#include <bit>
#include <cstdint>

#if defined(__SIZEOF_INT128__)
#define MORVEL_HAS_NATIVE_U128 1

namespace morvel::test {

// Arithmetic works on the single raw value v_ and wraps modulo 2 to the 128th, as unsigned types
// do.
class U128Native {
    __extension__ typedef unsigned __int128 Raw;  // GCC and Clang, 64-bit targets

public:
    constexpr U128Native() = default;
    constexpr U128Native(std::uint64_t v) : v_(v) {}  // NOLINT: widening
    static constexpr U128Native FromHalves(std::uint64_t hi, std::uint64_t lo) {
        // The cast comes before the shift, since shifting a 64-bit value by 64 is undefined.
        return FromRaw((static_cast<Raw>(hi) << 64) | lo);
    }

    constexpr std::uint64_t Hi() const { return static_cast<std::uint64_t>(v_ >> 64); }
    constexpr std::uint64_t Lo() const { return static_cast<std::uint64_t>(v_); }

    static constexpr U128Native Mul64(std::uint64_t a, std::uint64_t b) {
        // Widening one factor is enough to make the multiplication 128 bits wide, and no product
        // of two 64-bit values overflows that.
        return FromRaw(static_cast<Raw>(a) * b);
    }
    static constexpr std::uint64_t DivRem64(U128Native n, std::uint64_t d, std::uint64_t& rem) {
        rem = static_cast<std::uint64_t>(n.v_ % d);
        // The quotient is cut to 64 bits, so it is whole only when n.Hi() < d, which also rules
        // out d = 0. For n = 2 to the 64th, d = 2 gives 2 to the 63rd, but d = 1 would give 0.
        return static_cast<std::uint64_t>(n.v_ / d);
    }

    friend constexpr int BitLength(U128Native v) {
        // countl_zero(0) is 64, so zero has length 0; 2 to the 64th has Hi() 1 and gives 128 - 63
        // = 65.
        return v.Hi() != 0 ? 128 - std::countl_zero(v.Hi()) : 64 - std::countl_zero(v.Lo());
    }
    // For both shifts k must lie in 0..127.
    friend constexpr U128Native operator<<(U128Native v, int k) { return FromRaw(v.v_ << k); }
    friend constexpr U128Native operator>>(U128Native v, int k) { return FromRaw(v.v_ >> k); }
    friend constexpr U128Native operator&(U128Native a, U128Native b) {
        return FromRaw(a.v_ & b.v_);
    }
    friend constexpr U128Native operator+(U128Native a, U128Native b) {
        return FromRaw(a.v_ + b.v_);
    }
    friend constexpr U128Native operator-(U128Native a, U128Native b) {
        return FromRaw(a.v_ - b.v_);
    }
    friend constexpr bool operator==(U128Native a, U128Native b) { return a.v_ == b.v_; }
    friend constexpr bool operator<(U128Native a, U128Native b) { return a.v_ < b.v_; }
    friend constexpr bool operator>(U128Native a, U128Native b) { return b < a; }
    friend constexpr bool operator<=(U128Native a, U128Native b) { return !(b < a); }
    friend constexpr bool operator>=(U128Native a, U128Native b) { return !(a < b); }

private:
    static constexpr U128Native FromRaw(Raw v) {
        U128Native r;
        // Set directly, because the public constructor would cut the value to its low 64 bits.
        r.v_ = v;
        return r;
    }
    Raw v_ = 0;
};

}  // namespace morvel::test
#else
#define MORVEL_HAS_NATIVE_U128 0
#endif
