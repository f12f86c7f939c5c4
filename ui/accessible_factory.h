// SPDX-License-Identifier: MIT
#pragma once
// What screen readers get of the window's own widgets: each display line under a name of its
// own ("計算式", "結果") with its current text behind a complete text interface, placed
// character by character where it is drawn; the announcer as a notification.
class QObject;
class QString;
class QAccessibleInterface;

namespace morvel::ui {

QAccessibleInterface* AccessibleFactory(const QString& className, QObject* object);

}  // namespace morvel::ui
