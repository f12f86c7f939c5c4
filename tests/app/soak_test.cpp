// A long run of random clicks on every key of the live window (offscreen), the error boxes
// included and closed by the test: no crash, the invariants after every click, and resident
// memory flat once warmed up.
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <string>

#include "morvel_test/random_keys.h"
#include "display_line.h"
#include "tapplication.h"
#include "tform2.h"

using namespace morvel;

namespace {

long RssKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

}  // namespace

class SoakTest : public QObject {
    Q_OBJECT
public:
    explicit SoakTest(app::TApplication& app) : app_(app) {}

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
        app_.CreateForm(ui::Form2);
        ui::Form2->show();
        QVERIFY(QTest::qWaitForWindowActive(ui::Form2));
        std::array<QPushButton*, 22> keys{};
        for (int n = 1; n <= 22; ++n) {
            keys[n - 1] = ui::Form2->findChild<QPushButton*>(QStringLiteral("Button%1").arg(n));
        }
        auto* calcSpace = ui::Form2->findChild<ui::DisplayLine*>(QStringLiteral("CalcSpace"));
        auto* result = ui::Form2->findChild<ui::DisplayLine*>(QStringLiteral("ResultDisplay"));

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
                 QTest::mouseClick(keys[static_cast<std::size_t>(key)], Qt::LeftButton);
                 return boxes != boxesBefore;
             },
             [&] {
                 return test::CalcView{ui::Form2->Calc(), calcSpace->text().toStdU16String(), result->text().toStdU16String()};
             }});
        QVERIFY2(!broken, broken ? broken->c_str() : "");
        QCoreApplication::processEvents();
        const long rssAtEnd = RssKiB();
        qInfo("%ld clicks, %d error boxes, RSS %ld KiB after warm-up, %ld KiB at the end", clicks, boxes,
              rssAfterWarmUp, rssAtEnd);
        QVERIFY(boxes > 0);
#if defined(__SANITIZE_ADDRESS__)
        qInfo("AddressSanitizer keeps freed memory in quarantine: the memory bound is not checked");
#else
        if (boundKiB > 0) QVERIFY2(rssAtEnd - rssAfterWarmUp <= boundKiB, "resident memory grew after warm-up");
#endif
    }

private:
    app::TApplication& app_;
};

int main(int argc, char** argv) {
    app::TApplication application(argc, argv);
    SoakTest test(application);
    return QTest::qExec(&test, argc, argv);
}

#include "soak_test.moc"
