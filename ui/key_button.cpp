// SPDX-License-Identifier: MIT
#include "key_button.h"

#include <QKeyEvent>

namespace morvel::ui {

void KeyButton::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const auto held = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    if (enter && (event->modifiers() & held)) {
        event->ignore();  // autoDefault would click on any Enter
        return;
    }
    QPushButton::keyPressEvent(event);
}

}  // namespace morvel::ui
