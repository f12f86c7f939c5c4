// SPDX-License-Identifier: MIT
#include "spoken_text.h"

namespace morvel {
namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

std::u16string SpokenLine(std::u16string_view line, const NumberSettings& settings,
                          std::u16string_view pointWord) {
    std::u16string spoken;
    spoken.reserve(line.size() + 2 * pointWord.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char16_t c = line[i];
        const bool afterDigit = i > 0 && IsDigit(line[i - 1]);
        const bool beforeDigit = i + 1 < line.size() && IsDigit(line[i + 1]);
        if (c == settings.DecimalSeparator && afterDigit) {
            // A word of its own, so that no voice reads it into the digits around it.
            spoken += u' ';
            spoken += pointWord;
            if (i + 1 < line.size() && line[i + 1] != u' ') spoken += u' ';
        } else if (c == settings.ThousandSeparator && c != 0 && afterDigit && beforeDigit) {
            continue;
        } else {
            spoken += c;
        }
    }
    return spoken;
}

}  // namespace morvel
