// SPDX-License-Identifier: MIT
#pragma once
// Unsigned 128-bit integers, only as far as the exact products and quotients need them: two
// 64-bit halves in standard C++, the same code on every compiler and architecture. (Where
// the compiler has a 128-bit type of its own it is no faster here, within the noise; the
// tests use it as a reference.)
//
//   Mul64(2^63, 6)                      -> 3 * 2^64
//   DivRem64(3 * 2^64 + 7, 4, rem)      -> 0xC000000000000001, rem 3   (the quotient must fit)
//   BitLength(1) -> 1, BitLength(2^100) -> 101, BitLength(0) -> 0
#include <bit>
#include <cstdint>

namespace morvel::wide {

class U128 {
public:
    constexpr U128() = default;
    constexpr U128(std::uint64_t v) : hi_(0), lo_(v) {}  // NOLINT: widening, like any unsigned type
    static constexpr U128 FromHalves(std::uint64_t hi, std::uint64_t lo) {
        U128 r;
        r.hi_ = hi;
        r.lo_ = lo;
        return r;
    }

    constexpr std::uint64_t Hi() const { return hi_; }
    constexpr std::uint64_t Lo() const { return lo_; }

    static constexpr U128 Mul64(std::uint64_t a, std::uint64_t b) {
        const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32;
        const std::uint64_t b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
        const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
        // The middle column, with the carries out of the low word's upper half.
        const std::uint64_t mid = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
        return FromHalves(p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32),
                          (mid << 32) | (p00 & 0xFFFFFFFFu));
    }

    // n / d and n % d, for d > 0 and a quotient below 2^64 (Hi() < d).
    static constexpr std::uint64_t DivRem64(U128 n, std::uint64_t d, std::uint64_t& rem) {
        // Schoolbook division by two 32-bit digits of the normalised divisor.
        const int s = std::countl_zero(d);
        d <<= s;
        const std::uint64_t hi = s == 0 ? n.hi_ : (n.hi_ << s) | (n.lo_ >> (64 - s));
        const std::uint64_t lo = n.lo_ << s;
        const std::uint64_t d1 = d >> 32, d0 = d & 0xFFFFFFFFu;
        const std::uint64_t l1 = lo >> 32, l0 = lo & 0xFFFFFFFFu;

        std::uint64_t q1 = hi / d1;
        std::uint64_t r = hi - q1 * d1;
        while (q1 > 0xFFFFFFFFu || q1 * d0 > ((r << 32) | l1)) {
            --q1;
            r += d1;
            if (r > 0xFFFFFFFFu) break;
        }
        const std::uint64_t mid = ((hi << 32) | l1) - q1 * d;  // below d

        std::uint64_t q0 = mid / d1;
        r = mid - q0 * d1;
        while (q0 > 0xFFFFFFFFu || q0 * d0 > ((r << 32) | l0)) {
            --q0;
            r += d1;
            if (r > 0xFFFFFFFFu) break;
        }
        rem = (((mid << 32) | l0) - q0 * d) >> s;
        return (q1 << 32) | q0;
    }

    friend constexpr int BitLength(U128 v) {
        return v.hi_ != 0 ? 128 - std::countl_zero(v.hi_) : 64 - std::countl_zero(v.lo_);
    }

    // Shifts by 0 to 127 bits.
    friend constexpr U128 operator<<(U128 v, int k) {
        if (k == 0) return v;
        if (k >= 64) return FromHalves(v.lo_ << (k - 64), 0);
        return FromHalves((v.hi_ << k) | (v.lo_ >> (64 - k)), v.lo_ << k);
    }
    friend constexpr U128 operator>>(U128 v, int k) {
        if (k == 0) return v;
        if (k >= 64) return FromHalves(0, v.hi_ >> (k - 64));
        return FromHalves(v.hi_ >> k, (v.lo_ >> k) | (v.hi_ << (64 - k)));
    }
    friend constexpr U128 operator&(U128 a, U128 b) {
        return FromHalves(a.hi_ & b.hi_, a.lo_ & b.lo_);
    }
    friend constexpr U128 operator+(U128 a, U128 b) {
        const std::uint64_t lo = a.lo_ + b.lo_;
        return FromHalves(a.hi_ + b.hi_ + (lo < a.lo_ ? 1 : 0), lo);
    }
    friend constexpr U128 operator-(U128 a, U128 b) {
        return FromHalves(a.hi_ - b.hi_ - (a.lo_ < b.lo_ ? 1 : 0), a.lo_ - b.lo_);
    }
    friend constexpr bool operator==(U128 a, U128 b) { return a.hi_ == b.hi_ && a.lo_ == b.lo_; }
    friend constexpr bool operator<(U128 a, U128 b) {
        return a.hi_ != b.hi_ ? a.hi_ < b.hi_ : a.lo_ < b.lo_;
    }
    friend constexpr bool operator>(U128 a, U128 b) { return b < a; }
    friend constexpr bool operator<=(U128 a, U128 b) { return !(b < a); }
    friend constexpr bool operator>=(U128 a, U128 b) { return !(a < b); }

private:
    std::uint64_t hi_ = 0;
    std::uint64_t lo_ = 0;
};

}  // namespace morvel::wide
