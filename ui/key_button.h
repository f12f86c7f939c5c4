// SPDX-License-Identifier: MIT
#pragma once
#include <QPushButton>

namespace morvel::ui {

// A keypad button: Enter clicks it only without Shift, Ctrl or Alt.
class KeyButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace morvel::ui
