// SPDX-License-Identifier: MIT
#pragma once
// A display line as a speech synthesizer should be given it. Shown as it is, a number is
// misread: a voice may split it at its group separators, and it drops a point with no digit
// after it (and the Japanese voice any point). So the group separators between digits are
// left out and each point after a digit is said as a word of the voice's language.
#include <string>
#include <string_view>

#include "number_settings.h"

namespace morvel {

std::u16string SpokenLine(std::u16string_view line, const NumberSettings& settings,
                          std::u16string_view pointWord);

}  // namespace morvel
