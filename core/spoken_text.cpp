// SPDX-License-Identifier: MIT
#include "spoken_text.h"

namespace morvel {
namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// An operator stands between spaces (or at an end of the line); its word, or none.
std::u16string_view OperatorWord(char16_t c, const SpokenWords& words) {
    switch (c) {
        case u'+': return words.plus;
        case u'-': return words.minus;
        case u'*': return words.times;
        case u'/': return words.dividedBy;
        case u'=': return words.equals;
        default: return {};
    }
}

}  // namespace

std::u16string SpokenLine(std::u16string_view line, const NumberSettings& settings,
                          const SpokenWords& words) {
    std::u16string spoken;
    spoken.reserve(2 * line.size() + 2 * words.point.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char16_t c = line[i];
        const bool afterDigit = i > 0 && IsDigit(line[i - 1]);
        const bool beforeDigit = i + 1 < line.size() && IsDigit(line[i + 1]);
        const bool alone =
            (i == 0 || line[i - 1] == u' ') && (i + 1 == line.size() || line[i + 1] == u' ');
        const bool startsNumber =
            (i == 0 || line[i - 1] == u' ') &&
            (beforeDigit || (i + 2 < line.size() && line[i + 1] == settings.DecimalSeparator &&
                             IsDigit(line[i + 2])));
        if (c == settings.DecimalSeparator && afterDigit) {
            // A word of its own, so that no voice reads it into the digits around it.
            spoken += u' ';
            spoken += words.point;
            if (i + 1 < line.size() && line[i + 1] != u' ') spoken += u' ';
        } else if (c == settings.ThousandSeparator && c != 0 && afterDigit && beforeDigit) {
            continue;
        } else if (c == u'-' && startsNumber && !words.negative.empty()) {
            spoken += words.negative;
            spoken += u' ';
        } else if (const std::u16string_view word = OperatorWord(c, words);
                   alone && !word.empty()) {
            spoken += word;
        } else {
            spoken += c;
        }
    }
    return spoken;
}

}  // namespace morvel
