#pragma once
// Start-up work that needs no window, done on the second core while the main thread connects
// to the display and builds the window: fontconfig reads its configuration before the
// application object exists, then Qt's font database is filled and the icon's images read.
// Made before the application object; nothing of it may outlive that object.
#include <QImage>
#include <QList>
#include <QString>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace morvel::app {

class StartupPreload {
public:
    StartupPreload();  // never throws: without a thread the main thread does it all later
    ~StartupPreload();
    StartupPreload(const StartupPreload&) = delete;
    StartupPreload& operator=(const StartupPreload&) = delete;

    // The application object exists and the icon's resource is registered.
    void ApplicationReady(const QString& iconPath);
    // Waits for the work to end.
    void Wait();
    // Waits, then the icon's images, or none if they could not be read here.
    QList<QImage> TakeIconImages();

private:
    void Work() noexcept;

    std::mutex mutex_;
    std::condition_variable wake_;
    bool applicationReady_ = false;
    bool cancelled_ = false;
    QString iconPath_;
    QList<QImage> iconImages_;
    std::thread thread_;
};

}  // namespace morvel::app
