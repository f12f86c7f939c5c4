// SPDX-License-Identifier: MIT
#include "x11_window.h"

#include <algorithm>
#include <cstdint>
#include <vector>
#include <xcb/xinput.h>

#include "x11_connection.h"

namespace morvel::ui::x11 {
namespace {

struct Atoms {
    xcb_atom_t state, above, below, maxVert, maxHorz, fullscreen, hidden, frameExtents;
};

const Atoms& StateAtoms(xcb_connection_t* c) {
    static const Atoms atoms{Atom(c, "_NET_WM_STATE"),
                             Atom(c, "_NET_WM_STATE_ABOVE"),
                             Atom(c, "_NET_WM_STATE_BELOW"),
                             Atom(c, "_NET_WM_STATE_MAXIMIZED_VERT"),
                             Atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ"),
                             Atom(c, "_NET_WM_STATE_FULLSCREEN"),
                             Atom(c, "_NET_WM_STATE_HIDDEN"),
                             Atom(c, "_NET_FRAME_EXTENTS")};
    return atoms;
}

xcb_window_t Root(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

}  // namespace

std::optional<WindowFacts> ReadFacts(QWindow* window) {
    const xcb_window_t w = XWindow(window);
    if (w == XCB_WINDOW_NONE) return std::nullopt;
    xcb_connection_t* c = Connection();
    const Atoms& a = StateAtoms(c);
    // All asked before the first answer is awaited: one round trip.
    const auto stateCookie = xcb_get_property(c, 0, w, a.state, XCB_ATOM_ATOM, 0, 64);
    const auto geometryCookie = xcb_get_geometry(c, w);
    const auto attributesCookie = xcb_get_window_attributes(c, w);
    const xcb_window_t root = Root(c);
    const auto placeCookie = xcb_translate_coordinates(c, w, root, 0, 0);
    const auto pointerCookie = xcb_query_pointer(c, root);
    const auto extentsCookie = xcb_get_property(c, 0, w, a.frameExtents, XCB_ATOM_CARDINAL, 0, 4);

    WindowFacts facts;
    if (const auto state = Own(xcb_get_property_reply(c, stateCookie, nullptr));
        state && state->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(state.get()));
        const int n = xcb_get_property_value_length(state.get()) / 4;
        for (int i = 0; i < n; ++i) {
            facts.keptAbove |= atoms[i] == a.above;
            facts.keptBelow |= atoms[i] == a.below;
            facts.sizedByWindowManager |=
                atoms[i] == a.maxVert || atoms[i] == a.maxHorz || atoms[i] == a.fullscreen;
            facts.minimised |= atoms[i] == a.hidden;
        }
    }
    const auto geometry = Own(xcb_get_geometry_reply(c, geometryCookie, nullptr));
    const auto attributes = Own(xcb_get_window_attributes_reply(c, attributesCookie, nullptr));
    const auto place = Own(xcb_translate_coordinates_reply(c, placeCookie, nullptr));
    const auto pointer = Own(xcb_query_pointer_reply(c, pointerCookie, nullptr));
    if (!geometry || !attributes || !place) return std::nullopt;
    const auto buttons = XCB_KEY_BUT_MASK_BUTTON_1 | XCB_KEY_BUT_MASK_BUTTON_2 |
                         XCB_KEY_BUT_MASK_BUTTON_3 | XCB_KEY_BUT_MASK_BUTTON_4 |
                         XCB_KEY_BUT_MASK_BUTTON_5;
    facts.buttonHeld = pointer && (pointer->mask & buttons) != 0;
    facts.geometry = QRect(place->dst_x, place->dst_y, geometry->width, geometry->height);
    facts.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    facts.mapped = attributes->map_state != XCB_MAP_STATE_UNMAPPED;
    if (const auto extents = Own(xcb_get_property_reply(c, extentsCookie, nullptr));
        extents && extents->format == 32 && xcb_get_property_value_length(extents.get()) == 16) {
        const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(extents.get()));
        facts.frameExtents = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
    }
    return facts;
}

namespace {

// The 32-bit items of a window's property; empty where it has none.
std::vector<std::uint32_t> Items(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property,
                                 xcb_atom_t type) {
    const auto r =
        Own(xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 4096), nullptr));
    if (!r || r->format != 32) return {};
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r.get()));
    return {v, v + xcb_get_property_value_length(r.get()) / 4};
}

