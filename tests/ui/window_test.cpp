// SPDX-License-Identifier: MIT
// The live main window: its stored layout, menu, lines, focus keys and stay-on-top key.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleTextInterface>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSignalSpy>
#include <QWindow>
#include <functional>

#include "announcer.h"
#include "fonts.h"
#include "form_layout.h"
#include "morvel_test/key_script_rows.h"
#include "morvel_test/window_fixture.h"
#include "number_settings.h"

using namespace morvel;
using namespace morvel::test;

namespace {

// Goes from the caption to the key and from there to the button. The lookup's result is
// dereferenced unchecked, so pass just captions that the key table knows, such as those in
// kTabOrder.
QPushButton* ByCaption(const LiveWindow& w, const char16_t* caption) {
    return w.Button(*KeyFromCaption(caption));
}

// The tab order, by caption.
const char16_t* const kTabOrder[] = {u"通常", u"AC", u"C", u"←", u"=", u".", u"3",   u"6",
                                     u"+",    u"-",  u"*", u"/", u"?", u"0", u"000", u"2",
                                     u"1",    u"5",  u"4", u"9", u"8", u"7"};

}  // namespace

// Qt Test runs the private slots as tests, takes a slot ending in _data as the source of rows for
// its namesake, and calls init before each test and each row. The tests build a LiveWindow of
// their own where they need one, so no window state passes from one to the next.
class WindowTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        FailOnQtWarnings();
        // The separators outlive a window and a key script can change them, so they are set again
        // before each test instead of once for the whole run.
        SetNumberSettings({u'.', u','});
    }

    void controlsFollowTheLayoutTable_data();
    void controlsFollowTheLayoutTable();
    void layoutTableIsTheStoredKeypad();
    void windowFrame();
    void cannotBeResizedButMaximises();
    void linesArePlainRightBottomAndUncut();
    void longTextKeepsItsRightEnd();
    void menu();
    void menuItemsDoNothing();
    void menuWalkedByKeyboardGivesTheFocusBack_data();
    void menuWalkedByKeyboardGivesTheFocusBack();

    void firstFocusIsButton1();
    void tabOrderWrapsBothWays();
    void arrowsMoveAsTab();
    void enterClicksOnlyWithoutModifiers();
    void spaceClicksAndOtherKeysDoNothing();
    void clickThenEnterRepeats();
    void focusedButtonIsDrawnAsDefault();

    void stayOnTopTogglesInPlace();
    void questionMarkDoesNothing();

    void keyScripts_data();
    void keyScripts();

    void accessibilityTree();
    void linesPlaceEachCharacterWhereItIsDrawn();
    void whatChangedIsAnnouncedOnce_data();
    void whatChangedIsAnnouncedOnce();
    void unshapedTextDrawsAsShaped();
};

void WindowTest::controlsFollowTheLayoutTable_data() {
    QTest::addColumn<int>("row");
    // The rows carry an index and take the control's name as their tag, so a failure names the
    // control. The cast is needed because the streamed type must match the column's type, int,
    // exactly.
    for (std::size_t i = 0; i < ui::FormLayout().size(); ++i) {
        QTest::newRow(ui::FormLayout()[i].name) << static_cast<int>(i);
    }
}

// Each control where the table puts it, as the table makes it, in the client area.
void WindowTest::controlsFollowTheLayoutTable() {
    QFETCH(int, row);
    const ui::ControlSpec& control = ui::FormLayout()[static_cast<std::size_t>(row)];
    LiveWindow w;
    auto* widget = w.window->findChild<QWidget*>(QString::fromLatin1(control.name));
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), control.geometry);  // relative to the client area
    // geometry() is relative to the parent widget, so the comparison above speaks of the client
    // area just because this parent is the central widget.
    QCOMPARE(widget->parentWidget(), w.window->centralWidget());
    QCOMPARE(widget->font().pixelSize(), control.fontPixels);
    QCOMPARE(widget->font().families().value(0), QStringLiteral("Segoe UI"));
    // The family list is in order of preference: Segoe UI has to come first, while the Japanese
    // family may stand anywhere in the list as a fallback for glyphs the first one lacks.
    QVERIFY(widget->font().families().contains(QStringLiteral("Noto Sans CJK JP")));
    QVERIFY(widget->isVisible());
    QVERIFY(widget->isEnabled());
    if (control.cls == ui::ControlClass::Button) {
        auto* button = qobject_cast<QPushButton*>(widget);
        QVERIFY(button);
        QCOMPARE(button, w.Button(*control.key));
        QCOMPARE(button->text(), QStringView(InfoOf(*control.key).caption).toString());
        QCOMPARE(button->focusPolicy(), Qt::StrongFocus);
        // Read this as an implication: a button that is the default must have the focus. The
        // reverse, that the focused button is the default, is checked in
        // focusedButtonIsDrawnAsDefault.
        QVERIFY(!button->isDefault() || button->hasFocus());
        // The tab position: count steps from the first key along the focus chain.
        QWidget* at = w.Button(Key::StayOnTop);
        int steps = 0;
        // Widgets in the chain that are not buttons are passed without being counted. StayOnTop
        // itself gives 0, AC 1 and C 2. The chain is a ring, so the limit of 30, above the 22
        // keys, ends the search if the widget is never met.
        while (at != widget && steps < 30) {
            at = at->nextInFocusChain();
            if (qobject_cast<QPushButton*>(at)) ++steps;
        }
        QCOMPARE(steps, control.tabOrder);
    } else {
        auto* line = qobject_cast<ui::DisplayLine*>(widget);
        QVERIFY(line);
        QCOMPARE(line->text(), QString());
        QCOMPARE(line->focusPolicy(), Qt::NoFocus);
    }
}

