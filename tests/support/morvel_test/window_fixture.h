// SPDX-License-Identifier: MIT
#pragma once
// The live main window driven as a user drives it: keys found by object name from the layout
// table, pressed by real mouse clicks and key events, scripts such as u"1 2 + 3 =". What the
// window tests and the application tests share.
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <memory>
#include <optional>
#include <string>

#include "display_line.h"
#include "errors.h"
#include "form_layout.h"
#include "handler_guard.h"
#include "main_window.h"
#include "morvel_test/key_script.h"

namespace morvel::test {

// A Qt warning fails the test function that gave it (a layout or connection warning would
// otherwise pass unseen); each test function calls it first. Only the offscreen platform's
// notes on what it cannot do (raise a window, grab the keyboard for a menu) pass.
inline void FailOnQtWarnings() {
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^(?!This plugin does not support )")));
}

class LiveWindow {
public:
    // Recorded: the calculator's errors are kept in lastError and no box is shown. Shown: they
    // go to the handler the application object installed, which shows the error box.
    enum class Errors { Recorded, Shown };

    explicit LiveWindow(Errors errors = Errors::Recorded) : errors_(errors) {
        if (errors_ == Errors::Recorded) {
            ui::SetExceptionHandler([this](std::exception_ptr e) {
                try {
                    std::rethrow_exception(e);
                } catch (const Exception& x) {
                    lastError = KeyError{x.ClassName(), x.Message()};
                } catch (...) {
                    lastError = KeyError{"other", u""};
                }
            });
        }
        window = std::make_unique<ui::MainWindow>();
        window->show();
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window.get());
    }
    ~LiveWindow() {
        window.reset();
        if (errors_ == Errors::Recorded) ui::SetExceptionHandler(nullptr);
    }

    QPushButton* Button(Key k) const {
        return window->findChild<QPushButton*>(QString::fromLatin1(ui::ControlOf(k).name));
    }
    ui::DisplayLine* Line(const char* name) const {
        return window->findChild<ui::DisplayLine*>(QString::fromLatin1(name));
    }
    QString CalcSpace() const { return Line("CalcSpace")->text(); }
    QString ResultDisplay() const { return Line("ResultDisplay")->text(); }
    const CalculatorState& State() const { return window->CalcState(); }

    // Clicks the keys of a script with the mouse; a settings change in it takes effect between
    // two clicks, as a reload would. Gives the last key's error, where errors are recorded.
    std::optional<KeyError> Run(std::u16string_view script) {
        return RunKeyScript(script, [this](Key k) {
            lastError.reset();
            QTest::mouseClick(Button(k), Qt::LeftButton);
            return lastError;
        });
    }

    std::optional<KeyError> lastError;
    std::unique_ptr<ui::MainWindow> window;

private:
    Errors errors_;
};

// A text drawn in a font, right and bottom aligned as the lines draw it, mnemonics shown.
inline QImage DrawnText(const QFont& font, const QString& text) {
    QImage image(480, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.drawText(image.rect(), Qt::AlignRight | Qt::AlignBottom | Qt::TextShowMnemonic, text);
    return image;
}

}  // namespace morvel::test
