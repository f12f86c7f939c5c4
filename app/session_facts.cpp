// SPDX-License-Identifier: MIT
#include "session_facts.h"

#include <poll.h>
#include <wayland-client.h>
#include <xcb/xcb.h>

#include <QtGlobal>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "x11_connection.h"
#include "x11_window.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace morvel::app {
namespace {

// --- the compositor --------------------------------------------------------------------------

struct Output {
    wl_output* output = nullptr;
    zxdg_output_v1* xdg = nullptr;
    QPoint position;  // wl_output's, where there is no xdg_output
    QSize mode;
    bool turned = false;  // by a quarter turn: the mode's width is the monitor's height
    int scale = 1;
    std::optional<QRect> logical;
};

struct Compositor {
    zxdg_output_manager_v1* xdgOutputs = nullptr;
    // Held by pointer because the listeners keep each Output's address, which must survive the
    // vector's growth.
    std::vector<std::unique_ptr<Output>> outputs;
};

void OnGeometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t,
                const char*, const char*, int32_t transform) {
    auto* o = static_cast<Output*>(data);
    o->position = QPoint(x, y);
    o->turned = transform % 2 == 1;  // 90 and 270, flipped or not
}
void OnMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    if (flags & WL_OUTPUT_MODE_CURRENT) static_cast<Output*>(data)->mode = QSize(width, height);
}
void OnScale(void* data, wl_output*, int32_t factor) { static_cast<Output*>(data)->scale = factor; }
// ReadCompositor reads the fields only after its round trips, so the done events carry nothing it
// needs.
void OnOutputDone(void*, wl_output*) {}
void OnOutputText(void*, wl_output*, const char*) {}
// The entries are positional and must follow the protocol's event order. Bound at version 2, an
// output sends neither name nor description, which the last two slots would receive.
const wl_output_listener kOutputListener = {OnGeometry, OnMode,       OnOutputDone,
                                            OnScale,    OnOutputText, OnOutputText};

void OnLogicalPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
    auto* o = static_cast<Output*>(data);
    // Position and size come as separate events in either order, so each handler keeps the half
    // the other has set.
    o->logical = QRect(QPoint(x, y), o->logical.value_or(QRect()).size());
}
void OnLogicalSize(void* data, zxdg_output_v1*, int32_t width, int32_t height) {
    auto* o = static_cast<Output*>(data);
    o->logical = QRect(o->logical.value_or(QRect()).topLeft(), QSize(width, height));
}
void OnXdgDone(void*, zxdg_output_v1*) {}
void OnXdgText(void*, zxdg_output_v1*, const char*) {}
const zxdg_output_v1_listener kXdgOutputListener = {OnLogicalPosition, OnLogicalSize, OnXdgDone,
                                                    OnXdgText, OnXdgText};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version) {
    auto* c = static_cast<Compositor*>(data);
    // Scale events exist from version 2 on, and binding a higher version than the registry offers
    // is a protocol error that ends the connection.
    if (qstrcmp(interface, wl_output_interface.name) == 0 && version >= 2) {
        try {  // nothing may unwind through libwayland's frames; a monitor less is no harm
            auto o = std::make_unique<Output>();
            // Room is made before binding so that push_back cannot throw: by then the listener
            // holds o's address, and unwinding would free the Output under it.
            c->outputs.reserve(c->outputs.size() + 1);
            o->output =
                static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 2));
            wl_output_add_listener(o->output, &kOutputListener, o.get());
            c->outputs.push_back(std::move(o));
        } catch (...) {
        }
    } else if (qstrcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
        c->xdgOutputs = static_cast<zxdg_output_manager_v1*>(
            wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, 1));
    }
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

