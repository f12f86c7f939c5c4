// SPDX-License-Identifier: MIT
#pragma once
// What the X server and an X11 window manager say of the main window, beyond what Qt reads,
// and the two requests the window makes of its own. Off X11 (Wayland, offscreen) there is
// nothing to read and the watch never calls back.
#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QRect>
#include <functional>
#include <optional>

class QWindow;
struct xcb_connection_t;

namespace morvel::ui::x11 {

// The window as the server has it now, read in one round trip.
struct WindowFacts {
    QRect geometry;  // the client window in root coordinates, device pixels
    bool viewable = false;
    bool mapped = false;  // by the client, if maybe inside a frame not yet shown
    // Maximised in either direction or full screen: a size the window manager gives by a
    // state of its own (a tiled window is maximised vertically).
    bool sizedByWindowManager = false;
    bool minimised = false;
    bool keptAbove = false;   // _NET_WM_STATE_ABOVE
    bool keptBelow = false;   // _NET_WM_STATE_BELOW
    bool buttonHeld = false;  // a mouse button is down: a drag, maybe of the frame, goes on
    QMargins frameExtents;    // _NET_FRAME_EXTENTS (zero where the window manager sets none)
};
std::optional<WindowFacts> ReadFacts(QWindow* window);

// Whether the window manager keeps windows above others (_NET_WM_STATE_ABOVE among what it
// supports); nothing where no window manager says what it supports. Over any connection.
std::optional<bool> WindowManagerKeepsAbove(xcb_connection_t* c);
// The same over the application's connection; nothing off X11 too.
std::optional<bool> WindowManagerKeepsAbove();

// Asks the window manager for this geometry (client window, root coordinates, device pixels),
// straight from the X server, whatever Qt believes; Qt follows what the server then reports.
void RequestGeometry(QWindow* window, const QRect& geometry);

// Asks the window manager to take the window out of the layer kept below. Before asking for
// the one above: Qt asks for that first, and xfwm4 ignores it for a window kept below.
void RequestLeaveBelow(QWindow* window);

// Asks the window manager to put the window at the top of its layer, without activating it:
// by _NET_RESTACK_WINDOW, else by a synthetic configure request above the topmost ordinary
// window; false off X11 and where the window manager keeps no stacking list.
bool RequestTopOfLayer(QWindow* window);

// What the watch calls back for: the window manager changed the window's state
// (_NET_WM_STATE); its place or size may have changed (a map or configure notification); an
// interactive move or resize may have ended, during which window managers ignore the
// client's requests (the window manager let go of the keyboard, or, while WatchReleases is
// on, a mouse button or a key was released anywhere); Qt gave the window new size hints (as
// for a monitor of another scale), under which the window manager judges requests anew.
enum class Change { State, Geometry, GrabEnded, Hints };

class WindowWatch : public QAbstractNativeEventFilter {
public:
    WindowWatch(QWindow* window, std::function<void(Change)> changed);
    ~WindowWatch() override;
    bool active() const { return active_; }
    // Every button or key release, even inside another client's grab (raw input events), as
    // the end of a drag: only while a request is waiting for one, since each wakes the program.
    void WatchReleases(bool on);
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QWindow* window_;
    std::function<void(Change)> changed_;
    bool active_ = false;
    bool watchingReleases_ = false;
    int inputOpcode_ = -1;
};

}  // namespace morvel::ui::x11
