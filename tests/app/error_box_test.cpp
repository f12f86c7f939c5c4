// SPDX-License-Identifier: MIT
// The error box on a small screen (400 × 300, through the offscreen screen configuration that
// the test registration passes): a message that fits the screen stays in the box's label, one
// that would not goes into the wrapping view, and the box always lies on the screen.
#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>

#include "error_box.h"
#include "fonts.h"
#include "form_layout.h"
#include "morvel_test/window_fixture.h"

using namespace morvel;

class ErrorBoxTest : public QObject {
    Q_OBJECT
private slots:
    void init() { test::FailOnQtWarnings(); }

    void onlyWhatWouldNotFitTheScreenWraps_data() {
        QTest::addColumn<int>("digits");
        QTest::addColumn<bool>("wrapped");
        QTest::newRow("16 digits") << 16 << false;
        QTest::newRow("20 digits") << 20 << false;
        QTest::newRow("60 digits") << 60 << true;
        QTest::newRow("5000 digits") << 5000 << true;
    }

    void onlyWhatWouldNotFitTheScreenWraps() {
        QFETCH(int, digits);
        QFETCH(bool, wrapped);
        QApplication::setFont(ui::FontOfPixels(ui::kWindowFontPixels));
        const QString text = QStringLiteral("'") + QString(digits, QLatin1Char('9')) +
                             QStringLiteral("' は浮動小数点数ではありません.");
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            seen = true;
            QTRY_VERIFY(box->isVisible());
            const QRect screen = box->screen()->availableGeometry();
            QVERIFY2(screen.contains(box->frameGeometry()),
                     qPrintable(QStringLiteral("%1 %2").arg(box->width()).arg(box->height())));
            auto* view = box->findChild<QPlainTextEdit*>(QStringLiteral("ErrorBoxText"));
            QCOMPARE(view != nullptr, wrapped);
            if (view) QCOMPARE(view->toPlainText(), text);
            QCOMPARE(box->accessibleName(), text);  // what a screen reader says of the alert
            box->button(QMessageBox::Ok)->click();
        });
        app::ShowErrorBox(nullptr, QStringLiteral("Morvel"), text);
        QVERIFY(seen);
    }

    // Lines break between words and between Japanese characters, never inside a number.
    void fitsInWidthBreaksOnlyWhereTextMay() {
        const QFont font = ui::FontOfPixels(ui::kWindowFontPixels);
        const QString japanese = QStringLiteral("は浮動小数点数ではありません");
        const int oneChar = QFontMetrics(font).horizontalAdvance(japanese.left(1));
        QVERIFY(app::FitsInWidth(japanese, font, oneChar * 3));
        const QString number(40, QLatin1Char('9'));
        const int numberWidth = QFontMetrics(font).horizontalAdvance(number);
        QVERIFY(!app::FitsInWidth(number, font, numberWidth - 1));
        QVERIFY(app::FitsInWidth(number + QStringLiteral(" ") + japanese, font, numberWidth + 1));
    }
};

QTEST_MAIN(ErrorBoxTest)
#include "error_box_test.moc"
