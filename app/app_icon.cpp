#include "app_icon.h"

#include <QImageReader>
#include <QPixmap>
#include <algorithm>

namespace morvel::app {
namespace {

// The ico reader keeps each image's depth in the file under this key; what it hands back is
// always 32-bit.
int OriginalDepth(const QImage& image) {
    bool ok = false;
    const int depth = image.text(QStringLiteral("_q_icoOrigDepth")).toInt(&ok);
    return ok ? depth : 32;
}

}  // namespace

QList<QImage> IconImages(const QString& path) {
    QList<QImage> images;
    QImageReader reader(path);
    for (bool more = true; more;) {
        const QImage image = reader.read();
        if (image.isNull()) break;
        more = reader.jumpToNextImage();
        const auto same = std::find_if(images.begin(), images.end(),
                                       [&](const QImage& i) { return i.size() == image.size(); });
        if (same == images.end()) {
            images.append(image);
        } else if (OriginalDepth(image) > OriginalDepth(*same)) {
            *same = image;
        }
    }
    return images;
}

QIcon IconOf(const QList<QImage>& images) {
    QIcon icon;
    for (const QImage& image : images) icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

}  // namespace morvel::app
