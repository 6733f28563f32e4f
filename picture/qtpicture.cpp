// Bitmaps and icons, read at load by Qt's own image readers.
#include "core/failure.h"
#include "picture/jpegpicture.h"
#include "picture/kinds.h"

#include <QBuffer>
#include <QImageReader>

namespace picture {

namespace {

class ReaderPicture final : public Picture {
public:
    explicit ReaderPicture(QImage image)
        : m_image(std::move(image))
    {
    }
    QSize size() const override { return m_image.size(); }
    void draw(QPainter &painter, const QRect &target) override
    {
        drawNearest(painter, target, m_image, m_image.rect());
    }

private:
    QImage m_image;
};

std::unique_ptr<Picture> readWithQt(const QByteArray &bytes, const char *format,
                                    const QString &invalid)
{
    QBuffer buffer;
    buffer.setData(bytes);
    // The format is named, so the reader never guesses from the content.
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull())
        throw Failure(invalid);
    return std::make_unique<ReaderPicture>(std::move(image));
}

} // namespace

std::unique_ptr<Picture> readBitmap(QByteArray bytes)
{
    return readWithQt(bytes, "BMP", QStringLiteral("Invalid bitmap image"));
}

std::unique_ptr<Picture> readIcon(QByteArray bytes)
{
    return readWithQt(bytes, "ICO", QStringLiteral("Invalid icon image"));
}

} // namespace picture
