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
#include "qt_text.h"

namespace morvel::ui {

TForm2* Form2 = nullptr;

namespace {

void Describe(QPushButton* button, Key key, bool stayOnTop) {
    const KeyAccessibility a = AccessibilityOf(key, stayOnTop);
    button->setAccessibleName(a.name ? QString::fromUtf8(a.name) : button->text());
    button->setAccessibleDescription(QString::fromUtf8(a.description));
}

}  // namespace

TForm2::TForm2(QWidget* parent) : QMainWindow(parent) {
    if (Form2 == nullptr) Form2 = this;  // from the moment construction begins
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(DisplayLineAccessibleFactory);
        return true;
    }();
    (void)factoryInstalled;
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Morvel"));
    setFont(KeyFontOfPixels(kWindowFontPixels));
    BuildMenu();
    BuildControls();
    storedSize_ = QSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    // A minimum, not a fixed size: a fixed size makes window managers refuse to maximise.
    setMinimumSize(storedSize_);
    resize(storedSize_);
    FormCreate();
}

TForm2::~TForm2() {
    if (Form2 == this) Form2 = nullptr;
}

void TForm2::BuildMenu() {
    // The menu belongs in the window, above the client area, never in a desktop's global
    // menu; this also spares the synchronous D-Bus look-up for one at start-up.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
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
        auto* button = new KeyButton(ToQString(key.caption), client);
        button->setObjectName(QString::fromLatin1(control.name));
        button->setGeometry(control.geometry);
        button->setFocusPolicy(Qt::StrongFocus);
        // Enter clicks the focused button and it is drawn as the default one.
        button->setAutoDefault(true);
        Describe(button, key.key, false);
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

void TForm2::SetCalcSpace(const std::u16string& text) { SetLine(calcSpace_, ToQString(text)); }

void TForm2::SetResultDisplay(const std::u16string& text) {
    resultText_ = text;
    SetLine(resultDisplay_, ToQString(text));
}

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

void TForm2::Button1Click() {
    Guarded([this] {
        if (GetFormStyle() == FormStyle::fsNormal) {
            SetFormStyle(FormStyle::fsStayOnTop);
            buttons_[0]->setText(QStringLiteral("固定中"));
        } else {
            SetFormStyle(FormStyle::fsNormal);
            buttons_[0]->setText(QStringLiteral("通常"));
        }
        Describe(buttons_[0], Key::StayOnTop, formStyle_ == FormStyle::fsStayOnTop);
    });
}

void TForm2::ButtonClick(int button) {
    Guarded([this, button] { calc_.Press(static_cast<Key>(button - 1)); });
}

void TForm2::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    const auto free = Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;
    if ((windowState() & free) || size() == storedSize_) return;
    // The user cannot resize: snap back to the stored size and place.
    resize(storedSize_);
    if (placed_ && pos() != normalPos_) move(normalPos_);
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