// The table against the keypad at a glance: four columns of 58 at 4, 68, 132, 196, six rows
// at 103, 134, 165, 196, 227, 257, 25 high; "+" 56 high over two rows, "=" 55; the lines
// above; the tab order by caption.
void WindowTest::layoutTableIsTheStoredKeypad() {
    // A nullptr marks a cell covered by the tall key above it: "+" reaches down into the fourth
    // row and "=" into the sixth.
    const char16_t* const grid[6][4] = {
        {u"通常", u"AC", u"C", u"←"}, {u"?", u"/", u"*", u"-"}, {u"7", u"8", u"9", u"+"},
        {u"4", u"5", u"6", nullptr},  {u"1", u"2", u"3", u"="}, {u"0", u"000", u".", nullptr}};
    const int lefts[4] = {4, 68, 132, 196};
    const int tops[6] = {103, 134, 165, 196, 227, 257};
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (!grid[r][c]) continue;
            const Key key = *KeyFromCaption(grid[r][c]);
            // The tall keys end level with the row they reach into: 165 + 56 and 196 + 25 are both
            // 221 for "+", 227 + 55 and 257 + 25 are both 282 for "=".
            const int height = key == Key::Plus ? 56 : key == Key::Equals ? 55 : 25;
            QCOMPARE(ui::ControlOf(key).geometry, QRect(lefts[c], tops[r], 58, height));
        }
    }
    // A caption's index in kTabOrder is its expected tab position, so "=" at index 4 must have
    // tabOrder 4.
    for (int i = 0; i < 22; ++i) QCOMPARE(ui::ControlOf(*KeyFromCaption(kTabOrder[i])).tabOrder, i);
    std::map<std::string, QRect> lines;
    for (const ui::ControlSpec& c : ui::FormLayout()) {
        if (c.cls == ui::ControlClass::Label) lines[c.name] = c.geometry;
    }
    QCOMPARE(lines.at("CalcSpace"), QRect(4, 8, 250, 21));
    QCOMPARE(lines.at("ResultDisplay"), QRect(6, 41, 248, 47));
    // The 22 keys and the two lines make up the whole table; a control added to the layout has to
    // be added to these expectations too.
    QCOMPARE(ui::FormLayout().size(), std::size_t{24});
    QCOMPARE(ui::FormLayout().front().name, "ResultDisplay");  // the component order
    QCOMPARE(ui::FormLayout().back().name, "CalcSpace");
}