// Whether the running window manager names this hint among what it supports; nothing where
// none says what it supports.
std::optional<bool> WindowManagerSupports(xcb_connection_t* c, const char* hint) {
    const xcb_window_t root = Root(c);
    const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
    // The check window names a live window manager; a stale list outlives its maker.
    const auto checkOf = [&](xcb_window_t w) -> xcb_window_t {
        const std::vector<std::uint32_t> named = Items(c, w, check, XCB_ATOM_WINDOW);
        return named.size() == 1 ? named.front() : xcb_window_t{XCB_WINDOW_NONE};
    };
    const xcb_window_t wm = checkOf(root);
    if (wm == XCB_WINDOW_NONE || checkOf(wm) != wm) return std::nullopt;
    const std::vector<std::uint32_t> supported =
        Items(c, root, Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    if (supported.empty()) return std::nullopt;
    return std::find(supported.begin(), supported.end(), Atom(c, hint)) != supported.end();
}

}  // namespace

std::optional<bool> WindowManagerKeepsAbove(xcb_connection_t* c) {
    return WindowManagerSupports(c, "_NET_WM_STATE_ABOVE");
}

std::optional<bool> WindowManagerKeepsAbove() {
    xcb_connection_t* c = Connection();
    if (!c) return std::nullopt;
    return WindowManagerKeepsAbove(c);
}

