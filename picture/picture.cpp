// Interim loader over Qt's readers; the libjpeg picture replaces it.
#include "picture/picture.h"

#include "app/failure.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>

namespace picture {

namespace {
class QtPicture : public Picture {
public:
    explicit QtPicture(QImage image)
        : m_image(std::move(image))
    {
    }
    QSize size() const override { return m_image.size(); }
    void draw(QPainter &painter, const QRect &target) override
    {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(target, m_image);
    }

private:
    QImage m_image;
};
} // namespace

std::unique_ptr<Picture> loadPicture(const QString &path)
{
    QString local = path;
    local.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QImage image(local);
    if (image.isNull())
        throw Failure(QStringLiteral("Cannot open file %1").arg(path));
    return std::make_unique<QtPicture>(std::move(image));
}

std::shared_ptr<Picture> builtInPicture(const QString &resourcePath)
{
    static QHash<QString, std::shared_ptr<Picture>> cache;
    auto &slot = cache[resourcePath];
    if (!slot)
        slot = std::make_shared<QtPicture>(QImage(resourcePath));
    return slot;
}

void registerStartupKinds() {}

} // namespace picture
