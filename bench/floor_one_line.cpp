// SPDX-License-Identifier: MIT
// A start-up and memory floor: a bare window of the same size with one Japanese label in the
// same fonts. Any window that draws Japanese text pays this much for the font system.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "fonts.h"
#include "form_layout.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Floor"));
    window.resize(morvel::ui::kClientWidth,
                  morvel::ui::kClientHeight + 23);  // the menu bar's height
    QLabel label(QStringLiteral("通常"), &window);
    label.setFont(morvel::ui::UnshapedFontOfPixels(12));
    label.setGeometry(morvel::ui::ControlOf(morvel::Key::StayOnTop).geometry);
    window.show();
    return app.exec();
}
