// SPDX-License-Identifier: MIT
// A long run of random clicks on every key of the live window (offscreen), the error boxes
// included and closed by the test: no crash, the invariants after every click, and resident
// memory flat once warmed up.
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "application.h"
#include "morvel_test/process_memory.h"
#include "morvel_test/random_keys.h"
#include "morvel_test/window_fixture.h"

using namespace morvel;
using test::RssKiB;

class SoakTest : public QObject {
    Q_OBJECT
private slots:
    void randomClicks() {
        const long clicks = qEnvironmentVariableIntValue("MORVEL_SOAK_CLICKS") > 0
                                ? qEnvironmentVariableIntValue("MORVEL_SOAK_CLICKS")
                                : 300'000;
        const long warmUp = clicks / 6;
        // The growth allowed after warm-up: caches that settle (glyphs, style pixmaps).
        // Zero turns the check off, for runs under valgrind, whose own memory is counted too.
        const long boundKiB = qEnvironmentVariableIsSet("MORVEL_SOAK_MEMORY_BOUND_KIB")
                                  ? qEnvironmentVariableIntValue("MORVEL_SOAK_MEMORY_BOUND_KIB")
                                  : 2048;
        test::LiveWindow w(test::LiveWindow::Errors::Shown);

        int boxes = 0;
        QTimer closer;
        connect(&closer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++boxes;
                box->button(QMessageBox::Ok)->click();
            }
        });
        closer.start(0);

        test::RandomKeys random(20261216);
        long rssAfterWarmUp = 0;
        long i = 0;
        const auto broken = test::PressCheckingInvariants(
            {[&]() -> std::optional<Key> {
                 if (i == clicks) return std::nullopt;
                 if (i % 1000 == 0) QCoreApplication::processEvents();  // let it paint
                 if (i == warmUp) rssAfterWarmUp = RssKiB();
                 ++i;
                 return random.Next();
             },
             [&](Key key) {
                 const int boxesBefore = boxes;
                 QTest::mouseClick(w.Button(key), Qt::LeftButton);
                 return boxes != boxesBefore;
             },
             [&] {
                 return test::CalcView{w.State(), w.CalcSpace().toStdU16String(),
                                       w.ResultDisplay().toStdU16String()};
             }});
        QVERIFY2(!broken, broken ? broken->c_str() : "");
        QCoreApplication::processEvents();
        const long rssAtEnd = RssKiB();
        qInfo("%ld clicks, %d error boxes, RSS %ld KiB after warm-up, %ld KiB at the end", clicks,
              boxes, rssAfterWarmUp, rssAtEnd);
        QVERIFY(boxes > 0);
#if defined(__SANITIZE_ADDRESS__)
        qInfo("AddressSanitizer keeps freed memory in quarantine: the memory bound is not checked");
#else
        if (boundKiB > 0) {
            QVERIFY2(rssAtEnd - rssAfterWarmUp <= boundKiB, "resident memory grew after warm-up");
        }
#endif
    }
};

int main(int argc, char** argv) {
    app::Application application(argc, argv);
    SoakTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "soak_test.moc"
