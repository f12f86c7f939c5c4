// The live main window: its stored layout, menu, lines, focus keys and stay-on-top key.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleTextInterface>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QPainter>
#include <QWindow>
#include <functional>

#include "morvel_test/key_script_rows.h"
#include "fonts.h"
#include "number_settings.h"
#include "window_fixture.h"

using namespace morvel;
using namespace morvel::testing_ui;
using namespace morvel::test;

class WindowTest : public QObject {
    Q_OBJECT
private slots:
    void init() { SetNumberSettings({u'.', u','}); }

    void controlsTable_data();
    void controlsTable();
    void windowFrame();
    void cannotBeResizedButMaximises();
    void linesArePlainRightBottomAndUncut();
    void longTextKeepsItsRightEnd();
    void menu();
    void menuItemsDoNothing();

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
    void unshapedTextDrawsAsShaped();
};

void WindowTest::controlsTable_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("fontPixels");
    struct Row {
        const char* name;
        const char* cls;
        int l, t, w, h;
        const char* caption;
        int tab;
        int px;
    };
    const Row rows[] = {
        {"CalcSpace", "morvel::ui::DisplayLine", 4, 8, 250, 21, "", -1, 16},
        {"ResultDisplay", "morvel::ui::DisplayLine", 6, 41, 248, 47, "", -1, 27},
        {"Button1", "QPushButton", 4, 103, 58, 25, "通常", 0, 12},
        {"Button2", "QPushButton", 68, 103, 58, 25, "AC", 1, 12},
        {"Button3", "QPushButton", 132, 103, 58, 25, "C", 2, 12},
        {"Button4", "QPushButton", 196, 103, 58, 25, "←", 3, 12},
        {"Button5", "QPushButton", 196, 227, 58, 55, "=", 4, 12},
        {"Button6", "QPushButton", 132, 257, 58, 25, ".", 5, 12},
        {"Button7", "QPushButton", 132, 227, 58, 25, "3", 6, 12},
        {"Button8", "QPushButton", 132, 196, 58, 25, "6", 7, 12},
        {"Button9", "QPushButton", 196, 165, 58, 56, "+", 8, 12},
        {"Button10", "QPushButton", 196, 134, 58, 25, "-", 9, 12},
        {"Button11", "QPushButton", 132, 134, 58, 25, "*", 10, 12},
        {"Button12", "QPushButton", 68, 134, 58, 25, "/", 11, 12},
        {"Button13", "QPushButton", 4, 134, 58, 25, "?", 12, 12},
        {"Button14", "QPushButton", 4, 257, 58, 25, "0", 13, 12},
        {"Button15", "QPushButton", 68, 257, 58, 25, "000", 14, 12},
        {"Button16", "QPushButton", 68, 227, 58, 25, "2", 15, 12},
        {"Button17", "QPushButton", 4, 227, 58, 25, "1", 16, 12},
        {"Button18", "QPushButton", 68, 196, 58, 25, "5", 17, 12},
        {"Button19", "QPushButton", 4, 196, 58, 25, "4", 18, 12},
        {"Button20", "QPushButton", 132, 165, 58, 25, "9", 19, 12},
        {"Button21", "QPushButton", 68, 165, 58, 25, "8", 20, 12},
        {"Button22", "QPushButton", 4, 165, 58, 25, "7", 21, 12},
    };
    for (const Row& r : rows) {
        QTest::newRow(r.name) << QString::fromLatin1(r.name) << QString::fromLatin1(r.cls)
                              << QRect(r.l, r.t, r.w, r.h) << QString::fromUtf8(r.caption) << r.tab
                              << r.px;
    }
}

void WindowTest::controlsTable() {
    QFETCH(QString, name);
    QFETCH(QString, cls);
    QFETCH(QRect, rect);
    QFETCH(QString, caption);
    QFETCH(int, tab);
    QFETCH(int, fontPixels);
    LiveWindow w;
    auto* widget = w.form->findChild<QWidget*>(name);
    QVERIFY(widget);
    QVERIFY(widget->inherits(cls.toLatin1()));
    QCOMPARE(widget->geometry(), rect);  // relative to the client area
    QCOMPARE(widget->parentWidget(), w.form->centralWidget());
    QCOMPARE(widget->font().pixelSize(), fontPixels);
    QCOMPARE(widget->font().families().value(0), QStringLiteral("Segoe UI"));
    QVERIFY(widget->font().families().contains(QStringLiteral("Noto Sans CJK JP")));
    QVERIFY(widget->isVisible());
    QVERIFY(widget->isEnabled());
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->focusPolicy(), Qt::StrongFocus);
        QVERIFY(!button->isDefault() || button->hasFocus());
        // The tab position: count steps from Button1 along the focus chain.
        QWidget* at = w.Button(1);
        int steps = 0;
        while (at != widget && steps < 30) {
            at = at->nextInFocusChain();
            if (qobject_cast<QPushButton*>(at)) ++steps;
        }
        QCOMPARE(steps, tab);
    } else {
        auto* label = qobject_cast<ui::DisplayLine*>(widget);
        QCOMPARE(label->text(), QString());
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    }
}

