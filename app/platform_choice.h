// SPDX-License-Identifier: MIT
#pragma once
// Which of Qt's platforms the program runs on, chosen before the application object exists
// from facts of the session, never from a compositor's name; QT_QPA_PLATFORM, where set, is
// the user's own choice and is kept.
#include <QRect>
#include <optional>
#include <vector>

namespace morvel::app {

// One monitor as the compositor describes it.
struct WaylandOutput {
    QRect logical;       // in the compositor's space, where windows are laid out
    QSize devicePixels;  // its current mode, turned as the monitor is
    int scale = 1;       // wl_output's whole scale, the fraction rounded up
};

// An X server offered beside the compositor (XWayland).
struct XScreen {
    QSize pixels;                    // the root window
    bool windowManagerKeepsAbove{};  // _NET_WM_STATE_ABOVE in its window manager's _NET_SUPPORTED
    double dpi = 96;                 // Xft.dpi of its resources, by which Qt scales X11 windows
};

struct SessionFacts {
    std::optional<std::vector<WaylandOutput>> wayland;  // a compositor answered
    std::optional<XScreen> x11;                         // an X server answered
};

// The window drawn sharp comes first, then staying on top: through the X server only where
// its window manager keeps windows above and an X11 window is drawn at the monitors' scale
// (every monitor unscaled; or the X screen in device pixels, larger than the compositor's
// space, with an Xft.dpi of every monitor's scale); natively otherwise. Nothing where there is no
// compositor: Qt's own choice. The native choice names the X server after it, for a system without
// Qt's Wayland plugin.
const char* PlatformFor(const SessionFacts& facts);

// Reads the session's facts (connecting to the compositor and the X server the environment
// names) and puts the choice into QT_QPA_PLATFORM, unless that is set already.
void ChoosePlatform();

}  // namespace morvel::app
