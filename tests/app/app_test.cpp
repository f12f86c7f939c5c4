// SPDX-License-Identifier: MIT
// The application shell around the live window: the title, the error box, the number
// settings refresh through both triggers. The system bus is a private dbus-daemon that this
// test starts and ends; a fake locale service is served on it.
#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QMultiMap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <csignal>
#include <memory>
#include <optional>
#include <stdexcept>
#include <sys/prctl.h>
#include <vector>

#include "app_icon.h"
#include "app_title.h"
#include "application.h"
#include "desktop_look.h"
#include "gtk_theme.h"
#include "handler_guard.h"
#include "high_contrast_style.h"
#include "kde_scheme.h"
#include "look_palette.h"
#include "main_window.h"
#include "morvel_test/window_fixture.h"
#include "number_settings.h"
#include "regional_settings.h"
#include "xsettings.h"

using namespace morvel;
using test::LiveWindow;

namespace {

// A system bus of our own, passed to the program through DBUS_SYSTEM_BUS_ADDRESS.
class PrivateBus {
public:
    // Starts the daemon, reads the address it prints and puts it into the environment, where
    // libdbus looks for the system bus. This has to happen before the program first connects. If
    // the daemon does not start, the address stays empty and initTestCase() reports it.
    PrivateBus() {
        // Ended with this process even where it ends abnormally.
        daemon_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        // Its socket in a folder of its own, not in the shared /tmp, where a killed daemon
        // would leave it.
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address=1"),
                       QStringLiteral("--address=unix:dir=") + socketDir_.path()});
        // The waits work without an event loop, which is needed here because no application object
        // exists yet. The address comes on descriptor 1, the daemon's standard output.
        if (daemon_.waitForStarted(5000) && daemon_.waitForReadyRead(5000)) {
            address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
            qputenv("DBUS_SYSTEM_BUS_ADDRESS", address_.toUtf8());
        }
    }
    // The wait lets the process end before its QProcess is destroyed, which would otherwise warn
    // about a running child.
    ~PrivateBus() {
        daemon_.kill();  // by its process id, which QProcess holds
        daemon_.waitForFinished(5000);
    }
    const QString& Address() const { return address_; }

private:
    // Declared before the daemon and so destroyed after it: the folder goes when nothing uses the
    // socket any more.
    QTemporaryDir socketDir_;
    QProcess daemon_;
    QString address_;
};

// Set by main() around the test run; the bus itself belongs to main().
PrivateBus* g_bus = nullptr;

// The locale service's object, with the one property the program reads.
class FakeLocale1 : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.locale1")
    Q_PROPERTY(QStringList Locale READ Locale)
public:
    QStringList Locale() const { return locale; }
    // Tests write this directly. Qt reads it through the property when a client asks for the
    // value, so it must be set before the request that should see it.
    QStringList locale{QStringLiteral("LANG=C.UTF-8")};
};

}  // namespace

class AppTest : public QObject {
    Q_OBJECT
public:
    explicit AppTest(app::Application& application) : app_(application) {}

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void titleFromExecutableName_data();
    void titleFromExecutableName();
    void boxTextRule_data();
    void boxTextRule();
    void numericLocaleName();

    void titleIsOnlyTheBoxCaption();
    void iconGroupHoldsElevenImages();
    void zeroDivideBox();
    void conversionBoxKeepsTheLine();
    void otherExceptionsGetABoxToo();
    void aLongMessageFitsOnTheScreen();
    void keysAreBlockedWhileTheBoxIsOpen();
    void thousandBoxesLeaveEverythingAsItWas();

    // The order of these four matters: localeServiceSignalReloads() opens the "fake" connection
    // and registers the service that the two after it use.
    void localeChangeEventReloads();
    void localeServiceSignalReloads();
    void userNumericLocaleIsKept();
    void localeServiceInvalidationIsFetched();

    void paletteForLook_data();
    void paletteForLook();
    void fusionLightIsTheToolkitsOwn();
    void kdeSchemeFromItsFiles_data();
    void kdeSchemeFromItsFiles();
    void kdeSessionByItsNames_data();
    void kdeSessionByItsNames();
    void gtkThemeDarkByItsColours_data();
    void gtkThemeDarkByItsColours();
    void portalSettingsMakeTheLook_data();
    void portalSettingsMakeTheLook();
    void xsettingsStringRead_data();
    void xsettingsStringRead();
    void lookFollowedAndTakenBack();

private:
    ui::MainWindow* Window() { return w_->window.get(); }
    QList<QAccessibleInterface*> MenuItems();
    QPushButton* Button(Key k) { return w_->Button(k); }
    // Arms a check of the next box; closes it with OK. Set before the click that opens it.
    void ExpectBox(std::function<void(QMessageBox*)> check) {
        expected_ = std::move(check);
        seen_ = false;
    }
    void OnWatchdog();
    void Announce(const QStringList& locale);

    app::Application& app_;
    std::unique_ptr<LiveWindow> w_;
    QTimer watchdog_;
    std::function<void(QMessageBox*)> expected_;
    bool seen_ = false;
    // Texts of boxes that came without a check; filled by OnWatchdog() and judged in cleanup().
    QStringList unexpected_;
    FakeLocale1 fake_;
};

void AppTest::initTestCase() {
    QVERIFY2(g_bus && !g_bus->Address().isEmpty(), "dbus-daemon did not start");
    w_ = std::make_unique<LiveWindow>(LiveWindow::Errors::Shown);  // the application's own box
    QVERIFY(QApplication::activeWindow() == Window());
    // Any box that a test did not ask for fails the run instead of hanging it.
    connect(&watchdog_, &QTimer::timeout, this, &AppTest::OnWatchdog);
    // A timer, because the call that opens a box does not return until the box is closed, while
    // timers go on firing in the box's event loop.
    watchdog_.start(20);
}

void AppTest::OnWatchdog() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    if (expected_) {
        auto check = std::move(expected_);
        // A moved-from std::function is not promised to be empty, so it is cleared by hand. A
        // second box then counts as unexpected.
        expected_ = nullptr;
        seen_ = true;
        // A failing QCOMPARE in the check returns from the check alone, so the click below is
        // still reached and the test cannot hang on an open box.
        check(box);
    } else {
        unexpected_ << box->text();
    }
    box->button(QMessageBox::Ok)->click();
}

void AppTest::init() {
    test::FailOnQtWarnings();
    // Undoes the separators that a locale test may have left, as the window and the settings
    // outlive a single test.
    SetNumberSettings({u'.', u','});
    unexpected_.clear();
    w_->Run(u"AC");
}

void AppTest::cleanup() { QVERIFY2(unexpected_.isEmpty(), qPrintable(unexpected_.join(u'|'))); }

// Also runs when initTestCase() has failed; the window may then be missing, which reset() accepts.
// The timer stops first, so it does not fire while the window is taken down.
void AppTest::cleanupTestCase() {
    watchdog_.stop();
    w_.reset();
}

