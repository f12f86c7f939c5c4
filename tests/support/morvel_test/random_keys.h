// SPDX-License-Identifier: MIT
#pragma once
// Keys pressed one after another, the invariants checked after every one, failed keys
// included. The keys come from a source (random, or a fuzzer's bytes) and are pressed on the
// core or through the window.
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "calculator.h"
#include "key_table.h"

namespace morvel::test {

// The calculator's state and its two lines as the user would see them now.
struct CalcView {
    const CalculatorState& calc;
    std::u16string calcSpace;
    std::u16string resultDisplay;
};

struct KeyLoop {
    std::function<std::optional<Key>()> next;  // the next key, or none to stop
    std::function<bool(Key)> press;            // true when the key raised a calculator error
    std::function<CalcView()> view;
};

// The first broken invariant, with the key and its place, or nothing.
std::optional<std::string> PressCheckingInvariants(const KeyLoop& loop);

// Random keys, the entry keys twice as often as the rest, so that operands grow past the range.
class RandomKeys {
public:
    explicit RandomKeys(std::uint64_t seed) : rng_(seed) {}
    Key Next();
    std::mt19937_64& Rng() { return rng_; }

private:
    std::mt19937_64 rng_;
};

}  // namespace morvel::test
