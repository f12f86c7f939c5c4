#pragma once
// The window icon from an .ico group, built exactly as QIcon(path) builds it: one image per
// size, the one of deepest original colour depth where a size comes twice. The images can be
// read on any thread; the icon is made on the GUI thread.
#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>

namespace morvel::app {

QList<QImage> IconImages(const QString& path);
QIcon IconOf(const QList<QImage>& images);

}  // namespace morvel::app