// The rows fix the rule: the folder goes, the name is cut at its first dot, the first character
// stays as it is and the others become lower case. "MyCalc.Tool.exe" gives "Mycalc"; ".hidden" is
// cut at its start and gives an empty title.
void AppTest::titleFromExecutableName_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("two dots") << "/opt/x/MyCalc.Tool.exe"
                              << "Mycalc";
    QTest::newRow("upper case") << "CALC.EXE"
                                << "Calc";
    QTest::newRow("no dot") << "/usr/bin/KeyPad"
                            << "Keypad";
    QTest::newRow("first kept") << "morvel"
                                << "morvel";
    QTest::newRow("leading dot") << "/tmp/.hidden"
                                 << "";
    QTest::newRow("one letter") << "Q"
                                << "Q";
}

void AppTest::titleFromExecutableName() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(app::ApplicationTitleFromPath(path), title);
}

// The rows fix where a full stop is added: after a last character whose code is above that of '.',
// 0x2E. '-' is 0x2D and gets none, '/' is 0x2F and gets one, and an empty message stays empty.
void AppTest::boxTextRule_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    QTest::newRow("japanese") << QStringLiteral("不正な浮動小数点数演算命令")
                              << QStringLiteral("不正な浮動小数点数演算命令.");
    QTest::newRow("full stop") << "done."
                               << "done.";
    QTest::newRow("blank") << "a "
                           << "a ";
    QTest::newRow("comma") << "a,"
                           << "a,";
    QTest::newRow("hyphen") << "a-"
                            << "a-";
    QTest::newRow("parenthesis") << "(a)"
                                 << "(a)";
    QTest::newRow("line break") << "a\n"
                                << "a\n";
    QTest::newRow("slash is above") << "a/"
                                    << "a/.";
    QTest::newRow("empty") << ""
                           << "";
    // Made from a QChar because a lone surrogate has no UTF-8 form to write in a literal. It must
    // come through unchanged, with the stop after it.
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QString(QChar(0xD800)) + ".";
}

void AppTest::boxTextRule() {
    QFETCH(QString, message);
    QFETCH(QString, text);
    QCOMPARE(app::ErrorBoxText(message), text);
}

void AppTest::numericLocaleName() {
    using R = app::RegionalSettings;
    const QStringList both{"LANG=en_US.UTF-8", "LC_NUMERIC=de_DE.UTF-8"};
    // LC_NUMERIC wins over LANG, and LANG serves where it is missing. Other categories say nothing
    // about numbers, so LC_TIME alone gives an empty name.
    QCOMPARE(R::NumericLocaleName(both), QStringLiteral("de_DE.UTF-8"));
    QCOMPARE(R::NumericLocaleName({"LANG=fr_FR.UTF-8"}), QStringLiteral("fr_FR.UTF-8"));
    QCOMPARE(R::NumericLocaleName({"LC_TIME=de_DE"}), QString());
    // Two spellings of the codeset are the same locale, but the case of the part before the dot
    // counts, as the last check shows.
    QVERIFY(R::SameLocale(QStringLiteral("de_DE.UTF-8"), QStringLiteral("de_DE.utf8")));
    QVERIFY(!R::SameLocale(QStringLiteral("de_DE.UTF-8"), QStringLiteral("en_US.UTF-8")));
    QVERIFY(!R::SameLocale(QStringLiteral("C.UTF-8"), QStringLiteral("c.utf8")));
}

void AppTest::titleIsOnlyTheBoxCaption() {
    QCOMPARE(app_.Title(), QStringLiteral("morvel_app_tests"));  // the first character stays
    QCOMPARE(Window()->windowTitle(), QStringLiteral("Morvel"));
    // Qt falls back to the application name while no display name is set. One set separately could
    // be appended to window titles by the platform.
    QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    QVERIFY(!QApplication::windowIcon().isNull());
    QCOMPARE(QApplication::windowIcon().availableSizes().size(), 6);  // 16 24 32 48 64 256
}