void WindowTest::windowFrame() {
    LiveWindow w;
    QCOMPARE(w.window->windowTitle(), QStringLiteral("Morvel"));
    QCOMPARE(w.window->centralWidget()->size(), QSize(258, 290));
    const int menuHeight = w.window->menuBar()->height();
    QVERIFY(menuHeight > 0);
    QCOMPARE(w.window->centralWidget()->y(), menuHeight);  // the client area is below the menu
    // The menu bar's height depends on its font and style, so the total is derived from the
    // measured height; just the client area has a fixed size.
    QCOMPARE(w.window->size(), QSize(258, 290 + menuHeight));
    QVERIFY(w.window->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(w.window->windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(w.window->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(w.window->windowFlags() & Qt::WindowStaysOnTopHint));
    QCOMPARE(w.window->windowState(), Qt::WindowNoState);
    const QColor face = w.window->palette().color(QPalette::Window);
    // The point (2, 2) lies outside every control, the nearest beginning at (4, 8), so it shows
    // the bare background of the client area.
    QCOMPARE(w.window->centralWidget()->grab().toImage().pixelColor(2, 2), face);
}

void WindowTest::cannotBeResizedButMaximises() {
    LiveWindow w;
    const QSize stored = w.window->size();
    // Both directions are tried, because a maximum size alone would still let the window shrink
    // and a minimum alone would let it grow.
    w.window->resize(stored + QSize(40, 30));
    QTRY_COMPARE(w.window->size(), stored);
    w.window->resize(stored - QSize(40, 30));
    QTRY_COMPARE(w.window->size(), stored);

    w.window->showMaximized();
    // Maximising goes through the window system, which may report the state before the new size
    // arrives. The state and the width are therefore waited for separately before any geometry is
    // read.
    QTRY_VERIFY(w.window->windowState() & Qt::WindowMaximized);
    QTRY_VERIFY(w.window->width() > stored.width());
    for (const ui::ControlSpec& c : ui::FormLayout()) {  // every control at its place, top-left
        // The extra room must stay empty: the controls keep the coordinates of the table and are
        // neither stretched nor centred.
        QCOMPARE(w.window->findChild<QWidget*>(QString::fromLatin1(c.name))->geometry(),
                 c.geometry);
    }
    QCOMPARE(w.window->centralWidget()->pos(), QPoint(0, w.window->menuBar()->height()));
    w.window->showNormal();
    QTRY_COMPARE(w.window->size(), stored);
}

void WindowTest::linesArePlainRightBottomAndUncut() {
    LiveWindow w;
    for (const char* name : {"CalcSpace", "ResultDisplay"}) {
        ui::DisplayLine* line = w.Line(name);
        QCOMPARE(line->alignment(), Qt::AlignRight | Qt::AlignBottom);
        QVERIFY(!line->autoFillBackground());  // transparent over the face colour
    }
    // Plain text, never rich text: markup draws as the characters it is, on one line.
    ui::DisplayLine* line = w.Line("ResultDisplay");
    w.window->SetResultDisplay(u"<b>1</b>");
    QCOMPARE(w.ResultDisplay(), QStringLiteral("<b>1</b>"));
    QCOMPARE(w.window->ResultDisplayText(), std::u16string(u"<b>1</b>"));
    const QImage markup = line->grab().toImage();
    // Two images are equal just when size, format and pixels agree, so the expected one takes both
    // size and format from the grabbed one.
    QImage expected(markup.size(), markup.format());
    expected.fill(w.window->palette().color(QPalette::Window));
    {
        // The inner block ends the painter before the image is compared; an image should not be
        // read while a painter is still active on it.
        QPainter p(&expected);
        p.setFont(line->font());
        p.setPen(line->palette().color(QPalette::WindowText));
        p.drawText(QRect(QPoint(0, 0), line->size()), Qt::AlignRight | Qt::AlignBottom,
                   QStringLiteral("<b>1</b>"));
    }
    QCOMPARE(markup, expected);
    // The bottom of the line box lies on the bottom edge, the text's end on the right edge.
    w.window->SetResultDisplay(u"8");
    const QImage eight = line->grab().toImage();
    const QColor face = w.window->palette().color(QPalette::Window);
    // Columns are scanned from left to right, so the last one assigned is the rightmost with ink.
    // If nothing was drawn the value stays -1 and the check below fails.
    int rightmostInk = -1;
    for (int x = 0; x < eight.width(); ++x) {
        for (int y = 0; y < eight.height(); ++y) {
            if (eight.pixelColor(x, y) != face) rightmostInk = x;
        }
    }
    // A digit has a little blank space of its own at its side, so a gap of a few pixels is
    // allowed: in an image 248 wide the ink must reach x = 244 or beyond.
    QVERIFY(rightmostInk >= eight.width() - 4);
    w.window->SetResultDisplay(u"");
    QVERIFY(line->text().isEmpty());
}

void WindowTest::longTextKeepsItsRightEnd() {
    LiveWindow w;
    ui::DisplayLine* line = w.Line("ResultDisplay");
    w.window->SetResultDisplay(u"987,654,321,987,654,321,987,654,321.1234");
    const QImage longer = line->grab().toImage();
    w.window->SetResultDisplay(u"1.1234");
    const QImage tail = line->grab().toImage();
    // The right-hand end is drawn as it would be alone; the beginning is cut at the left.
    const int width = QFontMetrics(line->font()).horizontalAdvance(QStringLiteral("1.1234"));
    // The long text ends in "1.1234" as well. Both strips are cut at the same place and are as
    // wide as that ending, so equal pixels mean that the overflow has not moved the end of the
    // text.
    QCOMPARE(longer.copy(line->width() - width, 0, width, line->height()),
             tail.copy(line->width() - width, 0, width, line->height()));
    const QColor face = w.window->palette().color(QPalette::Window);
    bool inkAtLeft = false;
    for (int y = 0; y < longer.height(); ++y) inkAtLeft |= longer.pixelColor(0, y) != face;
    QVERIFY2(inkAtLeft, "a text wider than the line reaches its left edge, without ellipsis");
    // U+2026 is the ellipsis character: the line's text must not have been shortened either.
    QVERIFY(!line->text().contains(QChar(0x2026)));
}

void WindowTest::menu() {
    LiveWindow w;
    QMenuBar* bar = w.window->findChild<QMenuBar*>(QStringLiteral("MainMenu1"));
    QVERIFY(bar);
    const QList<QAction*> top = bar->actions();
    QCOMPARE(top.size(), 3);
    QCOMPARE(top[0]->text(), QStringLiteral("ファイル(&X)"));
    QCOMPARE(top[0]->objectName(), QStringLiteral("N1"));
    QCOMPARE(top[1]->text(), QStringLiteral("表示(&Y)"));
    QCOMPARE(top[1]->objectName(), QStringLiteral("N5"));
    // This entry is a plain action in the bar with no menu below it, so code that walks the bar
    // must test menu() before using it.
    QVERIFY(!top[1]->menu());
    QCOMPARE(top[2]->text(), QStringLiteral("ヘルプ(&Z)"));
    QCOMPARE(top[2]->objectName(), QStringLiteral("N2"));
    QCOMPARE(top[0]->menu()->actions().size(), 1);
    QCOMPARE(top[0]->menu()->actions()[0]->text(), QStringLiteral("終了(&Z)"));
    QCOMPARE(top[0]->menu()->actions()[0]->objectName(), QStringLiteral("N3"));
    QCOMPARE(top[2]->menu()->actions()[0]->text(), QStringLiteral("バージョン(&Z)"));
    QCOMPARE(top[2]->menu()->actions()[0]->objectName(), QStringLiteral("N4"));
    QCOMPARE(top[0]->menu()->font().pixelSize(), 12);
    // The search also finds the actions inside the menus. The letters after & are mnemonics, which
    // belong to the text; a shortcut is a separate property and has to be empty on each action.
    for (QAction* a : w.window->findChildren<QAction*>()) {
        QVERIFY(a->shortcut().isEmpty());
        QVERIFY(!a->isCheckable());
        QVERIFY(a->isEnabled());
    }
}

void WindowTest::menuItemsDoNothing() {
    LiveWindow w;
    // A half-entered calculation gives the menu something to disturb: had an entry any effect on
    // the calculator, the line "12 +" or the stored operand "12" would change.
    w.Run(u"1 2 +");
    // N3 is the entry 終了 and N4 バージョン, both inside menus; N5 is 表示 in the bar. Even after N3 the
    // window has to stay visible, which is checked at the end.
    for (const char* name : {"N3", "N4", "N5"}) {
        w.window->findChild<QAction*>(QString::fromLatin1(name))->trigger();
    }
    // Alt with the letter opens a menu; the one entry is then selected with its letter.
    QTest::keyClick(w.window.get(), Qt::Key_X, Qt::AltModifier);
    // The name N1 belongs both to the action in the bar and to its menu; the type given to
    // findChild picks the menu.
    QMenu* file = w.window->findChild<QMenu*>(QStringLiteral("N1"));
    QTRY_VERIFY(file->isVisible());
    // The stroke goes to the menu itself, because QTest delivers a key to the widget it is given
    // and does not redirect it to an open popup.
    QTest::keyClick(file, Qt::Key_Z);
    QTRY_VERIFY(!file->isVisible());
    QVERIFY(w.window->isVisible());
    QCOMPARE(w.CalcSpace(), QStringLiteral("12 +"));
    QCOMPARE(w.State().InputVal1, u"12");
}

void WindowTest::menuWalkedByKeyboardGivesTheFocusBack_data() {
    // A walk is a list of strokes separated by single spaces. The loop in the test understands
    // "esc", "right" and a lowercase letter with or without "alt+"; any other word would be taken
    // as its first letter.
    QTest::addColumn<QString>("keys");
    QTest::newRow("one menu") << "alt+x esc esc";
    QTest::newRow("two menus") << "alt+x esc alt+z esc esc esc";
    QTest::newRow("arrows along the bar") << "alt+x right right esc esc";
    QTest::newRow("the bar alone") << "alt+y esc";
    QTest::newRow("alt twice") << "alt+x esc alt+x esc alt+z esc esc";
}

// However the menus were walked, leaving them by the keyboard gives the focus back to the key
// that had it, and Return then presses that key.
void WindowTest::menuWalkedByKeyboardGivesTheFocusBack() {
    QFETCH(QString, keys);
    LiveWindow w;
    QPushButton* five = w.Button(Key::Digit5);
    five->setFocus();
    // The focus has to have arrived before the first stroke, or the menu bar would have another
    // widget to give it back to.
    QTRY_COMPARE(QApplication::focusWidget(), five);
    for (const QString& key : keys.split(u' ')) {
        // An open menu receives the keyboard without becoming the application's focus widget, so
        // it is asked for first. The target is worked out anew for each stroke, since the one
        // before may have opened or closed a menu.
        QWidget* to = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                        : QApplication::focusWidget();
        const Qt::KeyboardModifiers alt =
            key.startsWith(u"alt+") ? Qt::AltModifier : Qt::NoModifier;
        const QString name = key.startsWith(u"alt+") ? key.mid(4) : key;
        // A letter is turned into its key code by its distance from "a": "x" is 23 further on, and
        // Qt::Key_A + 23 is Qt::Key_X.
        const Qt::Key k = name == u"esc"     ? Qt::Key_Escape
                          : name == u"right" ? Qt::Key_Right
                                             : Qt::Key(Qt::Key_A + (name.at(0).unicode() - u'a'));
        QTest::keyClick(to, k, alt);
        // Lets the events that the stroke has set off be handled before the next target is chosen.
        QTest::qWait(20);
    }
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QTRY_COMPARE(QApplication::focusWidget(), five);
    // The focus widget is pressed, not the remembered button, so the "5" in the result line shows
    // that the restored focus really works.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(w.ResultDisplay(), QStringLiteral("5"));
}

// StayOnTop is first in the tab order. Return is pressed as well, so that the focus is proved by
// its effect: the caption turns from 通常 into 固定中.
void WindowTest::firstFocusIsButton1() {
    LiveWindow w;
    QTRY_COMPARE(QApplication::focusWidget(), w.Button(Key::StayOnTop));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(w.Button(Key::StayOnTop)->text(), QStringLiteral("固定中"));
}

void WindowTest::tabOrderWrapsBothWays() {
    LiveWindow w;
    w.Button(Key::StayOnTop)->setFocus();
    // After 22 steps the index 22 % 22 is 0, so the last Tab has to lead from the last key back to
    // the first.
    for (int i = 1; i <= 22; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), ByCaption(w, kTabOrder[i % 22]));
    }
    for (int i = 22; i >= 1; --i) {
        // Qt reports Shift+Tab as the separate key Backtab with Shift held, so the test sends it
        // in that form. Starting on index 0, the first step has to reach index 21, the key "7",
        // and the last one index 0 again.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), ByCaption(w, kTabOrder[(i - 1) % 22]));
    }
    w.Button(Key::StayOnTop)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), w.Button(Key::Digit7));
}

