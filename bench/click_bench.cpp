// SPDX-License-Identifier: MIT
// One click through the live window, from the mouse event to both lines updated, against a
// click on a button wired to an empty slot, in the same run (offscreen).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "form_layout.h"
#include "main_window.h"

namespace {

morvel::ui::MainWindow* g_form = nullptr;
QPushButton* g_empty = nullptr;

void BM_ClickThroughWindow(benchmark::State& state) {
    // 1 + 2 = over and over: digits, an operator and a result, each one click.
    using morvel::Key;
    const Key script[] = {Key::Digit1, Key::Plus, Key::Digit2, Key::Equals};
    QPushButton* keys[4];
    for (int i = 0; i < 4; ++i) {
        keys[i] = g_form->findChild<QPushButton*>(
            QString::fromLatin1(morvel::ui::ControlOf(script[i]).name));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        QTest::mouseClick(keys[i++ & 3], Qt::LeftButton);
    }
}

void BM_ClickOnEmptySlot(benchmark::State& state) {
    for (auto _ : state) QTest::mouseClick(g_empty, Qt::LeftButton);
}

BENCHMARK(BM_ClickThroughWindow);
BENCHMARK(BM_ClickOnEmptySlot);

class Empty : public QObject {
public:
    void Nothing() {}
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    morvel::ui::MainWindow form;
    form.show();
    g_form = &form;
    QWidget floor;
    QPushButton empty(QStringLiteral("0"), &floor);
    empty.setGeometry(morvel::ui::ControlOf(morvel::Key::Digit0).geometry);
    Empty sink;
    QObject::connect(&empty, &QPushButton::clicked, &sink, &Empty::Nothing);
    floor.show();
    g_empty = &empty;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