void AppTest::iconGroupHoldsElevenImages() {
    QFile file(QStringLiteral(":/MAINICON.ico"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray ico = file.readAll();
    const auto u8 = [&](int at) { return static_cast<unsigned char>(ico.at(at)); };
    const auto u16 = [&](int at) { return u8(at) | (u8(at + 1) << 8); };
    const auto u32 = [&](int at) {
        return static_cast<quint32>(u16(at)) | (static_cast<quint32>(u16(at + 2)) << 16);
    };
    QCOMPARE(u16(2), 1);  // an icon group
    QCOMPARE(u16(4), 11);
    QMultiMap<int, QString> images;
    for (int i = 0; i < 11; ++i) {
        const int entry = 6 + 16 * i;
        const int size = u8(entry) == 0 ? 256 : u8(entry);
        const int offset = static_cast<int>(u32(entry + 12));
        const bool png = ico.mid(offset, 8) == QByteArray("\x89PNG\r\n\x1a\n", 8);
        // A DIB's bit depth sits in its header; a PNG says it is one.
        images.insert(size, png ? QStringLiteral("png") : QString::number(u16(offset + 14)));
    }
    for (int size : {16, 24, 32, 48, 64}) {
        QCOMPARE(images.values(size).size(), 2);
        QVERIFY(images.values(size).contains(QStringLiteral("8")));
        QVERIFY(images.values(size).contains(QStringLiteral("32")));
    }
    QCOMPARE(images.values(256), QStringList{QStringLiteral("png")});
    // Every size reaches the window's icon, the PNG one too, which Qt's reader skips.
    const QList<QSize> sizes = app::IconOfGroup(file.fileName()).availableSizes();
    for (int size : {16, 24, 32, 48, 64, 256})
        QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
    QCOMPARE(app_.windowIcon().availableSizes(), sizes);
}

void AppTest::zeroDivideBox() {
    w_->Run(u"8 / 0");
    // Armed before "=" is pressed, because Run() comes back only after the box has been closed.
    ExpectBox([this](QMessageBox* box) {
        QCOMPARE(box->text(), QStringLiteral("0 による浮動小数点数除算."));
        QCOMPARE(box->windowTitle(), app_.Title());
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QCOMPARE(box->buttons().size(), 1);
        QVERIFY(box->button(QMessageBox::Ok));
        QCOMPARE(box->windowModality(), Qt::ApplicationModal);
        QCOMPARE(box->parentWidget(), Window());
        // With Qt's default of guessing the format, a message that looks like markup would be
        // rendered instead of shown as it is.
        QCOMPARE(box->textFormat(), Qt::PlainText);
    });
    w_->Run(u"=");
    QVERIFY(seen_);
    QCOMPARE(w_->CalcSpace(), QStringLiteral("8 /"));
    QCOMPARE(w_->ResultDisplay(), QStringLiteral("0"));
    QCOMPARE(w_->State().CalcMode, 4);
    // Focus and activation return through window system events after the box has closed, so they
    // are waited for and not compared at once.
    QTRY_COMPARE(QApplication::focusWidget(), Button(Key::Equals));  // focus back where it was
    QTRY_COMPARE(QApplication::activeWindow(), Window());
    // No fault stays pending: after AC the next calculation is right at once.
    w_->Run(u"AC 1 / 8 =");
    QCOMPARE(w_->ResultDisplay(), QStringLiteral("0.125"));
}

void AppTest::conversionBoxKeepsTheLine() {
    // The largest value is 922337203685477.5807, so these 15 digits fit and any 16th is out of
    // range.
    w_->Run(u"9 2 2 3 3 7 2 0 3 6 8 5 4 7 7");
    QCOMPARE(w_->ResultDisplay(), QStringLiteral("922,337,203,685,477"));
    ExpectBox([](QMessageBox* box) {
        QCOMPARE(box->text(), QStringLiteral("'9223372036854778' は浮動小数点数ではありません."));
    });
    w_->Run(u"8");  // crosses the range
    QVERIFY(seen_);
    QCOMPARE(w_->ResultDisplay(), QStringLiteral("922,337,203,685,477"));
    ExpectBox([](QMessageBox* box) {
        // The quoted text holds both the 8 and the 1: the refused digit stayed in the input
        // although the display still shows the last good number.
        QCOMPARE(box->text(), QStringLiteral("'92233720368547781' は浮動小数点数ではありません."));
    });
    w_->Run(u"1");
    QVERIFY(seen_);
}

void AppTest::otherExceptionsGetABoxToo() {
    ExpectBox([](QMessageBox* box) { QCOMPARE(box->text(), QStringLiteral("boom.")); });
    ui::Guarded([] { throw std::runtime_error("boom"); });
    QVERIFY(seen_);
    // The text of bad_alloc is up to the standard library, so no exact wording is expected.
    ExpectBox([](QMessageBox* box) { QVERIFY(!box->text().isEmpty()); });
    ui::Guarded([] { throw std::bad_alloc(); });
    QVERIFY(seen_);
    ExpectBox([](QMessageBox* box) { QVERIFY(!box->text().isEmpty()); });
    // Not derived from std::exception and so without a what(): the guard has to find some text of
    // its own.
    ui::Guarded([] { throw 42; });
    QVERIFY(seen_);
    // The calculator still works after errors that did not come from it.
    w_->Run(u"5 =");
    QCOMPARE(w_->ResultDisplay(), QStringLiteral("5"));
}

// An operand thousands of digits long, quoted whole: the box stays on the screen, shows the
// whole message and keeps its OK button in reach.
void AppTest::aLongMessageFitsOnTheScreen() {
    const QString operand(5000, QLatin1Char('9'));
    const QString message =
        QStringLiteral("'") + operand + QStringLiteral("' は浮動小数点数ではありません");
    // Capturing by reference is fine here: ShowException() returns after the box is closed, while
    // message and operand still exist.
    ExpectBox([&](QMessageBox* box) {
        QCOMPARE(box->text(), message + QStringLiteral("."));
        const QRect screen = box->screen()->availableGeometry();
        // The timer may fire before the box is on the screen, so the geometry is read only once it
        // is visible.
        QTRY_VERIFY(box->isVisible());
        QVERIFY2(screen.contains(box->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                       .arg(box->x())
                                                                       .arg(box->y())
                                                                       .arg(box->width())
                                                                       .arg(box->height())));
        QPushButton* ok = qobject_cast<QPushButton*>(box->button(QMessageBox::Ok));
        QVERIFY(ok && ok->isVisible());
        QVERIFY(screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
        // The long text moves to a scrollable view inside the box, while text() still returns the
        // whole message; both are checked.
        auto* view = box->findChild<QPlainTextEdit*>(QStringLiteral("ErrorBoxText"));
        QVERIFY(view && view->isVisible());
        QCOMPARE(view->toPlainText(), message + QStringLiteral("."));
    });
    app_.ShowException(message);
    QVERIFY(seen_);
    // A short message stays in the box's own label.
    ExpectBox([](QMessageBox* box) {
        QVERIFY(!box->findChild<QPlainTextEdit*>(QStringLiteral("ErrorBoxText")));
    });
    app_.ShowException(QStringLiteral("0 による浮動小数点数除算"));
    QVERIFY(seen_);
}

// The menu bar's titles and the entries of its menus, as the accessibility tree has them.
QList<QAccessibleInterface*> AppTest::MenuItems() {
    QList<QAccessibleInterface*> items;
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(Window()->menuBar());
    for (int i = 0; bar && i < bar->childCount(); ++i) {
        QAccessibleInterface* title = bar->child(i);
        items.append(title);
        for (int j = 0; j < title->childCount(); ++j) {  // its menu
            QAccessibleInterface* menu = title->child(j);
            for (int k = 0; k < menu->childCount(); ++k) items.append(menu->child(k));
        }
    }
    return items;
}

void AppTest::keysAreBlockedWhileTheBoxIsOpen() {
    w_->Run(u"8 / 0");
    const auto at = [this](Key k) { return Button(k)->mapTo(Window(), QPoint(5, 5)); };
    const auto boxes = [] {
        int open = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            open += w->isVisible() && qobject_cast<QMessageBox*>(w);
        return open;
    };
    ExpectBox([&](QMessageBox*) {
        QTest::mouseClick(Window()->windowHandle(), Qt::LeftButton, {}, at(Key::Digit7));
        QTest::mouseClick(Window()->windowHandle(), Qt::LeftButton, {}, at(Key::AllClear));
        QCOMPARE(w_->ResultDisplay(), QStringLiteral("0"));
        // A screen reader's press goes past modality: the keys say they are disabled, and
        // their action does nothing, not even a second box.
        for (Key k : {Key::Digit7, Key::Equals, Key::AllClear}) {
            QAccessibleInterface* key = QAccessible::queryAccessibleInterface(Button(k));
            QVERIFY(key && key->actionInterface());
            QVERIFY(key->state().disabled);
            key->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        }
        QTest::qWait(400);  // a press by action is an animated click, done after a moment
        QCOMPARE(w_->ResultDisplay(), QStringLiteral("0"));
        QCOMPARE(w_->CalcSpace(), QStringLiteral("8 /"));
        QCOMPARE(boxes(), 1);
        // The menu bar's every title and entry too, as a screen reader finds them.
        for (QAccessibleInterface* item : MenuItems()) {
            QVERIFY2(item->state().disabled, qPrintable(item->text(QAccessible::Name)));
        }
    });
    w_->Run(u"=");
    QVERIFY(seen_);
    QCOMPARE(w_->ResultDisplay(), QStringLiteral("0"));
    QCOMPARE(w_->CalcSpace(), QStringLiteral("8 /"));
    QVERIFY(!QAccessible::queryAccessibleInterface(Button(Key::Digit7))->state().disabled);
    for (QAccessibleInterface* item : MenuItems()) {
        QVERIFY2(!item->state().disabled, qPrintable(item->text(QAccessible::Name)));
    }
    // After the box, the next click is handled normally, and so is a screen reader's press.
    QTest::mouseClick(Window()->windowHandle(), Qt::LeftButton, {}, at(Key::AllClear));
    QCOMPARE(w_->CalcSpace(), QString());
    QAccessible::queryAccessibleInterface(Button(Key::Digit7))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(w_->ResultDisplay(), QStringLiteral("7"));
}

void AppTest::thousandBoxesLeaveEverythingAsItWas() {
    w_->Run(u"通常 8 / 0");  // on top, and a calculation that fails
    QVERIFY(Window()->StaysOnTop());
    // A change of window flags can make Qt create the native window anew; the same id at the end
    // shows that this did not happen.
    const WId id = Window()->winId();
    // Fires on each pass of the event loop. At 20 ms a box, a thousand boxes would take some 20
    // seconds.
    watchdog_.setInterval(0);
    int shown = 0;
    for (int i = 0; i < 1000; ++i) {
        // Armed anew in each round, as the watchdog uses a check up. The failed division stays
        // pending, so the next press fails in the same way.
        ExpectBox([&](QMessageBox*) { ++shown; });
        // Alternately by mouse and by Enter on the focused key, as a user would.
        if (i % 2) QTest::mouseClick(Button(Key::Equals), Qt::LeftButton);
        else QTest::keyClick(Button(Key::Equals), Qt::Key_Return);
    }
    watchdog_.setInterval(20);
    QCOMPARE(shown, 1000);
    // The box opens while the key's click is still being handled; no widget may be left holding
    // the mouse afterwards.
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
    QVERIFY(Window()->isEnabled());
    QVERIFY(Window()->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), Button(Key::Equals));
    QVERIFY(Window()->StaysOnTop());
    // Checked on the native window too, since the widget's own state could differ from what the
    // window system was told.
    QVERIFY(Window()->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(Window()->winId(), id);
    QCOMPARE(w_->CalcSpace(), QStringLiteral("8 /"));
    QCOMPARE(w_->ResultDisplay(), QStringLiteral("0"));
    // The key toggles, so the window is given back to the later tests as it was.
    w_->Run(u"通常");
    QVERIFY(!Window()->StaysOnTop());
}

void AppTest::localeChangeEventReloads() {
    app_.Regional().SetSystemLocale([] { return QLocale(QLocale::German, QLocale::Germany); });
    w_->Run(u"1 2");
    QEvent change(QEvent::LocaleChange);
    // sendEvent() delivers before it returns, so the new settings can be compared at once.
    QCoreApplication::sendEvent(qApp, &change);
    QCOMPARE(CurrentNumberSettings().DecimalSeparator, u',');
    QCOMPARE(CurrentNumberSettings().ThousandSeparator, u'.');
    QCOMPARE(w_->ResultDisplay(), QStringLiteral("12"));  // nothing rendered again
    w_->Run(u"3 4 . 5");
    // The "." key enters the separator now in force, and the digits typed before and after the
    // change are grouped as one number.
    QCOMPARE(w_->ResultDisplay(), QStringLiteral("1.234,5"));
    // init() restores the separators but not this source of the locale, so the German one is
    // replaced here.
    app_.Regional().SetSystemLocale([] { return QLocale::c(); });
    QCoreApplication::sendEvent(qApp, &change);
    QCOMPARE(CurrentNumberSettings().DecimalSeparator, u'.');
}

void AppTest::localeServiceSignalReloads() {
    // A connection separate from the program's own, so that the service is another client on the
    // bus. Qt keeps it under its name, by which Announce() and the last test find it again.
    QDBusConnection fake = QDBusConnection::connectToBus(g_bus->Address(), QStringLiteral("fake"));
    QVERIFY(fake.isConnected());
    QVERIFY(fake.registerService(QStringLiteral("org.freedesktop.locale1")));
    QVERIFY(fake.registerObject(QStringLiteral("/org/freedesktop/locale1"), &fake_,
                                QDBusConnection::ExportAllProperties));
    // The session's numeric locale (LANG=C.UTF-8 here) is the system's: its changes are followed.
    app_.Regional().AskSystemLocale();
    QTRY_COMPARE(app_.Regional().LocaleService(), app::RegionalSettings::Service::Followed);
    w_->Run(u"1 2");
    Announce({"LANG=en_US.UTF-8", "LC_NUMERIC=de_DE.UTF-8"});
    QTRY_COMPARE(CurrentNumberSettings().DecimalSeparator, u',');
    QCOMPARE(w_->ResultDisplay(), QStringLiteral("12"));
    w_->Run(u". 5");
    QCOMPARE(w_->ResultDisplay(), QStringLiteral("12,5"));
    // Without LC_NUMERIC the numbers follow LANG again, so the point comes back.
    Announce({"LANG=en_US.UTF-8"});
    QTRY_COMPARE(CurrentNumberSettings().DecimalSeparator, u'.');
}

// Started with LANG=en_US.UTF-8 LC_NUMERIC=de_DE.UTF-8 on a system whose locale is en_US: the
// user chose German numbers for this session, and a change of the system's locale keeps them.
void AppTest::userNumericLocaleIsKept() {
    app_.Regional().SetSessionNumericLocale(QStringLiteral("de_DE.UTF-8"));
    fake_.locale = {QStringLiteral("LANG=en_US.UTF-8")};
    app_.Regional().AskSystemLocale();
    QTRY_COMPARE(app_.Regional().LocaleService(), app::RegionalSettings::Service::Ignored);
    // Set by hand to a known pair. French also has a decimal comma, so it is the group separator
    // below that would reveal a signal wrongly followed.
    SetNumberSettings({u',', u'.'});
    Announce({"LANG=fr_FR.UTF-8"});
    // A change that must not come cannot be waited for, so a fixed time has to do.
    QTest::qWait(300);  // the signal has arrived and been passed over
    QCOMPARE(CurrentNumberSettings().DecimalSeparator, u',');
    QCOMPARE(CurrentNumberSettings().ThousandSeparator, u'.');
    // The same session locale as the system's: followed again.
    app_.Regional().SetSessionNumericLocale(QStringLiteral("en_US.utf8"));
    app_.Regional().AskSystemLocale();
    QTRY_COMPARE(app_.Regional().LocaleService(), app::RegionalSettings::Service::Followed);
    // The value travels in the signal itself; the property of the fake service still says en_US.
    Announce({"LANG=fr_FR.UTF-8"});
    // Asked of Qt and not written out, because the French group separator depends on the locale
    // data in use. The settings hold a single UTF-16 unit, hence at(0).
    QTRY_COMPARE(CurrentNumberSettings().ThousandSeparator,
                 QLocale(QLocale::French).groupSeparator().at(0).unicode());
    // Back to this process's own session locale; each answer waited for by the state it gives.
    app_.Regional().SetSessionNumericLocale(app::RegionalSettings::SessionNumericLocale());
    // A locale that differs from the session's comes first. The state is already Followed here, so
    // waiting for Followed directly would succeed before the answer to the request had arrived.
    fake_.locale = {QStringLiteral("LANG=de_DE.UTF-8")};
    app_.Regional().AskSystemLocale();
    QTRY_COMPARE(app_.Regional().LocaleService(), app::RegionalSettings::Service::Ignored);
    fake_.locale = {QStringLiteral("LANG=C.UTF-8")};
    app_.Regional().AskSystemLocale();
    QTRY_COMPARE(app_.Regional().LocaleService(), app::RegionalSettings::Service::Followed);
}

void AppTest::Announce(const QStringList& locale) {
    QDBusConnection fake(QStringLiteral("fake"));
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/org/freedesktop/locale1"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    signal << QStringLiteral("org.freedesktop.locale1")
           << QVariantMap{{QStringLiteral("Locale"), locale}} << QStringList();
    QVERIFY(fake.send(signal));
}

void AppTest::localeServiceInvalidationIsFetched() {
    QDBusConnection fake(QStringLiteral("fake"));
    QVERIFY(fake.isConnected());
    // Set before the signal, which names the property as changed but carries no value: the program
    // has to ask the service and gets this one. It relies on the service being followed, the state
    // the test before leaves.
    fake_.locale = {QStringLiteral("LANG=fr_FR.UTF-8")};
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/org/freedesktop/locale1"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    signal << QStringLiteral("org.freedesktop.locale1") << QVariantMap()
           << QStringList{QStringLiteral("Locale")};
    QVERIFY(fake.send(signal));
    QTRY_COMPARE(CurrentNumberSettings().DecimalSeparator, u',');
    QCOMPARE(CurrentNumberSettings().ThousandSeparator,
             QLocale(QLocale::French).groupSeparator().at(0).unicode());
    fake_.locale = {QStringLiteral("LANG=C.UTF-8")};
    // The same message again: what differs is the value found when it is fetched.
    QVERIFY(fake.send(signal));
    QTRY_COMPARE(CurrentNumberSettings().DecimalSeparator, u'.');
}

namespace {

QPalette ToolkitPalette(bool dark) {
    if (!dark) return QPalette(QColor(0xef, 0xef, 0xef), QColor(0xef, 0xef, 0xef));
    QPalette p(QColor(0x31, 0x36, 0x3b), QColor(0x2a, 0x2e, 0x32));  // a KDE dark scheme's
    p.setColor(QPalette::WindowText, Qt::white);
    return p;
}

// What the portal sends for one setting: Read wraps it in one variant more than the signal.
QVariant Sent(const QVariant& value, bool read) {
    return read ? QVariant::fromValue(QDBusVariant(value)) : value;
}

}  // namespace

void AppTest::paletteForLook_data() {
    QTest::addColumn<int>("scheme");
    QTest::addColumn<bool>("highContrast");
    QTest::addColumn<bool>("toolkitDark");
    QTest::addColumn<bool>("desktopScheme");  // the toolkit's palette is KDE's scheme
    QTest::addColumn<QColor>("face");         // invalid: the toolkit's palette, untouched
    const auto none = static_cast<int>(app::ColorScheme::NoPreference);
    const auto dark = static_cast<int>(app::ColorScheme::Dark);
    const auto light = static_cast<int>(app::ColorScheme::Light);
    QTest::newRow("nothing asked: the toolkit's") << none << false << false << false << QColor();
    QTest::newRow("light asked: the toolkit's") << light << false << false << false << QColor();
    QTest::newRow("dark asked, a light toolkit: GNOME's dark")
        << dark << false << false << false << QColor(0x24, 0x24, 0x24);
    QTest::newRow("dark asked, a dark scheme already: the scheme's")
        << dark << false << true << false << QColor();
    QTest::newRow("light asked, a dark scheme: the scheme's")
        << light << false << true << false << QColor();
    QTest::newRow("high contrast") << none << true << false << false << QColor(Qt::white);
    QTest::newRow("high contrast, dark asked")
        << dark << true << false << false << QColor(Qt::black);
    QTest::newRow("high contrast on a dark scheme")
        << none << true << true << false << QColor(Qt::black);
    QTest::newRow("high contrast, light asked, on a dark scheme")
        << light << true << true << false << QColor(Qt::white);
    // KDE's portal may still ask for dark just after a light scheme was applied: the scheme's.
    QTest::newRow("dark asked, a light KDE scheme: the scheme's")
        << dark << false << false << true << QColor();
    QTest::newRow("light asked, a dark KDE scheme: the scheme's")
        << light << false << true << true << QColor();
    QTest::newRow("high contrast on a KDE scheme")
        << none << true << false << true << QColor(Qt::white);
}

void AppTest::paletteForLook() {
    QFETCH(int, scheme);
    QFETCH(bool, highContrast);
    QFETCH(bool, toolkitDark);
    QFETCH(bool, desktopScheme);
    QFETCH(QColor, face);
    const QPalette toolkit = ToolkitPalette(toolkitDark);
    const QPalette chosen = app::PaletteForLook(
        {static_cast<app::ColorScheme>(scheme), highContrast}, toolkit, desktopScheme);
    if (!face.isValid()) {
        QVERIFY(chosen == toolkit);
        return;
    }
    QCOMPARE(chosen.color(QPalette::Window), face);
    QCOMPARE(chosen.color(QPalette::Button).lightness() < 128, face.lightness() < 128);
    // Every text readable on its ground, 7:1 where high contrast is asked for; a disabled
    // text too, there, also on the key face the style draws a shade (2 %) off its ground.
    const double least = highContrast ? 7.0 : 4.5;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        if (group == QPalette::Disabled && !highContrast) continue;
        for (const auto& [text, ground] : {std::pair{QPalette::WindowText, QPalette::Window},
                                           {QPalette::ButtonText, QPalette::Button},
                                           {QPalette::Text, QPalette::Base},
                                           {QPalette::HighlightedText, QPalette::Highlight},
                                           {QPalette::ToolTipText, QPalette::ToolTipBase}}) {
            const QColor face = chosen.color(group, ground);
            const QColor shaded = face.lightness() > 128 ? face.darker(102) : face.lighter(102);
            const double ratio = app::ContrastRatio(chosen.color(group, text),
                                                    group == QPalette::Disabled ? shaded : face);
            QVERIFY2(ratio >= least, qPrintable(QStringLiteral("role %1 on %2, group %3: %4:1")
                                                    .arg(text)
                                                    .arg(ground)
                                                    .arg(group)
                                                    .arg(ratio)));
        }
    }
}

void AppTest::fusionLightIsTheToolkitsOwn() {
    // Where no platform theme hands a palette over (offscreen), the light look changes nothing.
    QPalette own = app::FusionLightPalette();
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    const QPalette toolkit = fusion->standardPalette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto r = static_cast<QPalette::ColorRole>(role);
            QVERIFY2(own.color(group, r) == toolkit.color(group, r),
                     qPrintable(QStringLiteral("role %1, group %2: %3, not %4")
                                    .arg(role)
                                    .arg(group)
                                    .arg(own.color(group, r).name(QColor::HexArgb),
                                         toolkit.color(group, r).name(QColor::HexArgb))));
        }
    }
}

