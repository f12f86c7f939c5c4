// SPDX-License-Identifier: MIT
// The floor for start-up and memory: a bare Qt window of the same size, same Qt, same flags.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Floor"));
    window.resize(258, 313);
    window.show();
    return app.exec();
}