void WindowTest::windowFrame() {
    LiveWindow w;
    QCOMPARE(w.form->windowTitle(), QStringLiteral("Morvel"));
    QCOMPARE(w.form->centralWidget()->size(), QSize(258, 290));
    const int menuHeight = w.form->menuBar()->height();
    QVERIFY(menuHeight > 0);
    QCOMPARE(w.form->centralWidget()->y(), menuHeight);  // the client area is below the menu
    QCOMPARE(w.form->size(), QSize(258, 290 + menuHeight));
    QVERIFY(w.form->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(w.form->windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(w.form->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(w.form->windowFlags() & Qt::WindowStaysOnTopHint));
    QCOMPARE(w.form->windowState(), Qt::WindowNoState);
    const QColor face = w.form->palette().color(QPalette::Window);
    QCOMPARE(w.form->centralWidget()->grab().toImage().pixelColor(2, 2), face);
}

void WindowTest::cannotBeResizedButMaximises() {
    LiveWindow w;
    const QSize stored = w.form->size();
    w.form->resize(stored + QSize(40, 30));
    QTRY_COMPARE(w.form->size(), stored);
    w.form->resize(stored - QSize(40, 30));
    QTRY_COMPARE(w.form->size(), stored);

    w.form->showMaximized();
    QTRY_VERIFY(w.form->windowState() & Qt::WindowMaximized);
    QTRY_VERIFY(w.form->width() > stored.width());
    QCOMPARE(w.Button(22)->geometry(), QRect(4, 165, 58, 25));
    QCOMPARE(w.Line("ResultDisplay")->geometry(), QRect(6, 41, 248, 47));
    QCOMPARE(w.form->centralWidget()->pos(), QPoint(0, w.form->menuBar()->height()));
    w.form->showNormal();
    QTRY_COMPARE(w.form->size(), stored);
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
    w.form->SetResultDisplay(u"<b>1</b>");
    QCOMPARE(w.ResultDisplay(), QStringLiteral("<b>1</b>"));
    QCOMPARE(w.form->ResultDisplayText(), std::u16string(u"<b>1</b>"));
    const QImage markup = line->grab().toImage();
    QImage expected(markup.size(), markup.format());
    expected.fill(w.form->palette().color(QPalette::Window));
    {
        QPainter p(&expected);
        p.setFont(line->font());
        p.setPen(line->palette().color(QPalette::WindowText));
        p.drawText(QRect(QPoint(0, 0), line->size()), Qt::AlignRight | Qt::AlignBottom, QStringLiteral("<b>1</b>"));
    }
    QCOMPARE(markup, expected);
    // The bottom of the line box lies on the bottom edge, the text's end on the right edge.
    w.form->SetResultDisplay(u"8");
    const QImage eight = line->grab().toImage();
    const QColor face = w.form->palette().color(QPalette::Window);
    int rightmostInk = -1;
    for (int x = 0; x < eight.width(); ++x) {
        for (int y = 0; y < eight.height(); ++y) {
            if (eight.pixelColor(x, y) != face) rightmostInk = x;
        }
    }
    QVERIFY(rightmostInk >= eight.width() - 4);
    w.form->SetResultDisplay(u"");
    QVERIFY(line->text().isEmpty());
}

void WindowTest::longTextKeepsItsRightEnd() {
    LiveWindow w;
    ui::DisplayLine* line = w.Line("ResultDisplay");
    w.form->SetResultDisplay(u"987,654,321,987,654,321,987,654,321.1234");
    const QImage longer = line->grab().toImage();
    w.form->SetResultDisplay(u"1.1234");
    const QImage tail = line->grab().toImage();
    // The right-hand end is drawn as it would be alone; the beginning is cut at the left.
    const int width = QFontMetrics(line->font()).horizontalAdvance(QStringLiteral("1.1234"));
    QCOMPARE(longer.copy(line->width() - width, 0, width, line->height()),
             tail.copy(line->width() - width, 0, width, line->height()));
    const QColor face = w.form->palette().color(QPalette::Window);
    bool inkAtLeft = false;
    for (int y = 0; y < longer.height(); ++y) inkAtLeft |= longer.pixelColor(0, y) != face;
    QVERIFY2(inkAtLeft, "a text wider than the line reaches its left edge, without ellipsis");
    QVERIFY(!line->text().contains(QChar(0x2026)));
}

void WindowTest::menu() {
    LiveWindow w;
    QMenuBar* bar = w.form->findChild<QMenuBar*>(QStringLiteral("MainMenu1"));
    QVERIFY(bar);
    const QList<QAction*> top = bar->actions();
    QCOMPARE(top.size(), 3);
    QCOMPARE(top[0]->text(), QStringLiteral("ファイル(&X)"));
    QCOMPARE(top[0]->objectName(), QStringLiteral("N1"));
    QCOMPARE(top[1]->text(), QStringLiteral("表示(&Y)"));
    QCOMPARE(top[1]->objectName(), QStringLiteral("N5"));
    QVERIFY(!top[1]->menu());
    QCOMPARE(top[2]->text(), QStringLiteral("ヘルプ(&Z)"));
    QCOMPARE(top[2]->objectName(), QStringLiteral("N2"));
    QCOMPARE(top[0]->menu()->actions().size(), 1);
    QCOMPARE(top[0]->menu()->actions()[0]->text(), QStringLiteral("終了(&Z)"));
    QCOMPARE(top[0]->menu()->actions()[0]->objectName(), QStringLiteral("N3"));
    QCOMPARE(top[2]->menu()->actions()[0]->text(), QStringLiteral("バージョン(&Z)"));
    QCOMPARE(top[2]->menu()->actions()[0]->objectName(), QStringLiteral("N4"));
    QCOMPARE(top[0]->menu()->font().pixelSize(), 12);
    for (QAction* a : w.form->findChildren<QAction*>()) {
        QVERIFY(a->shortcut().isEmpty());
        QVERIFY(!a->isCheckable());
        QVERIFY(a->isEnabled());
    }
}

void WindowTest::menuItemsDoNothing() {
    LiveWindow w;
    w.Click(u"1 2 +");
    for (const char* name : {"N3", "N4", "N5"}) {
        w.form->findChild<QAction*>(QString::fromLatin1(name))->trigger();
    }
    // Alt with the letter opens a menu; the one entry is then selected with its letter.
    QTest::keyClick(w.form.get(), Qt::Key_X, Qt::AltModifier);
    QMenu* file = w.form->findChild<QMenu*>(QStringLiteral("N1"));
    QTRY_VERIFY(file->isVisible());
    QTest::keyClick(file, Qt::Key_Z);
    QTRY_VERIFY(!file->isVisible());
    QVERIFY(w.form->isVisible());
    QCOMPARE(w.CalcSpace(), QStringLiteral("12 +"));
    QCOMPARE(w.form->Calc().InputVal1, u"12");
}

void WindowTest::firstFocusIsButton1() {
    LiveWindow w;
    QTRY_COMPARE(QApplication::focusWidget(), w.Button(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(w.Button(1)->text(), QStringLiteral("固定中"));
}

void WindowTest::tabOrderWrapsBothWays() {
    LiveWindow w;
    const int order[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};
    w.Button(1)->setFocus();
    for (int i = 1; i <= 22; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.Button(order[i % 22]));
    }
    for (int i = 22; i >= 1; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), w.Button(order[(i - 1) % 22]));
    }
    w.Button(1)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), w.Button(22));
}