std::optional<std::vector<WaylandOutput>> ReadCompositor() {
    // wl_display_connect(nullptr) would fall back to a default socket name when the variable is
    // unset, so that case stops here.
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return std::nullopt;
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return std::nullopt;
    Compositor c;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &c);
    std::optional<std::vector<WaylandOutput>> result;
    // The globals; then, in one more round trip, each output's events and its logical place.
    if (wl_display_roundtrip(display) >= 0) {
        // The manager may be announced after some outputs, so logical places are requested only
        // once the first round trip has delivered the globals.
        for (auto& o : c.outputs) {
            if (!c.xdgOutputs) break;
            o->xdg = zxdg_output_manager_v1_get_xdg_output(c.xdgOutputs, o->output);
            zxdg_output_v1_add_listener(o->xdg, &kXdgOutputListener, o.get());
        }
        if (wl_display_roundtrip(display) >= 0) {
            // Set even with no outputs: an empty list still says that a compositor answered,
            // whereas a failed round trip leaves nullopt.
            result.emplace();
            for (const auto& o : c.outputs) {
                // A 2560x1440 mode turned by 90 degrees becomes 1440x2560.
                const QSize device = o->turned ? o->mode.transposed() : o->mode;
                const QSize byScale(device.width() / std::max(o->scale, 1),
                                    device.height() / std::max(o->scale, 1));
                // Without xdg_output the size is estimated: 3840x2160 at scale 2 gives 1920x1080.
                // The same figure replaces a reported logical size of 3840x2160.
                QRect logical = o->logical.value_or(QRect(o->position, byScale));
                // A scaled output whose logical size is given as its mode (kwin 6 does so):
                // its scale says more.
                if (o->scale > 1 && logical.size() == device) logical.setSize(byScale);
                result->push_back({logical, device, o->scale});
            }
        }
    }
    // Runs after a failed round trip too, when xdg may still be null. The proxies go before the
    // display they belong to, and c outlives them because their listeners point into it.
    for (auto& o : c.outputs) {
        if (o->xdg) zxdg_output_v1_destroy(o->xdg);
        wl_output_destroy(o->output);
    }
    if (c.xdgOutputs) zxdg_output_manager_v1_destroy(c.xdgOutputs);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return result;
}

// --- the X server ----------------------------------------------------------------------------

// An X server started on demand (XWayland) may answer before its window manager is there.
constexpr std::chrono::milliseconds kWindowManagerWait{3000};

// The Xft.dpi line of the server's resources, as Qt reads it.
std::optional<double> XftDpi(xcb_connection_t* c, xcb_window_t root) {
    // The length counts 32-bit units, so up to 262144 bytes are read. Where the property is
    // missing the reply has length 0 and the loop finds no line.
    const auto cookie =
        xcb_get_property(c, 0, root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1u << 16);
    const auto reply = ui::x11::Own(xcb_get_property_reply(c, cookie, nullptr));
    if (!reply) return std::nullopt;
    const std::string resources(
        static_cast<const char*>(xcb_get_property_value(reply.get())),
        static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    std::istringstream lines(resources);
    for (std::string line; std::getline(lines, line);) {
        constexpr std::string_view kKey = "Xft.dpi:";
        if (line.compare(0, kKey.size(), kKey) != 0) continue;
        try {
            // stod skips the blanks after the colon: "Xft.dpi: 144" gives 144. Text without a
            // number throws and, like 0, ends in nullopt.
            const double dpi = std::stod(line.substr(kKey.size()));
            if (dpi > 0) return dpi;
        } catch (const std::exception&) {
        }
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<XScreen> ReadXServer() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) return std::nullopt;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    // xcb_connect reports failure through the returned object, never by null, and that object
    // still has to be disconnected.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return std::nullopt;
    }
    // The screen lives in the connection's memory and must not be used after xcb_disconnect.
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    XScreen x{QSize(screen->width_in_pixels, screen->height_in_pixels), false};
    std::optional<bool> above = ui::x11::WindowManagerKeepsAbove(c);
    if (!above) {
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
        const auto end = std::chrono::steady_clock::now() + kWindowManagerWait;
        while (!above && !xcb_connection_has_error(c)) {
            // Recomputed on each pass so that a stream of property changes cannot stretch the
            // wait: after 1200 ms, poll gets at most 1800.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
            if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) break;
            while (xcb_generic_event_t* event = xcb_poll_for_event(c)) std::free(event);
            // The events are not examined; any property change on the root window prompts a fresh
            // query.
            above = ui::x11::WindowManagerKeepsAbove(c);
        }
    }
    x.windowManagerKeepsAbove = above.value_or(false);
    x.dpi = XftDpi(c, screen->root).value_or(x.dpi);
    xcb_disconnect(c);
    return x;
}

}  // namespace

SessionFacts ReadSessionFacts() {
    SessionFacts facts;
    // A connection the compositor handed over, which only one connect may take: Qt's. A
    // program started so is the compositor's own client.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET")) {
        // Empty list, no X server: PlatformFor then returns "wayland;xcb".
        facts.wayland.emplace();
        return facts;
    }
    facts.wayland = ReadCompositor();
    // PlatformFor ignores X without a compositor, so the connection and its possible wait are
    // spared.
    if (facts.wayland) facts.x11 = ReadXServer();
    return facts;
}

}  // namespace morvel::app
