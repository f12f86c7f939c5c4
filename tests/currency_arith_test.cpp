// SPDX-License-Identifier: MIT
// The four operations: the table of worked results, the errors, and a cross-check of
// products and quotients against the x87 unit itself where there is one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "currency.h"
#include "morvel_test/calculator_fixture.h"
#include "morvel_test/x87_reference.h"

namespace morvel::test {
namespace {

// Checks CurrAdd, CurrSub, CurrMul and CurrDiv on amounts held as a signed 64-bit count of
// ten-thousandths, so 2.5 is the count 25000. The table tests parse two operand texts, run the
// operation through Apply and compare either the rendered result or the message of the exception.
// Single tests then look at results straight after a fault and at the exception classes. Where
// MORVEL_HAS_X87 is set, pairs from HardPairs and a short written list go to the library, through
// Ours, and to X87Mul or X87Div, and the two answers must agree, refusals included.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

enum class Op { Add, Sub, Mul, Div };
enum class Fault { None, ZeroDivide, InvalidOp };

struct ArithRow {
    const char* a;
    Op op;
    const char* b;
    const char* result;  // nullptr when the row faults
    // Decides whether result is read: only with None is it rendered and compared, so a faulting
    // row can hold nullptr there.
    Fault fault = Fault::None;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ArithRow.
void PrintTo(const ArithRow& r, std::ostream* os) {
    *os << r.a << " op" << static_cast<int>(r.op) << " " << r.b;
}

Currency Apply(Op op, Currency a, Currency b) {
    switch (op) {
        case Op::Add: return CurrAdd(a, b);
        case Op::Sub: return CurrSub(a, b);
        case Op::Mul: return CurrMul(a, b);
        case Op::Div: return CurrDiv(a, b);
    }
    // Each enumerator returns above, so this is reached only by a value outside the enum.
    return {};
}

// Widens char by char, which is right for ASCII only, and needs a non-null pointer because it
// measures the length first.
std::u16string U(const char* s) { return std::u16string(s, s + std::char_traits<char>::length(s)); }

class Arithmetic : public testing::TestWithParam<ArithRow> {};

TEST_P(Arithmetic, GivesTheWorkedResult) {
    const ArithRow& r = GetParam();
    const Currency a = CurrFromText(U(r.a), kPointComma);
    const Currency b = CurrFromText(U(r.b), kPointComma);
    switch (r.fault) {
        case Fault::None:
            EXPECT_EQ(CurrToPlainText(Apply(r.op, a, b), kPointComma), U(r.result));
            break;
        case Fault::ZeroDivide:
            // A plain try block rather than EXPECT_THROW, because the message is checked too.
            // ADD_FAILURE records the failure without throwing, so it does not land in the catch
            // below.
            try {
                Apply(r.op, a, b);
                ADD_FAILURE() << "no fault";
            } catch (const EZeroDivide& e) {
                EXPECT_EQ(e.Message(), u"0 による浮動小数点数除算");
            }
            break;
        case Fault::InvalidOp:
            try {
                Apply(r.op, a, b);
                ADD_FAILURE() << "no fault";
            } catch (const EInvalidOp& e) {
                EXPECT_EQ(e.Message(), u"不正な浮動小数点数演算命令");
            }
            break;
    }
}

constexpr Fault kZ = Fault::ZeroDivide;
constexpr Fault kI = Fault::InvalidOp;

// Several rows pin the x87 result where exact arithmetic with ties to even differs. 0.0031 / 2 is
// 15.5 counts and 0.0049 / 2 is 24.5, yet the rows want 15 and 25, not 16 and 24. The product
// 48.9793 * 3902934297126.843 is exactly 1911629898192647813.499 counts; a 64-bit significand
// steps by 0.125 at that size, so it becomes .5 and then the even ...814. Among the faults, 5 / 0
// is ZeroDivide, but 0 / 0 and results out of range are InvalidOp.
const ArithRow kArithmeticTable[] = {
    ArithRow{"0.1", Op::Add, "0.2", "0.3"},
    ArithRow{"5", Op::Sub, "7.25", "-2.25"},
    ArithRow{"2.5", Op::Mul, "2.5", "6.25"},
    ArithRow{"0.0001", Op::Mul, "0.5", "0"},
    ArithRow{"0.0003", Op::Mul, "0.5", "0.0002"},
    ArithRow{"-0.0003", Op::Mul, "0.5", "-0.0002"},
    ArithRow{"0.015", Op::Mul, "0.01", "0.0002"},
    ArithRow{"0.025", Op::Mul, "0.01", "0.0002"},
    ArithRow{"48.9793", Op::Mul, "3902934297126.843", "191162989819264.7814"},
    ArithRow{"922337203685477.5807", Op::Mul, "1", "922337203685477.5807"},
    ArithRow{"1", Op::Div, "3", "0.3333"},
    ArithRow{"2", Op::Div, "3", "0.6667"},
    ArithRow{"-2", Op::Div, "3", "-0.6667"},
    ArithRow{"1", Op::Div, "8", "0.125"},
    ArithRow{"1", Op::Div, "0.0003", "3333.3333"},
    ArithRow{"0.0001", Op::Div, "2", "0"},
    ArithRow{"0.0003", Op::Div, "2", "0.0002"},
    ArithRow{"0.0031", Op::Div, "2", "0.0015"},
    ArithRow{"0.0049", Op::Div, "2", "0.0025"},
    ArithRow{"0", Op::Div, "5", "0"},
    ArithRow{"5", Op::Div, "0", nullptr, kZ},
    ArithRow{"0", Op::Div, "0", nullptr, kI},
    ArithRow{"922337203685477", Op::Add, "1", nullptr, kI},
    ArithRow{"922337203685477.5807", Op::Add, "0.0001", nullptr, kI},
    ArithRow{"-922337203685477.5808", Op::Sub, "0.0001", nullptr, kI},
    ArithRow{"-922337203685477.5808", Op::Mul, "-1", nullptr, kI},
    ArithRow{"-922337203685477.5808", Op::Div, "-1", nullptr, kI},
    ArithRow{"100000000", Op::Mul, "100000000", nullptr, kI},
    ArithRow{"922337203685477.5807", Op::Div, "0.0001", nullptr, kI},
};

INSTANTIATE_TEST_SUITE_P(Table, Arithmetic, testing::ValuesIn(kArithmeticTable));

// The smallest amount has no positive counterpart: times or divided by 1 it stands, while by -1,
// in the table above, it faults. One step below the largest negative neighbour is still in range;
// one step above the largest amount is not.
const ArithRow kArithmeticLimits[] = {
    ArithRow{"-922337203685477.5808", Op::Mul, "1", "-922337203685477.5808"},
    ArithRow{"-922337203685477.5808", Op::Div, "1", "-922337203685477.5808"},
    ArithRow{"-922337203685477.5807", Op::Sub, "0.0001", "-922337203685477.5808"},
    ArithRow{"922337203685477.5807", Op::Sub, "-0.0001", nullptr, kI},
    ArithRow{"-5", Op::Div, "0", nullptr, kZ},
    ArithRow{"0.0001", Op::Div, "922337203685477.5807", "0"},
    ArithRow{"0.0001", Op::Mul, "0.0001", "0"},
};

INSTANTIATE_TEST_SUITE_P(Limits, Arithmetic, testing::ValuesIn(kArithmeticLimits));

// The order matters: each good operation directly follows a faulting one, so a fault left behind
// in the floating-point state would show up there. The expected counts are 10000 * 10000 / 80000 =
// 1250 and 25000 * 25000 / 10000 = 62500.
TEST(Arithmetic, NoFaultStaysPending) {
    EXPECT_THROW(CurrDiv(Currency{50000}, Currency{0}), EZeroDivide);
    EXPECT_EQ(CurrDiv(Currency{10000}, Currency{80000}).count, 1250);
    EXPECT_THROW(CurrMul(Currency{kMin}, Currency{-10000}), EInvalidOp);
    EXPECT_EQ(CurrMul(Currency{25000}, Currency{25000}).count, 62500);
}

// Catches by base class, then asks with dynamic_cast what else the object is: an arithmetic error
// is also an EExternal, a conversion error is not.
TEST(Arithmetic, ErrorHierarchy) {
    try {
        CurrDiv(Currency{1}, Currency{0});
    } catch (const EMathError& e) {
        EXPECT_NE(dynamic_cast<const EExternal*>(&e), nullptr);
        EXPECT_NE(dynamic_cast<const Exception*>(&e), nullptr);
    }
    try {
        CurrFromText(u"x", kPointComma);
    } catch (const Exception& e) {
        EXPECT_EQ(dynamic_cast<const EExternal*>(&e), nullptr);
        EXPECT_STREQ(e.ClassName(), "EConvertError");
    }
}

#if MORVEL_HAS_X87
using test::X87Div;
using test::X87Mul;

// Turns EInvalidOp into nullopt so that a refusal can be compared like a value. EZeroDivide is not
// caught here, so callers must not pass a zero divisor to CurrDiv.
std::optional<std::int64_t> Ours(Currency (*op)(Currency, Currency), std::int64_t a,
                                 std::int64_t b) {
    try {
        return op(Currency{a}, Currency{b}).count;
    } catch (const EInvalidOp&) {
        return std::nullopt;
    }
}

// Operand pairs biased to where rounding is decided: exact halves, products around 2^64,
// quotients near a half, the range edges, both signs.
class HardPairs {
public:
    // Draws one of eight kinds of pair, then flips each sign half the time. Either number can be
    // zero in some kinds, so a caller that divides has to check b.
    std::pair<std::int64_t, std::int64_t> Next() {
        std::int64_t a = 0;
        std::int64_t b = 0;
        switch (Below(8)) {
            case 0:  // anything
                a = static_cast<std::int64_t>(rng_()), b = static_cast<std::int64_t>(rng_());
                break;
            case 1:  // small counts, where halves of a count are common
                a = Below(2'000'000), b = Below(2'000'000);
                break;
            case 2:  // a * b = 5000 * odd: an exact half of a count before scaling
                // For example 625 * 3 and 8 * 5 multiply to 75000, which is 7.5 counts once
                // divided by 10000.
                a = 625 * Odd(1 + Below(40)), b = 8 * Odd(1 + Below(40));
                break;
            case 3: {  // product of the counts near 2^64
                // a lies between 2^20 and 2^45, and b is 2^64 / a moved by up to 1000 either way.
                // Around 2^64 a product stops fitting a 64-bit significand and starts to be
                // rounded before it is scaled.
                const int bits = 20 + static_cast<int>(Below(25));
                a = static_cast<std::int64_t>((1ULL << bits) + Below(1ULL << bits));
                // Divided as unsigned because UINT64_MAX does not fit a signed type; with a at
                // least 2^20 the quotient is below 2^44 and casts back unchanged.
                b = static_cast<std::int64_t>(UINT64_MAX / static_cast<std::uint64_t>(a)) +
                    static_cast<std::int64_t>(Below(2001)) - 1000;
                break;
            }
            case 4:  // quotients of small odd counts by even ones: halves either side
                // The counts 31 and 20000 are such a pair: 31 * 10000 / 20000 is 15.5.
                a = Odd(1 + Below(20)),
                b = 2 * static_cast<std::int64_t>(1 + Below(1ULL << Below(40)));
                break;
            case 5:  // range edges
                a = Below(2) ? kMax - static_cast<std::int64_t>(Below(3))
                             : kMin + static_cast<std::int64_t>(Below(3));
                // The count 10000 is the amount 1, so its neighbours straddle the limit: the
                // largest count times 10001 leaves the range and times 9999 stays inside, and for
                // division it is the other way round.
                b = std::vector<std::int64_t>{1, 9999, 10000, 10001, 20000, 5000}[Below(6)];
                break;
            case 6:  // quotient near a count scaled by 10000
                // The inner draw picks a bit length and the outer one a value below that power of
                // two, so small and large counts both come up often. Adding 1 keeps the divisor
                // above zero.
                b = 1 + static_cast<std::int64_t>(Below(1ULL << Below(62)));
                a = static_cast<std::int64_t>(Below(1ULL << Below(62)));
                break;
            default:  // large by small
                // The shift clears the top bit, so the cast cannot give a negative number.
                a = static_cast<std::int64_t>(rng_() >> 1),
                b = 1 + static_cast<std::int64_t>(Below(100000));
                break;
        }
        // kMin keeps its sign because negating it overflows a signed 64-bit integer.
        if (Below(2)) a = a == kMin ? a : -a;
        if (Below(2)) b = b == kMin ? b : -b;
        return {a, b};
    }

private:
    // A bound of 0 or 1 gives 0 without drawing, which also avoids a remainder by zero.
    std::uint64_t Below(std::uint64_t n) { return n <= 1 ? 0 : rng_() % n; }
    // Keeps the low bits and sets the lowest, so Odd(3) gives 1, 3, 5 or 7. bits must stay below
    // 64 for the shift; callers pass at most 40.
    std::int64_t Odd(int bits) {
        return static_cast<std::int64_t>((rng_() & ((1ULL << bits) - 1)) | 1);
    }
    // A fixed seed gives the same pairs on each run. Adding or reordering draws in Next changes
    // the pairs that follow.
    std::mt19937_64 rng_{20261215};
};

TEST(X87CrossCheck, MillionPairsEachForProductsAndQuotients) {
    HardPairs pairs;
    int mismatches = 0;
    for (int i = 0; i < 1'000'000; ++i) {
        const auto [a, b] = pairs.Next();
        // The counter goes up only on a mismatch, since && stops at the first false operand.
        // Products and quotients share it: the first ten are printed, the rest only counted.
        if (Ours(CurrMul, a, b) != X87Mul(a, b) && ++mismatches <= 10) {
            ADD_FAILURE() << "mul " << a << " " << b;
        }
        // Zero divisors are skipped because Ours would let EZeroDivide escape and end the test.
        if (b != 0 && Ours(CurrDiv, a, b) != X87Div(a, b) && ++mismatches <= 10) {
            ADD_FAILURE() << "div " << a << " " << b;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// Runs operands from the tables against the x87 unit, so that the expected texts there and the
// unit cannot drift apart. The lists are written out again by hand: a row added to a table has to
// be added here as well, unless it divides by zero.
TEST(X87CrossCheck, EveryTableRow) {
    const std::pair<const char*, const char*> products[] = {{"2.5", "2.5"},
                                                            {"0.0001", "0.5"},
                                                            {"0.0003", "0.5"},
                                                            {"-0.0003", "0.5"},
                                                            {"0.015", "0.01"},
                                                            {"0.025", "0.01"},
                                                            {"48.9793", "3902934297126.843"},
                                                            {"922337203685477.5807", "1"},
                                                            {"-922337203685477.5808", "-1"},
                                                            {"100000000", "100000000"}};
    const std::pair<const char*, const char*> quotients[] = {{"1", "3"},
                                                             {"2", "3"},
                                                             {"-2", "3"},
                                                             {"1", "8"},
                                                             {"1", "0.0003"},
                                                             {"0.0001", "2"},
                                                             {"0.0003", "2"},
                                                             {"0.0031", "2"},
                                                             {"0.0049", "2"},
                                                             {"0", "5"},
                                                             {"-922337203685477.5808", "-1"},
                                                             {"922337203685477.5807", "0.0001"}};
    for (const auto& [x, y] : products) {
        const auto a = CurrFromText(U(x), kPointComma).count;
        const auto b = CurrFromText(U(y), kPointComma).count;
        EXPECT_EQ(Ours(CurrMul, a, b), X87Mul(a, b)) << x << " * " << y;
    }
    for (const auto& [x, y] : quotients) {
        const auto a = CurrFromText(U(x), kPointComma).count;
        const auto b = CurrFromText(U(y), kPointComma).count;
        EXPECT_EQ(Ours(CurrDiv, a, b), X87Div(a, b)) << x << " / " << y;
    }
}
#endif

}  // namespace
}  // namespace morvel::test