void WindowTest::arrowsMoveAsTab() {
    LiveWindow w;
    // The arrows follow the tab order, not the picture of the keypad. Down from "7", the last key
    // in the order, goes to StayOnTop in the top row and not to the "4" beneath it.
    for (Qt::Key forward : {Qt::Key_Right, Qt::Key_Down}) {
        w.Button(Key::Digit7)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), forward);
        QCOMPARE(QApplication::focusWidget(), w.Button(Key::StayOnTop));
        QTest::keyClick(QApplication::focusWidget(), forward);
        QCOMPARE(QApplication::focusWidget(), w.Button(Key::AllClear));
    }
    // Backwards the order wraps as well: from StayOnTop to "7", then to "8", the key before it in
    // kTabOrder.
    for (Qt::Key back : {Qt::Key_Left, Qt::Key_Up}) {
        w.Button(Key::StayOnTop)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), back);
        QCOMPARE(QApplication::focusWidget(), w.Button(Key::Digit7));
        QTest::keyClick(QApplication::focusWidget(), back);
        QCOMPARE(QApplication::focusWidget(), w.Button(Key::Digit8));
    }
}

void WindowTest::enterClicksOnlyWithoutModifiers() {
    LiveWindow w;
    QPushButton* seven = w.Button(Key::Digit7);
    seven->setFocus();
    for (Qt::KeyboardModifier held : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
        QTest::keyClick(seven, Qt::Key_Return, held);
        // The Enter key of the number pad arrives with KeypadModifier, which tells where the key
        // sits. It must not count as a held modifier, so it is combined with a real one here and
        // sent alone below, where it has to click.
        QTest::keyClick(seven, Qt::Key_Enter, held | Qt::KeypadModifier);
    }
    // Six strokes have been sent by now, and a single click among them would have left a "7" here.
    QCOMPARE(w.ResultDisplay(), QString());
    QTest::keyClick(seven, Qt::Key_Return);
    QCOMPARE(w.ResultDisplay(), QStringLiteral("7"));
    QTest::keyClick(seven, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(w.ResultDisplay(), QStringLiteral("77"));
}

void WindowTest::spaceClicksAndOtherKeysDoNothing() {
    LiveWindow w;
    QPushButton* four = w.Button(Key::Digit4);
    four->setFocus();
    QTest::keyClick(four, Qt::Key_Space);
    QCOMPARE(w.ResultDisplay(), QStringLiteral("4"));
    const Qt::Key ignored[] = {Qt::Key_Escape, Qt::Key_1,         Qt::Key_5,      Qt::Key_Plus,
                               Qt::Key_Minus,  Qt::Key_Asterisk,  Qt::Key_Slash,  Qt::Key_Equal,
                               Qt::Key_Period, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_C};
    // The focus widget is read again for each stroke, so a key that moved the focus would be
    // followed, and the last check would then find the focus away from "4".
    for (Qt::Key k : ignored) QTest::keyClick(QApplication::focusWidget(), k);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("123+4="));
    QCOMPARE(w.ResultDisplay(), QStringLiteral("4"));
    QCOMPARE(w.CalcSpace(), QString());
    // The stored operand is compared as well as the lines, so a stroke that changed the calculator
    // without changing the display would be noticed.
    QCOMPARE(w.State().InputVal1, u"4");
    QCOMPARE(QApplication::focusWidget(), four);
}

