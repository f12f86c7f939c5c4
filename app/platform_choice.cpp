// SPDX-License-Identifier: MIT
#include "platform_choice.h"

#include <QtGlobal>
#include <algorithm>

#include "session_facts.h"

namespace morvel::app {

const char* PlatformFor(const SessionFacts& facts) {
    if (!facts.wayland) return nullptr;
    constexpr const char* kNative = "wayland;xcb";
    if (!facts.x11 || !facts.x11->windowManagerKeepsAbove) return kNative;
    const std::vector<WaylandOutput>& outputs = *facts.wayland;
    const bool scaled = std::any_of(outputs.begin(), outputs.end(), [](const WaylandOutput& o) {
        return o.logical.size() != o.devicePixels;
    });
    if (!scaled) return "xcb";
    QRect space;
    for (const WaylandOutput& o : outputs) space |= o.logical;
    const QSize x = facts.x11->pixels;
    const bool devicePixels = x.width() > space.width() || x.height() > space.height();
    return devicePixels ? "xcb" : kNative;
}

void ChoosePlatform() {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) return;
    if (const char* platform = PlatformFor(ReadSessionFacts())) {
        qputenv("QT_QPA_PLATFORM", platform);
    }
}

}  // namespace morvel::app
