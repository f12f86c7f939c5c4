// SPDX-License-Identifier: MIT
#include "accessible_factory.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTextDocumentFragment>
#include <QTextLayout>

#include "announcer.h"
#include "display_line.h"
#include "key_button.h"
#include "main_window.h"
#include "screen_place.h"

namespace morvel::ui {
namespace {

// A mnemonic's '&' is not read; "&&" is a plain '&'.
QString WithoutMnemonic(QString text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) text.remove(i, 1);
    }
    return text;
}

// One of the window's own widgets, placed where it is drawn (screen_place.h); the rest as Qt
// gives any widget. Qt finds the child at a point by its children's rectangles, so a window
// whose widgets are all placed so answers in the same pixels.
class PlacedAccessible : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;
    QRect rect() const override {
        if (!widget()->isVisible()) return {};
        return ScreenRect(widget(), widget()->rect());
    }
};

// A key, or a button of the window's error box, as Qt presents a push button.
class ButtonAccessible : public PlacedAccessible {
public:
    explicit ButtonAccessible(QPushButton* button) : PlacedAccessible(button, QAccessible::Button) {
        // What a dialog's button controls, as Qt tells it; a key's handler is the window's own.
        if (!qobject_cast<KeyButton*>(button))
            addControllingSignal(QStringLiteral("clicked(bool)"));
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return WithoutMnemonic(Button()->text());
        }
        if (t == QAccessible::Accelerator) {
            if (qobject_cast<KeyButton*>(Button())) return Button()->shortcut().toString();
            // Enter presses the default button of a dialog.
            if (Button()->isDefault()) {
                return QKeySequence(Qt::Key_Enter).toString(QKeySequence::NativeText);
            }
            return QKeySequence::mnemonic(Button()->text()).toString(QKeySequence::NativeText);
        }
        return PlacedAccessible::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = PlacedAccessible::state();
        s.checkable = Button()->isCheckable();
        s.checked = Button()->isChecked();
        s.pressed = Button()->isDown();
        s.defaultButton = Button()->isDefault();
        return s;
    }
    QStringList actionNames() const override {
        QStringList names;
        if (widget()->isEnabled()) names << pressAction();
        return names + PlacedAccessible::actionNames();
    }
    void doAction(const QString& name) override {
        if (!widget()->isEnabled()) return;
        if (name == pressAction()) {
            Button()->animateClick();
        } else {
            PlacedAccessible::doAction(name);
        }
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        // An entry for every action, empty where it has no key of its own: for none, Qt's
        // AT-SPI bridge gives the accelerator instead (a default button's "Enter"), which a
        // screen reader reads as a mnemonic and speaks its last letter.
        return {name == pressAction() ? Button()->shortcut().toString() : QString()};
    }

private:
    QPushButton* Button() const { return static_cast<QPushButton*>(widget()); }
};

// A label of the window's error box (its message, its icon), as Qt presents a label.
class LabelAccessible : public PlacedAccessible {
public:
    explicit LabelAccessible(QLabel* label) : PlacedAccessible(label, QAccessible::StaticText) {}

    QAccessible::Role role() const override {
        return Label()->pixmap().isNull() ? QAccessible::StaticText : QAccessible::Graphic;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            const QString text = Label()->text();
            const bool rich = Label()->textFormat() == Qt::RichText ||
                              (Label()->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
            return rich ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
        }
        return PlacedAccessible::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = PlacedAccessible::state();
        s.readOnly = true;
        return s;
    }

private:
    QLabel* Label() const { return static_cast<QLabel*>(widget()); }
};

// The window's error box, as Qt presents a message box: an alert named by its message.
class MessageBoxAccessible : public PlacedAccessible {
public:
    explicit MessageBoxAccessible(QMessageBox* box)
        : PlacedAccessible(box, QAccessible::AlertMessage) {}

    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name: {
                const QString name = PlacedAccessible::text(t);
                return name.isEmpty() ? Box()->text() : name;
            }
            case QAccessible::Value: return Box()->text();
            case QAccessible::Help: return Box()->informativeText();
            default: return PlacedAccessible::text(t);
        }
    }