void WindowTest::clickThenEnterRepeats() {
    LiveWindow w;
    QTest::mouseClick(w.Button(Key::Digit5), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), w.Button(Key::Digit5));  // the press took the focus
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // One mouse click and two presses of Return on the focused key make three digits.
    QCOMPARE(w.ResultDisplay(), QStringLiteral("555"));
}

void WindowTest::focusedButtonIsDrawnAsDefault() {
    LiveWindow w;
    // Being the default travels with the focus: each step checks that the new key has it and that
    // the key just left has lost it.
    w.Button(Key::Plus)->setFocus();
    QVERIFY(w.Button(Key::Plus)->isDefault());
    QVERIFY(!w.Button(Key::StayOnTop)->isDefault());
    w.Button(Key::StayOnTop)->setFocus();
    QVERIFY(w.Button(Key::StayOnTop)->isDefault());
    QVERIFY(!w.Button(Key::Plus)->isDefault());
}

namespace {

// Counts the events that a rebuilt or moved window would receive. QWidget::setWindowFlags hides a
// visible window, so toggling the flag that way would show up here even if the window were shown
// again at once.
class EventCounter : public QObject {
public:
    int hides = 0;
    int shows = 0;
    int moves = 0;
    int resizes = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        // The comparison yields false or true, which adds 0 or 1.
        hides += e->type() == QEvent::Hide;
        shows += e->type() == QEvent::Show;
        moves += e->type() == QEvent::Move;
        resizes += e->type() == QEvent::Resize;
        // Returning false passes the event on; true would swallow it, and the window under test
        // would no longer behave as it does unwatched.
        return false;
    }
};

}  // namespace

