// SPDX-License-Identifier: MIT
// The 128-bit helper: its worked examples, division against multiplication, and every
// operation against the compiler's own 128-bit type where there is one. The worked examples
// and the division run on that reference too, so that a wrong expectation shows as such.
#include <gtest/gtest.h>

#include <random>

#include "morvel_test/native_u128.h"
#include "u128.h"

namespace morvel::wide {
namespace {

// The fixture is empty: the type parameter alone picks the implementation, so a test body may use
// just those operations that every type in Forms offers.
template <class W>
class U128Form : public testing::Test {};

#if MORVEL_HAS_NATIVE_U128
using test::U128Native;
using Forms = testing::Types<U128, U128Native>;
#else
using Forms = testing::Types<U128>;
#endif
TYPED_TEST_SUITE(U128Form, Forms);

constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
constexpr std::uint64_t kAll = ~std::uint64_t{0};

TYPED_TEST(U128Form, WorkedExamples) {
    using W = TypeParam;
    // 2^63 * 6 is 3 * 2^64, so the product crosses into the high half and leaves nothing in the
    // low one.
    const W p = W::Mul64(kTop, 6);
    EXPECT_EQ(p.Hi(), 3u);
    EXPECT_EQ(p.Lo(), 0u);
    const W max = W::Mul64(kAll, kAll);  // 2^128 - 2^65 + 1
    EXPECT_EQ(max.Hi(), kAll - 1);
    EXPECT_EQ(max.Lo(), 1u);
    std::uint64_t rem = 0;
    // The dividend is 3 * 2^64 + 7. A quarter of the high part is 0xC000000000000000, and 7 / 4
    // adds 1 with 3 left over.
    EXPECT_EQ(W::DivRem64(W::FromHalves(3, 7), 4, rem), 0xC000000000000001u);
    EXPECT_EQ(rem, 3u);
    // With B = 2^64 this divides B^2 - B - 1 by B - 1. The high half is one less than the divisor,
    // as large as it may be while the quotient still fits 64 bits.
    EXPECT_EQ(W::DivRem64(W::FromHalves(kAll - 1, kAll), kAll, rem), kAll);  // the largest quotient
    EXPECT_EQ(rem, kAll - 1);
    EXPECT_EQ(W::DivRem64(W::FromHalves(0, 5), 1, rem), 5u);
    EXPECT_EQ(rem, 0u);
    EXPECT_EQ(BitLength(W(0)), 0);
    EXPECT_EQ(BitLength(W(1)), 1);
    EXPECT_EQ(BitLength(W(1) << 100), 101);
    EXPECT_EQ((W(1) << 127 >> 127).Lo(), 1u);
    EXPECT_EQ((W(kAll) << 64).Hi(), kAll);
    // The low half is 0, so the subtraction has to borrow from the high half: 2^64 - 1 is all
    // ones.
    EXPECT_EQ((W::FromHalves(1, 0) - W(1)).Lo(), kAll);
    EXPECT_EQ((W(kAll) + W(1)).Hi(), 1u);
    EXPECT_TRUE(W::FromHalves(1, 0) > W(kAll));
    EXPECT_TRUE(W(3) <= W(3));
}

// Operands with every bit length, the divisors' top bits included.
std::uint64_t AnyWidth(std::mt19937_64& rng) { return rng() >> (rng() % 64); }

TYPED_TEST(U128Form, DivisionUndoesMultiplication) {
    using W = TypeParam;
    std::mt19937_64 rng(128);
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t a = AnyWidth(rng), b = AnyWidth(rng);
        // Setting the lowest bit keeps the divisor from being zero.
        std::uint64_t d = AnyWidth(rng) | 1;
        // The sum cannot overflow: (2^64 - 1)^2 + (2^64 - 1) is (2^64 - 1) * 2^64, still below
        // 2^128.
        const W n = W::Mul64(a, b) + W(AnyWidth(rng));
        if (n.Hi() >= d) d = n.Hi() + 1 + (rng() >> 1);  // the quotient must fit
        // The addition above can wrap past 2^64 and leave d too small again; such a round is
        // skipped.
        if (d <= n.Hi()) continue;
        std::uint64_t rem = 0;
        const std::uint64_t q = W::DivRem64(n, d, rem);
        ASSERT_LT(rem, d);
        // Together with rem < d this pins down both results, since a dividend has just one such
        // quotient and remainder.
        ASSERT_TRUE(W::Mul64(q, d) + W(rem) == n) << n.Hi() << ":" << n.Lo() << " / " << d;
    }
}

#if MORVEL_HAS_NATIVE_U128
TEST(U128, AgreesWithTheNativeType) {
    std::mt19937_64 rng(64);
    const auto same = [](U128 h, U128Native n) { return h.Hi() == n.Hi() && h.Lo() == n.Lo(); };
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t a = AnyWidth(rng), b = AnyWidth(rng), c = AnyWidth(rng),
                            d = AnyWidth(rng);
        const U128 h = U128::Mul64(a, b);
        const U128Native n = U128Native::Mul64(a, b);
        ASSERT_TRUE(same(h, n)) << a << " * " << b;
        const int k = static_cast<int>(rng() % 128);
        ASSERT_TRUE(same(h << k, n << k));
        ASSERT_TRUE(same(h >> k, n >> k));
        const U128 h2 = U128::FromHalves(c, d);
        const U128Native n2 = U128Native::FromHalves(c, d);
        ASSERT_TRUE(same(h + h2, n + n2));
        // Where h is less than h2 the difference wraps modulo 2^128, and both types must wrap
        // alike.
        ASSERT_TRUE(same(h - h2, n - n2));
        ASSERT_TRUE(same(h & h2, n & n2));
        ASSERT_EQ(h < h2, n < n2);
        ASSERT_EQ(BitLength(h), BitLength(n));
        // About half the divisors are drawn at full width, so that many exceed the high half and
        // the division below is reached often.
        const std::uint64_t div = (rng() % 2 ? AnyWidth(rng) : rng()) | 1;
        if (h.Hi() < div) {
            std::uint64_t rh = 0, rn = 0;
            ASSERT_EQ(U128::DivRem64(h, div, rh), U128Native::DivRem64(n, div, rn));
            ASSERT_EQ(rh, rn);
        }
    }
}
#endif

}  // namespace
}  // namespace morvel::wide
