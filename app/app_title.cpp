// SPDX-License-Identifier: MIT
#include "app_title.h"

namespace morvel::app {

// Two independent string helpers word the error box: one derives its caption, the other closes its
// message.
QString ApplicationTitleFromPath(const QString& executablePath) {
    QString name = executablePath.mid(executablePath.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) name.truncate(dot);
    if (name.size() > 1) name = name.left(1) + name.mid(1).toLower();
    return name;
}

QString ErrorBoxText(QString message) {
    // A closing "。" (U+3002) gains a ".", while "!" (U+0021) does not.
    if (!message.isEmpty() && message.back().unicode() > 0x002E) message += QLatin1Char('.');
    return message;
}

}  // namespace morvel::app