void WindowTest::stayOnTopTogglesInPlace() {
    LiveWindow w;
    w.Run(u"1 2 + 3");
    QWindow* native = w.window->windowHandle();
    const WId id = w.window->winId();
    const QRect geometry = w.window->geometry();
    w.Button(Key::Equals)->setFocus();
    EventCounter counter;
    w.window->installEventFilter(&counter);

    QAccessibleInterface* key = QAccessible::queryAccessibleInterface(w.Button(Key::StayOnTop));
    const QString description = key->text(QAccessible::Description);
    QTest::mouseClick(w.Button(Key::StayOnTop), Qt::LeftButton);
    QCOMPARE(w.Button(Key::StayOnTop)->text(), QStringLiteral("固定中"));
    // A press updates the face alone: a screen reader never pairs it with a stale description.
    QCOMPARE(key->text(QAccessible::Name), QStringLiteral("固定中"));
    QCOMPARE(key->text(QAccessible::Description), description);
    QVERIFY(w.window->StaysOnTop());
    QVERIFY(native->flags() & Qt::WindowStaysOnTopHint);
    QVERIFY(w.window->windowFlags() & Qt::WindowStaysOnTopHint);

    QTest::mouseClick(w.Button(Key::StayOnTop), Qt::LeftButton);
    QCOMPARE(w.Button(Key::StayOnTop)->text(), QStringLiteral("通常"));
    QCOMPARE(key->text(QAccessible::Description), description);
    QVERIFY(!w.window->StaysOnTop());
    QVERIFY(!(native->flags() & Qt::WindowStaysOnTopHint));

    QTest::qWait(50);
    QCOMPARE(counter.hides, 0);
    QCOMPARE(counter.shows, 0);
    QCOMPARE(counter.moves, 0);
    QCOMPARE(counter.resizes, 0);
    QCOMPARE(w.window->windowHandle(), native);
    QCOMPARE(w.window->winId(), id);
    QCOMPARE(w.window->geometry(), geometry);
    QVERIFY(w.window->isVisible());
    QCOMPARE(w.CalcSpace(), QStringLiteral("12 +"));
    QCOMPARE(w.ResultDisplay(), QStringLiteral("3"));
    QCOMPARE(QApplication::focusWidget(),
             w.Button(Key::StayOnTop));  // the click took it, nothing else did
    w.window->removeEventFilter(&counter);
}

void WindowTest::questionMarkDoesNothing() {
    LiveWindow w;
    // An operator is pending with its operand shown, so an unwanted effect on the lines or on
    // CalcMode, which is 3 after "*", would be seen. The key is then pressed in three ways: by
    // mouse, Return and Space.
    w.Run(u"8 *");
    QTest::mouseClick(w.Button(Key::Help), Qt::LeftButton);
    QTest::keyClick(w.Button(Key::Help), Qt::Key_Return);
    QTest::keyClick(w.Button(Key::Help), Qt::Key_Space);
    QCOMPARE(w.CalcSpace(), QStringLiteral("8 *"));
    QCOMPARE(w.ResultDisplay(), QStringLiteral("8"));
    QCOMPARE(w.State().CalcMode, 3);
    QVERIFY(!w.lastError);
}

void WindowTest::keyScripts_data() {
    QTest::addColumn<const ScriptRow*>("row");
    for (const ScriptTable& table : kScriptTables) {
        // The row must be bound by reference: its address is stored in the test data and read
        // after this function has returned, when a local copy would be gone.
        for (const ScriptRow& r : table.rows) {
            QTest::addRow("%s_%s", table.name, r.name) << &r;
        }
    }
}

void WindowTest::keyScripts() {
    QFETCH(const ScriptRow*, row);
    const ScriptRow& r = *row;
    LiveWindow w;
    // Run hands back the error, if there was one, and the test goes on. The lines and the state
    // are compared for failing scripts too, so a row also fixes what an error leaves behind.
    const std::optional<KeyError> error = w.Run(r.keys);
    QCOMPARE(w.ResultDisplay().toStdU16String(), r.ResultDisplay);
    QCOMPARE(w.CalcSpace().toStdU16String(), r.CalcSpace);
    QCOMPARE(w.State().InputVal1, r.InputVal1);
    QCOMPARE(w.State().InputVal2, r.InputVal2);
    QCOMPARE(w.State().LastResult, r.LastResult);
    QCOMPARE(w.State().CalcMode, r.CalcMode);
    // A row without an error name demands that no error occurred. Where one is named, its presence
    // is verified first, because the checks after it dereference the optional.
    if (r.error) {
        QVERIFY(error);
        QCOMPARE(error->cls, std::string(r.error));
        QCOMPARE(error->message, ExpectedMessage(r));
    } else {
        QVERIFY(!error);
    }
}

void WindowTest::accessibilityTree() {
    LiveWindow w;
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(w.window.get());
    QVERIFY(window);
    QMap<QString, QAccessibleInterface*> keys;
    QMap<QString, QAccessibleInterface*> lines;
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface* child = node->child(i);
            if (!child || child->state().invisible) continue;  // as a review of the window
            if (child->role() == QAccessible::Button) keys[child->text(QAccessible::Name)] = child;
            if (child->role() == QAccessible::StaticText) {
                lines[child->text(QAccessible::Name)] = child;
            }
            walk(child);
        }
    };
    walk(window);
    const QStringList names{"通常",     "オールクリア",
                            "クリア",   "一文字削除",
                            "イコール", "小数点",
                            "3",        "6",
                            "足す",     "引く",
                            "掛ける",   "割る",
                            "疑問符",   "0",
                            "ゼロ三つ", "2",
                            "1",        "5",
                            "4",        "9",
                            "8",        "7"};
    QCOMPARE(keys.size(), 22);
    // Descriptions only where they add to the name: none for the digits and operators, and
    // none that repeats the name.
    const QStringList described{"通常",       "オールクリア", "クリア",
                                "一文字削除", "イコール",     "疑問符"};
    for (const QString& name : names) {
        QVERIFY2(keys.contains(name), qPrintable(name));
        const QString description = keys[name]->text(QAccessible::Description);
        QCOMPARE(!description.isEmpty(), described.contains(name));
        QVERIFY2(description != name, qPrintable(name));
        QVERIFY(keys[name]->state().focusable);
    }
    // A key is never named as a menu is.
    for (const QAction* menu : w.window->menuBar()->actions()) {
        const QString name = menu->text().section(QLatin1Char('('), 0, 0);
        QVERIFY2(!keys.contains(name), qPrintable(name));
    }
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.contains("計算式") && lines.contains("結果"));
    // The application above the window: named, and not described by a file's path.
    QAccessibleInterface* application = window->parent();
    QVERIFY(application && application->role() == QAccessible::Application);
    QCOMPARE(application->text(QAccessible::Name), QCoreApplication::applicationName());
    QCOMPARE(application->text(QAccessible::Description), QString());
    QVERIFY(!lines["結果"]->text(QAccessible::Description).isEmpty());

    // Pressing a key through its accessible action, the result line reports the new text.
    keys["7"]->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    keys["足す"]->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The press action clicks after a short animation, each key on its own timer: wait for
    // the second key's effect, not only the first's.
    QAccessibleTextInterface* result = lines["結果"]->textInterface();
    QVERIFY(result);
    QTRY_COMPARE(lines["計算式"]->textInterface()->text(0, -1), QStringLiteral("7 +"));
    QCOMPARE(result->text(0, result->characterCount()), QStringLiteral("7"));
    QCOMPARE(lines["結果"]->text(QAccessible::Value), QStringLiteral("7"));

    keys["通常"]->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(
        QAccessible::queryAccessibleInterface(w.Button(Key::StayOnTop))->text(QAccessible::Name),
        QStringLiteral("固定中"));
}