void AppTest::kdeSchemeFromItsFiles_data() {
    QTest::addColumn<QString>("user");    // the user's kdeglobals; "-": no file
    QTest::addColumn<QString>("system");  // the one in the system's configuration folder
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("button");
    QTest::addColumn<QColor>("highlight");
    const QColor breezeWindow(239, 240, 241), breezeText(35, 38, 41), breezeButton(252, 252, 252),
        breezeSelection(61, 174, 233);
    const QString dark = QStringLiteral(
        "[General]\nColorScheme=BreezeDark\n\n[Colors:Window]\nBackgroundNormal=32,35,38\n"
        "ForegroundNormal=252,252,252\n\n[Colors:Button]\nBackgroundNormal=41,44,48\n"
        "ForegroundNormal=252,252,252\n\n[Colors:Selection]\nBackgroundNormal=61,174,233\n");
    QTest::newRow("no file at all: Breeze")
        << "-"
        << "-" << breezeWindow << breezeText << breezeButton << breezeSelection;
    // A new account, or the default scheme applied, which takes the scheme's name away.
    QTest::newRow("no colour groups: Breeze")
        << "[General]\nwidgetStyle=Breeze\n"
        << "-" << breezeWindow << breezeText << breezeButton << breezeSelection;
    QTest::newRow("Breeze Dark") << dark << "-" << QColor(32, 35, 38) << QColor(252, 252, 252)
                                 << QColor(41, 44, 48) << breezeSelection;
    QTest::newRow("the user's file over the system's, colour by colour")
        << "[Colors:Window]\nBackgroundNormal=1,2,3\n"
        << dark << QColor(1, 2, 3) << QColor(252, 252, 252) << QColor(41, 44, 48)
        << breezeSelection;
    QTest::newRow("the system's file alone")
        << "-" << dark << QColor(32, 35, 38) << QColor(252, 252, 252) << QColor(41, 44, 48)
        << breezeSelection;
    QTest::newRow("unreadable colours: the next file's, else Breeze's")
        << "[Colors:Window]\nBackgroundNormal=300,0,0\nForegroundNormal=1,2\n"
           "[Colors:Button]\nBackgroundNormal=grey\n"
        << "[Colors:Window]\nBackgroundNormal=10,20,30\n"
        << QColor(10, 20, 30) << breezeText << breezeButton << breezeSelection;
    QTest::newRow("hex, alpha, markers, comments and spaces")
        << "# a comment\n[Colors:Window]\nBackgroundNormal[$e]=#202326\n ForegroundNormal = "
           "1, 2, 3, 255\n[Colors:Selection][$i]\nBackgroundNormal=4,5,6\n"
        << "-" << QColor(0x20, 0x23, 0x26) << QColor(1, 2, 3) << breezeButton << QColor(4, 5, 6);
    QTest::newRow("a key of another group is not the window's")
        << "[Colors:View]\nBackgroundNormal=9,9,9\n[WM]\nactiveBackground=8,8,8\n"
        << "-" << breezeWindow << breezeText << breezeButton << breezeSelection;
}

