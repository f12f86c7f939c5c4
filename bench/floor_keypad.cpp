// SPDX-License-Identifier: MIT
// A start-up and memory floor: the naive keypad. A QMainWindow with the three-entry menu bar,
// two labels and 22 push buttons with the same captions, fonts and geometry, and nothing else:
// no calculator, no accessibility names, no icon, no locale service, no signals.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>

#include "fonts.h"
#include "form_layout.h"
#include "key_table.h"

int main(int argc, char** argv) {
    using namespace morvel;
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Floor"));
    window.setFont(ui::UnshapedFontOfPixels(ui::kWindowFontPixels));
    for (const char* caption : {"ファイル(&X)", "表示(&Y)", "ヘルプ(&Z)"}) {
        window.menuBar()->addMenu(QString::fromUtf8(caption));
    }
    auto* client = new QWidget(&window);
    window.setCentralWidget(client);
    for (const ui::ControlSpec& c : ui::FormLayout()) {
        QWidget* w = c.key ? static_cast<QWidget*>(new QPushButton(
                                 QStringView(InfoOf(*c.key).caption).toString(), client))
                           : new QLabel(client);
        w->setGeometry(c.geometry);
        if (!c.key) w->setFont(ui::UnshapedFontOfPixels(c.fontPixels));
    }
    window.resize(ui::kClientWidth, ui::kClientHeight + window.menuBar()->sizeHint().height());
    window.show();
    return app.exec();
}