// A screen reader's review reads a line only where it can place its characters: each lies
// where it is drawn, the text's end at the line's right edge, its line box on the bottom edge.
void WindowTest::linesPlaceEachCharacterWhereItIsDrawn() {
    LiveWindow w;
    w.window->SetResultDisplay(u"12,345.6");
    ui::DisplayLine* line = w.Line("ResultDisplay");
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(line)->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), 8);
    // Character rectangles are in screen coordinates, so the line's own rectangle is moved there
    // before the two are compared.
    const QRect onScreen(line->mapToGlobal(QPoint(0, 0)), line->size());
    const QRect last = text->characterRect(7);
    // The +1 and -1 cancel out, leaving the distance between the two right edges. One pixel is
    // allowed for rounding, as the width of a text need not be a whole number.
    QVERIFY2(qAbs(last.right() + 1 - onScreen.right() - 1) <= 1, "the end on the right edge");
    QCOMPARE(last.bottom(), onScreen.bottom());
    QCOMPARE(last.height(), QFontMetrics(line->font()).height());
    // Starts just left of the first character so that it passes the test too. right() is the last
    // pixel inside a rectangle, so neighbours may share one column of pixels but not overlap
    // further.
    int previousRight = text->characterRect(0).left() - 1;
    for (int i = 0; i < 8; ++i) {
        const QRect r = text->characterRect(i);
        QVERIFY2(r.width() > 0 && r.left() >= previousRight, qPrintable(QString::number(i)));
        previousRight = r.right();
        // The way back: the middle of a character's rectangle must lead to that character's index.
        QCOMPARE(text->offsetAtPoint(r.center()), i);  // and back
    }
    QCOMPARE(text->offsetAtPoint(onScreen.topLeft()), -1);  // above the text, left of it
    // The valid indexes are 0 to 7; one past the end has to give an empty rectangle.
    QCOMPARE(text->characterRect(8), QRect());
    // The ink lies inside the rectangles: the image of the line outside them is empty.
    const QImage drawn = line->grab().toImage();
    const QColor face = w.window->palette().color(QPalette::Window);
    QRect ink;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            // Uniting with an empty rectangle gives the other one, so ink grows from nothing to
            // the smallest rectangle around all pixels that differ from the background.
            if (drawn.pixelColor(x, y) != face) ink |= QRect(x, y, 1, 1);
        }
    }
    // The first and the last character span the whole text. The shift by the line's corner turns
    // screen coordinates back into those of the grabbed image.
    const QRect all = text->characterRect(0).united(last).translated(-onScreen.topLeft());
    QVERIFY2(all.adjusted(-1, -1, 1, 1).contains(ink), "the characters where the ink is");
    // Review by word and by line.
    int start = 0, end = 0;
    QCOMPARE(text->textAtOffset(3, QAccessible::LineBoundary, &start, &end),
             QStringLiteral("12,345.6"));
    QCOMPARE(text->textAtOffset(0, QAccessible::CharBoundary, &start, &end), QStringLiteral("1"));
    w.window->SetCalcSpace(u"12 + 3 = ");
    QAccessibleTextInterface* upper =
        QAccessible::queryAccessibleInterface(w.Line("CalcSpace"))->textInterface();
    // In "12 + 3 = " offset 5 is the digit 3. The result is trimmed because a blank next to the
    // word may be returned with it.
    QCOMPARE(upper->textAtOffset(5, QAccessible::WordBoundary, &start, &end).trimmed(),
             QStringLiteral("3"));
}

namespace {

// What the announcer was made to say, and whether it ever showed: with no screen reader
// listening (as here) it does nothing but tell.
class AnnouncementLog : public QObject {
public:
    QStringList said;
    bool shown = false;
    bool eventFilter(QObject*, QEvent* event) override {
        // Once set, the flag stays set, so a notice that was shown and hidden again is still
        // noticed.
        shown |= event->type() == QEvent::Show;
        return false;
    }
};

}  // namespace

