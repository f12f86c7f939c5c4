// SPDX-License-Identifier: MIT
#pragma once
// Whether a GTK theme is dark, by its own colours: the window and text colours its GTK 3
// style sheet defines, else those of its GTK 2 colour scheme. A theme's name need not say it
// (Blackbird, Materia-dark-compact), and the programs of the desktop beside Morvel draw in
// those colours whatever the name.
#include <QString>
#include <QStringList>
#include <optional>

namespace morvel::app {

// The folders GTK looks for themes in, first the user's: $XDG_DATA_HOME/themes (or
// ~/.local/share/themes), ~/.themes, then each of $XDG_DATA_DIRS (or /usr/local/share and
// /usr/share) with /themes.
QStringList GtkThemeFolders();

// Dark or not as the first folder holding the theme says by its colours; nothing where none
// holds it, or its files state no colours that can be read (a theme built into GTK, or one
// kept in a compiled resource).
std::optional<bool> GtkThemeIsDark(const QString& name, const QStringList& folders);

}  // namespace morvel::app
