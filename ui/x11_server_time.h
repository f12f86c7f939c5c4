// SPDX-License-Identifier: MIT
#pragma once
// Qt creates the window that keeps the user's last input time (_NET_WM_USER_TIME_WINDOW) once
// it knows a time of the X server's. A window shown before any event has come gets it with its
// first key or click: where that is Alt+F4, just before the window goes. Mutter selects input
// on each new such window without trapping errors, so one destroyed first takes the window
// manager down (through XWayland, the whole session). Shown once Qt knows the time, the window
// has it from the map, where the window manager reads it as it takes the window.

class QWidget;

namespace morvel::ui::x11 {

// Shows the window from the event loop once Qt has taken the server's time; off X11 at once.
void ShowWithServerTime(QWidget* window);

}  // namespace morvel::ui::x11
