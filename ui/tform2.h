#pragma once
// The main window: a menu bar, two display lines and the 22 keys, built from the stored
// layout. It is the calculator's display; its handlers call the calculator and nothing else.
#include <QMainWindow>
#include <QPoint>
#include <QSize>
#include <array>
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

enum class FormStyle { fsNormal, fsStayOnTop };

// What the whole application sets up for the window: the menu kept in the window, and the
// lines' accessible text. The application object calls it before the window is made.
void ApplyApplicationSettings();

class TForm2 : public QMainWindow, public CalcDisplay {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

    void SetCalcSpace(const std::u16string& text) override;
    void SetResultDisplay(const std::u16string& text) override;
    std::u16string ResultDisplayText() const override;

    FormStyle GetFormStyle() const { return formStyle_; }
    // Changes only whether the window stays on top: no hide, no new native window.
    void SetFormStyle(FormStyle style);

    Calculator& Calc() { return calc_; }

public slots:
    void Button1Click();  // stay on top, or not
    // Buttons 2 to 22 run what the key table binds to them; "?" has nothing bound.
    void ButtonClick(int button);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void BuildControls();
    void BuildMenu();
    void FormCreate();
    void SetLine(DisplayLine* line, const QString& text);
    void ShowStayOnTopState();
    void FollowWindowManagerState();
    void SnapBack();

    DisplayLine* calcSpace_ = nullptr;
    DisplayLine* resultDisplay_ = nullptr;
    std::array<KeyButton*, 22> buttons_{};
    FormStyle formStyle_ = FormStyle::fsNormal;
    QSize storedSize_;
    QPoint normalPos_;
    bool placed_ = false;
    std::unique_ptr<x11::WindowStateWatch> stateWatch_;
    Calculator calc_{*this};
};

// The one main window, for the whole run.
extern TForm2* Form2;

}  // namespace morvel::ui
