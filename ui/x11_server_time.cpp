// SPDX-License-Identifier: MIT
#include "x11_server_time.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QWidget>

#include "x11_connection.h"

namespace morvel::ui::x11 {
namespace {

// Shows the window after its first property notification, which it lets through to Qt: the
// show is queued, so it comes once Qt has handled the notification and taken its time.
class FirstShow : public QObject, public QAbstractNativeEventFilter {
public:
    FirstShow(QWidget* window, xcb_window_t w) : QObject(window), window_(window), w_(w) {
        qGuiApp->installNativeEventFilter(this);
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
    // The ICCCM's way to a timestamp: appending nothing to a property, here the class Qt has
    // set, still notifies with the server's time. The notification is certain once the append
    // has been taken and Qt watches the window's properties; otherwise the window shows now.
    xcb_connection_t* c = Connection();
    const xcb_get_window_attributes_cookie_t attributes = xcb_get_window_attributes(c, w);
    const xcb_void_cookie_t append = xcb_change_property_checked(
        c, XCB_PROP_MODE_APPEND, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, 0, nullptr);
    const auto watched = Own(xcb_get_window_attributes_reply(c, attributes, nullptr));
    const auto refused = Own(xcb_request_check(c, append));
    if (refused || !watched || !(watched->your_event_mask & XCB_EVENT_MASK_PROPERTY_CHANGE)) {
        window->show();
        return;
    }
    // Qt hands the notification on only from the event loop, so it cannot have passed yet.
    new FirstShow(window, w);
}

}  // namespace morvel::ui::x11
