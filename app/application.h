// SPDX-License-Identifier: MIT
#pragma once
// The application object: the number settings and their refresh, the desktop's look, the
// title, the icon and the error box.
#include <QApplication>
#include <QString>
#include <exception>
#include <memory>

namespace morvel::app {

class DesktopLook;
class XSettingsTheme;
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
    DesktopLook& Desktop() { return *look_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The palette for the desktop's look, chosen against the toolkit's palette as it is now.
    void ApplyLook();

    QString title_;
    std::unique_ptr<RegionalSettings> regional_;
    std::unique_ptr<DesktopLook> look_;
    std::unique_ptr<XSettingsTheme> theme_;
    bool palette_chosen_ = false;  // a palette of ours in place of the toolkit's
    bool framed_ = false;          // the style's frames drawn for high contrast
    bool kde_session_ = false;     // colours from KDE's scheme (kde_scheme.h)
    bool kde_look_queued_ = false;
    bool theme_chosen_ = false;  // the user named a platform theme (QT_QPA_PLATFORMTHEME)
    QString style_name_;         // the toolkit's own style, as it chose it
};

}  // namespace morvel::app