void AppTest::kdeSchemeFromItsFiles() {
    QFETCH(QString, user);
    QFETCH(QString, system);
    QFETCH(QColor, window);
    QFETCH(QColor, text);
    QFETCH(QColor, button);
    QFETCH(QColor, highlight);
    QTemporaryDir dir;
    QStringList files;
    for (const auto& [name, content] : {std::pair{"user", user}, {"system", system}}) {
        files.append(dir.filePath(QString::fromLatin1(name)));
        if (content == QLatin1String("-")) continue;
        QFile file(files.last());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content.toUtf8());
    }
    const QPalette p = app::KdeSchemePalette(files);
    QCOMPARE(p.color(QPalette::Window), window);
    QCOMPARE(p.color(QPalette::WindowText), text);
    QCOMPARE(p.color(QPalette::Button), button);
    QCOMPARE(p.color(QPalette::Highlight), highlight);
    QCOMPARE(p.color(QPalette::Inactive, QPalette::Window), window);
    // Greyed text between the text and its ground, apart from both.
    const QColor greyed = p.color(QPalette::Disabled, QPalette::WindowText);
    QVERIFY(greyed != text && greyed != window);
    QVERIFY(app::ContrastRatio(greyed, window) < app::ContrastRatio(text, window));
}

void AppTest::kdeSessionByItsNames_data() {
    QTest::addColumn<QString>("desktop");  // XDG_CURRENT_DESKTOP
    QTest::addColumn<QString>("theme");    // QT_QPA_PLATFORMTHEME
    QTest::addColumn<bool>("kde");
    QTest::newRow("Plasma") << "KDE"
                            << "" << true;
    QTest::newRow("KDE among others, any case") << "foo:kde"
                                                << "" << true;
    QTest::newRow("KDE's own platform theme") << "KDE"
                                              << "kde" << true;
    QTest::newRow("another platform theme chosen") << "KDE"
                                                   << "qt6ct" << false;
    QTest::newRow("GNOME") << "GNOME"
                           << "" << false;
    QTest::newRow("a name that holds KDE") << "NOTKDE"
                                           << "" << false;
    QTest::newRow("nothing") << ""
                             << "" << false;
}

