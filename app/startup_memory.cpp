/*
 * Returns memory freed during start-up to the system once the window has been exposed. A window
 * already exposed gets the trim queued at once; otherwise a one-shot event filter waits for its
 * expose event. Without glibc the trim and the arena limit do nothing.
 */
#include "startup_memory.h"

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWindow>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace morvel::app {
namespace {

void ReleaseFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// Exposure is when the window paints; the zero timer runs once that paint is done.
class FirstFrameWatch : public QObject {
public:
    explicit FirstFrameWatch(QWindow* window) : QObject(window), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Expose && window_->isExposed()) {
            // Unhooked before the deferred delete, so that a second expose cannot queue another
            // trim.
            window_->removeEventFilter(this);
            QTimer::singleShot(0, window_, ReleaseFreedMemory);
            deleteLater();
        }
        return false;
    }

private:
    QWindow* window_;
};

}  // namespace

void ShareOneAllocatorArena() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
#endif
}

void ReleaseStartupMemoryAfterFirstFrame(QWidget* window) {
    QWindow* handle = window ? window->windowHandle() : nullptr;
    // A widget has no window handle until its native window exists; before that nothing is
    // scheduled.
    if (!handle) return;
    if (handle->isExposed()) {
        QTimer::singleShot(0, handle, ReleaseFreedMemory);
        return;
    }
    handle->installEventFilter(new FirstFrameWatch(handle));
}

}  // namespace morvel::app
