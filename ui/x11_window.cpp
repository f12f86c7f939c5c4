// SPDX-License-Identifier: MIT
#include "x11_window.h"

#include <QGuiApplication>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace morvel::ui::x11 {
namespace {

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// The native window, only where it is an X11 one.
xcb_window_t XWindow(QWindow* window) {
    if (!window || !window->handle() || !Connection()) return XCB_WINDOW_NONE;
    return static_cast<xcb_window_t>(window->winId());
}

}  // namespace

std::optional<bool> IsKeptAbove(QWindow* window) {
    const xcb_window_t w = XWindow(window);
    if (w == XCB_WINDOW_NONE) return std::nullopt;
    xcb_connection_t* c = Connection();
    const xcb_atom_t state = Atom(c, "_NET_WM_STATE");
    const xcb_atom_t above = Atom(c, "_NET_WM_STATE_ABOVE");
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, state, XCB_ATOM_ATOM, 0, 64), nullptr);
    bool found = false;
    if (reply && reply->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        const int n = xcb_get_property_value_length(reply) / 4;
        for (int i = 0; i < n; ++i) found |= atoms[i] == above;
    }
    std::free(reply);
    return found;
}

std::optional<QSize> ServerSize(QWindow* window) {
    const xcb_window_t w = XWindow(window);
    if (w == XCB_WINDOW_NONE) return std::nullopt;
    xcb_connection_t* c = Connection();
    xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    if (!reply) return std::nullopt;
    const QSize size(reply->width, reply->height);
    std::free(reply);
    return size;
}

void RequestSize(QWindow* window, QSize size) {
    const xcb_window_t w = XWindow(window);
    if (w == XCB_WINDOW_NONE) return;
    xcb_connection_t* c = Connection();
    const std::uint32_t values[] = {static_cast<std::uint32_t>(size.width()),
                                    static_cast<std::uint32_t>(size.height())};
    xcb_configure_window(c, w, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    xcb_flush(c);
}

WindowStateWatch::WindowStateWatch(QWindow* window, std::function<void()> stateChanged,
                                   std::function<void()> sizeMayHaveChanged)
    : window_(window),
      stateChanged_(std::move(stateChanged)),
      sizeMayHaveChanged_(std::move(sizeMayHaveChanged)) {
    if (qGuiApp && Connection()) qGuiApp->installNativeEventFilter(this);
}

WindowStateWatch::~WindowStateWatch() {
    if (qGuiApp) qGuiApp->removeNativeEventFilter(this);
}

bool WindowStateWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const xcb_window_t w = XWindow(window_);
    if (w == XCB_WINDOW_NONE) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
            const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
            static const xcb_atom_t state = Atom(Connection(), "_NET_WM_STATE");
            if (notify->window == w && notify->atom == state) stateChanged_();
            break;
        }
        case XCB_CONFIGURE_NOTIFY:
            if (static_cast<const xcb_configure_notify_event_t*>(message)->window == w) {
                sizeMayHaveChanged_();
            }
            break;
        case XCB_FOCUS_IN: {
            const auto* focus = static_cast<const xcb_focus_in_event_t*>(message);
            if (focus->event == w && focus->mode == XCB_NOTIFY_MODE_UNGRAB) sizeMayHaveChanged_();
            break;
        }
        default: break;
    }
    return false;  // Qt reads the same events for its own state
}

}  // namespace morvel::ui::x11