void AppTest::kdeSessionByItsNames() {
    QFETCH(QString, desktop);
    QFETCH(QString, theme);
    QFETCH(bool, kde);
    std::vector<std::pair<const char*, std::optional<QByteArray>>> before;
    for (const auto& [name, value] :
         {std::pair{"XDG_CURRENT_DESKTOP", desktop}, {"QT_QPA_PLATFORMTHEME", theme}}) {
        before.emplace_back(
            name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        qputenv(name, value.toUtf8());
    }
    const bool got = app::IsKdeSession();
    for (const auto& [name, value] : before) {
        if (value) qputenv(name, *value);
        else qunsetenv(name);
    }
    QCOMPARE(got, kde);
}

void AppTest::gtkThemeDarkByItsColours_data() {
    // Files of a theme "T", as "folder:path=content" lines joined by "|"; the folders are
    // "user" (searched first) and "system".
    QTest::addColumn<QString>("files");
    QTest::addColumn<int>("dark");  // 1, 0, or -1: nothing said
    const QString blackbird = QStringLiteral(
        "system:T/gtk-3.0/gtk.css=/* dark colormap */\n@define-color theme_bg_color #383838;\n"
        "@define-color theme_fg_color #dedede;\n@define-color theme_base_color #333333;\n");
    QTest::newRow("dark, though its name does not say so") << blackbird << 1;
    QTest::newRow("a light one")
        << "system:T/gtk-3.0/gtk.css=@define-color theme_bg_color #cecece;\n"
           "@define-color theme_fg_color #3c3c3c;"
        << 0;
    QTest::newRow("rgba text, as Materia writes it")
        << "system:T/gtk-3.0/gtk.css=@define-color theme_bg_color #121212;\n"
           "@define-color theme_fg_color rgba(255, 255, 255, 0.87);"
        << 1;
    QTest::newRow("colours by name, rgb with spaces, and @references")
        << "system:T/gtk-3.0/gtk.css=@define-color bg_color rgb (20%, 20%, 20%);\n"
           "@define-color fg_color white;\n@define-color theme_bg_color @bg_color;\n"
           "@define-color theme_fg_color alpha(@fg_color, 0.9);"
        << 1;
    QTest::newRow("imported from a sheet beside it, then overridden")
        << "system:T/gtk-3.0/gtk.css=@import url(\"colors.css\");\n@import "
           "url(\"resource:///x.css\");\n@define-color theme_fg_color #000000;|"
           "system:T/gtk-3.0/colors.css=@define-color theme_bg_color #ffffff;\n"
           "@define-color theme_fg_color #eeeeee;"
        << 0;
    QTest::newRow("only a GTK 2 colour scheme")
        << "system:T/gtk-2.0/gtkrc=gtk-color-scheme\t= \"bg_color:#3b3e3f\\nfg_color:#e0e0e0\" # bg"
        << 1;
    QTest::newRow("a GTK 2 view colour alone")
        << "system:T/gtk-2.0/gtkrc=gtk-color-scheme = \"base_color: #404552\"" << 1;
    QTest::newRow("the user's copy over the system's")
        << "user:T/gtk-3.0/gtk.css=@define-color theme_bg_color #fafafa;|" + blackbird << 0;
    QTest::newRow("a compiled theme: nothing said")
        << "system:T/gtk-3.0/gtk.css=@import url(\"resource:///org/x/gtk-main-dark.css\");" << -1;
    QTest::newRow("a colour that cannot be read: nothing said")
        << "system:T/gtk-3.0/gtk.css=@define-color theme_bg_color shade(@x, 0.9);" << -1;
    QTest::newRow("a theme not installed: nothing said") << "system:U/gtk-3.0/gtk.css=" << -1;
}

void AppTest::gtkThemeDarkByItsColours() {
    QFETCH(QString, files);
    QFETCH(int, dark);
    QTemporaryDir dir;
    for (const QString& file : files.split(u'|')) {
        const qsizetype colon = file.indexOf(u':');
        const qsizetype equals = file.indexOf(u'=');
        const QString path =
            dir.filePath(file.left(colon) + u'/' + file.mid(colon + 1, equals - colon - 1));
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file.mid(equals + 1).toUtf8());
    }
    const std::optional<bool> got = app::GtkThemeIsDark(
        QStringLiteral("T"),
        {dir.filePath(QStringLiteral("user")), dir.filePath(QStringLiteral("system"))});
    QCOMPARE(got.has_value() ? int(*got) : -1, dark);
    // A name is never a path out of the theme folders.
    QVERIFY(!app::GtkThemeIsDark(QStringLiteral("../system/T"),
                                 {dir.filePath(QStringLiteral("user"))}));
}

