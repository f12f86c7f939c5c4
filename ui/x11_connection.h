// SPDX-License-Identifier: MIT
#pragma once
// The application's own X11 connection as Qt holds it, for the files that talk to the X
// server beyond Qt: none where the platform is not X11.
#include <QGuiApplication>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace morvel::ui::x11 {

inline xcb_connection_t* Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Each reply is the caller's to free.
template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <class T>
Reply<T> Own(T* reply) {
    return Reply<T>(reply, &std::free);
}

inline xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    const auto reply = Own(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The native window, only where it is an X11 one.
inline xcb_window_t XWindow(QWindow* window) {
    if (!window || !window->handle() || !Connection()) return XCB_WINDOW_NONE;
    return static_cast<xcb_window_t>(window->winId());
}

}  // namespace morvel::ui::x11