private:
    QMessageBox* Box() const { return static_cast<QMessageBox*>(widget()); }
};

// The announcer's status bar has no size and shows nothing: a review of the window, which
// lists what shows, would read it as an empty line.
class AnnouncerAccessible : public PlacedAccessible {
public:
    explicit AnnouncerAccessible(Announcer* announcer)
        : PlacedAccessible(announcer, QAccessible::StatusBar) {}
    QAccessible::State state() const override {
        QAccessible::State s = PlacedAccessible::state();
        s.invisible = true;
        return s;
    }
};

// A menu bar or a menu: its items are its actions, each placed where the widget draws it.
class ActionsAccessible : public PlacedAccessible {
public:
    using PlacedAccessible::PlacedAccessible;
    int childCount() const override { return static_cast<int>(widget()->actions().size()); }
    QAccessibleInterface* child(int index) const override {
        const auto actions = widget()->actions();
        if (index < 0 || index >= actions.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(actions.at(index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return static_cast<int>(
            widget()->actions().indexOf(qobject_cast<QAction*>(child->object())));
    }
};

// A menu of the window's menu bar, a window of its own.
class MenuAccessible : public ActionsAccessible {
public:
    explicit MenuAccessible(QMenu* menu) : ActionsAccessible(menu, QAccessible::PopupMenu) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return WithoutMnemonic(Menu()->title());
        return ActionsAccessible::text(t);
    }
    QAccessibleInterface* parent() const override {
        // The item that opens it, as Qt has it.
        return QAccessible::queryAccessibleInterface(Menu()->menuAction());
    }

private:
    QMenu* Menu() const { return static_cast<QMenu*>(widget()); }
};

// An item of the window's menu bar or of one of its menus, as Qt presents a menu item.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MenuItemAccessible(QWidget* owner, QAction* action) : owner_(owner), action_(action) {}

    bool isValid() const override { return owner_ && action_; }
    QObject* object() const override { return action_; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(owner_);
    }
    int childCount() const override { return action_->menu() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 && action_->menu()
                   ? QAccessible::queryAccessibleInterface(action_->menu())
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return action_->menu() && child->object() == action_->menu() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QRect rect() const override {
        if (!owner_->isVisible()) return {};
        return ScreenRect(owner_,
                          Bar() ? Bar()->actionGeometry(action_) : Menu()->actionGeometry(action_));
    }
    QAccessible::Role role() const override {
        return action_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return WithoutMnemonic(action_->text());
        if (t == QAccessible::Accelerator) {
            if (!action_->shortcut().isEmpty()) return action_->shortcut().toString();
            const QKeySequence mnemonic = QKeySequence::mnemonic(action_->text());
            return mnemonic.toString(QKeySequence::NativeText);
        }
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::State state() const override {
        QAccessible::State s;
        s.invisible = !owner_->isVisible() || !action_->isVisible();
        s.focused = (Bar() ? Bar()->activeAction() : Menu()->activeAction()) == action_;
        s.disabled = action_->isSeparator() || !action_->isEnabled();
        s.checkable = action_->isCheckable();
        s.checked = action_->isChecked();
        s.hasPopup = action_->menu() != nullptr;
        if (owner_->style()->styleHint(QStyle::SH_Menu_MouseTracking)) s.hotTracked = true;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                 : nullptr;
    }

    QStringList actionNames() const override {
        if (action_->isSeparator()) return {};
        return {action_->menu() ? showMenuAction() : pressAction()};
    }
    void doAction(const QString& name) override {
        if (!action_->isEnabled() || !owner_->isEnabled()) return;
        if (name == pressAction()) {
            action_->trigger();
        } else if (name == showMenuAction()) {
            if (action_->menu() && action_->menu()->isVisible()) {
                action_->menu()->hide();
            } else if (Bar()) {
                Bar()->setActiveAction(action_);
            } else {
                Menu()->setActiveAction(action_);
            }
        }
    }
    QStringList keyBindingsForAction(const QString&) const override {
        if (action_->shortcut().isEmpty()) return {};
        return {action_->shortcut().toString()};
    }

private:
    QMenuBar* Bar() const { return qobject_cast<QMenuBar*>(owner_.data()); }
    QMenu* Menu() const { return qobject_cast<QMenu*>(owner_.data()); }

    QPointer<QWidget> owner_;
    QPointer<QAction> action_;
};

// A menu of the window's: one its menu bar opens, or one opened from such a menu.
bool IsWindowMenu(const QMenu* menu) {
    for (const QWidget* w = menu; w; w = w->parentWidget()) {
        if (qobject_cast<const MainWindow*>(w)) return true;
    }
    return false;
}

// A dialog the window owns, not one of its menus.
bool IsWindowDialog(const QWidget* top) {
    if (qobject_cast<const MainWindow*>(top) || qobject_cast<const QMenu*>(top)) return false;
    for (const QWidget* w = top->parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<const MainWindow*>(w)) return true;
    }
    return false;
}

// The window's menu bar or menu where the action is one of the items.
QWidget* WindowMenuOwnerOf(QAction* action) {
    for (QObject* o : action->associatedObjects()) {
        auto* bar = qobject_cast<QMenuBar*>(o);
        if (bar && qobject_cast<MainWindow*>(bar->window())) return bar;
    }
    for (QObject* o : action->associatedObjects()) {
        auto* menu = qobject_cast<QMenu*>(o);
        if (menu && menu->menuAction() != action && IsWindowMenu(menu)) return menu;
    }
    return nullptr;
}

class DisplayLineAccessible : public PlacedAccessible, public QAccessibleTextInterface {
public:
    explicit DisplayLineAccessible(DisplayLine* line)
        : PlacedAccessible(line, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return widget()->accessibleName();
        if (t == QAccessible::Description) return widget()->accessibleDescription();
        if (t == QAccessible::Value) return Text();
        return PlacedAccessible::text(t);
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return PlacedAccessible::interface_cast(t);
    }

    // Read-only text: no selection, no cursor.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override {
        // end is exclusive, and a negative one means the rest of the text: of "1234", (1, 3) gives
        // "23" and (1, -1) gives "234".
        return Text().mid(start, end < 0 ? -1 : end - start);
    }
    int characterCount() const override { return static_cast<int>(Text().size()); }

    // Where the line draws each character, in screen coordinates: the text's end on the
    // right edge, its line box on the bottom edge; characters cut off at the left edge keep
    // their places beyond it.
    QRect characterRect(int offset) const override {
        const QString text = Text();
        if (offset < 0 || offset >= text.size()) return {};
        const Layout l(Line());
        const int left = qFloor(l.left + l.line.cursorToX(offset));
        const int right = qCeil(l.left + l.line.cursorToX(offset + 1));
        return ScreenRect(Line(), QRect(left, l.top, right - left, l.height));
    }

    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = LocalPoint(Line(), point);
        const Layout l(Line());
        if (Text().isEmpty() || local.y() < l.top || local.y() >= l.top + l.height) return -1;
        const qreal x = local.x() - l.left;
        if (x < 0 || x >= l.line.naturalTextWidth()) return -1;
        return qMin(l.line.xToCursor(x, QTextLine::CursorOnCharacter),
                    static_cast<int>(Text().size()) - 1);
    }

    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

private:
    // The text laid out in one line as the line paints it (Qt::AlignRight | Qt::AlignBottom).
    struct Layout {
        explicit Layout(const DisplayLine* line) : layout(line->text(), line->font()) {
            layout.beginLayout();
            this->line = layout.createLine();
            // Wide enough to keep the text on one line; the start is therefore worked out from the
            // natural width, not from this one.
            this->line.setLineWidth(1e9);
            layout.endLayout();
            const QFontMetrics metrics(line->font());
            height = metrics.height();
            top = line->height() - height;
            // In a widget 248 wide, a text of 30 starts at 218 and one of 300 at -52, its first 52
            // pixels being cut off.
            left = line->width() - this->line.naturalTextWidth();
        }
        // Must live as long as the line below, which only refers into it.
        QTextLayout layout;
        QTextLine line;
        int height = 0;
        int top = 0;
        qreal left = 0;
    };

