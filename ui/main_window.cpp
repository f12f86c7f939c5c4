// SPDX-License-Identifier: MIT
#include "main_window.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionMenuItem>
#include <QWindow>
#include <algorithm>
#include <map>
#include <vector>

#include "accessible_factory.h"
#include "announcer.h"
#include "display_line.h"
#include "fonts.h"
#include "form_layout.h"
#include "handler_guard.h"
#include "key_button.h"
#include "number_settings.h"
#include "spoken_text.h"
#include "window_size_keeper.h"
#include "x11_window.h"

namespace morvel::ui {
namespace {

bool NativeWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Natively on Wayland no window can ask to stay above the others; through an X server only
// where its window manager says it keeps windows above (not XWayland's under weston or sway).
bool StayOnTopOffered() {
    if (NativeWayland()) return false;
    return x11::WindowManagerKeepsAbove().value_or(true);
}

// Each item draws its own share of the bar's bottom line, and at a scale above 1 the shares
// round apart, leaving a pixel's gap where two items meet and at the bar's right end. Once the
// bar is drawn, its own bottom rows are drawn again just there. No class of
// its own: the bar stays a QMenuBar to the accessibility tree.
class MenuBar : public QMenuBar {
public:
    using QMenuBar::QMenuBar;

protected:
    void paintEvent(QPaintEvent* event) override {
        QMenuBar::paintEvent(event);
        QRegion seams;
        for (QAction* action : actions()) {
            const QRect item = actionGeometry(action);
            if (item.isEmpty()) continue;
            for (const int x : {item.left(), item.right() + 1}) {
                seams += QRect(x - 1, height() - 2, 2, 2);
            }
        }
        seams += QRect(width() - 1, height() - 2, 1, 2);  // where the bar's own line ends short
        QPainter painter(this);
        painter.setClipRegion(seams);
        QStyleOptionMenuItem whole;
        whole.initFrom(this);
        whole.menuItemType = QStyleOptionMenuItem::EmptyArea;
        whole.checkType = QStyleOptionMenuItem::NotCheckable;
        // One pixel wider, so that its line reaches the last column whatever the rounding.
        whole.rect = rect().adjusted(0, 0, 1, 0);
        whole.menuRect = whole.rect;
        style()->drawControl(QStyle::CE_MenuBarEmptyArea, &whole, &painter, this);
    }
};

constexpr const char* kStayOnTopNotOffered = "このデスクトップでは最前面に固定できません";

void Describe(QWidget* control, const char* accessibleName, const char* description) {
    if (*accessibleName != '\0') control->setAccessibleName(QString::fromUtf8(accessibleName));
    control->setAccessibleDescription(QString::fromUtf8(description));
}

// The point, the operators and a number's sign as a screen reader's voice must be given
// them, in the language that voice speaks: the session's. In kana, which every Japanese voice
// reads (one that knows no kanji reads "足す" as "す").
const SpokenWords& VoiceWords() {
    static const SpokenWords japanese{u"てん", u"たす",     u"ひく",    u"かける",
                                      u"わる", u"イコール", u"マイナス"};
    static const SpokenWords english{u"point",      u"plus",   u"minus", u"times",
                                     u"divided by", u"equals", u"minus"};
    const QLocale language(QLocale::system().uiLanguages().value(0));
    return language.language() == QLocale::Japanese ? japanese : english;
}

QString Spoken(const QString& line) {
    return QString::fromStdU16String(
        SpokenLine(line.toStdU16String(), CurrentNumberSettings(), VoiceWords()));
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    // The menu belongs in the window, above the client area, never in a desktop's global
    // menu; this also spares the synchronous D-Bus look-up for one. Read when the bar is made.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(AccessibleFactory);
        return true;
    }();
    (void)factoryInstalled;

    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Morvel"));
    setFont(UnshapedFontOfPixels(kWindowFontPixels));
    BuildMenu();
    BuildControls();
    storedSize_ = QSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    // A minimum, not a fixed size: window managers maximise only a window they may resize.
    // What size the window takes is decided against the server (FollowWindowManager).
    setMinimumSize(storedSize_);
    resize(storedSize_);
    winId();  // the native window, hidden, so that its state can be watched from the start
    // "Always on top" set or cleared from the window manager's own menu: the key shows it,
    // and its next press switches from the real state.
    sizeKeeper_ = new WindowSizeKeeper(this, storedSize_, [this](bool keptAbove) {
        if (keptAbove == staysOnTop_) return;
        FollowStaysOnTop(keptAbove);
        ShowStayOnTopState();
    });
    // Where nothing keeps a window above, the key says so rather than show a state it cannot
    // give.
    if (!StayOnTopOffered()) {
        stayOnTopKey_->setEnabled(false);
        Describe(stayOnTopKey_, "", kStayOnTopNotOffered);
        stayOnTopKey_->setToolTip(QString::fromUtf8(kStayOnTopNotOffered));
    }
    Guarded([this] { calc_.FormCreate(); });
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildMenu() {
    auto* bar = new MenuBar(this);
    bar->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(bar);
    bar->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this, bar](QWidget* old, QWidget* now) {
        if (now == bar && old && old != bar && isAncestorOf(old)) focusBeforeMenu_ = old;
    });
    std::map<QString, QMenu*> menus;
    const auto hasChildren = [](const char* name) {
        const auto items = MenuLayout();
        return std::any_of(items.begin(), items.end(), [&](const MenuSpec& m) {
            return m.parent != nullptr && qstrcmp(m.parent, name) == 0;
        });
    };
    for (const MenuSpec& m : MenuLayout()) {
        const QString text = QString::fromUtf8(m.caption) + QStringLiteral("(&") +
                             QChar::fromLatin1(m.mnemonic) + QStringLiteral(")");
        if (m.parent == nullptr && hasChildren(m.name)) {
            QMenu* menu = bar->addMenu(text);
            menu->setObjectName(QString::fromLatin1(m.name));
            menu->menuAction()->setObjectName(QString::fromLatin1(m.name));
            // Popups are windows: they do not inherit the font. Their kana need shaping.
            menu->setFont(FontOfPixels(kWindowFontPixels));
            connect(menu, &QMenu::aboutToHide, this, [this] {
                QMetaObject::invokeMethod(this, &MainWindow::ReturnFocusFromMenuBar,
                                          Qt::QueuedConnection);
            });
            menus[QString::fromLatin1(m.name)] = menu;
        } else if (m.parent == nullptr) {
            bar->addAction(text)->setObjectName(QString::fromLatin1(m.name));
        } else {
            menus.at(QString::fromLatin1(m.parent))
                ->addAction(text)
                ->setObjectName(QString::fromLatin1(m.name));
        }
    }
}

