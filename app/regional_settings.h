// SPDX-License-Identifier: MIT
#pragma once
// Feeds the core's number settings from the desktop's regional settings and reloads them
// when those change. Qt caches the system locale and never announces a change on Linux,
// so two triggers are watched: QEvent::LocaleChange reaching the application, and
// PropertiesChanged of the system locale service on the system bus.
//
// The service speaks for the system, not for this session: its changes are followed only
// while the session's numeric locale (LC_ALL, else LC_NUMERIC, else LANG, as the program
// was started) is the one the service gave at start. A locale the user set for the session
// is kept. Until the service has answered (or where there is none) its changes are followed.
#include <QLocale>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace morvel::app {

class RegionalSettings : public QObject {
    Q_OBJECT
public:
    using SystemLocale = std::function<QLocale()>;
    enum class Service { Unknown, Followed, Ignored };

    // Loads the settings from the system locale once, and again on each trigger.
    explicit RegionalSettings(
        SystemLocale systemLocale = [] { return QLocale::system(); }, QObject* parent = nullptr);

    // Listens on the system bus and asks the service for the system's locale; false when
    // there is no bus, which is fine: the program runs all the same.
    bool WatchLocaleService();
    // Asks the service for the system's locale again, and decides anew whether to follow it.
    void AskSystemLocale();
    Service LocaleService() const { return service_; }

    // Where a LocaleChange reload reads the system locale from.
    void SetSystemLocale(SystemLocale systemLocale) { systemLocale_ = std::move(systemLocale); }
    // As if the program had been started with this numeric locale (empty: none set).
    void SetSessionNumericLocale(const QString& name) { session_ = name; }

    // LC_ALL, else LC_NUMERIC, else LANG of this process's environment; empty when none is set.
    static QString SessionNumericLocale();
    // The numeric locale that a locale service's "KEY=value" list gives: LC_NUMERIC, else
    // LANG. Empty when the list names neither.
    static QString NumericLocaleName(const QStringList& assignments);
    // Names compared as locales: the codeset's case and hyphens do not count.
    static bool SameLocale(const QString& a, const QString& b);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void OnPropertiesChanged(const QString& interface, const QVariantMap& changed,
                             const QStringList& invalidated);

private:
    void Reload(const QLocale& locale);
    void ApplyAssignments(const QStringList& assignments);
    void FetchLocaleProperty(std::function<void(const QStringList&)> then);

    SystemLocale systemLocale_;
    QString session_ = SessionNumericLocale();
    Service service_ = Service::Unknown;
};

}  // namespace morvel::app
