// SPDX-License-Identifier: MIT
#include "error_box.h"

#include <QAction>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTextLayout>
#include <vector>

namespace morvel::app {
namespace {

// A message that does not fit: the view in the label's place, as wide as the screen allows.
void FitToScreen(QMessageBox& box) {
    QLabel* label = nullptr;
    for (QLabel* l : box.findChildren<QLabel*>()) {
        if (l->text() == box.text()) label = l;
    }
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    if (!label || !grid || !screen) return;
    const QRect room = screen->availableGeometry();
    // What the box needs beside its text: the icon, the spacing, the margins, a frame.
    const QMargins margins = grid->contentsMargins();
    const int frame = 2 * box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 16;
    const int beside = box.iconPixmap().deviceIndependentSize().toSize().width() +
                       grid->horizontalSpacing() + margins.left() + margins.right() + frame;
    const int width = room.width() - beside;
    if (FitsInWidth(label->text(), label->font(), width)) return;
    auto* view = new QPlainTextEdit(label->text(), &box);
    view->setObjectName(QStringLiteral("ErrorBoxText"));
    view->setReadOnly(true);
    view->setWordWrapMode(QTextOption::WrapAnywhere);
    view->setFrameShape(QFrame::NoFrame);
    view->setFont(label->font());
    view->setFixedWidth(width);
    view->setFixedHeight(room.height() / 3);
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
    label->hide();
    grid->addWidget(view, row, column, rows, columns);
}

void DisableActions(const QList<QAction*>& actions, std::vector<QPointer<QAction>>& disabled) {
    for (QAction* action : actions) {
        if (QMenu* menu = action->menu()) DisableActions(menu->actions(), disabled);
        if (!action->isEnabled()) continue;
        action->setEnabled(false);
        disabled.emplace_back(action);
    }
}

}  // namespace

bool FitsInWidth(const QString& text, const QFont& font, int width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    bool fits = true;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        fits = fits && line.naturalTextWidth() <= width;
    }
    layout.endLayout();
    return fits;
}

void ShowErrorBox(QWidget* owner, const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, owner);
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    // The message as the alert's name, which every screen reader says with the alert, once: a
    // label inside is read only by some releases (not when short of words, as a Japanese
    // message is), and by none when the alert's name holds its text.
    box.setAccessibleName(text);
    FitToScreen(box);
    // Modality stops input events, not a screen reader's actions on a key: the window's own
    // controls are disabled while the box is open, so that they say so and do nothing.
    QPointer<QWidget> focus = owner ? owner->focusWidget() : nullptr;
    std::vector<QPointer<QWidget>> disabled;
    std::vector<QPointer<QAction>> disabled_actions;
    if (owner) {
        for (QWidget* child : owner->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isWindow() || !child->isEnabled()) continue;
            child->setEnabled(false);
            disabled.emplace_back(child);
        }
        // A menu bar's items and its menus' entries are actions, which keep their own state
        // (and are reported by it) when the bar is disabled.
        for (QMenuBar* bar : owner->findChildren<QMenuBar*>())
            DisableActions(bar->actions(), disabled_actions);
    }
    box.exec();
    for (const QPointer<QWidget>& child : disabled) {
        if (child) child->setEnabled(true);
    }
    for (const QPointer<QAction>& action : disabled_actions) {
        if (action) action->setEnabled(true);
    }
    if (focus && focus->isEnabled()) focus->setFocus(Qt::OtherFocusReason);
}

}  // namespace morvel::app
