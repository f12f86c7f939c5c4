// SPDX-License-Identifier: MIT
#include "regional_settings.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEvent>

#include "number_settings.h"

namespace morvel::app {
namespace {

// Keeps the number settings in step with the desktop by turning a locale's decimal point and group
// separator into a LoadNumberSettings call. Construction loads once; afterwards the event filter
// rereads the injected system locale, while bus signals build a locale from the service's
// assignment list. Both paths end in Reload. AskSystemLocale loads nothing itself: its reply only
// sets service_, which OnPropertiesChanged consults before following a change.
const QString kService = QStringLiteral("org.freedesktop.locale1");
const QString kPath = QStringLiteral("/org/freedesktop/locale1");
const QString kInterface = QStringLiteral("org.freedesktop.locale1");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

}  // namespace

RegionalSettings::RegionalSettings(SystemLocale systemLocale, QObject* parent)
    : QObject(parent), systemLocale_(std::move(systemLocale)) {
    Reload(systemLocale_());
    if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

bool RegionalSettings::eventFilter(QObject* watched, QEvent* event) {
    // A filter on the application object sees events bound for other objects too; the watched test
    // drops a widget's own LocaleChange.
    if (event->type() == QEvent::LocaleChange && watched == QCoreApplication::instance()) {
        Reload(systemLocale_());
    }
    return QObject::eventFilter(watched, event);
}

bool RegionalSettings::WatchLocaleService() {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return false;
    // The slot is matched by its signature text at run time, so renaming it or changing its
    // parameters still compiles but leaves the signal unconnected.
    const bool watching =
        bus.connect(kService, kPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                    SLOT(OnPropertiesChanged(QString, QVariantMap, QStringList)));
    // Asked after subscribing, so a change made in between is still signalled.
    AskSystemLocale();
    return watching;
}

void RegionalSettings::AskSystemLocale() {
    FetchLocaleProperty([this](const QStringList& assignments) {
        const QString system = NumericLocaleName(assignments);
        // Session "ja_JP.UTF-8" against system "ja_JP.utf8" is Followed; "de_DE.UTF-8" against
        // "en_US.UTF-8" is Ignored. Without a valid reply this never runs and service_ keeps its
        // value.
        service_ = session_.isEmpty() || SameLocale(session_, system) ? Service::Followed
                                                                      : Service::Ignored;
    });
}

QString RegionalSettings::SessionNumericLocale() {
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty()) return value;
    }
    return {};
}

QString RegionalSettings::NumericLocaleName(const QStringList& assignments) {
    QString numeric;
    QString lang;
    for (const QString& a : assignments) {
        // 11 and 5 are the lengths of the matched prefixes; a repeated key takes its last value.
        if (a.startsWith(QLatin1String("LC_NUMERIC="))) numeric = a.mid(11);
        if (a.startsWith(QLatin1String("LANG="))) lang = a.mid(5);
    }
    return numeric.isEmpty() ? lang : numeric;
}

bool RegionalSettings::SameLocale(const QString& a, const QString& b) {
    const auto normal = [](const QString& name) {
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        if (dot < 0) return name;
        return name.left(dot + 1) + name.mid(dot + 1).toLower().remove(QLatin1Char('-'));
    };
    return normal(a) == normal(b);
}

void RegionalSettings::OnPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                           const QStringList& invalidated) {
    if (interface != kInterface || service_ == Service::Ignored) return;
    if (changed.contains(QStringLiteral("Locale"))) {
        ApplyAssignments(changed.value(QStringLiteral("Locale")).toStringList());
    } else if (invalidated.contains(QStringLiteral("Locale"))) {
        // A signal may name the property without its value, which then has to be fetched.
        FetchLocaleProperty(
            [this](const QStringList& assignments) { ApplyAssignments(assignments); });
    }
}

void RegionalSettings::FetchLocaleProperty(std::function<void(const QStringList&)> then) {
    QDBusMessage get =
        QDBusMessage::createMethodCall(kService, kPath, kProperties, QStringLiteral("Get"));
    get << kInterface << QStringLiteral("Locale");
    // Parented to this object: a call still pending at destruction goes with it, and the callback
    // holding this never runs.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(get), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [then = std::move(then)](QDBusPendingCallWatcher* w) {
                const QDBusPendingReply<QDBusVariant> reply = *w;
                if (reply.isValid()) then(reply.value().variant().toStringList());
                w->deleteLater();
            });
}

void RegionalSettings::ApplyAssignments(const QStringList& assignments) {
    const QString name = NumericLocaleName(assignments);
    // A list naming neither key leaves the loaded settings in place.
    if (!name.isEmpty()) Reload(QLocale(name));
}

void RegionalSettings::Reload(const QLocale& locale) {
    // Nothing is rendered again: the next key uses the new settings.
    LoadNumberSettings(
        {locale.decimalPoint().toStdU16String(), locale.groupSeparator().toStdU16String()});
}

}  // namespace morvel::app
