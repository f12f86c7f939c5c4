// SPDX-License-Identifier: MIT
#pragma once
// UTF-8 <-> UTF-16 for the edges of the core (tools, tests, error what()).
#include <optional>
#include <string>
#include <string_view>

namespace morvel {

// Lone surrogates become U+FFFD: the result is always valid UTF-8.
std::string ToUtf8(std::u16string_view text);
// The same, appended to out.
void AppendUtf8(std::string& out, std::u16string_view text);

// Empty optional for malformed UTF-8 (overlong forms, surrogates, truncated sequences).
std::optional<std::u16string> FromUtf8(std::string_view text);

}  // namespace morvel
