// SPDX-License-Identifier: MIT
#pragma once
// The main window: a menu bar, two display lines and the 22 keys, built from the stored
// layout. It is the calculator's display; each key's click presses its Key on the calculator,
// but for the stay-on-top key, which is the window's own.
#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <string>

#include "calc_display.h"
#include "calculator.h"

namespace morvel::ui {

class Announcer;
class DisplayLine;
class KeyButton;
class WindowSizeKeeper;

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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildMenu();
    void PressKey(Key key);
    void ToggleStayOnTop();
    void FollowStaysOnTop(bool keptAbove);
    void SetLine(DisplayLine* line, const QString& text);
    void ShowStayOnTopState();
    void ReturnFocusFromMenuBar();

    void Announce(KeyAction action, bool taken);
    QString SpokenLines() const;

    DisplayLine* calcSpace_ = nullptr;
    DisplayLine* resultDisplay_ = nullptr;
    Announcer* announcer_ = nullptr;
    KeyButton* stayOnTopKey_ = nullptr;
    bool staysOnTop_ = false;

    QSize storedSize_;                        // device-independent, as laid out
    WindowSizeKeeper* sizeKeeper_ = nullptr;  // a child

    QPointer<QWidget> focusBeforeMenu_;  // the key that the menu bar's keyboard use took it from
    Calculator calc_{*this};
};

}  // namespace morvel::ui
