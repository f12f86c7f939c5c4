#include "startup_preload.h"

#include <QFontDatabase>
#include <fontconfig/fontconfig.h>
#include <system_error>

#include "app_icon.h"

namespace morvel::app {

StartupPreload::StartupPreload() {
    try {
        thread_ = std::thread([this] { Work(); });
    } catch (const std::system_error&) {
        // No thread: Qt reads the configuration itself at the first text it measures.
    }
}

StartupPreload::~StartupPreload() {
    {
        const std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    wake_.notify_all();
    Wait();
}

void StartupPreload::ApplicationReady(const QString& iconPath) {
    {
        const std::lock_guard lock(mutex_);
        iconPath_ = iconPath;
        applicationReady_ = true;
    }
    wake_.notify_all();
}

QList<QImage> StartupPreload::TakeIconImages() {
    Wait();
    return std::move(iconImages_);
}

void StartupPreload::Wait() {
    if (thread_.joinable()) thread_.join();
}

void StartupPreload::Work() noexcept {
    try {
        // The largest single cost of the first text: some sixty XML files parsed. fontconfig
        // keeps the result for the process, so Qt's own FcInit later finds it done.
        FcInit();
        QString iconPath;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return applicationReady_ || cancelled_; });
            if (cancelled_) return;
            iconPath = iconPath_;
        }
        // Qt's font database is shared by all threads behind its own lock; the window's first
        // measurement waits there rather than filling it again.
        (void)QFontDatabase::families();
        iconImages_ = IconImages(iconPath);  // read only after the join
    } catch (...) {
        // Whatever failed here is done again on the main thread, where errors are reported.
    }
}

}  // namespace morvel::app
