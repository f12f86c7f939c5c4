// SPDX-License-Identifier: MIT
#include "display_line_accessible.h"

#include <QAccessibleWidget>

#include "display_line.h"

namespace morvel::ui {
namespace {

// Presents a display line to assistive technology as static text, through an adapter that the
// factory below makes when Qt asks for one. The text is read from the widget at each call, so
// there is no copy to keep in step. It can be read whole or by range, but without positions: a
// character's box is empty and no point maps to a character.
class DisplayLineAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit DisplayLineAccessible(DisplayLine* line)
        : QAccessibleWidget(line, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return widget()->accessibleName();
        if (t == QAccessible::Description) return widget()->accessibleDescription();
        if (t == QAccessible::Value) return Text();
        return QAccessibleWidget::text(t);
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        // Cast before it becomes void*: the text interface is the second base, so its address
        // differs from the object's.
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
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
        // A negative end reads to the end of the text; otherwise the length is end - start, so (1,
        // 3) reads two characters.
        return Text().mid(start, end < 0 ? -1 : end - start);
    }
    int characterCount() const override { return static_cast<int>(Text().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

private:
    QString Text() const { return static_cast<DisplayLine*>(widget())->text(); }
};

}  // namespace

QAccessibleInterface* DisplayLineAccessibleFactory(const QString& className, QObject* object) {
    auto* line = qobject_cast<DisplayLine*>(object);
    // The cast also accepts subclasses, so the name is compared as well; for those, Qt asks again
    // with the base class's name.
    if (line == nullptr || className != QLatin1String(DisplayLine::staticMetaObject.className())) {
        return nullptr;
    }
    // Qt's accessibility cache owns the interface from here on.
    return new DisplayLineAccessible(line);
}

}  // namespace morvel::ui
