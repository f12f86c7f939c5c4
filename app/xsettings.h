// SPDX-License-Identifier: MIT
#pragma once
// The GTK theme an X11 desktop names for its programs, as its settings daemon publishes it
// by the XSETTINGS protocol (Net/ThemeName; xfsettingsd on Xfce, GNOME's settings daemon):
// the one way Xfce's dark and high-contrast themes reach a program that has no GTK platform
// theme. Read at start and followed on each change; nothing off X11 or without a daemon.
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <xcb/xcb.h>

namespace morvel::app {

// The string setting of that name in an _XSETTINGS_SETTINGS property's bytes; nothing where
// it is absent, of another type or the bytes are cut short.
std::optional<std::string> XSettingString(std::span<const std::uint8_t> data,
                                          std::string_view name);

class XSettingsTheme : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit XSettingsTheme(QObject* parent = nullptr);
    ~XSettingsTheme() override;

    // Starts following the daemon's settings; the theme now, if one is named.
    std::optional<QString> Watch();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override;

signals:
    void ThemeNameChanged(const QString& name);

private:
    void FindOwner();
    std::optional<QString> Read() const;

    xcb_connection_t* connection_ = nullptr;
    xcb_atom_t selection_ = XCB_ATOM_NONE;
    xcb_atom_t settings_ = XCB_ATOM_NONE;
    xcb_atom_t manager_ = XCB_ATOM_NONE;
    xcb_window_t owner_ = XCB_WINDOW_NONE;
    std::optional<QString> name_;
};

}  // namespace morvel::app
