// SPDX-License-Identifier: MIT
#pragma once
// The main window's size against an X11 window manager (docs/architecture.md): the stored
// size at the window's place, except for whatever size the window manager gives by a state
// of its own; decided against the X server, never against what Qt believes, asking only
// outside drags and never twice for a refused answer. It also reports "always on top" as
// the window manager sets it. Off X11 it does nothing (Active() is false).
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QWidget;

namespace morvel::ui {
namespace x11 {
class ResizeFunction;
class WindowWatch;
enum class Change;
}  // namespace x11

class WindowSizeKeeper : public QObject {
    Q_OBJECT
public:
    // window: a top-level whose native window exists; stored: its size, device-independent.
    WindowSizeKeeper(QWidget* window, QSize stored, std::function<void(bool)> keptAboveChanged);
    ~WindowSizeKeeper() override;
    bool Active() const;

private:
    void Changed(x11::Change change);
    void FollowKeptAbove();
    void Follow();
    QSize StoredNativeSize() const;
    QRect OnItsMonitor(QRect geometry) const;

    QWidget* window_;
    QSize stored_;
    std::function<void(bool)> keptAboveChanged_;
    std::unique_ptr<x11::WindowWatch> watch_;
    std::unique_ptr<x11::ResizeFunction> resizeFunction_;
    bool checkQueued_ = false;
    // Above and below, as the server said last; a window starts in neither.
    std::pair<bool, bool> layers_{false, false};
    // In the server's device pixels.
    std::optional<QRect> lastSeen_;  // the geometry the server reported last
    std::optional<QPoint> place_;    // where the window keeps its fixed size
    QSize lastStoredNative_;
    // The frame the window manager gives the window outside its states; and whether a state
    // was left whose frame has not come back yet.
    std::optional<QMargins> ownFrame_;
    bool leftState_ = false;
    std::optional<QRect> requested_;      // the last request, and what the server had then
    std::optional<QRect> requestedFrom_;  // (asked again only when that changes)
};

}  // namespace morvel::ui
