#include "tform2.h"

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

TForm2* Form2 = nullptr;

namespace {

QString Q(std::u16string_view s) { return QStringView(s).toString(); }

void Describe(QPushButton* button, std::u16string_view spokenName, std::u16string_view description) {
    button->setAccessibleName(spokenName.empty() ? button->text() : Q(spokenName));
    button->setAccessibleDescription(Q(description));
}

}  // namespace

void ApplyApplicationSettings() {
    // The menu belongs in the window, above the client area, never in a desktop's global
    // menu; this also spares the synchronous D-Bus look-up for one at start-up.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(DisplayLineAccessibleFactory);
        return true;
    }();
    (void)factoryInstalled;
}

TForm2::TForm2(QWidget* parent) : QMainWindow(parent) {
    if (Form2 == nullptr) Form2 = this;  // from the moment construction begins
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Morvel"));
    setFont(KeyFontOfPixels(kWindowFontPixels));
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
        [this] { QMetaObject::invokeMethod(this, &TForm2::SnapBack, Qt::QueuedConnection); });
    FormCreate();
}

TForm2::~TForm2() {
    stateWatch_.reset();
    if (Form2 == this) Form2 = nullptr;
}

void TForm2::BuildMenu() {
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
            menus.at(QString::fromLatin1(m.parent))->addAction(text)->setObjectName(
                QString::fromLatin1(m.name));
        }
    }
}

void TForm2::BuildControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(client);
    std::vector<std::pair<int, KeyButton*>> tabOrder;
    for (const ControlSpec& control : FormLayout()) {
        if (control.cls == ControlClass::Label) {
            auto* label = new DisplayLine(client);
            label->setObjectName(QString::fromLatin1(control.name));
            label->setGeometry(control.geometry);
            label->setFont(UnshapedFontOfPixels(control.fontPixels));
            label->setAccessibleName(QString::fromUtf8(control.accessibleName));
            label->setAccessibleDescription(QString::fromUtf8(control.accessibleDescription));
            (qstrcmp(control.name, "CalcSpace") == 0 ? calcSpace_ : resultDisplay_) = label;
            continue;
        }
        const KeyInfo& key = InfoOf(*control.key);
        auto* button = new KeyButton(Q(key.caption), client);
        button->setObjectName(QString::fromLatin1(control.name));
        button->setGeometry(control.geometry);
        button->setFocusPolicy(Qt::StrongFocus);
        // Enter clicks the focused button and it is drawn as the default one.
        button->setAutoDefault(true);
        Describe(button, key.spokenName, key.description);
        buttons_[static_cast<std::size_t>(key.button - 1)] = button;
        tabOrder.emplace_back(control.tabOrder, button);
        const int n = key.button;
        if (n == 1) {
            connect(button, &QPushButton::clicked, this, &TForm2::Button1Click);
        } else {
            connect(button, &QPushButton::clicked, this, [this, n] { ButtonClick(n); });
        }
    }
    std::sort(tabOrder.begin(), tabOrder.end());
    for (std::size_t i = 1; i < tabOrder.size(); ++i) {
        setTabOrder(tabOrder[i - 1].second, tabOrder[i].second);
    }
    tabOrder.front().second->setFocus();  // the first control in tab order takes the focus
}

void TForm2::FormCreate() {
    Guarded([this] { calc_.FormCreate(); });
}

void TForm2::SetCalcSpace(const std::u16string& text) { SetLine(calcSpace_, QString::fromStdU16String(text)); }

void TForm2::SetResultDisplay(const std::u16string& text) { SetLine(resultDisplay_, QString::fromStdU16String(text)); }

std::u16string TForm2::ResultDisplayText() const { return resultDisplay_->text().toStdU16String(); }

void TForm2::SetLine(DisplayLine* line, const QString& text) {
    const QString old = line->text();
    line->setText(text);
    if (QAccessible::isActive() && old != text) {
        QAccessibleTextUpdateEvent update(line, 0, old, text);
        QAccessible::updateAccessibility(&update);
    }
}

void TForm2::SetFormStyle(FormStyle style) {
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, style == FormStyle::fsStayOnTop);
    // Through the native window, so that only the stacking state changes; the widget's
    // own flags are kept in step without re-creating it.
    if (QWindow* window = windowHandle()) window->setFlags(flags);
    overrideWindowFlags(flags);
    formStyle_ = style;
}

void TForm2::ShowStayOnTopState() {
    const KeyFace& face = StayOnTopFace(formStyle_ == FormStyle::fsStayOnTop);
    buttons_[0]->setText(Q(face.caption));
    Describe(buttons_[0], face.spokenName, face.description);
}

void TForm2::Button1Click() {
    Guarded([this] {
        SetFormStyle(GetFormStyle() == FormStyle::fsNormal ? FormStyle::fsStayOnTop : FormStyle::fsNormal);
        ShowStayOnTopState();
    });
}

// "Always on top" set or cleared from the window manager's own menu: the key shows it, and
// its next press switches from the real state.
void TForm2::FollowWindowManagerState() {
    Guarded([this] {
        const std::optional<bool> above = x11::IsKeptAbove(windowHandle());
        if (!above || *above == (formStyle_ == FormStyle::fsStayOnTop)) return;
        SetFormStyle(*above ? FormStyle::fsStayOnTop : FormStyle::fsNormal);
        ShowStayOnTopState();
    });
}

void TForm2::ButtonClick(int button) {
    Guarded([this, button] { calc_.Press(static_cast<Key>(button - 1)); });
}

void TForm2::SnapBack() {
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

void TForm2::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    SnapBack();  // the user cannot resize: the last guard, where a window manager offers it anyway
}

void TForm2::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    const auto free = Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;
    if (!(windowState() & free) && size() == storedSize_ && isVisible()) {
        normalPos_ = pos();
        placed_ = true;
    }
}

}  // namespace morvel::ui
