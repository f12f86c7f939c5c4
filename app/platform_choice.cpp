// SPDX-License-Identifier: MIT
#include "platform_choice.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QtGlobal>
#include <algorithm>
#include <cmath>

#include "session_facts.h"

namespace morvel::app {
namespace {
// Chooses the Qt platform plugin from monitor and X server facts and hands it to Qt through the
// environment, so it has to run before the QApplication is constructed. ChoosePlatform gathers the
// facts, lets the side-effect-free PlatformFor decide, logs both on request and exports a non-null
// answer. A value already in the environment ends the work before any connection is opened.
Q_LOGGING_CATEGORY(lcPlatform, "morvel.platform", QtWarningMsg)
}  // namespace

const char* PlatformFor(const SessionFacts& facts) {
    if (!facts.wayland) return nullptr;
    constexpr const char* kNative = "wayland;xcb";
    if (!facts.x11 || !facts.x11->windowManagerKeepsAbove) return kNative;
    const std::vector<WaylandOutput>& outputs = *facts.wayland;
    const bool scaled = std::any_of(outputs.begin(), outputs.end(), [](const WaylandOutput& o) {
        return o.logical.size() != o.devicePixels;
    });
    // An empty monitor list also counts as unscaled and ends here.
    if (!scaled) return "xcb";
    QRect space;
    for (const WaylandOutput& o : outputs) space |= o.logical;
    const QSize x = facts.x11->pixels;
    // A 3840x2160 X screen over a 1920x1080 logical space passes; one of 1920x1080 does not.
    const bool devicePixels = x.width() > space.width() || x.height() > space.height();
    // Qt draws X11 windows at Xft.dpi / 96, one scale for all monitors.
    const double drawnAt = facts.x11->dpi / 96.0;
    const bool atEveryScale =
        std::all_of(outputs.begin(), outputs.end(), [drawnAt](const WaylandOutput& o) {
            // 3840 device over 1920 logical pixels gives 2.0, which Xft.dpi 192 matches and 96
            // (1.0) does not; max() guards against a zero width.
            const double scale = double(o.devicePixels.width()) / std::max(o.logical.width(), 1);
            return std::abs(scale - drawnAt) < 0.05;
        });
    return devicePixels && atEveryScale ? "xcb" : kNative;
}

void ChoosePlatform() {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) return;
    const SessionFacts facts = ReadSessionFacts();
    const char* platform = PlatformFor(facts);
    // QT_LOGGING_RULES="morvel.platform.debug=true" shows why.
    if (lcPlatform().isDebugEnabled()) {
        for (const WaylandOutput& o : facts.wayland.value_or(std::vector<WaylandOutput>{})) {
            qCDebug(lcPlatform) << "monitor" << o.logical << "in device pixels" << o.devicePixels
                                << "scale" << o.scale;
        }
        if (facts.x11) {
            qCDebug(lcPlatform) << "X screen" << facts.x11->pixels << "Xft.dpi" << facts.x11->dpi
                                << "keeps windows above" << facts.x11->windowManagerKeepsAbove;
        }
        qCDebug(lcPlatform) << "platform" << (platform ? platform : "Qt's own choice");
    }
    if (platform) qputenv("QT_QPA_PLATFORM", platform);
}

}  // namespace morvel::app
