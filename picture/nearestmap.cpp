#include "picture/nearestmap.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <cmath>

namespace picture {

namespace {

// One probe line: count pixels numbered 0, 1, 2, ... stretched over length
// device pixels, along x or y. Pixels the engine leaves alone stay transparent.
std::optional<std::vector<int>> probe(int count, int length, bool vertical)
{
    QImage numbers(vertical ? 1 : count, vertical ? count : 1, QImage::Format_RGB32);
    for (int i = 0; i < count; ++i)
        numbers.setPixel(vertical ? 0 : i, vertical ? i : 0, 0xff000000u | quint32(i));
    QImage drawn(vertical ? 1 : length, vertical ? length : 1, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QRectF(drawn.rect()), numbers, QRectF(numbers.rect()));
    }
    std::vector<int> map(std::size_t(length), 0);
    int previous = 0;
    for (int i = 0; i < length; ++i) {
        const quint32 pixel = drawn.pixel(vertical ? 0 : i, vertical ? i : 0);
        const int index = int(pixel & 0xffffffu);
        if ((pixel >> 24) != 0xffu || index >= count || index < previous)
            return std::nullopt;
        map[std::size_t(i)] = previous = index;
    }
    return map;
}

// The last probe of each direction: the viewer draws one picture size after
// another into one device size, and the probe depends on nothing else.
std::optional<std::vector<int>> cachedProbe(int count, int length, bool vertical)
{
    struct Probe {
        int count = -1;
        int length = -1;
        std::optional<std::vector<int>> map;
    };
    static Probe probes[2];
    Probe &last = probes[vertical ? 1 : 0];
    if (last.count != count || last.length != length) {
        last.map = probe(count, length, vertical);
        last.count = count;
        last.length = length;
    }
    return last.map;
}

} // namespace

std::optional<QSize> deviceSizeOf(const QPainter &painter, const QRect &target)
{
    if (!painter.paintEngine() || painter.paintEngine()->type() != QPaintEngine::Raster ||
        painter.testRenderHint(QPainter::Antialiasing))
        return std::nullopt;
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxScale || transform.m11() <= 0 || transform.m22() <= 0)
        return std::nullopt;
    // At a fraction of a device pixel the engine samples the picture between
    // where the map's probe would: only a target whose corners fall on whole
    // device pixels has a map.
    const QRectF device = transform.mapRect(QRectF(target));
    for (const qreal edge : {device.left(), device.top(), device.right(), device.bottom()}) {
        if (std::abs(edge - std::round(edge)) > 1e-6)
            return std::nullopt;
    }
    const QSize size(qRound(device.width()), qRound(device.height()));
    if (size.isEmpty())
        return std::nullopt;
    return size;
}

std::optional<NearestMap> nearestMap(const QPainter &painter, const QRect &target, QSize source)
{
    const std::optional<QSize> device = deviceSizeOf(painter, target);
    if (!device || source.isEmpty())
        return std::nullopt;
    // The engine's stretch takes x and y apart, each from the source and
    // target lengths along it alone, so one probe line for each will do.
    std::optional<std::vector<int>> columns = cachedProbe(source.width(), device->width(), false);
    std::optional<std::vector<int>> rows = cachedProbe(source.height(), device->height(), true);
    if (!columns || !rows)
        return std::nullopt;
    return NearestMap{*device, std::move(*columns), std::move(*rows)};
}

void gatherRow(const quint32 *pictureRow, const NearestMap &map, quint32 *out)
{
    const int *column = map.columns.data();
    const std::size_t width = map.columns.size();
    for (std::size_t x = 0; x < width; ++x)
        out[x] = pictureRow[column[x]];
}

} // namespace picture