void MainWindow::BuildControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(client);
    std::vector<std::pair<int, KeyButton*>> tabOrder;
    for (const ControlSpec& control : FormLayout()) {
        if (control.cls == ControlClass::Label) {
            auto* line = new DisplayLine(client);
            line->setObjectName(QString::fromLatin1(control.name));
            line->setGeometry(control.geometry);
            line->setFont(UnshapedFontOfPixels(control.fontPixels));
            Describe(line, control.accessibleName, control.accessibleDescription);
            (qstrcmp(control.name, "CalcSpace") == 0 ? calcSpace_ : resultDisplay_) = line;
            continue;
        }
        const Key key = *control.key;
        auto* button = new KeyButton(QStringView(InfoOf(key).caption).toString(), client);
        button->setObjectName(QString::fromLatin1(control.name));
        button->setGeometry(control.geometry);
        button->setFocusPolicy(Qt::StrongFocus);
        // Enter clicks the focused button and it is drawn as the default one.
        button->setAutoDefault(true);
        Describe(button, control.accessibleName, control.accessibleDescription);
        if (key == Key::StayOnTop) stayOnTopKey_ = button;
        tabOrder.emplace_back(control.tabOrder, button);
        connect(button, &QPushButton::clicked, this, [this, key] { PressKey(key); });
    }
    std::sort(tabOrder.begin(), tabOrder.end());
    for (std::size_t i = 1; i < tabOrder.size(); ++i) {
        setTabOrder(tabOrder[i - 1].second, tabOrder[i].second);
    }
    tabOrder.front().second->setFocus();  // the first control in tab order takes the focus
    announcer_ = new Announcer(client);
}

void MainWindow::PressKey(Key key) {
    Guarded([this, key] {
        const KeyAction action = InfoOf(key).action;
        if (action == KeyAction::StayOnTop) {
            ToggleStayOnTop();
            announcer_->SayNewName(QString::fromUtf8(StayOnTopFace(staysOnTop_).caption));
            return;
        }
        const QString calcSpace = calcSpace_->text();
        const QString result = resultDisplay_->text();
        const CalculatorState before = calc_.State();
        try {
            calc_.Press(key);
        } catch (...) {
            // The error box says the fault itself; once it is closed, where the lines are.
            ReportException(std::current_exception());
            if (announcer_->Listened()) announcer_->Say(SpokenLines());
            return;
        }
        // A key refused changes nothing; one taken may leave the lines as they looked (the
        // second 2 of 2 + 2), but never the operands.
        const CalculatorState& after = calc_.State();
        const bool taken = result != resultDisplay_->text() || calcSpace != calcSpace_->text() ||
                           before.InputVal1 != after.InputVal1 ||
                           before.InputVal2 != after.InputVal2 || before.CalcMode != after.CalcMode;
        Announce(action, taken);
    });
}

QString MainWindow::SpokenLines() const {
    QStringList said;
    for (const DisplayLine* line : {calcSpace_, resultDisplay_}) {
        if (!line->text().trimmed().isEmpty())
            said << line->accessibleName() << Spoken(line->text().trimmed());
    }
    return said.join(u' ');
}

