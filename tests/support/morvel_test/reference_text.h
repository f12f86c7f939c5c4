// SPDX-License-Identifier: MIT
#pragma once
// The renderings of a count, built the slow and plain way from its digit string.
#include <cstdint>
#include <string>

#include "number_settings.h"

namespace morvel::test {

// CurrToPlainText's text, or with grouped CurrToPatternText's text for "#,0.####".
std::u16string ReferenceText(std::int64_t count, const NumberSettings& s, bool grouped);

}  // namespace morvel::test
