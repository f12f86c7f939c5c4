// SPDX-License-Identifier: MIT
#pragma once
// The process-wide decimal and digit-group separators, read by every conversion and
// rendering at the moment of the call.
//
// Rules from the raw regional strings (lengths in UTF-16 code units):
//   decimal: none, empty or longer than two code units -> '.', else its first code unit
//   group:   none or longer than two code units -> ',', empty -> 0 (no grouping),
//            else its first code unit
// An empty decimal separator falls back to '.' like a missing one: a code unit 0 as the
// point would put an invisible character into every number.
#include <optional>
#include <string>

namespace morvel {

struct NumberSettings {
    char16_t DecimalSeparator = u'.';
    char16_t ThousandSeparator = u',';  // 0: no grouping
    bool operator==(const NumberSettings&) const = default;
};

// What the desktop says; nullopt where it says nothing.
struct RegionalSeparators {
    std::optional<std::u16string> decimal;
    std::optional<std::u16string> group;
};

NumberSettings NumberSettingsFromRegional(const RegionalSeparators& raw);

// Replaces the settings in force with what the desktop says now. Until the first call they
// are "." and ",".
void LoadNumberSettings(const RegionalSeparators& raw);

const NumberSettings& CurrentNumberSettings() noexcept;
void SetNumberSettings(const NumberSettings& settings) noexcept;

}  // namespace morvel
