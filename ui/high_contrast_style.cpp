// SPDX-License-Identifier: MIT
#include "high_contrast_style.h"

#include <QPainter>
#include <QStyleOption>

namespace morvel::ui {

HighContrastStyle::HighContrastStyle(QStyle* base) : QProxyStyle(base) {}

void HighContrastStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                      QPainter* painter, const QWidget* widget) const {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    const bool button = element == PE_PanelButtonCommand || element == PE_PanelButtonBevel;
    if (!button && element != PE_FrameMenu && element != PE_PanelMenu) return;
    const bool focused = button && (option->state & State_HasFocus);
    const qreal width = focused ? 2.0 : 1.0;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    QPen pen(option->palette.color(button ? QPalette::ButtonText : QPalette::WindowText), width);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    const qreal inset = width / 2;
    painter->drawRect(QRectF(option->rect).adjusted(inset, inset, -inset, -inset));
    painter->restore();
}

}  // namespace morvel::ui
