// SPDX-License-Identifier: MIT
#include "platform_choice.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>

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
    // Qt draws X11 windows at Xft.dpi / 96, one scale for all monitors.
    const double drawnAt = facts.x11->dpi / 96.0;
    const bool atEveryScale =
        std::all_of(outputs.begin(), outputs.end(), [drawnAt](const WaylandOutput& o) {
            const double scale = double(o.devicePixels.width()) / std::max(o.logical.width(), 1);
            return std::abs(scale - drawnAt) < 0.05;
        });
    return devicePixels && atEveryScale ? "xcb" : kNative;
}

void ChoosePlatform() {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) return;
    if (const char* platform = PlatformFor(ReadSessionFacts())) {
        qputenv("QT_QPA_PLATFORM", platform);
    }
}

}  // namespace morvel::app
