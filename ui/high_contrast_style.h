// SPDX-License-Identifier: MIT
#pragma once
// The toolkit's style with the frames a high-contrast look promises: the style draws a key's
// frame a shade darker than the face (about 2:1 on white, nothing on black), so each button's
// frame is drawn again in its text colour, the focused one twice as thick, and so is a popup
// menu's, which is otherwise lost on a black ground.
#include <QProxyStyle>

namespace morvel::ui {

class HighContrastStyle : public QProxyStyle {
public:
    explicit HighContrastStyle(QStyle* base);
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

}  // namespace morvel::ui
