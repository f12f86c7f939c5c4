#include "x11_window.h"

#include <QGuiApplication>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace morvel::ui::x11 {
namespace {

// The Motif window-manager hints, as window managers read them.
struct MotifHints {
    std::uint32_t flags;
    std::uint32_t functions;
    std::uint32_t decorations;
    std::int32_t inputMode;
    std::uint32_t status;
};
constexpr std::uint32_t kHintsFunctions = 1, kHintsDecorations = 2;
constexpr std::uint32_t kFuncMove = 4, kFuncMinimize = 8, kFuncMaximize = 16, kFuncClose = 32;  // no 2, resize
constexpr std::uint32_t kDecorResizeHandle = 4;

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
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

void OfferNoResize(QWindow* window) {
    const xcb_window_t w = XWindow(window);
    if (w == XCB_WINDOW_NONE) return;
    xcb_connection_t* c = Connection();
    const xcb_atom_t atom = Atom(c, "_MOTIF_WM_HINTS");
    MotifHints hints{kHintsFunctions, 0, 0, 0, 0};
    // Keep the decorations Qt asked for, without the resize handles.
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, atom, atom, 0, 5), nullptr);
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= static_cast<int>(sizeof hints)) {
        std::memcpy(&hints, xcb_get_property_value(reply), sizeof hints);
    }
    std::free(reply);
    MotifHints wanted = hints;
    wanted.flags |= kHintsFunctions;
    wanted.functions = kFuncMove | kFuncMinimize | kFuncMaximize | kFuncClose;
    if (wanted.flags & kHintsDecorations) wanted.decorations &= ~kDecorResizeHandle;
    if (std::memcmp(&wanted, &hints, sizeof hints) == 0) return;  // already so: no write, no echo
    hints = wanted;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom, atom, 32, 5, &hints);
    xcb_flush(c);
}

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

WindowStateWatch::WindowStateWatch(QWindow* window, std::function<void()> changed)
    : window_(window), changed_(std::move(changed)) {
    if (qGuiApp && Connection()) qGuiApp->installNativeEventFilter(this);
}

WindowStateWatch::~WindowStateWatch() {
    if (qGuiApp) qGuiApp->removeNativeEventFilter(this);
}

bool WindowStateWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
    const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
    const xcb_window_t w = XWindow(window_);
    if (w == XCB_WINDOW_NONE || notify->window != w) return false;
    static const xcb_atom_t state = Atom(Connection(), "_NET_WM_STATE");
    static const xcb_atom_t motif = Atom(Connection(), "_MOTIF_WM_HINTS");
    if (notify->atom == state) changed_();
    if (notify->atom == motif) OfferNoResize(window_);  // Qt rewrote its own, with resize
    return false;  // Qt reads the same event for its own state
}

}  // namespace morvel::ui::x11