void RequestGeometry(QWindow* window, const QRect& geometry) {
    const xcb_window_t w = XWindow(window);
    if (w == XCB_WINDOW_NONE) return;
    xcb_connection_t* c = Connection();
    // The coordinates of a window whose gravity is static (Qt's): the client's own place.
    const std::uint32_t values[] = {static_cast<std::uint32_t>(geometry.x()),
                                    static_cast<std::uint32_t>(geometry.y()),
                                    static_cast<std::uint32_t>(geometry.width()),
                                    static_cast<std::uint32_t>(geometry.height())};
    // The server takes the values in the order of the mask bits, lowest first, so the array has to
    // keep x, y, width, height. A negative place survives the unsigned cast: -10 becomes
    // 4294967286, whose low 16 bits read as -10 again.
    xcb_configure_window(c, w,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    // Without the flush the request could wait in xcb's output buffer.
    xcb_flush(c);
}

namespace {

// The topmost other window among the ordinary ones, from the window manager's stacking list
// (bottom to top); none where the window is alone there, nothing where there is no list.
std::optional<xcb_window_t> TopOrdinaryWindow(xcb_connection_t* c, xcb_window_t root,
                                              xcb_window_t own) {
    const auto has = [](const std::vector<std::uint32_t>& list, xcb_atom_t a) {
        return std::find(list.begin(), list.end(), a) != list.end();
    };
    const std::vector<std::uint32_t> stacking =
        Items(c, root, Atom(c, "_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
    if (stacking.empty()) return std::nullopt;
    const Atoms& a = StateAtoms(c);
    const xcb_atom_t type = Atom(c, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t dock = Atom(c, "_NET_WM_WINDOW_TYPE_DOCK");
    const xcb_atom_t desktop = Atom(c, "_NET_WM_WINDOW_TYPE_DESKTOP");
    for (auto i = stacking.rbegin(); i != stacking.rend(); ++i) {
        if (*i == own) continue;
        const std::vector<std::uint32_t> state = Items(c, *i, a.state, XCB_ATOM_ATOM);
        const std::vector<std::uint32_t> types = Items(c, *i, type, XCB_ATOM_ATOM);
        if (has(state, a.above) || has(state, a.hidden) || has(types, dock) ||
            has(types, desktop)) {
            continue;
        }
        return *i;
    }
    return XCB_WINDOW_NONE;
}

// A request to the window manager, as the EWMH and the ICCCM have clients send it: to the
// root, for whoever redirects its children's requests.
template <typename Event>
void SendToWindowManager(xcb_connection_t* c, xcb_window_t root, const Event& event) {
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

xcb_client_message_event_t ClientMessage(xcb_window_t w, xcb_atom_t type) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = w;
    message.type = type;
    return message;
}

}  // namespace

void RequestLeaveBelow(QWindow* window) {
    const xcb_window_t w = XWindow(window);
    if (w == XCB_WINDOW_NONE) return;
    xcb_connection_t* c = Connection();
    xcb_client_message_event_t message = ClientMessage(w, StateAtoms(c).state);
    message.data.data32[0] = 0;  // remove
    message.data.data32[1] = StateAtoms(c).below;
    message.data.data32[3] = 2;  // from the user's own act, as a pager sends it
    SendToWindowManager(c, Root(c), message);
}

bool RequestTopOfLayer(QWindow* window) {
    const xcb_window_t w = XWindow(window);
    if (w == XCB_WINDOW_NONE) return false;
    xcb_connection_t* c = Connection();
    const xcb_window_t root = Root(c);
    if (WindowManagerSupports(c, "_NET_RESTACK_WINDOW") == true) {
        xcb_client_message_event_t message = ClientMessage(w, Atom(c, "_NET_RESTACK_WINDOW"));
        // Source 2, as a pager sends it: the press was the user's own act, and window managers
        // answer an application's restack (source 1) only by their focus-stealing rules.
        message.data.data32[0] = 2;
        message.data.data32[1] = XCB_WINDOW_NONE;  // no sibling: the top of its layer
        message.data.data32[2] = XCB_STACK_MODE_ABOVE;
        SendToWindowManager(c, root, message);
        return true;
    }
    // Elsewhere, the restack the ICCCM gives a reparented window: a synthetic configure
    // request to the root, just above the topmost ordinary window. A plain raise (no sibling)
    // is what xfwm4 answers by activating.
    const std::optional<xcb_window_t> top = TopOrdinaryWindow(c, root, w);
    if (!top) return false;
    if (*top == XCB_WINDOW_NONE) return true;  // alone among them: already on top
    xcb_configure_request_event_t request{};
    request.response_type = XCB_CONFIGURE_REQUEST;
    request.stack_mode = XCB_STACK_MODE_ABOVE;
    request.parent = root;
    request.window = w;
    request.sibling = *top;
    request.value_mask = XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE;
    SendToWindowManager(c, root, request);
    return true;
}

// Without an application or a connection no filter is installed, and active_ stays false, which
// also turns WatchReleases into a no-op.
WindowWatch::WindowWatch(QWindow* window, std::function<void(Change)> changed)
    : window_(window), changed_(std::move(changed)) {
    if (qGuiApp && Connection()) {
        qGuiApp->installNativeEventFilter(this);
        active_ = true;
    }
}

void WindowWatch::WatchReleases(bool on) {
    if (!active_ || watchingReleases_ == on) return;
    xcb_connection_t* c = Connection();
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(c, &xcb_input_id);
    if (!input || !input->present) return;
    inputOpcode_ = input->major_opcode;
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
           on ? std::uint32_t{XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE |
                              XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE}
              : 0u};
    const xcb_window_t root = Root(c);
    xcb_input_xi_select_events(c, root, 1, &mask.head);
    xcb_flush(c);
    watchingReleases_ = on;
}

WindowWatch::~WindowWatch() {
    WatchReleases(false);
    // The application object may be gone before the watch is.
    if (qGuiApp && active_) qGuiApp->removeNativeEventFilter(this);
}

bool WindowWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const xcb_window_t w = XWindow(window_);
    if (w == XCB_WINDOW_NONE) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
            const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
            if (notify->window != w) break;
            if (notify->atom == StateAtoms(Connection()).state) changed_(Change::State);
            if (notify->atom == XCB_ATOM_WM_NORMAL_HINTS) changed_(Change::Hints);
            if (notify->atom == StateAtoms(Connection()).frameExtents) changed_(Change::Geometry);
            break;
        }
        case XCB_CONFIGURE_NOTIFY:
        case XCB_MAP_NOTIFY:
            // The window field is at the same place in both.
            if (static_cast<const xcb_configure_notify_event_t*>(message)->window == w) {
                changed_(Change::Geometry);
            }
            break;
        case XCB_GE_GENERIC: {
            const auto* generic = static_cast<const xcb_ge_generic_event_t*>(message);
            if (watchingReleases_ && generic->extension == inputOpcode_ &&
                (generic->event_type == XCB_INPUT_RAW_BUTTON_RELEASE ||
                 generic->event_type == XCB_INPUT_RAW_KEY_RELEASE)) {
                changed_(Change::GrabEnded);
            }
            break;
        }
        case XCB_FOCUS_IN: {
            const auto* focus = static_cast<const xcb_focus_in_event_t*>(message);
            if (focus->event == w && focus->mode == XCB_NOTIFY_MODE_UNGRAB)
                changed_(Change::GrabEnded);
            break;
        }
        default: break;
    }
    return false;  // Qt reads the same events for its own state
}

}  // namespace morvel::ui::x11
