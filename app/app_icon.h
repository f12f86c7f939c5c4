// SPDX-License-Identifier: MIT
#pragma once
// The program's icon: every image of its icon group. Qt's ICO reader skips an image stored as
// PNG, which the group's 256-pixel one is, so a switcher showing large icons would scale up
// the 64-pixel image; that one is taken from the group itself.
#include <QByteArray>
#include <QIcon>

namespace morvel::app {

// The icon of an icon group's bytes: what Qt reads of it, and each PNG image it holds.
QIcon IconOfGroup(const QString& path);

}  // namespace morvel::app
