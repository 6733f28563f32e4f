#include "picture/fuzzentry.h"

#include "core/failure.h"
#include "picture/kinds.h"
#include "picture/picture.h"

#include <QImage>
#include <QPainter>

namespace picture {

namespace {

void request(const QString &path, const QByteArray &bytes, int screenDepth, QSize area,
             qint64 maxPixels)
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
    if (qint64(loaded->size().width()) * loaded->size().height() > maxPixels)
        return;

    // The image control draws into a transparent pixmap of its size, which on
    // a raster screen is an image of this format.
    QImage image(area, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    loaded->draw(painter, image.rect());
}

} // namespace

void loadAndPaint(const QString &path, const QByteArray &bytes, int screenDepth, qint64 maxPixels)
{
    request(path, bytes, screenDepth, QSize(PaintWidth, PaintHeight), maxPixels);
}

void loadAndDecode(const QString &path, const QByteArray &bytes, int screenDepth, qint64 maxPixels)
{
    request(path, bytes, screenDepth, QSize(1, 1), maxPixels);
}

} // namespace picture
