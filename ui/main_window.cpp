// SPDX-License-Identifier: MIT
#include "main_window.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QWindow>
#include <algorithm>
#include <map>
#include <vector>

#include "display_line.h"
#include "display_line_accessible.h"
#include "fonts.h"
#include "form_layout.h"
#include "handler_guard.h"
#include "key_button.h"
#include "x11_window.h"

namespace morvel::ui {
namespace {

void Describe(QWidget* control, const char* accessibleName, const char* description) {
    if (*accessibleName != '\0') control->setAccessibleName(QString::fromUtf8(accessibleName));
    control->setAccessibleDescription(QString::fromUtf8(description));
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    // The menu belongs in the window, above the client area, never in a desktop's global
    // menu; this also spares the synchronous D-Bus look-up for one. Read when the bar is made.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(DisplayLineAccessibleFactory);
        return true;
    }();
    (void)factoryInstalled;

    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Morvel"));
    setFont(UnshapedFontOfPixels(kWindowFontPixels));
    BuildMenu();
    BuildControls();
    storedSize_ = QSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    // A minimum, not a fixed size, and the resize function left to the window manager: without
    // it, window managers refuse to maximise. The size snaps back instead.
    setMinimumSize(storedSize_);
    resize(storedSize_);
    winId();  // the native window, hidden, so that its state can be watched from the start
    stateWatch_ = std::make_unique<x11::WindowStateWatch>(
        windowHandle(), [this] { FollowWindowManagerState(); },
        // After Qt has handled the event that prompted it.
        [this] { QMetaObject::invokeMethod(this, &MainWindow::SnapBack, Qt::QueuedConnection); });
    Guarded([this] { calc_.FormCreate(); });
}

MainWindow::~MainWindow() { stateWatch_.reset(); }

void MainWindow::BuildMenu() {
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(bar);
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
}

void MainWindow::PressKey(Key key) {
    Guarded([this, key] {
        if (InfoOf(key).action == KeyAction::StayOnTop) {
            ToggleStayOnTop();
        } else {
            calc_.Press(key);
        }
    });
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
    if (QWindow* window = windowHandle()) window->setFlags(flags);
    overrideWindowFlags(flags);
    staysOnTop_ = onTop;
}

void MainWindow::ShowStayOnTopState() {
    const KeyFace& face = StayOnTopFace(staysOnTop_);
    stayOnTopKey_->setText(QString::fromUtf8(face.caption));
    Describe(stayOnTopKey_, face.accessibleName, face.accessibleDescription);
}

void MainWindow::ToggleStayOnTop() {
    SetStaysOnTop(!staysOnTop_);
    ShowStayOnTopState();
}

// "Always on top" set or cleared from the window manager's own menu: the key shows it, and
// its next press switches from the real state.
void MainWindow::FollowWindowManagerState() {
    Guarded([this] {
        const std::optional<bool> above = x11::IsKeptAbove(windowHandle());
        if (!above || *above == staysOnTop_) return;
        SetStaysOnTop(*above);
        ShowStayOnTopState();
    });
}

void MainWindow::SnapBack() {
    const auto free = Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;
    if (windowState() & free) return;
    if (size() != storedSize_) {
        resize(storedSize_);
        if (placed_ && pos() != normalPos_) move(normalPos_);
    }
    // A window manager in the middle of a keyboard resize ignores the request, and Qt then
    // believes in a size the window does not have: ask the server's own size.
    const QSize stored = storedSize_ * devicePixelRatio();
    const std::optional<QSize> real = x11::ServerSize(windowHandle());
    if (real && *real != stored) x11::RequestSize(windowHandle(), stored);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    SnapBack();  // the user cannot resize: the last guard, where a window manager offers it anyway
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    const auto free = Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;
    if (!(windowState() & free) && size() == storedSize_ && isVisible()) {
        normalPos_ = pos();
        placed_ = true;
    }
}

}  // namespace morvel::ui
