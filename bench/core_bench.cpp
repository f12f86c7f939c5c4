// SPDX-License-Identifier: MIT
// The core against its budget: one key, and each arithmetic and text operation, on what a
// calculator sees.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "calculator.h"
#include "currency.h"
#include "morvel_test/key_script.h"

namespace {

using namespace morvel;

// What people type: entries, operators, results, corrections.
std::vector<Key> TypicalKeys() {
    const std::u16string_view scripts[] = {u"1 2 3 4 . 5 + 6 7 8 =",
                                           u"2 / 3 =",
                                           u"1 0 0 0 * 1 . 0 8 =",
                                           u"9 9 9 ← 8 - 1 2 . 5 =",
                                           u"5 + =",
                                           u"1 2 . 3 4 * 5 6 + 7 =",
                                           u"AC 4 5 0 0 0 / 1 2 =",
                                           u"3 . 1 4 1 5 * 2 =",
                                           u"C 7 7 - 3 3 + 1 1 =",
                                           u"8 000 + 1 . 2 5 ="};
    std::vector<Key> keys;
    for (std::u16string_view s : scripts) {
        for (Key k : test::KeysOf(s)) keys.push_back(k);
        // The last script ends with AllClear too, so wrapping from the end of the list to its
        // start looks like any other step between scripts.
        keys.push_back(Key::AllClear);
    }
    return keys;
}

void BM_KeyInCore(benchmark::State& state) {
    const std::vector<Key> keys = TypicalKeys();
    PlainDisplay display;
    Calculator calc(display);
    calc.FormCreate();
    std::size_t i = 0;
    for (auto _ : state) {
        calc.Press(keys[i]);
        // The length is whatever the scripts add up to, so the index wraps by comparison; the
        // masks used further down need a power of two.
        if (++i == keys.size()) i = 0;
        benchmark::DoNotOptimize(display.resultDisplay.data());
    }
}
BENCHMARK(BM_KeyInCore);

// Operands as a calculator sees them: amounts with up to four decimals, from 0.01 to about
// a billion, times factors from 0.01 to about ten thousand; a quarter negative.
std::vector<std::pair<std::int64_t, std::int64_t>> Operands() {
    // The fixed seed gives multiplication and division the same 4096 pairs.
    std::mt19937_64 rng(42);
    std::vector<std::pair<std::int64_t, std::int64_t>> v;
    for (int i = 0; i < 4096; ++i) {
        // The bit width is drawn first, 7 to 43, so that small amounts are as common as large
        // ones. At four decimals the least count, 100, is 0.01, and the greatest, 99 + 2^43, is
        // about 880 million.
        const auto a =
            100 + static_cast<std::int64_t>(rng() % (std::int64_t{1} << (7 + rng() % 37)));
        // Widths of 7 to 26 bits end near 6,711. The added 100 also keeps the divisor above zero.
        const auto b =
            100 + static_cast<std::int64_t>(rng() % (std::int64_t{1} << (7 + rng() % 20)));
        v.emplace_back(rng() % 4 ? a : -a, b);
    }
    return v;
}

template <Currency (*Op)(Currency, Currency)>
void BM_Integer(benchmark::State& state) {
    const auto ops = Operands();
    std::size_t i = 0;
    for (auto _ : state) {
        // 4096 is a power of two, so the mask wraps the index: 4095 is followed by 0.
        const auto& [a, b] = ops[i++ & 4095];
        try {
            benchmark::DoNotOptimize(Op(Currency{a}, Currency{b}));
        } catch (const EInvalidOp&) {
        }
    }
}

BENCHMARK(BM_Integer<CurrMul>)->Name("BM_CurrMul");
BENCHMARK(BM_Integer<CurrDiv>)->Name("BM_CurrDiv");

// Operand texts and the counts they stand for.
struct Texts {
    std::vector<std::u16string> operands;
    std::vector<std::int64_t> counts;
};

Texts MakeTexts() {
    Texts t;
    std::mt19937_64 rng(7);
    for (int i = 0; i < 1024; ++i) {
        // Widths of 8 to 55 bits give counts from 0 to 2^55 - 1, about 3.6 trillion at four
        // decimals, so the texts differ widely in length. None is negative.
        const auto count = static_cast<std::int64_t>(rng() % (std::int64_t{1} << (8 + rng() % 48)));
        t.counts.push_back(count);
        t.operands.push_back(CurrToPlainText(Currency{count}));
    }
    return t;
}

void BM_CurrFromText(benchmark::State& state) {
    // Built before the timed loop, so that making the texts costs the measurement nothing.
    const Texts t = MakeTexts();
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(CurrFromText(t.operands[i++ & 1023]));
}

void BM_CurrToPatternText(benchmark::State& state) {
    const Texts t = MakeTexts();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            CurrToPatternText(kDisplayPattern, Currency{t.counts[i++ & 1023]}));
    }
}

BENCHMARK(BM_CurrFromText);
BENCHMARK(BM_CurrToPatternText);

}  // namespace

BENCHMARK_MAIN();
