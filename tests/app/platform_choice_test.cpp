// SPDX-License-Identifier: MIT
// The choice of platform from the session's facts, as compositors and their X servers present
// themselves, and the user's own choice kept.
#include <QTest>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform_choice.h"

using morvel::app::PlatformFor;
using morvel::app::SessionFacts;
using morvel::app::WaylandOutput;
using morvel::app::XScreen;

// Checks the choice of Qt platform at two levels. The table rows build session facts by hand and
// compare what PlatformFor answers for them, while the later slots set environment variables, call
// ChoosePlatform and read the variables back. Qt Test runs the slots in the order of declaration
// within one process, so the environment that one slot leaves behind reaches the next.
Q_DECLARE_METATYPE(SessionFacts)

namespace {

// The third field is the width ratio rounded up to a whole number: 1920 device pixels over 1280
// logical ones give (1920 + 1279) / 1280 = 2, though the real scale is 1.5. The logical width must
// not be zero.
WaylandOutput Monitor(QRect logical, QSize device) {
    return {logical, device, (device.width() + logical.width() - 1) / logical.width()};
}
WaylandOutput Unscaled(QRect logical) { return {logical, logical.size(), 1}; }

}  // namespace

class PlatformChoiceTest : public QObject {
    Q_OBJECT
private slots:
    void choice_data() {
        QTest::addColumn<SessionFacts>("facts");
        QTest::addColumn<QString>("platform");  // empty: Qt's own choice
        const QRect screen(0, 0, 1280, 1024);
        const auto x = [](QSize pixels, bool above, double dpi = 96) {
            return XScreen{pixels, above, dpi};
        };
        const auto facts = [](std::vector<WaylandOutput> outputs, std::optional<XScreen> x11) {
            return SessionFacts{std::move(outputs), std::move(x11)};
        };
        QTest::newRow("an X11 session") << SessionFacts{} << QString();
        QTest::newRow("no X server beside the compositor")
            << facts({Unscaled(screen)}, std::nullopt) << "wayland;xcb";
        QTest::newRow("unscaled, the X window manager keeps windows above")
            << facts({Unscaled(screen)}, x({1280, 1024}, true)) << "xcb";
        QTest::newRow("unscaled, no window kept above through X (weston, sway)")
            << facts({Unscaled(screen)}, x({1280, 1024}, false)) << "wayland;xcb";
        QTest::newRow("scale 2, X windows enlarged by the compositor")
            << facts({Monitor(screen, {2560, 2048})}, x({1280, 1024}, true)) << "wayland;xcb";
        QTest::newRow("scale 2, X in device pixels, Xft.dpi 192")
            << facts({Monitor(screen, {2560, 2048})}, x({2560, 2048}, true, 192)) << "xcb";
        QTest::newRow("scale 2, X in device pixels but no Xft.dpi: drawn small")
            << facts({Monitor(screen, {2560, 2048})}, x({2560, 2048}, true)) << "wayland;xcb";
        QTest::newRow("scale 1.5, X windows enlarged")
            << facts({Monitor({0, 0, 1280, 800}, {1920, 1200})}, x({1280, 800}, true))
            << "wayland;xcb";
        QTest::newRow("scale 1.25, X in device pixels, Xft.dpi 120")
            << facts({Monitor({0, 0, 1536, 864}, {1920, 1080})}, x({1920, 1080}, true, 120))
            << "xcb";
        QTest::newRow("one of two monitors scaled, X windows enlarged")
            << facts({Unscaled({0, 0, 1920, 1080}), Monitor({1920, 0, 1280, 720}, {2560, 1440})},
                     x({3200, 1080}, true))
            << "wayland;xcb";
        QTest::newRow("one of two monitors scaled, X in device pixels: one Xft.dpi for both")
            << facts({Unscaled({0, 0, 1920, 1080}), Monitor({1920, 0, 1280, 720}, {2560, 1440})},
                     x({4480, 1440}, true, 192))
            << "wayland;xcb";
        QTest::newRow("two monitors at scale 2, X in device pixels, Xft.dpi 192")
            << facts({Monitor({0, 0, 1280, 720}, {2560, 1440}),
                      Monitor({1280, 0, 1280, 720}, {2560, 1440})},
                     x({5120, 1440}, true, 192))
            << "xcb";
        QTest::newRow("two monitors at scale 2 side by side, X windows enlarged")
            << facts({Monitor({0, 0, 1280, 720}, {2560, 1440}),
                      Monitor({1280, 0, 1280, 720}, {2560, 1440})},
                     x({2560, 720}, true))
            << "wayland;xcb";
        QTest::newRow("side by side at 1.5 and 2, X in device pixels: one Xft.dpi for both")
            << facts({Monitor({0, 0, 1280, 800}, {1920, 1200}),
                      Monitor({1280, 0, 1280, 720}, {2560, 1440})},
                     x({4480, 1440}, true, 192))
            << "wayland;xcb";
        // The device size as the monitor stands, its mode's width and height exchanged.
        QTest::newRow("a monitor turned by a quarter at scale 2, X in device pixels, Xft.dpi 192")
            << facts({Monitor({0, 0, 1024, 1280}, {2048, 2560})}, x({2048, 2560}, true, 192))
            << "xcb";
        QTest::newRow("a turned monitor beside an unturned one at scale 2, X in device pixels")
            << facts({Monitor({0, 0, 1280, 1024}, {2560, 2048}),
                      Monitor({1280, 0, 1024, 1280}, {2048, 2560})},
                     x({4608, 2560}, true, 192))
            << "xcb";
        QTest::newRow("no monitor yet") << facts({}, x({1024, 768}, true)) << "xcb";
    }