void WindowTest::arrowsMoveAsTab() {
    LiveWindow w;
    for (Qt::Key forward : {Qt::Key_Right, Qt::Key_Down}) {
        w.Button(22)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), forward);
        QCOMPARE(QApplication::focusWidget(), w.Button(1));
        QTest::keyClick(QApplication::focusWidget(), forward);
        QCOMPARE(QApplication::focusWidget(), w.Button(2));
    }
    for (Qt::Key back : {Qt::Key_Left, Qt::Key_Up}) {
        w.Button(1)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), back);
        QCOMPARE(QApplication::focusWidget(), w.Button(22));
        QTest::keyClick(QApplication::focusWidget(), back);
        QCOMPARE(QApplication::focusWidget(), w.Button(21));
    }
}

void WindowTest::enterClicksOnlyWithoutModifiers() {
    LiveWindow w;
    QPushButton* seven = w.Button(Key::Digit7);
    seven->setFocus();
    for (Qt::KeyboardModifier held : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
        QTest::keyClick(seven, Qt::Key_Return, held);
        QTest::keyClick(seven, Qt::Key_Enter, held | Qt::KeypadModifier);
    }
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
    const Qt::Key ignored[] = {Qt::Key_Escape, Qt::Key_1, Qt::Key_5, Qt::Key_Plus, Qt::Key_Minus,
                               Qt::Key_Asterisk, Qt::Key_Slash, Qt::Key_Equal, Qt::Key_Period,
                               Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_C};
    for (Qt::Key k : ignored) QTest::keyClick(QApplication::focusWidget(), k);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("123+4="));
    QCOMPARE(w.ResultDisplay(), QStringLiteral("4"));
    QCOMPARE(w.CalcSpace(), QString());
    QCOMPARE(w.form->Calc().InputVal1, u"4");
    QCOMPARE(QApplication::focusWidget(), four);
}

