// SPDX-License-Identifier: MIT
#pragma once
// What an X11 window manager is told about the main window beyond Qt's own hints, and what it
// says back. Off X11 (Wayland, offscreen) each does nothing.
#include <QAbstractNativeEventFilter>
#include <QSize>
#include <functional>
#include <optional>

class QWindow;

namespace morvel::ui::x11 {

// Whether the window manager keeps the window above the others (_NET_WM_STATE_ABOVE).
std::optional<bool> IsKeptAbove(QWindow* window);

// The window's size as the X server has it, in device pixels.
std::optional<QSize> ServerSize(QWindow* window);

// Asks for this size in device pixels, straight from the X server, whatever Qt believes.
void RequestSize(QWindow* window, QSize size);

// Calls back whenever the window manager changes the window's state (_NET_WM_STATE), as
// when the user sets "always on top" from its own menu; and whenever its size may have been
// changed behind Qt's back: on each configure notification, and when the window manager lets
// go of the keyboard (the end of a keyboard move or resize, which ignores the client meanwhile).
class WindowStateWatch : public QAbstractNativeEventFilter {
public:
    WindowStateWatch(QWindow* window, std::function<void()> stateChanged,
                     std::function<void()> sizeMayHaveChanged);
    ~WindowStateWatch() override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QWindow* window_;
    std::function<void()> stateChanged_;
    std::function<void()> sizeMayHaveChanged_;
};

}  // namespace morvel::ui::x11
