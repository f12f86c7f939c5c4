// SPDX-License-Identifier: MIT
#include "number_settings.h"

namespace morvel {
namespace {

NumberSettings g_settings;

}  // namespace

NumberSettings NumberSettingsFromRegional(const RegionalSeparators& raw) {
    // Starts from the defaults, so a string that is refused leaves its separator at '.' or ','.
    NumberSettings s;
    if (raw.decimal && !raw.decimal->empty() && raw.decimal->size() <= 2) {
        s.DecimalSeparator = (*raw.decimal)[0];
    }
    if (raw.group && raw.group->size() <= 2) {
        // 0 makes the rendering leave out grouping.
        s.ThousandSeparator = raw.group->empty() ? u'\0' : (*raw.group)[0];
    }
    return s;
}

void LoadNumberSettings(const RegionalSeparators& raw) {
    g_settings = NumberSettingsFromRegional(raw);
}

// Refers to the live settings: a reference held across a later load or set sees the new values.
const NumberSettings& CurrentNumberSettings() noexcept { return g_settings; }

void SetNumberSettings(const NumberSettings& settings) noexcept { g_settings = settings; }

}  // namespace morvel
