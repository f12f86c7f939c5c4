// SPDX-License-Identifier: MIT
#pragma once
#include <QString>

namespace morvel::app {

// The application title from the executable's path: the file name cut at its first ".",
// every character after the first in lower case. "MyCalc.Tool.exe" -> "Mycalc".
QString ApplicationTitleFromPath(const QString& executablePath);

// The error box's text: a message whose last code unit is above U+002E gets a final ".".
QString ErrorBoxText(QString message);

}  // namespace morvel::app