    void choice() {
        QFETCH(SessionFacts, facts);
        QFETCH(QString, platform);
        // A null result becomes an empty string, so it can be compared with the rows that leave
        // the choice to Qt.
        const char* chosen = PlatformFor(facts);
        QCOMPARE(QString::fromLatin1(chosen ? chosen : ""), platform);
    }

    void the_users_own_choice_is_kept() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("WAYLAND_DISPLAY", "morvel-no-such-compositor");
        morvel::app::ChoosePlatform();
        QCOMPARE(qgetenv("QT_QPA_PLATFORM"), QByteArray("offscreen"));
    }

    void a_handed_over_connection_is_left_to_qt() {
        int fds[2];
        // A connected pair gives a real open descriptor without a compositor behind it.
        QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
        qunsetenv("QT_QPA_PLATFORM");
        qputenv("WAYLAND_SOCKET", QByteArray::number(fds[0]));
        morvel::app::ChoosePlatform();
        QCOMPARE(qgetenv("QT_QPA_PLATFORM"), QByteArray("wayland;xcb"));
        // Connecting through the Wayland client library would use up this variable and its
        // descriptor, leaving Qt nothing to take over.
        QCOMPARE(qgetenv("WAYLAND_SOCKET"), QByteArray::number(fds[0]));
        QVERIFY(::fcntl(fds[0], F_GETFD) != -1);  // still open, for Qt to take
        // The next slot expects no compositor to be found, so this must not stay set.
        qunsetenv("WAYLAND_SOCKET");
        ::close(fds[0]);
        ::close(fds[1]);
    }

    void an_unreachable_compositor_leaves_the_choice_to_qt() {
        // The slot before leaves a value here, which would count as the user's own choice.
        qunsetenv("QT_QPA_PLATFORM");
        qputenv("WAYLAND_DISPLAY", "morvel-no-such-compositor");
        qputenv("DISPLAY", ":morvel-none");
        morvel::app::ChoosePlatform();
        QVERIFY(!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"));
    }
};

QTEST_APPLESS_MAIN(PlatformChoiceTest)
#include "platform_choice_test.moc"
