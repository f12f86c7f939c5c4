// SPDX-License-Identifier: MIT
#include "desktop_look.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include "gtk_theme.h"
#include "handler_guard.h"

namespace morvel::app {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");
const QString kContrast = QStringLiteral("contrast");
// GNOME's accessibility switch, which portals before the contrast setting give only here.
const QString kGnomeA11y = QStringLiteral("org.gnome.desktop.a11y.interface");
const QString kHighContrast = QStringLiteral("high-contrast");
const QString kKdeGlobals = QStringLiteral("org.kde.kdeglobals.");

// Read wraps the value in one more variant than SettingChanged does.
QVariant Unwrapped(QVariant value) {
    while (value.metaType() == QMetaType::fromType<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    return value;
}

}  // namespace

DesktopLook::DesktopLook(QObject* parent) : QObject(parent) {}

bool DesktopLook::Watch() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    // The message whole: QtDBus matches no slot with a QDBusVariant argument to this signal.
    bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                SLOT(OnSettingChanged(QDBusMessage)));
    Ask(kAppearance, kColorScheme);
    Ask(kAppearance, kContrast);
    Ask(kGnomeA11y, kHighContrast);
    return true;
}

void DesktopLook::WatchKde() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    // From any sender: each KDE program that writes the file sends them itself.
    bus.connect(QString(), QStringLiteral("/kdeglobals"), QStringLiteral("org.kde.kconfig.notify"),
                QStringLiteral("ConfigChanged"), this, SLOT(OnKdeChange(QDBusMessage)));
    bus.connect(QString(), QStringLiteral("/KGlobalSettings"),
                QStringLiteral("org.kde.KGlobalSettings"), QStringLiteral("notifyChange"), this,
                SLOT(OnKdeChange(QDBusMessage)));
}

void DesktopLook::OnKdeChange(const QDBusMessage&) { emit KdeGlobalsChanged(); }

void DesktopLook::Ask(const QString& ns, const QString& key) {
    QDBusMessage read =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    read << ns << key;
    auto* watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(read), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, ns, key](QDBusPendingCallWatcher* w) {
                // A setting the portal lacks answers with an error: nothing to take.
                ui::Guarded([&] {
                    const QDBusPendingReply<QDBusVariant> reply = *w;
                    if (reply.isValid()) Take(ns, key, reply.value().variant());
                });
                w->deleteLater();
            });
}

void DesktopLook::OnSettingChanged(const QDBusMessage& message) {
    ui::Guarded([&] {
        const QList<QVariant> args = message.arguments();
        if (args.size() == 3) Take(args[0].toString(), args[1].toString(), args[2]);
    });
}

bool DesktopLook::Take(const QString& ns, const QString& key, const QVariant& raw) {
    const QVariant value = Unwrapped(raw);
    if (ns == kAppearance && key == kColorScheme) {
        const uint scheme = value.toUInt();
        scheme_ = scheme == 1   ? ColorScheme::Dark
                  : scheme == 2 ? ColorScheme::Light
                                : ColorScheme::NoPreference;
    } else if (ns == kAppearance && key == kContrast) {
        portal_contrast_ = value.toUInt() == 1;
    } else if (ns == kGnomeA11y && key == kHighContrast) {
        gnome_high_contrast_ = value.toBool();
    } else if (ns.startsWith(kKdeGlobals)) {
        emit KdeGlobalsChanged();
        return false;
    } else {
        return false;
    }
    Update();
    return true;
}

void DesktopLook::TakeThemeName(const QString& name) {
    // GTK's own high-contrast themes by name. Dark by the theme's own colours where its files
    // state them; otherwise by the "-dark" every theme family names its dark variant with,
    // which is all that GTK's built-in themes (Adwaita-dark) and a compiled one give.
    const QString n = name.toLower();
    theme_high_contrast_ = n.startsWith(QLatin1String("highcontrast"));
    const bool named_dark = n == QLatin1String("highcontrastinverse") ||
                            n.endsWith(QLatin1String("-dark")) ||
                            n.endsWith(QLatin1String("_dark"));
    theme_dark_ = theme_high_contrast_
                      ? named_dark
                      : GtkThemeIsDark(name, GtkThemeFolders()).value_or(named_dark);
    Update();
}

void DesktopLook::Update() {
    // The portal's preference, where it states one, over what the theme's name suggests.
    const ColorScheme scheme = scheme_ != ColorScheme::NoPreference ? scheme_
                               : theme_dark_                        ? ColorScheme::Dark
                                                                    : ColorScheme::NoPreference;
    const Look now{scheme, portal_contrast_ || gnome_high_contrast_ || theme_high_contrast_};
    if (now == look_) return;
    look_ = now;
    emit Changed();
}

}  // namespace morvel::app
