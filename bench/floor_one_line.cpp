// A start-up and memory floor: a bare window of the same size with one Japanese label in the
// same fonts. Any window that draws Japanese text pays this much for the font system.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "fonts.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Floor"));
    window.resize(258, 313);
    QLabel label(QStringLiteral("通常"), &window);
    label.setFont(morvel::ui::KeyFontOfPixels(12));
    label.setGeometry(4, 126, 58, 25);
    window.show();
    return app.exec();
}
