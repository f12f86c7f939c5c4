#pragma once
// What an X11 window manager is told about the main window beyond Qt's own hints, and what it
// says back. Off X11 (Wayland, offscreen) each does nothing.
#include <QAbstractNativeEventFilter>
#include <functional>
#include <optional>

class QWindow;

namespace morvel::ui::x11 {

// Offers move, minimise, maximise and close, but no resize, through the Motif hints. Qt
// writes its own (resize included) whenever the window's flags change: call after each.
void OfferNoResize(QWindow* window);

// Whether the window manager keeps the window above the others (_NET_WM_STATE_ABOVE).
std::optional<bool> IsKeptAbove(QWindow* window);

// Calls back whenever the window manager changes the window's state (_NET_WM_STATE), as
// when the user sets "always on top" from its own menu; and puts the hints of OfferNoResize
// back whenever Qt rewrites its own.
class WindowStateWatch : public QAbstractNativeEventFilter {
public:
    WindowStateWatch(QWindow* window, std::function<void()> changed);
    ~WindowStateWatch() override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QWindow* window_;
    std::function<void()> changed_;
};

}  // namespace morvel::ui::x11