void WindowTest::clickThenEnterRepeats() {
    LiveWindow w;
    QTest::mouseClick(w.Button(Key::Digit5), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), w.Button(Key::Digit5));  // the press took the focus
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(w.ResultDisplay(), QStringLiteral("555"));
}

void WindowTest::focusedButtonIsDrawnAsDefault() {
    LiveWindow w;
    w.Button(9)->setFocus();
    QVERIFY(w.Button(9)->isDefault());
    QVERIFY(!w.Button(1)->isDefault());
    w.Button(1)->setFocus();
    QVERIFY(w.Button(1)->isDefault());
    QVERIFY(!w.Button(9)->isDefault());
}

namespace {

class EventCounter : public QObject {
public:
    int hides = 0;
    int shows = 0;
    int moves = 0;
    int resizes = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        hides += e->type() == QEvent::Hide;
        shows += e->type() == QEvent::Show;
        moves += e->type() == QEvent::Move;
        resizes += e->type() == QEvent::Resize;
        return false;
    }
};

}  // namespace

void WindowTest::stayOnTopTogglesInPlace() {
    LiveWindow w;
    w.Click(u"1 2 + 3");
    QWindow* native = w.form->windowHandle();
    const WId id = w.form->winId();
    const QRect geometry = w.form->geometry();
    w.Button(5)->setFocus();
    EventCounter counter;
    w.form->installEventFilter(&counter);

    QTest::mouseClick(w.Button(1), Qt::LeftButton);
    QCOMPARE(w.Button(1)->text(), QStringLiteral("固定中"));
    QCOMPARE(w.form->GetFormStyle(), ui::FormStyle::fsStayOnTop);
    QVERIFY(native->flags() & Qt::WindowStaysOnTopHint);
    QVERIFY(w.form->windowFlags() & Qt::WindowStaysOnTopHint);

    QTest::mouseClick(w.Button(1), Qt::LeftButton);
    QCOMPARE(w.Button(1)->text(), QStringLiteral("通常"));
    QCOMPARE(w.form->GetFormStyle(), ui::FormStyle::fsNormal);
    QVERIFY(!(native->flags() & Qt::WindowStaysOnTopHint));

    QTest::qWait(50);
    QCOMPARE(counter.hides, 0);
    QCOMPARE(counter.shows, 0);
    QCOMPARE(counter.moves, 0);
    QCOMPARE(counter.resizes, 0);
    QCOMPARE(w.form->windowHandle(), native);
    QCOMPARE(w.form->winId(), id);
    QCOMPARE(w.form->geometry(), geometry);
    QVERIFY(w.form->isVisible());
    QCOMPARE(w.CalcSpace(), QStringLiteral("12 +"));
    QCOMPARE(w.ResultDisplay(), QStringLiteral("3"));
    QCOMPARE(QApplication::focusWidget(), w.Button(1));  // the click took it, nothing else did
    w.form->removeEventFilter(&counter);
}

void WindowTest::questionMarkDoesNothing() {
    LiveWindow w;
    w.Click(u"8 *");
    QTest::mouseClick(w.Button(13), Qt::LeftButton);
    QTest::keyClick(w.Button(13), Qt::Key_Return);
    QTest::keyClick(w.Button(13), Qt::Key_Space);
    QCOMPARE(w.CalcSpace(), QStringLiteral("8 *"));
    QCOMPARE(w.ResultDisplay(), QStringLiteral("8"));
    QCOMPARE(w.form->Calc().CalcMode, 3);
    QVERIFY(!w.lastError);
}

void WindowTest::keyScripts_data() {
    QTest::addColumn<int>("row");
    int i = 0;
    for (const auto* table : {&kEntryRows, &kEntryFaultsRows, &kEvaluationRows, &kEvaluationFaultsRows,
                              &kChainingRows, &kCommaSeparatorRows, &kConversionOrderRows}) {
        for (const ScriptRow& r : *table) {
            QTest::newRow(r.name) << i++;
            (void)r;
        }
    }
}