// What the key changed, said once: the result after "=", the expression after an operator,
// the operand as typed after an entry key, and that the lines were cleared.
void MainWindow::Announce(KeyAction action, bool taken) {
    if (!announcer_->Listened()) return;
    const QString& calcSpace = calcSpace_->text();
    const QString& result = resultDisplay_->text();
    switch (action) {
        case KeyAction::Equals: announcer_->Say(Spoken(result)); break;
        case KeyAction::Operator: announcer_->Say(Spoken(calcSpace)); break;
        case KeyAction::AllClear: announcer_->Say(QString::fromUtf8(kAllClearedText)); break;
        case KeyAction::Clear: announcer_->Say(QString::fromUtf8(kOperandClearedText)); break;
        case KeyAction::Entry:
        case KeyAction::Backspace:
            if (!taken) break;
            announcer_->Say(result.isEmpty() ? QString::fromUtf8(kOperandClearedText)
                                             : Spoken(result));
            break;
        case KeyAction::StayOnTop:
        case KeyAction::None: break;
    }
}

void MainWindow::SetCalcSpace(const std::u16string& text) {
    SetLine(calcSpace_, QString::fromStdU16String(text));
}

void MainWindow::SetResultDisplay(const std::u16string& text) {
    SetLine(resultDisplay_, QString::fromStdU16String(text));
}

std::u16string MainWindow::ResultDisplayText() const {
    return resultDisplay_->text().toStdU16String();
}

void MainWindow::SetLine(DisplayLine* line, const QString& text) {
    const QString old = line->text();
    line->setText(text);
    if (QAccessible::isActive() && old != text) {
        QAccessibleTextUpdateEvent update(line, 0, old, text);
        QAccessible::updateAccessibility(&update);
    }
}

void MainWindow::SetStaysOnTop(bool onTop) {
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    // Through the native window, so that only the stacking state changes; the widget's
    // own flags are kept in step without re-creating it.
    if (QWindow* window = windowHandle()) {
        if (onTop) x11::RequestLeaveBelow(window);
        // Qt asks only for a change of the native window's flags, which still read as last
        // asked where the window manager changed the state itself since.
        Qt::WindowFlags asked = window->flags();
        asked.setFlag(Qt::WindowStaysOnTopHint, onTop);
        if (window->flags() == asked) window->setFlags(asked ^ Qt::WindowStaysOnTopHint);
        window->setFlags(asked);
    }
    overrideWindowFlags(flags);
    staysOnTop_ = onTop;
}

// The window manager's own change: taken as it is, nothing asked back. A reading may come
// between two of the window manager's steps for a press; asking then would undo the press.
void MainWindow::FollowStaysOnTop(bool keptAbove) {
    overrideWindowFlags(windowFlags().setFlag(Qt::WindowStaysOnTopHint, keptAbove));
    staysOnTop_ = keptAbove;
}

void MainWindow::ShowStayOnTopState() {
    const KeyFace& face = StayOnTopFace(staysOnTop_);
    stayOnTopKey_->setText(QString::fromUtf8(face.caption));
    Describe(stayOnTopKey_, face.accessibleName, face.accessibleDescription);
}

void MainWindow::ToggleStayOnTop() {
    SetStaysOnTop(!staysOnTop_);
    ShowStayOnTopState();
    // Back among ordinary windows, a window manager puts it wherever its stacking rules say,
    // often below the window that was active, which it covered until now. So it asks to stay
    // at the top of the ordinary windows, leaving the active window active; where the window
    // manager keeps no stacking list to place it by, a plain raise.
    if (!staysOnTop_ && isVisible() && !x11::RequestTopOfLayer(windowHandle())) raise();
}

// Qt's menu bar gives the focus back to where it took it from only when its keyboard use
// began once: a second Alt+letter while it already has the focus makes it keep the focus, on
// no item. Whenever it is left so, after a key or a closed menu, the key gets the focus back.
void MainWindow::ReturnFocusFromMenuBar() {
    QMenuBar* bar = menuBar();
    if (bar->hasFocus() && !bar->activeAction() && focusBeforeMenu_) {
        focusBeforeMenu_->setFocus(Qt::MenuBarFocusReason);
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == menuBar() &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        // After the bar has handled it.
        QMetaObject::invokeMethod(this, &MainWindow::ReturnFocusFromMenuBar, Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

// Natively on Wayland a compositor's size at least the window's own is taken as given: a
// tiled window is in no state that Qt reports, and a size the window answers with is not the
// one the compositor keeps room for, which it would show as an empty frame. A smaller one
// would cut keys off; Qt 6.4 bounds it by the minimum size, later releases take it as it
// comes, so the window answers with its minimum, as the protocol lets a floating window do.
// Where neither an X11 window manager nor a compositor is (offscreen), the size snaps back
// outside a state of the window system.
void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (NativeWayland()) {
        const QSize least = size().expandedTo(minimumSize());
        if (least != size()) resize(least);
        return;
    }
    const auto free = Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;
    if (!sizeKeeper_->Active() && !(windowState() & free) && size() != storedSize_) {
        resize(storedSize_);
    }
}

}  // namespace morvel::ui
