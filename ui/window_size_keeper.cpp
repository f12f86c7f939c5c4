// SPDX-License-Identifier: MIT
#include "window_size_keeper.h"

#include <QLoggingCategory>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <utility>

#include "handler_guard.h"
#include "x11_resize_function.h"
#include "x11_window.h"

namespace morvel::ui {
namespace {
// What the window saw and asked of the window manager, for a failing test's log.
Q_LOGGING_CATEGORY(lcSize, "morvel.size", QtWarningMsg)
}  // namespace

WindowSizeKeeper::WindowSizeKeeper(QWidget* window, QSize stored,
                                   std::function<void(bool)> keptAboveChanged)
    : QObject(window),
      window_(window),
      stored_(stored),
      keptAboveChanged_(std::move(keptAboveChanged)) {
    watch_ = std::make_unique<x11::WindowWatch>(window_->windowHandle(),
                                                [this](x11::Change change) { Changed(change); });
    resizeFunction_ = std::make_unique<x11::ResizeFunction>(window_->windowHandle());
    // Qt may learn of a new monitor, and its scale, only after the notification that moved
    // the window there.
    connect(window_->windowHandle(), &QWindow::screenChanged, this,
            [this] { Changed(x11::Change::Geometry); });
}

WindowSizeKeeper::~WindowSizeKeeper() = default;

bool WindowSizeKeeper::Active() const { return watch_->active(); }

// Many notifications come in a burst: one look at the server after Qt has handled them.
void WindowSizeKeeper::Changed(x11::Change change) {
    if (change == x11::Change::State) FollowKeptAbove();
    // A request refused before is judged anew.
    if (change == x11::Change::GrabEnded || change == x11::Change::Hints) requested_.reset();
    if (checkQueued_) return;
    checkQueued_ = true;
    QMetaObject::invokeMethod(this, &WindowSizeKeeper::Follow, Qt::QueuedConnection);
}

// Read as the state's change arrives, before any later key can be pressed. A change of either
// stacking layer is told, so that the key hears the truth after a request the window manager
// answered otherwise (one that took the window out of below but not above). A change of
// anything else is not: it may come before the window manager has handled a press.
void WindowSizeKeeper::FollowKeptAbove() {
    Guarded([this] {
        const std::optional<x11::WindowFacts> facts = x11::ReadFacts(window_->windowHandle());
        if (!facts) return;
        const std::pair layers{facts->keptAbove, facts->keptBelow};
        if (layers == layers_) return;
        layers_ = layers;
        keptAboveChanged_(facts->keptAbove);
    });
}

QSize WindowSizeKeeper::StoredNativeSize() const {
    const qreal ratio = window_->windowHandle()->devicePixelRatio();
    return QSize(qRound(stored_.width() * ratio), qRound(stored_.height() * ratio));
}

// The geometry moved, where it fits, wholly onto the work area of the monitor the window is
// on; all in the server's pixels, which a monitor's origin keeps whatever its scale.
QRect WindowSizeKeeper::OnItsMonitor(QRect geometry) const {
    const QScreen* screen = window_->windowHandle()->screen();
    if (!screen) return geometry;
    const QRect all = screen->geometry();
    const QRect free = screen->availableGeometry();
    const qreal ratio = screen->devicePixelRatio();
    // Rounded in, so that a scale that is not whole never reaches past the monitor.
    const auto native = [&](QPoint p) {
        return all.topLeft() + QPoint(int(std::ceil((p.x() - all.left()) * ratio)),
                                      int(std::ceil((p.y() - all.top()) * ratio)));
    };
    const QRect room(native(free.topLeft()),
                     QSize(int(free.width() * ratio), int(free.height() * ratio)));
    if (geometry.width() > room.width() || geometry.height() > room.height()) return geometry;
    geometry.moveLeft(
        std::clamp(geometry.left(), room.left(), room.right() - geometry.width() + 1));
    geometry.moveTop(std::clamp(geometry.top(), room.top(), room.bottom() - geometry.height() + 1));
    return geometry;
}

// The window keeps its stored size at its place, and takes whatever size the window manager
// gives by a state of its own (maximised in one or both directions, tiled, full screen); it
// never asks for a size while in such a state, and asks once more only when the server's
// answer changes, so that it never fights the window manager.
void WindowSizeKeeper::Follow() {
    checkQueued_ = false;
    Guarded([this] {
        QWindow* window = window_->windowHandle();
        const std::optional<x11::WindowFacts> facts = x11::ReadFacts(window);
        if (!facts) return;
        const QRect now = facts->geometry;
        const std::optional<QRect> before = std::exchange(lastSeen_, now);
        qCDebug(lcSize) << "seen" << now << "viewable" << facts->viewable << "minimised"
                        << facts->minimised << "in a state" << facts->sizedByWindowManager
                        << "frame" << facts->frameExtents;
        if (!facts->viewable || facts->minimised || facts->sizedByWindowManager) {
            leftState_ = leftState_ || facts->sizedByWindowManager;
            requested_.reset();
            watch_->WatchReleases(false);
            return;
        }
        // Out of a state, a window manager may give the frame back only after the state's
        // end is announced (mutter 48 does, later on a busy machine): until then its geometry
        // is not its answer, and a request would be placed against the wrong frame. The
        // frame's arrival is announced too, and brings the next look.
        if (leftState_ && ownFrame_ && facts->frameExtents != *ownFrame_) return;
        leftState_ = false;
        ownFrame_ = facts->frameExtents;
        const QSize stored = StoredNativeSize();
        // Moved as it was, without a new size: the window manager's or the user's new place.
        if (!place_ || now.size() == stored ||
            (before && before->size() == now.size() && before->topLeft() != now.topLeft())) {
            place_ = now.topLeft();
        }
        // New to this monitor's scale, or just made: wholly on the monitor where it fits,
        // which is its place from then on.
        if (stored != std::exchange(lastStoredNative_, stored)) {
            place_ = OnItsMonitor(QRect(*place_, stored)).topLeft();
        }
        const QRect target(*place_, stored);
        if (now == target) {
            requested_.reset();
            watch_->WatchReleases(false);
            return;
        }
        // A drag of the frame is the window manager's: the size comes back when it ends. A
        // request refused already is asked again only once an interactive resize may have
        // ended, or the server's answer changes.
        if (facts->buttonHeld || (requested_ == target && requestedFrom_ == now)) {
            watch_->WatchReleases(true);
            return;
        }
        // Refused requests are never answered, and an interactive resize need not end with
        // any event of this window (kwin 6 ends its keyboard resize without giving the focus
        // back): the next release anywhere is when to look again.
        qCDebug(lcSize) << "asked" << target << "from" << now;
        requested_ = target;
        requestedFrom_ = now;
        watch_->WatchReleases(true);
        x11::RequestGeometry(window, target);
    });
}

}  // namespace morvel::ui
