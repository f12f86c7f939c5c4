// SPDX-License-Identifier: MIT
#include "xsettings.h"

#include <QGuiApplication>
#include <vector>

#include "handler_guard.h"
#include "x11_connection.h"

namespace morvel::app {
namespace {

constexpr std::size_t Padded(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

// The settings' numbers in the byte order the property's first byte names.
class Reader {
public:
    Reader(std::span<const std::uint8_t> data, bool msbFirst) : data_(data), msb_(msbFirst) {}
    bool Has(std::size_t n) const { return data_.size() - at_ >= n; }
    std::uint32_t Card(std::size_t bytes) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < bytes; ++i) {
            const std::uint32_t b = data_[at_ + i];
            v |= msb_ ? b << (8 * (bytes - 1 - i)) : b << (8 * i);
        }
        at_ += bytes;
        return v;
    }
    std::string_view Text(std::size_t n) {
        const std::string_view s(reinterpret_cast<const char*>(data_.data() + at_), n);
        at_ += Padded(n);
        return s;
    }
    void Skip(std::size_t n) { at_ += n; }

private:
    std::span<const std::uint8_t> data_;
    bool msb_;
    std::size_t at_ = 0;
};

}  // namespace

std::optional<std::string> XSettingString(std::span<const std::uint8_t> data,
                                          std::string_view name) {
    if (data.size() < 12) return std::nullopt;
    Reader r(data, data[0] != 0);
    r.Skip(4);  // byte order and three unused bytes
    r.Skip(4);  // serial
    const std::uint32_t count = r.Card(4);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!r.Has(4)) return std::nullopt;
        const std::uint32_t type = r.Card(1);
        r.Skip(1);
        const std::size_t nameLength = r.Card(2);
        if (!r.Has(Padded(nameLength) + 4)) return std::nullopt;
        const std::string_view key = r.Text(nameLength);
        r.Skip(4);        // the serial of its last change
        if (type == 0) {  // an integer
            if (!r.Has(4)) return std::nullopt;
            r.Skip(4);
        } else if (type == 1) {  // a string
            if (!r.Has(4)) return std::nullopt;
            const std::size_t length = r.Card(4);
            if (!r.Has(Padded(length))) return std::nullopt;
            const std::string_view value = r.Text(length);
            if (key == name) return std::string(value);
        } else if (type == 2) {  // a colour
            if (!r.Has(8)) return std::nullopt;
            r.Skip(8);
        } else {
            return std::nullopt;  // no way to know its length
        }
    }
    return std::nullopt;
}

XSettingsTheme::XSettingsTheme(QObject* parent) : QObject(parent) {}

XSettingsTheme::~XSettingsTheme() {
    if (connection_ && qGuiApp) qGuiApp->removeNativeEventFilter(this);
}

std::optional<QString> XSettingsTheme::Watch() {
    connection_ = ui::x11::Connection();
    if (!connection_) return std::nullopt;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    // Screen 0's manager: the only screen Qt's X11 windows are on here.
    selection_ = ui::x11::Atom(connection_, "_XSETTINGS_S0");
    settings_ = ui::x11::Atom(connection_, "_XSETTINGS_SETTINGS");
    manager_ = ui::x11::Atom(connection_, "MANAGER");
    // A daemon that starts or restarts announces itself to the root (MANAGER), which the
    // root's structure events bring: added to what Qt already asked of the root.
    const auto attributes = ui::x11::Own(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, screen->root), nullptr));
    if (attributes) {
        const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, screen->root, XCB_CW_EVENT_MASK, &mask);
    }
    qGuiApp->installNativeEventFilter(this);
    FindOwner();
    name_ = Read();
    return name_;
}

void XSettingsTheme::FindOwner() {
    const auto reply = ui::x11::Own(xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, selection_), nullptr));
    owner_ = reply ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
    if (owner_ == XCB_WINDOW_NONE) return;
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, owner_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
}

std::optional<QString> XSettingsTheme::Read() const {
    if (owner_ == XCB_WINDOW_NONE) return std::nullopt;
    const auto reply = ui::x11::Own(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, owner_, settings_, settings_, 0, 1u << 16),
        nullptr));
    if (!reply || reply->format != 8) return std::nullopt;
    const std::span<const std::uint8_t> data(
        static_cast<const std::uint8_t*>(xcb_get_property_value(reply.get())),
        static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    const std::optional<std::string> name = XSettingString(data, "Net/ThemeName");
    if (!name) return std::nullopt;
    return QString::fromStdString(*name);
}

bool XSettingsTheme::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    bool look = false;
    switch (event->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
            const auto* e = static_cast<const xcb_property_notify_event_t*>(message);
            look = e->window == owner_ && owner_ != XCB_WINDOW_NONE && e->atom == settings_;
            break;
        }
        case XCB_DESTROY_NOTIFY:
            if (static_cast<const xcb_destroy_notify_event_t*>(message)->window == owner_) {
                FindOwner();
                look = true;
            }
            break;
        case XCB_CLIENT_MESSAGE: {
            const auto* e = static_cast<const xcb_client_message_event_t*>(message);
            if (e->format == 32 && e->type == manager_ && e->data.data32[1] == selection_) {
                FindOwner();
                look = true;
            }
            break;
        }
        default: break;
    }
    if (look) {
        ui::Guarded([this] {
            std::optional<QString> now = Read();
            if (now == name_) return;
            name_ = now;
            emit ThemeNameChanged(now.value_or(QString()));
        });
    }
    return false;
}

}  // namespace morvel::app
