// SPDX-License-Identifier: MIT
#include "x11_resize_function.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "x11_connection.h"
#include "x11_window.h"

namespace morvel::ui::x11 {
namespace {

// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
constexpr std::uint32_t kHasFunctions = 1u << 0;
// By the Motif convention this bit turns the mask around: the other bits then name the functions
// taken away. Write() leaves such hints alone, as clearing kResize there would grant resizing.
constexpr std::uint32_t kAllFunctions = 1u << 0;
constexpr std::uint32_t kResize = 1u << 1;

struct Atoms {
    xcb_atom_t motif, allowed, maxHorz, maxVert, state;
};

const Atoms& TheAtoms(xcb_connection_t* c) {
    static const Atoms atoms{Atom(c, "_MOTIF_WM_HINTS"), Atom(c, "_NET_WM_ALLOWED_ACTIONS"),
                             Atom(c, "_NET_WM_ACTION_MAXIMIZE_HORZ"),
                             Atom(c, "_NET_WM_ACTION_MAXIMIZE_VERT"), Atom(c, "_NET_WM_STATE")};
    return atoms;
}

}  // namespace

// Without a native X11 window, active_ stays false and no filter is installed. The first Write()
// deals with hints set before the filter could see them change.
ResizeFunction::ResizeFunction(QWindow* window) : window_(window) {
    if (!qGuiApp || XWindow(window_) == XCB_WINDOW_NONE) return;
    qGuiApp->installNativeEventFilter(this);
    active_ = true;
    Write();
}

ResizeFunction::~ResizeFunction() {
    if (active_ && qGuiApp) qGuiApp->removeNativeEventFilter(this);
}

// Qt writes the hints anew with each change of the window's flags (stay-on-top): each time,
// the resize function is taken out again unless the window manager needs it.
void ResizeFunction::Write() {
    const xcb_window_t w = XWindow(window_);
    if (w == XCB_WINDOW_NONE) return;
    xcb_connection_t* c = Connection();
    const xcb_atom_t motif = TheAtoms(c).motif;
    const auto reply =
        Own(xcb_get_property_reply(c, xcb_get_property(c, 0, w, motif, motif, 0, 5), nullptr));
    // A missing property comes back with format 0 and ends here. The length is in bytes: five
    // 32-bit fields make 20.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 20) return;
    std::array<std::uint32_t, 5> hints{};
    const auto* value = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    std::copy(value, value + hints.size(), hints.begin());
    if (!(hints[0] & kHasFunctions) || (hints[1] & kAllFunctions)) return;
    // With functions 0x3e, clearing kResize (0x02) gives 0x3c; once offered_ is set, 0x3c becomes
    // 0x3e again.
    const std::uint32_t functions = offered_ ? hints[1] | kResize : hints[1] & ~kResize;
    // The change below brings a notification that calls Write() again; finding nothing left to
    // change, it stops here instead of looping.
    if (functions == hints[1]) return;
    hints[1] = functions;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, motif, motif, 32, hints.size(), hints.data());
    xcb_flush(c);
}

// Read after the window manager has taken the hints in: no maximising without resizing means
// the function must stay.
void ResizeFunction::Judge() {
    const xcb_window_t w = XWindow(window_);
    if (offered_ || w == XCB_WINDOW_NONE) return;
    xcb_connection_t* c = Connection();
    // What a window manager allows a minimised window says nothing of what it allows a shown
    // one (xfwm4 drops maximising then): judged again once it is shown.
    const std::optional<WindowFacts> facts = ReadFacts(window_);
    if (!facts || !facts->mapped || facts->minimised) return;
    const Atoms& a = TheAtoms(c);
    const auto reply = Own(xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, a.allowed, XCB_ATOM_ATOM, 0, 64), nullptr));
    if (!reply || reply->format != 32) return;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int n = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < n; ++i) {
        if (atoms[i] == a.maxHorz || atoms[i] == a.maxVert) return;
    }
    offered_ = true;
    Write();
}

bool ResizeFunction::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const xcb_window_t w = XWindow(window_);
    switch (event->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
            const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
            if (notify->window != w) break;
            const Atoms& a = TheAtoms(Connection());
            if (notify->atom == a.motif) Write();
            if (notify->atom == a.allowed || notify->atom == a.state) Judge();
            break;
        }
        case XCB_MAP_NOTIFY:
            if (static_cast<const xcb_map_notify_event_t*>(message)->window == w) Judge();
            break;
        default: break;
    }
    return false;
}

}  // namespace morvel::ui::x11
