// SPDX-License-Identifier: MIT
// The window on a screen of another density, through the offscreen screen configuration that
// the test registration passes (192 dpi, or below 96 dpi).
#include <QImage>
#include <QMenuBar>
#include <QScreen>

#include "morvel_test/window_fixture.h"

using namespace morvel::test;

class WindowDpiTest : public QObject {
    Q_OBJECT
private slots:
    void init() { FailOnQtWarnings(); }

    void scalesWithTheScreen() {
        const qreal expected = qEnvironmentVariable("MORVEL_EXPECT_DPR").toDouble();
        LiveWindow w;
        QCOMPARE(w.window->devicePixelRatioF(), expected);
        QWidget* client = w.window->centralWidget();
        QCOMPARE(client->size(), QSize(258, 290));  // in device-independent pixels
        const QPixmap frame = client->grab();
        QCOMPARE(frame.size(), QSize(qRound(258 * expected), qRound(290 * expected)));
        // Fonts keep their pixel heights in device-independent pixels, so they scale too.
        QCOMPARE(w.Line("ResultDisplay")->font().pixelSize(), 27);
        const QPixmap line = w.Line("ResultDisplay")->grab();
        QCOMPARE(line.size(), QSize(qRound(248 * expected), qRound(47 * expected)));
    }

    // The bar's bottom rows, as drawn in device pixels: each one colour from end to end, with
    // no gap where two items meet or at the bar's right end.
    void menuBarBottomLineIsWhole() {
        LiveWindow w;
        QMenuBar* bar = w.window->menuBar();
        const QImage drawn = bar->grab().toImage();
        QVERIFY(drawn.height() > 4);
        for (int y = drawn.height() - 4; y < drawn.height(); ++y) {
            for (int x = 1; x < drawn.width(); ++x) {
                QVERIFY2(drawn.pixel(x, y) == drawn.pixel(0, y),
                         qPrintable(QStringLiteral("row %1, column %2 of %3")
                                        .arg(y)
                                        .arg(x)
                                        .arg(drawn.width())));
            }
        }
    }
};

QTEST_MAIN(WindowDpiTest)
#include "window_dpi_test.moc"
