#pragma once
// Feeds the core's number settings from the desktop's regional settings and reloads them
// when those change. Qt caches the system locale and never announces a change on Linux,
// so two triggers are watched: QEvent::LocaleChange reaching the application, and
// PropertiesChanged of the system locale service on the system bus.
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

    // Installs itself as the core's source and loads the settings once.
    explicit RegionalSettings(SystemLocale systemLocale = [] { return QLocale::system(); },
                              QObject* parent = nullptr);
    ~RegionalSettings() override;

    // Listens on the system bus; false when there is no bus or no service to listen to,
    // which is fine: the program runs all the same.
    bool WatchLocaleService();

    // Where a LocaleChange reload reads the system locale from.
    void SetSystemLocale(SystemLocale systemLocale) { systemLocale_ = std::move(systemLocale); }

    // The locale whose separators are in force.
    QLocale Current() const { return current_; }

    // The numeric locale that a locale service's "KEY=value" list gives, unless LC_ALL in
    // our environment pins one. Empty when the list names none.
    static QString NumericLocaleName(const QStringList& assignments, const QString& lcAll);

signals:
    void Reloaded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void OnPropertiesChanged(const QString& interface, const QVariantMap& changed,
                             const QStringList& invalidated);

private:
    void Reload(const QLocale& locale);
    void ApplyAssignments(const QStringList& assignments);
    void FetchLocaleProperty();

    SystemLocale systemLocale_;
    QLocale current_;
};

}  // namespace morvel::app
