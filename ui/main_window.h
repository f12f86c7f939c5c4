// SPDX-License-Identifier: MIT
#pragma once
// The main window: a menu bar, two display lines and the 22 keys, built from the stored
// layout. It is the calculator's display; each key's click presses its Key on the calculator,
// but for the stay-on-top key, which is the window's own.
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <memory>
#include <optional>
#include <string>

#include "calc_display.h"
#include "calculator.h"

namespace morvel::ui {

class Announcer;
class DisplayLine;
class KeyButton;
namespace x11 {
class WindowWatch;
enum class Change;
}  // namespace x11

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
    void SetLine(DisplayLine* line, const QString& text);
    void ShowStayOnTopState();
    void WindowManagerChanged(x11::Change change);
    void FollowKeptAbove();
    void FollowWindowManager();
    QSize StoredNativeSize() const;
    QRect OnItsMonitor(QRect geometry) const;
    void ReturnFocusFromMenuBar();

    void Announce(KeyAction action, const QString& calcSpaceBefore, const QString& resultBefore);

    DisplayLine* calcSpace_ = nullptr;
    DisplayLine* resultDisplay_ = nullptr;
    Announcer* announcer_ = nullptr;
    KeyButton* stayOnTopKey_ = nullptr;
    bool staysOnTop_ = false;

    // The size model (docs/architecture.md), in the server's device pixels.
    QSize storedSize_;  // device-independent, as laid out
    std::unique_ptr<x11::WindowWatch> watch_;
    bool checkQueued_ = false;
    std::optional<QRect> lastSeen_;  // the geometry the server reported last
    std::optional<QPoint> place_;    // where the window keeps its fixed size
    QSize lastStoredNative_;
    std::optional<QRect> requested_;      // the last request, and what the server had then
    std::optional<QRect> requestedFrom_;  // (asked again only when that changes)

    QPointer<QWidget> focusBeforeMenu_;  // the key that the menu bar's keyboard use took it from
    Calculator calc_{*this};
};

}  // namespace morvel::ui