void WindowTest::whatChangedIsAnnouncedOnce_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("said");
    QTest::newRow("result") << "1 2 + 3 =" << QStringList{"1", "12", "12 plus", "3", "15"};
    QTest::newRow("refused key says nothing") << "0 0 000" << QStringList{"0"};
    // The lower line shows 2 before and after the second 2: a key taken all the same.
    QTest::newRow("same line, new operand") << "2 + 2" << QStringList{"2", "2 plus", "2"};
    QTest::newRow("chained") << "2 * 3 -" << QStringList{"2", "2 times", "3", "6 minus"};
    QTest::newRow("cleared") << "5 C 6 AC"
                             << QStringList{"5", ui::kOperandClearedText, "6", ui::kAllClearedText};
    QTest::newRow("backspace") << "5 6 ← ←" << QStringList{"5", "56", "5", ui::kOperandClearedText};
    QTest::newRow("stay on top") << "通常 通常" << QStringList{"固定中", "通常"};
    QTest::newRow("question mark") << "?" << QStringList{};
    QTest::newRow("point and groups as a voice needs them")
        << "1 2 3 4 . 5 +"
        << QStringList{"1", "12", "123", "1234", "1234 point", "1234 point 5", "1234 point 5 plus"};
    QTest::newRow("the lines once the error box is closed")
        << "8 / 0 =" << QStringList{"8", "8 divided by", "0", "計算式 8 divided by 結果 0"};
}

// After each key what changed is said once, to the screen reader alone: the window shows the
// same and the focus stays where the click put it.
void WindowTest::whatChangedIsAnnouncedOnce() {
    QFETCH(QString, keys);
    QFETCH(QStringList, said);
    LiveWindow w;
    auto* announcer = w.window->findChild<ui::Announcer*>(QStringLiteral("Announcer"));
    QVERIFY(announcer);
    QCOMPARE(QAccessible::queryAccessibleInterface(announcer)->role(), QAccessible::StatusBar);
    AnnouncementLog log;
    // The notification inside it, where the platform has no announcement of its own.
    auto* notice = announcer->findChild<ui::AnnouncerNotice*>();
    // Compares two truth values: from Qt 6.8 on the notice must be absent, and before that it must
    // exist. The code below therefore has to cope with a null notice.
    QCOMPARE(!notice, QT_VERSION >= QT_VERSION_CHECK(6, 8, 0));
    if (notice) {
        QCOMPARE(QAccessible::queryAccessibleInterface(notice)->role(), QAccessible::Notification);
        notice->installEventFilter(&log);
    }
    // Connected before the script runs, so the first key is recorded too. The log is given as
    // context object, so the connection ends with it and the lambda cannot write to a log that is
    // gone.
    connect(announcer, &ui::Announcer::Said, &log,
            [&log](const QString& text) { log.said << text; });
    w.Run(keys.toStdU16String());
    QCOMPARE(log.said, said);
    QVERIFY(!log.shown);
    // The announcer takes up no room in the window, and a notice, where there is one, has to be
    // hidden after the script as well.
    QVERIFY(announcer->size().isEmpty() && (!notice || !notice->isVisible()));
    QCOMPARE(announcer->focusPolicy(), Qt::NoFocus);
    QVERIFY(qobject_cast<QPushButton*>(QApplication::focusWidget()));  // where the click put it
}

// The keys, the menu bar and the lines draw their texts without shaping, for start-up;
// every text they can show must draw exactly as shaped text would.
void WindowTest::unshapedTextDrawsAsShaped() {
    // Draws the text at one pixel size in the widget's font and in the one from FontOfPixels, then
    // compares the pixels, so a glyph shifted or replaced by shaping makes the two differ.
    const auto same = [](const QFont& font, const QString& text) {
        return DrawnText(font, text) == DrawnText(ui::FontOfPixels(font.pixelSize()), text);
    };
    LiveWindow w;
    // A new window shows 通常 on the StayOnTop key, so its other caption is not among the collected
    // texts and has to be added by hand.
    QStringList keysAndBar{QStringLiteral("固定中")};
    for (QPushButton* b : w.window->findChildren<QPushButton*>()) keysAndBar << b->text();
    for (QAction* a : w.window->menuBar()->actions()) keysAndBar << a->text();
    for (const QString& text : keysAndBar) {
        QVERIFY2(same(w.Button(Key::StayOnTop)->font(), text), qPrintable(text));
    }
    // The texts of the bar were drawn above in the font of a key; this equality makes that check
    // hold for the bar as well.
    QCOMPARE(w.window->menuBar()->font(), w.Button(Key::StayOnTop)->font());
    QVERIFY(w.window->menuBar()->font().styleStrategy() & QFont::PreferNoShaping);
    // The menus that drop down are outside this arrangement: their font must not carry the flag
    // that the bar's font has.
    QVERIFY(!(w.window->findChild<QMenu*>(QStringLiteral("N2"))->font().styleStrategy() &
              QFont::PreferNoShaping));

    // Every character the lines can show, under the usual separators.
    const QStringList lines{"-922,337,203,685,477.5808",
                            "1,234.50",
                            "12 + 0.5 = ",
                            "0.0003 * 0.5 = ",
                            "-3 / -3 = ",
                            "1.234,5",
                            "0,",
                            "9 - 12 = ",
                            "1 234 567,89",
                            QString::fromUtf8("1\u202f234,5"),
                            "1'234.5",
                            "67890 * 3 = "};
    // Each text is tried in the fonts of both lines, since agreement at one pixel size does not
    // prove it at another.
    for (const char* name : {"CalcSpace", "ResultDisplay"}) {
        for (const QString& text : lines) {
            QVERIFY2(same(w.Line(name)->font(), text), qPrintable(text));
        }
    }
}

QTEST_MAIN(WindowTest)
#include "window_test.moc"
