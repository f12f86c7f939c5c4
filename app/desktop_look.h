// SPDX-License-Identifier: MIT
#pragma once
// The look the desktop asks of its programs: dark or not, high contrast or not, as the XDG
// desktop portal's Settings interface gives it, read at start and followed on each change.
// GNOME's dark and high-contrast switches reach a program only this way: Qt 6.4 reads
// neither, and Qt 6.8 reads the dark preference without changing its palette. A desktop
// without the portal gives nothing here, and its own palette stands. The GTK theme an X11
// desktop names (Xfce's way) is taken in too.
#include <QDBusMessage>
#include <QObject>
#include <QString>

namespace morvel::app {

enum class ColorScheme { NoPreference, Dark, Light };

struct Look {
    ColorScheme scheme = ColorScheme::NoPreference;
    bool high_contrast = false;
    friend bool operator==(const Look&, const Look&) = default;
};

class DesktopLook : public QObject {
    Q_OBJECT
public:
    explicit DesktopLook(QObject* parent = nullptr);

    // Listens for the portal's changes and asks for the settings now; false where there is
    // no session bus. The answers come later, each as a Changed.
    bool Watch();
    // Listens for KDE's own notifications of a new colour scheme, which KDE's programs take it
    // by: the configuration library's change of kdeglobals and the global settings' palette
    // change, each a KdeGlobalsChanged. The portal of another desktop never sends them.
    void WatchKde();
    const Look& Current() const { return look_; }

    // One setting as the portal names it, taken into the look (a Changed if the look is now
    // another); false for a setting that says nothing of it.
    bool Take(const QString& ns, const QString& key, const QVariant& value);
    // The GTK theme the desktop names (xsettings.h), taken into the look: a dark or
    // high-contrast theme asks for that look where the portal's preference says nothing.
    void TakeThemeName(const QString& name);

signals:
    void Changed();
    // kdeglobals changed (a new colour scheme), by KDE's notifications or as KDE's portal
    // republishes it: the look may be the same, its colours not.
    void KdeGlobalsChanged();

private slots:
    void OnSettingChanged(const QDBusMessage& message);
    void OnKdeChange(const QDBusMessage& message);

private:
    void Ask(const QString& ns, const QString& key);
    void Update();

    // Each source of high contrast on its own: either one asks for it.
    bool portal_contrast_ = false;
    bool gnome_high_contrast_ = false;
    bool theme_high_contrast_ = false;
    bool theme_dark_ = false;
    ColorScheme scheme_ = ColorScheme::NoPreference;
    Look look_;
};

}  // namespace morvel::app
