// SPDX-License-Identifier: MIT
#pragma once
// The application object: the number settings and their refresh, the title, the icon and
// the error box.
#include <QApplication>
#include <QString>
#include <exception>
#include <memory>

namespace morvel::app {

class RegionalSettings;

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    ~Application() override;

    // The report of an error that no handler caught: the error box, and back to the loop.
    void HandleException(std::exception_ptr error);
    void ShowException(const QString& message);

    // Caption of the error box, and nothing else: the windows keep their own titles.
    const QString& Title() const { return title_; }
    RegionalSettings& Regional() { return *regional_; }

private:
    QString title_;
    std::unique_ptr<RegionalSettings> regional_;
};

}  // namespace morvel::app
