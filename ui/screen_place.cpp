// SPDX-License-Identifier: MIT
#include "screen_place.h"

#include <QWidget>
#include <QWindow>
#include <cmath>
#include <optional>

#include "x11_window.h"

namespace morvel::ui {
namespace {

// The top-level window's client origin in device pixels and its scale, on X11 only.
struct Placement {
    QPoint origin;
    qreal scale = 1;
};

std::optional<Placement> PlacementOf(const QWidget* top) {
    QWindow* window = top->windowHandle();
    if (!window) return std::nullopt;
    const std::optional<x11::WindowFacts> facts = x11::ReadFacts(window);
    if (!facts) return std::nullopt;
    return Placement{facts->geometry.topLeft(), window->devicePixelRatio()};
}

}  // namespace

QRect ScreenRect(const QWidget* widget, const QRect& local) {
    const QWidget* top = widget->window();
    const std::optional<Placement> p = PlacementOf(top);
    if (!p) return QRect(widget->mapToGlobal(local.topLeft()), local.size());
    const QPoint at = widget->mapTo(top, local.topLeft());
    // Each edge where the scaled window draws it, so that neighbours neither overlap nor part.
    const auto edge = [&](int logical, int origin) {
        return origin + static_cast<int>(std::lround(logical * p->scale));
    };
    const int left = edge(at.x(), p->origin.x());
    const int upper = edge(at.y(), p->origin.y());
    return QRect(left, upper, edge(at.x() + local.width(), p->origin.x()) - left,
                 edge(at.y() + local.height(), p->origin.y()) - upper);
}

QPoint LocalPoint(const QWidget* widget, const QPoint& screen) {
    const QWidget* top = widget->window();
    const std::optional<Placement> p = PlacementOf(top);
    if (!p) return widget->mapFromGlobal(screen);
    const QPointF inTop = QPointF(screen - p->origin) / p->scale;
    return widget->mapFrom(top, QPoint(static_cast<int>(std::floor(inTop.x())),
                                       static_cast<int>(std::floor(inTop.y()))));
}

}  // namespace morvel::ui
