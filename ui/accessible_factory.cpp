// SPDX-License-Identifier: MIT
#include "accessible_factory.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QTextLayout>

#include "announcer.h"
#include "display_line.h"

namespace morvel::ui {
namespace {

// Gives assistive technology its view of the window's own widgets. Qt asks the factory at the end
// with a class name and an object, and for a display line gets an adapter that reads the widget's
// text afresh, so no copy has to be kept in step. The two position queries lay that text out again
// with the widget's font, so that characters and screen points map to where the line is painted.
// The announcer and its notice need only a role.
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
        // The text interface is the second base and lies at another address than the first: the
        // cast must adjust the pointer before it turns into void*, which no longer knows its type.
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
        // Rounded outwards to whole pixels, so the box covers the character: edges at 218.4 and
        // 226.6 become 218 and 227, a width of 9.
        const int left = qFloor(l.left + l.line.cursorToX(offset));
        const int right = qCeil(l.left + l.line.cursorToX(offset + 1));
        return QRect(Line()->mapToGlobal(QPoint(left, l.top)), QSize(right - left, l.height));
    }

    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = Line()->mapFromGlobal(point);
        const Layout l(Line());
        if (Text().isEmpty() || local.y() < l.top || local.y() >= l.top + l.height) return -1;
        const qreal x = local.x() - l.left;
        if (x < 0 || x >= l.line.naturalTextWidth()) return -1;
        // The cursor has one place more than there are characters, the one after the last: with
        // four characters the result is held to 3.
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

}  // namespace

QAccessibleInterface* AccessibleFactory(const QString& className, QObject* object) {
    // Qt asks with the name of each class up the object's inheritance chain, so an exact match
    // serves subclasses too.
    if (className == QLatin1String(DisplayLine::staticMetaObject.className())) {
        if (auto* line = qobject_cast<DisplayLine*>(object)) return new DisplayLineAccessible(line);
    }
    // A status bar and its message: see announcer.h.
    if (className == QLatin1String(Announcer::staticMetaObject.className())) {
        if (auto* w = qobject_cast<Announcer*>(object))
            return new QAccessibleWidget(w, QAccessible::StatusBar);
    }
    if (className == QLatin1String(AnnouncerNotice::staticMetaObject.className())) {
        if (auto* w = qobject_cast<AnnouncerNotice*>(object))
            return new QAccessibleWidget(w, QAccessible::Notification);
    }
    // Null leaves the object to other factories and Qt's own interfaces.
    return nullptr;
}

}  // namespace morvel::ui
