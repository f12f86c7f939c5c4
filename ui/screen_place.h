// SPDX-License-Identifier: MIT
#pragma once
// Where a widget's rectangle lies on the screen as assistive technology counts it. Qt's
// accessibility bridge gives AT-SPI each rectangle in Qt's scaled pixels on every release
// here (6.4 and 6.8), while AT-SPI's screen coordinates on X11 are the server's device
// pixels: at a scale above 1 a magnifier or a click at a key's reported centre missed it. On
// X11 the window's place is read from the server and the scale applied here; elsewhere
// (Wayland, where no client knows its place, and offscreen) Qt's own figures stand.
#include <QPoint>
#include <QRect>

class QWidget;

namespace morvel::ui {

// A rectangle in the widget's own coordinates, on the screen.
QRect ScreenRect(const QWidget* widget, const QRect& local);
// A point on the screen, in the widget's own coordinates.
QPoint LocalPoint(const QWidget* widget, const QPoint& screen);

}  // namespace morvel::ui