    DisplayLine* Line() const { return static_cast<DisplayLine*>(widget()); }
    QString Text() const { return Line()->text(); }
};

// Qt describes the application by its executable's full path, which a screen reader then
// shows before every focus line on a braille display: the application gets no description.
class ApplicationAccessible : public QAccessibleApplication {
public:
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description) return {};
        return QAccessibleApplication::text(t);
    }
};

}  // namespace

QAccessibleInterface* AccessibleFactory(const QString& className, QObject* object) {
    if (object == qApp && className == QLatin1String("QApplication")) {
        return new ApplicationAccessible;
    }
    if (className == QLatin1String(DisplayLine::staticMetaObject.className())) {
        if (auto* line = qobject_cast<DisplayLine*>(object)) return new DisplayLineAccessible(line);
    }
    // A status bar and its message: see announcer.h.
    if (className == QLatin1String(Announcer::staticMetaObject.className())) {
        if (auto* w = qobject_cast<Announcer*>(object)) return new AnnouncerAccessible(w);
    }
    if (className == QLatin1String(AnnouncerNotice::staticMetaObject.className())) {
        if (auto* w = qobject_cast<AnnouncerNotice*>(object))
            return new PlacedAccessible(w, QAccessible::Notification);
    }
    if (className == QLatin1String(KeyButton::staticMetaObject.className())) {
        if (auto* key = qobject_cast<KeyButton*>(object)) return new ButtonAccessible(key);
    }
    if (className == QLatin1String(MainWindow::staticMetaObject.className())) {
        if (auto* w = qobject_cast<MainWindow*>(object))
            return new PlacedAccessible(w, QAccessible::Window);
    }
    if (className == QLatin1String("QAction")) {
        auto* action = qobject_cast<QAction*>(object);
        if (QWidget* owner = action ? WindowMenuOwnerOf(action) : nullptr) {
            return new MenuItemAccessible(owner, action);
        }
    }
    if (className == QLatin1String("QMenu")) {
        if (auto* menu = qobject_cast<QMenu*>(object); menu && IsWindowMenu(menu)) {
            return new MenuAccessible(menu);
        }
    }
    // The window's own plain widgets: its menu bar and its client area.
    if (auto* w = qobject_cast<QWidget*>(object); w && qobject_cast<MainWindow*>(w->window())) {
        if (className == QLatin1String("QMenuBar")) {
            if (auto* bar = qobject_cast<QMenuBar*>(w))
                return new ActionsAccessible(bar, QAccessible::MenuBar);
        }
        if (className == QLatin1String("QWidget")) return new PlacedAccessible(w);
    }
    // A dialog of the window's (its error box) and what is in it.
    if (auto* w = qobject_cast<QWidget*>(object); w && IsWindowDialog(w->window())) {
        if (className == QLatin1String("QMessageBox")) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) return new MessageBoxAccessible(box);
        }
        if (className == QLatin1String("QLabel")) {
            if (auto* label = qobject_cast<QLabel*>(w)) return new LabelAccessible(label);
        }
        if (className == QLatin1String("QPushButton")) {
            if (auto* button = qobject_cast<QPushButton*>(w)) return new ButtonAccessible(button);
        }
        if (className == QLatin1String("QDialogButtonBox")) {
            return new PlacedAccessible(w, QAccessible::Grouping);
        }
    }
    return nullptr;
}

}  // namespace morvel::ui
