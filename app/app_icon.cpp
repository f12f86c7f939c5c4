// SPDX-License-Identifier: MIT
#include "app_icon.h"

#include <QFile>
#include <QImage>
#include <QPixmap>

namespace morvel::app {

QIcon IconOfGroup(const QString& path) {
    QIcon icon(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return icon;
    const QByteArray ico = file.readAll();
    const auto u8 = [&](qsizetype at) {
        return static_cast<quint32>(static_cast<uchar>(ico.at(at)));
    };
    const auto u16 = [&](qsizetype at) { return u8(at) | u8(at + 1) << 8; };
    const auto u32 = [&](qsizetype at) { return u16(at) | u16(at + 2) << 16; };
    const QByteArray png("\x89PNG\r\n\x1a\n", 8);
    // The group's directory: a 6-byte header, then 16 bytes for each image.
    if (ico.size() < 6 || u16(0) != 0 || u16(2) != 1) return icon;
    const qsizetype count = u16(4);
    for (qsizetype i = 0; i < count && 6 + 16 * (i + 1) <= ico.size(); ++i) {
        const qsizetype entry = 6 + 16 * i;
        const qsizetype size = u32(entry + 8);
        const qsizetype offset = u32(entry + 12);
        if (offset < 0 || size <= 0 || offset + size > ico.size() ||
            ico.mid(offset, png.size()) != png) {
            continue;
        }
        const QImage image = QImage::fromData(ico.mid(offset, size), "PNG");
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

}  // namespace morvel::app
