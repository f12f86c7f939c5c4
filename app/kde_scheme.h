// SPDX-License-Identifier: MIT
#pragma once
// KDE's colour scheme as KDE's own programs take it: the colour groups of kdeglobals, the
// user's file over the system's, and KDE's default scheme (Breeze) for whatever neither
// states. Qt's KDE theme reads the same file, but Qt 6.4 reads it again only when the
// portal names a scheme: applying the default scheme removes the name, so the palette stayed
// as before; and it gives no Breeze colours for a file without colour groups (a new account).
#include <QPalette>
#include <QString>
#include <QStringList>

namespace morvel::app {

// A session that names KDE, whose programs take their colours from kdeglobals; not where the
// user chose another platform theme (QT_QPA_PLATFORMTHEME), which stands.
bool IsKdeSession();

// The kdeglobals files KDE reads, the user's first: $XDG_CONFIG_HOME (or ~/.config), then
// each of $XDG_CONFIG_DIRS (or /etc/xdg).
QStringList KdeGlobalsFiles();

// The palette of the scheme those files give, the first file to state a colour winning; a
// missing file, group or key, or a colour that cannot be read, is Breeze's.
QPalette KdeSchemePalette(const QStringList& files);

}  // namespace morvel::app