void WindowTest::keyScripts() {
    QFETCH(int, row);
    std::vector<const ScriptRow*> all;
    for (const auto* table : {&kEntryRows, &kEntryFaultsRows, &kEvaluationRows, &kEvaluationFaultsRows,
                              &kChainingRows, &kCommaSeparatorRows, &kConversionOrderRows}) {
        for (const ScriptRow& r : *table) all.push_back(&r);
    }
    const ScriptRow& r = *all[static_cast<std::size_t>(row)];
    LiveWindow w;
    w.Click(r.keys);
    QCOMPARE(w.ResultDisplay().toStdU16String(), r.ResultDisplay);
    QCOMPARE(w.CalcSpace().toStdU16String(), r.CalcSpace);
    QCOMPARE(w.form->Calc().InputVal1, r.InputVal1);
    QCOMPARE(w.form->Calc().InputVal2, r.InputVal2);
    QCOMPARE(w.form->Calc().LastResult, r.LastResult);
    QCOMPARE(w.form->Calc().CalcMode, r.CalcMode);
    if (r.error) {
        QVERIFY(w.lastError);
        QCOMPARE(w.lastError->cls, std::string(r.error));
        QCOMPARE(w.lastError->message, ExpectedMessage(r));
    } else {
        QVERIFY(!w.lastError);
    }
}

void WindowTest::accessibilityTree() {
    LiveWindow w;
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(w.form.get());
    QVERIFY(window);
    QMap<QString, QAccessibleInterface*> keys;
    QMap<QString, QAccessibleInterface*> lines;
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface* child = node->child(i);
            if (!child) continue;
            if (child->role() == QAccessible::Button) keys[child->text(QAccessible::Name)] = child;
            if (child->role() == QAccessible::StaticText) lines[child->text(QAccessible::Name)] = child;
            walk(child);
        }
    };
    walk(window);
    const QStringList names{"通常", "オールクリア", "クリア", "一文字削除", "イコール", "小数点",
                            "3", "6", "足す", "引く", "掛ける", "割る", "ヘルプ", "0", "ゼロ三つ",
                            "2", "1", "5", "4", "9", "8", "7"};
    QCOMPARE(keys.size(), 22);
    for (const QString& name : names) {
        QVERIFY2(keys.contains(name), qPrintable(name));
        QVERIFY2(!keys[name]->text(QAccessible::Description).isEmpty(), qPrintable(name));
        QVERIFY(keys[name]->state().focusable);
    }
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.contains("計算式") && lines.contains("結果"));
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
    QTRY_COMPARE(QAccessible::queryAccessibleInterface(w.Button(1))->text(QAccessible::Name),
                 QStringLiteral("固定中"));
}

// The keys, the menu bar and the lines draw their texts without shaping, for start-up;
// every text they can show must draw exactly as shaped text would.
void WindowTest::unshapedTextDrawsAsShaped() {
    const auto same = [](const QFont& font, const QString& text) {
        return DrawnText(font, text) == DrawnText(ui::FontOfPixels(font.pixelSize()), text);
    };
    LiveWindow w;
    QStringList keysAndBar{QStringLiteral("固定中")};
    for (QPushButton* b : w.form->findChildren<QPushButton*>()) keysAndBar << b->text();
    for (QAction* a : w.form->menuBar()->actions()) keysAndBar << a->text();
    for (const QString& text : keysAndBar) QVERIFY2(same(w.Button(1)->font(), text), qPrintable(text));
    QCOMPARE(w.form->menuBar()->font(), w.Button(1)->font());
    QVERIFY(w.form->menuBar()->font().styleStrategy() & QFont::PreferNoShaping);
    QVERIFY(!(w.form->findChild<QMenu*>(QStringLiteral("N2"))->font().styleStrategy() & QFont::PreferNoShaping));

    // Every character the lines can show, under the usual separators.
    const QStringList lines{"-922,337,203,685,477.5808", "1,234.50", "12 + 0.5 = ", "0.0003 * 0.5 = ",
                            "-3 / -3 = ", "1.234,5", "0,", "9 - 12 = ", "1 234 567,89",
                            QString::fromUtf8("1\u202f234,5"), "1'234.5", "67890 * 3 = "};
    for (const char* name : {"CalcSpace", "ResultDisplay"}) {
        for (const QString& text : lines) QVERIFY2(same(w.Line(name)->font(), text), qPrintable(text));
    }
}

QTEST_MAIN(WindowTest)
#include "window_test.moc"
