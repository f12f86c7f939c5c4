#pragma once
// The application object: start-up in order, the error box, the number settings refresh and
// a clean end on the window manager's close and on the session's end signals.
#include <QApplication>
#include <QString>
#include <exception>
#include <memory>

namespace morvel::ui {
class TForm2;
}

namespace morvel::app {

class RegionalSettings;
class ShutdownSignals;

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    void Initialize();
    bool MainFormOnTaskBar = false;
    // Creates the main window, hidden; the first one created is the main window.
    void CreateForm(ui::TForm2*& form);
    // Shows the main window and runs the message loop until the program ends.
    int Run();

    // The report of an error that no handler caught: the error box, and back to the loop.
    void HandleException(std::exception_ptr error);
    void ShowException(const QString& message);

    // Caption of the error box, and nothing else: the windows keep their own titles.
    const QString& Title() const { return title_; }
    RegionalSettings& Regional() { return *regional_; }

private:
    QString title_;
    std::unique_ptr<RegionalSettings> regional_;
    std::unique_ptr<ShutdownSignals> shutdown_;
    ui::TForm2* mainForm_ = nullptr;
};

// Before the application object exists: prefer XWayland where a Wayland session also offers
// an X display and the user has chosen no platform, since only X11 keeps a window on top.
void ChoosePlatform();

}  // namespace morvel::app