void AppTest::portalSettingsMakeTheLook_data() {
    QTest::addColumn<QStringList>("settings");  // "namespace key value" in the order sent
    QTest::addColumn<bool>("read");             // as Read answers, else as the signal says
    QTest::addColumn<int>("scheme");
    QTest::addColumn<bool>("highContrast");
    QTest::addColumn<int>("changes");
    const QString appearance = QStringLiteral("org.freedesktop.appearance");
    const QString gnome = QStringLiteral("org.gnome.desktop.a11y.interface");
    const auto dark = static_cast<int>(app::ColorScheme::Dark);
    const auto none = static_cast<int>(app::ColorScheme::NoPreference);
    const auto light = static_cast<int>(app::ColorScheme::Light);
    QTest::newRow("dark, read") << QStringList{appearance + " color-scheme u1"} << true << dark
                                << false << 1;
    QTest::newRow("dark, signalled")
        << QStringList{appearance + " color-scheme u1"} << false << dark << false << 1;
    QTest::newRow("light") << QStringList{appearance + " color-scheme u2"} << true << light << false
                           << 1;
    QTest::newRow("no preference: no change")
        << QStringList{appearance + " color-scheme u0"} << true << none << false << 0;
    QTest::newRow("an unknown scheme: none")
        << QStringList{appearance + " color-scheme u1", appearance + " color-scheme u7"} << false
        << none << false << 2;
    QTest::newRow("the portal's contrast")
        << QStringList{appearance + " contrast u1"} << true << none << true << 1;
    QTest::newRow("GNOME's switch")
        << QStringList{gnome + " high-contrast b1"} << true << none << true << 1;
    QTest::newRow("either source: off only when both are")
        << QStringList{appearance + " contrast u1", gnome + " high-contrast b1",
                       appearance + " contrast u0"}
        << false << none << true << 1;
    QTest::newRow("both off again")
        << QStringList{gnome + " high-contrast b1", gnome + " high-contrast b0"} << false << none
        << false << 2;
    // The GTK theme an X11 desktop names: "theme" rows go to TakeThemeName.
    QTest::newRow("a dark GTK theme")
        << QStringList{QStringLiteral("theme - sGreybird-dark")} << false << dark << false << 1;
    QTest::newRow("GTK's high contrast")
        << QStringList{QStringLiteral("theme - sHighContrast")} << false << none << true << 1;
    QTest::newRow("GTK's inverse high contrast")
        << QStringList{QStringLiteral("theme - sHighContrastInverse")} << false << dark << true
        << 1;
    QTest::newRow("a light theme after a dark one")
        << QStringList{QStringLiteral("theme - sAdwaita-dark"), QStringLiteral("theme - sAdwaita")}
        << false << none << false << 2;
    QTest::newRow("the portal's light over a dark theme")
        << QStringList{QStringLiteral("theme - sArc-Dark"), appearance + " color-scheme u2"}
        << false << light << false << 2;
    QTest::newRow("a name that merely holds dark")
        << QStringList{QStringLiteral("theme - sDarkroom")} << false << none << false << 0;
    QTest::newRow("other settings say nothing")
        << QStringList{QStringLiteral("org.gnome.desktop.interface gtk-theme sAdwaita"),
                       appearance + " accent-color u1"}
        << false << none << false << 0;
}

