#include "regional_settings.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEvent>

#include "number_settings.h"
#include "qt_text.h"

namespace morvel::app {
namespace {

const QString kService = QStringLiteral("org.freedesktop.locale1");
const QString kPath = QStringLiteral("/org/freedesktop/locale1");
const QString kInterface = QStringLiteral("org.freedesktop.locale1");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

}  // namespace

RegionalSettings::RegionalSettings(SystemLocale systemLocale, QObject* parent)
    : QObject(parent), systemLocale_(std::move(systemLocale)), current_(systemLocale_()) {
    SetRegionalSource([this] {
        return RegionalSeparators{ui::ToU16(current_.decimalPoint()), ui::ToU16(current_.groupSeparator())};
    });
    LoadNumberSettings();
    if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

RegionalSettings::~RegionalSettings() { SetRegionalSource(nullptr); }

bool RegionalSettings::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::LocaleChange && watched == QCoreApplication::instance()) {
        Reload(systemLocale_());
    }
    return QObject::eventFilter(watched, event);
}

bool RegionalSettings::WatchLocaleService() {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return false;
    return bus.connect(kService, kPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                       SLOT(OnPropertiesChanged(QString, QVariantMap, QStringList)));
}

QString RegionalSettings::NumericLocaleName(const QStringList& assignments, const QString& lcAll) {
    if (!lcAll.isEmpty()) return lcAll;
    QString numeric;
    QString lang;
    for (const QString& a : assignments) {
        if (a.startsWith(QLatin1String("LC_NUMERIC="))) numeric = a.mid(11);
        if (a.startsWith(QLatin1String("LANG="))) lang = a.mid(5);
    }
    return numeric.isEmpty() ? lang : numeric;
}

void RegionalSettings::OnPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                           const QStringList& invalidated) {
    if (interface != kInterface) return;
    if (changed.contains(QStringLiteral("Locale"))) {
        ApplyAssignments(changed.value(QStringLiteral("Locale")).toStringList());
    } else if (invalidated.contains(QStringLiteral("Locale"))) {
        FetchLocaleProperty();
    }
}

void RegionalSettings::FetchLocaleProperty() {
    QDBusMessage get = QDBusMessage::createMethodCall(kService, kPath, kProperties,
                                                      QStringLiteral("Get"));
    get << kInterface << QStringLiteral("Locale");
    auto* watcher =
        new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(get), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<QDBusVariant> reply = *w;
        if (reply.isValid()) ApplyAssignments(reply.value().variant().toStringList());
        w->deleteLater();
    });
}

void RegionalSettings::ApplyAssignments(const QStringList& assignments) {
    const QString name =
        NumericLocaleName(assignments, QString::fromLocal8Bit(qgetenv("LC_ALL")));
    if (!name.isEmpty()) Reload(QLocale(name));
}

void RegionalSettings::Reload(const QLocale& locale) {
    current_ = locale;
    LoadNumberSettings();  // nothing is rendered again: the next key uses the new settings
    emit Reloaded();
}

}  // namespace morvel::app
