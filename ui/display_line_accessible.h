// SPDX-License-Identifier: MIT
#pragma once
// Screen readers get each display line under a name of its own ("計算式", "結果"), with its
// current text behind the text interface.
class QObject;
class QString;
class QAccessibleInterface;

namespace morvel::ui {

QAccessibleInterface* DisplayLineAccessibleFactory(const QString& className, QObject* object);

}  // namespace morvel::ui
