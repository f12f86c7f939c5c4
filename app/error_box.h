// SPDX-License-Identifier: MIT
#pragma once
// The error box: application-modal, the stop icon, one OK, the text as plain text. A message
// that would not fit the screen, such as one that quotes an operand thousands of digits long,
// is shown whole in a read-only view that wraps anywhere and scrolls, in the label's place.
#include <QFont>
#include <QString>

class QWidget;

namespace morvel::app {

void ShowErrorBox(QWidget* owner, const QString& caption, const QString& text);

// Whether a label as wide as this, breaking lines where text may break (between words, and
// between Japanese characters), shows the whole text: false where a run that cannot be
// broken, such as a long number, is wider.
bool FitsInWidth(const QString& text, const QFont& font, int width);

}  // namespace morvel::app
