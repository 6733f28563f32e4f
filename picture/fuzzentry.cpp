#include "picture/fuzzentry.h"

#include "core/failure.h"
#include "picture/kinds.h"
#include "picture/picture.h"

#include <QImage>
#include <QPainter>

namespace picture {

void loadAndPaint(const QString &path, const QByteArray &bytes, int screenDepth)
{
    registerStartupKinds();
    setScreenDepth(screenDepth);

    // The same choice loadPicture makes, with the file's bytes given instead
    // of read.
    const QString extension = extensionOf(path);
    const PictureKind *kind = findKind(extension);
    if (!kind)
        throw Failure(QStringLiteral("Unknown picture file extension (.%1)").arg(extension));
    const std::unique_ptr<Picture> loaded = kind->read(bytes);

    // The image control draws into a transparent pixmap of its size, which on
    // a raster screen is an image of this format.
    QImage area(PaintWidth, PaintHeight, QImage::Format_ARGB32_Premultiplied);
    area.fill(Qt::transparent);
    QPainter painter(&area);
    loaded->draw(painter, area.rect());
}

} // namespace picture
