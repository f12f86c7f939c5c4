// SPDX-License-Identifier: MIT
#include "display_line.h"

#include <QPainter>

namespace morvel::ui {

// Holds one string and paints it: a changed text is stored and a repaint scheduled, and the paint
// event draws it in the palette's text colour. An equal text costs no repaint.
DisplayLine::DisplayLine(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void DisplayLine::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    update();
}

void DisplayLine::paintEvent(QPaintEvent*) {
    if (text_.isEmpty()) return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), static_cast<int>(alignment()) | Qt::TextSingleLine, text_);
}

}  // namespace morvel::ui
