#include "number_settings.h"

#include <utility>

namespace morvel {
namespace {

NumberSettings g_settings;

RegionalSeparators DefaultSource() { return {u".", u","}; }

RegionalSource& Source() {
    static RegionalSource source = DefaultSource;
    return source;
}

}  // namespace

NumberSettings NumberSettingsFromRegional(const RegionalSeparators& raw) {
    NumberSettings s;
    if (raw.decimal && !raw.decimal->empty() && raw.decimal->size() <= 2) {
        s.DecimalSeparator = (*raw.decimal)[0];
    }
    if (raw.group && raw.group->size() <= 2) {
        s.ThousandSeparator = raw.group->empty() ? u'\0' : (*raw.group)[0];
    }
    return s;
}

void SetRegionalSource(RegionalSource source) {
    Source() = source ? std::move(source) : RegionalSource(DefaultSource);
}

void LoadNumberSettings() { g_settings = NumberSettingsFromRegional(Source()()); }

const NumberSettings& CurrentNumberSettings() noexcept { return g_settings; }

void SetNumberSettings(const NumberSettings& settings) noexcept { g_settings = settings; }

}  // namespace morvel
