// SPDX-License-Identifier: MIT
#include "x11_server_time.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include "x11_connection.h"

namespace morvel::ui::x11 {
namespace {

// The server answers at once; this only outlasts one that never does.
constexpr int kPatienceMs = 2000;

// Shows the window after its first property notification, which it lets through to Qt: the
// show is queued, so it comes once Qt has handled the notification and taken its time.
class FirstShow : public QObject, public QAbstractNativeEventFilter {
public:
    FirstShow(QWidget* window, xcb_window_t w) : QObject(window), window_(window), w_(w) {
        qGuiApp->installNativeEventFilter(this);
        QTimer::singleShot(kPatienceMs, this, &FirstShow::Show);
    }
    ~FirstShow() override { qGuiApp->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
            static_cast<const xcb_property_notify_event_t*>(message)->window == w_) {
            QMetaObject::invokeMethod(this, &FirstShow::Show, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void Show() {
        if (shown_) return;
        shown_ = true;
        window_->show();
        deleteLater();
    }

    QWidget* window_;
    xcb_window_t w_;
    bool shown_ = false;
};

}  // namespace

void ShowWithServerTime(QWidget* window) {
    const xcb_window_t w = XWindow(window->windowHandle());
    if (w == XCB_WINDOW_NONE) {
        window->show();
        return;
    }
    new FirstShow(window, w);
    // The ICCCM's way to a timestamp: appending nothing to a property, here the class Qt has
    // set, still notifies with the server's time.
    xcb_connection_t* c = Connection();
    xcb_change_property(c, XCB_PROP_MODE_APPEND, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, 0,
                        nullptr);
    xcb_flush(c);
}

}  // namespace morvel::ui::x11
