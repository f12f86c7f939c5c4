// SPDX-License-Identifier: MIT
#pragma once
// The main window: a menu bar, two display lines and the 22 keys, built from the stored
// layout. It is the calculator's display; each key's click presses its Key on the calculator,
// but for the stay-on-top key, which is the window's own.
#include <QMainWindow>
#include <QPoint>
#include <QSize>
#include <memory>
#include <string>

#include "calc_display.h"
#include "calculator.h"

namespace morvel::ui {

class DisplayLine;
class KeyButton;
namespace x11 {
class WindowStateWatch;
}

class MainWindow : public QMainWindow, public CalcDisplay {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    void SetCalcSpace(const std::u16string& text) override;
    void SetResultDisplay(const std::u16string& text) override;
    std::u16string ResultDisplayText() const override;

    bool StaysOnTop() const { return staysOnTop_; }
    // Changes only whether the window stays on top: no hide, no new native window.
    void SetStaysOnTop(bool onTop);

    const CalculatorState& CalcState() const { return calc_.State(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void BuildControls();
    void BuildMenu();
    void PressKey(Key key);
    void ToggleStayOnTop();
    void SetLine(DisplayLine* line, const QString& text);
    void ShowStayOnTopState();
    void FollowWindowManagerState();
    void SnapBack();

    DisplayLine* calcSpace_ = nullptr;
    DisplayLine* resultDisplay_ = nullptr;
    KeyButton* stayOnTopKey_ = nullptr;
    bool staysOnTop_ = false;
    QSize storedSize_;
    QPoint normalPos_;
    bool placed_ = false;
    std::unique_ptr<x11::WindowStateWatch> stateWatch_;
    Calculator calc_{*this};
};

}  // namespace morvel::ui