void AppTest::portalSettingsMakeTheLook() {
    QFETCH(QStringList, settings);
    QFETCH(bool, read);
    QFETCH(int, scheme);
    QFETCH(bool, highContrast);
    QFETCH(int, changes);
    app::DesktopLook look;
    int changed = 0;
    connect(&look, &app::DesktopLook::Changed, this, [&] { ++changed; });
    for (const QString& setting : settings) {
        const QStringList parts = setting.split(QLatin1Char(' '));
        const QString typed = parts[2];
        const QVariant value = typed[0] == QLatin1Char('u') ? QVariant(typed.mid(1).toUInt())
                               : typed[0] == QLatin1Char('b')
                                   ? QVariant(typed.mid(1) == QLatin1String("1"))
                                   : QVariant(typed.mid(1));
        if (parts[0] == QLatin1String("theme")) {
            look.TakeThemeName(value.toString());
        } else {
            look.Take(parts[0], parts[1], Sent(value, read));
        }
    }
    QCOMPARE(static_cast<int>(look.Current().scheme), scheme);
    QCOMPARE(look.Current().high_contrast, highContrast);
    QCOMPARE(changed, changes);
}

namespace {

// An _XSETTINGS_SETTINGS property as a settings daemon writes it, in either byte order.
struct XSettingsBytes {
    bool msb = false;
    std::vector<std::uint8_t> bytes;
    int count = 0;

    void Card(std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) {
            const int shift = msb ? 8 * (n - 1 - i) : 8 * i;
            bytes.push_back(static_cast<std::uint8_t>(v >> shift));
        }
    }
    void Text(const std::string& t) {
        bytes.insert(bytes.end(), t.begin(), t.end());
        while (bytes.size() % 4) bytes.push_back(0);
    }
    void Head(int type, const std::string& name) {
        ++count;
        bytes.push_back(static_cast<std::uint8_t>(type));
        bytes.push_back(0);
        Card(static_cast<std::uint32_t>(name.size()), 2);
        Text(name);
        Card(7, 4);  // last change
    }
    XSettingsBytes& String(const std::string& name, const std::string& value) {
        Head(1, name);
        Card(static_cast<std::uint32_t>(value.size()), 4);
        Text(value);
        return *this;
    }
    XSettingsBytes& Int(const std::string& name, std::int32_t value) {
        Head(0, name);
        Card(static_cast<std::uint32_t>(value), 4);
        return *this;
    }
    XSettingsBytes& Colour(const std::string& name) {
        Head(2, name);
        Card(0xffff, 2), Card(0, 2), Card(0, 2), Card(0xffff, 2);
        return *this;
    }
    QByteArray Property() const {
        std::vector<std::uint8_t> all{static_cast<std::uint8_t>(msb ? 1 : 0), 0, 0, 0};
        XSettingsBytes head{msb, {}, 0};
        head.Card(3, 4);  // serial
        head.Card(static_cast<std::uint32_t>(count), 4);
        all.insert(all.end(), head.bytes.begin(), head.bytes.end());
        all.insert(all.end(), bytes.begin(), bytes.end());
        return QByteArray(reinterpret_cast<const char*>(all.data()), qsizetype(all.size()));
    }
};

}  // namespace

void AppTest::xsettingsStringRead_data() {
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QString>("found");  // "-" for nothing
    for (const bool msb : {false, true}) {
        const char* order = msb ? "MSB first" : "LSB first";
        XSettingsBytes daemon{msb, {}, 0};
        daemon.Int("Xft/DPI", 98304).Colour("Gtk/Colour").String("Gtk/FontName", "Sans 10");
        daemon.String("Net/ThemeName", "Greybird-dark").String("Net/IconThemeName", "elementary");
        QTest::addRow("%s, among others of every type", order)
            << daemon.Property() << QStringLiteral("Greybird-dark");
        XSettingsBytes odd{msb, {}, 0};
        odd.String("Net/ThemeName", "Adwaita");  // 13 and 7 bytes: both padded
        QTest::addRow("%s, padded name and value", order)
            << odd.Property() << QStringLiteral("Adwaita");
    }
    XSettingsBytes none{false, {}, 0};
    none.String("Net/IconThemeName", "Adwaita");
    QTest::newRow("absent") << none.Property() << QStringLiteral("-");
    XSettingsBytes asInt{false, {}, 0};
    asInt.Int("Net/ThemeName", 1);
    QTest::newRow("of another type") << asInt.Property() << QStringLiteral("-");
    XSettingsBytes cut{false, {}, 0};
    cut.String("Net/ThemeName", "Greybird-dark");
    QTest::newRow("cut short") << cut.Property().chopped(4) << QStringLiteral("-");
    QTest::newRow("a count past the end")
        << QByteArray("\0\0\0\0\0\0\0\0\xff\xff\xff\x7f", 12) << QStringLiteral("-");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("-");
}

void AppTest::xsettingsStringRead() {
    QFETCH(QByteArray, property);
    QFETCH(QString, found);
    const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(property.data()),
                                             static_cast<std::size_t>(property.size()));
    const std::optional<std::string> name = app::XSettingString(data, "Net/ThemeName");
    QCOMPARE(name ? QString::fromStdString(*name) : QStringLiteral("-"), found);
}

void AppTest::lookFollowedAndTakenBack() {
    const QPalette toolkit = QApplication::palette();
    const QString style = QApplication::style()->name();
    app::DesktopLook& look = app_.Desktop();
    const QString appearance = QStringLiteral("org.freedesktop.appearance");
    look.Take(appearance, QStringLiteral("color-scheme"), 1u);
    QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0x24, 0x24, 0x24));
    QTRY_COMPARE(Window()->palette().color(QPalette::WindowText), QColor(Qt::white));
    QVERIFY(!dynamic_cast<ui::HighContrastStyle*>(QApplication::style()));
    look.Take(appearance, QStringLiteral("contrast"), 1u);
    QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(Qt::black));
    QVERIFY(dynamic_cast<ui::HighContrastStyle*>(QApplication::style()));
    QTRY_COMPARE(Button(Key::Digit7)->palette().color(QPalette::ButtonText), QColor(Qt::white));
    // Taken back: the toolkit's palette and style exactly as they were.
    look.Take(appearance, QStringLiteral("contrast"), 0u);
    look.Take(appearance, QStringLiteral("color-scheme"), 0u);
    QVERIFY(QApplication::palette() == toolkit);
    QVERIFY(!dynamic_cast<ui::HighContrastStyle*>(QApplication::style()));
    QCOMPARE(QApplication::style()->name(), style);
    QTRY_VERIFY(Window()->palette() == toolkit);
}

int main(int argc, char** argv) {
    PrivateBus bus;  // before the application object, which connects to the system bus
    g_bus = &bus;
    // Destroyed after the test object and before the bus, so the daemon outlives the program's
    // connection to it.
    app::Application application(argc, argv);
    AppTest test(application);
    // The number of failed tests becomes the exit code, 0 when all passed.
    const int failed = QTest::qExec(&test, argc, argv);
    g_bus = nullptr;
    return failed;
}

#include "app_test.moc"
