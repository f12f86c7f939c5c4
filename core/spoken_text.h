// SPDX-License-Identifier: MIT
#pragma once
// A display line as a speech synthesizer should be given it. Shown as it is, a number is
// misread: a voice may split it at its group separators, and it drops a point with no digit
// after it (and the Japanese voice any point). Signs fare no better: with punctuation off, a
// speech service's symbol handling drops "+", "/" and the rest. So the group separators
// between digits are left out, and each point after a digit, each operator and a number's
// minus sign are said as words of the voice's language.
#include <string>
#include <string_view>

#include "number_settings.h"

namespace morvel {

struct SpokenWords {
    std::u16string_view point;
    std::u16string_view plus, minus, times, dividedBy, equals;  // the operators of a line
    std::u16string_view negative;                               // a number's own sign
};

std::u16string SpokenLine(std::u16string_view line, const NumberSettings& settings,
                          const SpokenWords& words);

}  // namespace morvel
