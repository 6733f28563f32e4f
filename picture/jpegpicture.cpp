// The JPEG picture: its header parsed at load, the decode of the whole bitmap
// on the first draw that does not decode into the view, and the draw.
#include "picture/jpegpicture.h"

#include "picture/decompressor.h"
#include "picture/kinds.h"
#include "picture/nearestmap.h"

#include <QPainter>

#include <algorithm>
#include <optional>
#include <vector>

namespace picture {

namespace {

// Where the scanlines go: rows of the bitmap, or for four-component files a
// CMYK row that is converted into the bitmap's RGB row.
struct ScanlineTarget {
    unsigned char *bits;
    qsizetype bytesPerLine;
    unsigned char *cmykRow; // null unless CMYK output
};

void readScanlinesStep(j_decompress_ptr cinfo, void *context)
{
    const auto *target = static_cast<const ScanlineTarget *>(context);
    while (cinfo->output_scanline < cinfo->output_height) {
        const JDIMENSION y = cinfo->output_scanline;
        unsigned char *row = target->bits + qsizetype(y) * target->bytesPerLine;
        if (target->cmykRow) {
            JSAMPROW cmyk = target->cmykRow;
            if (jpeg_read_scanlines(cinfo, &cmyk, 1) != 1)
                return;
            convertCmykRow(target->cmykRow, row, cinfo->output_width);
            continue;
        }
        JSAMPROW rows[4];
        const JDIMENSION left = cinfo->output_height - y;
        const JDIMENSION wanted =
            std::min<JDIMENSION>(left, JDIMENSION(std::clamp(cinfo->rec_outbuf_height, 1, 4)));
        for (JDIMENSION i = 0; i < wanted; ++i)
            rows[i] = row + qsizetype(i) * target->bytesPerLine;
        if (jpeg_read_scanlines(cinfo, rows, wanted) == 0)
            return; // a memory source never suspends; stop rather than spin
    }
}

} // namespace

JpegPicture::JpegPicture(QByteArray bytes)
    : m_bytes(std::move(bytes))
{
    // An empty file passes unchecked; the library reports it on the first draw.
    if (m_bytes.isEmpty())
        return;
    Decompressor decompressor;
    decompressor.run(readHeaderStep, &m_bytes);
    const j_decompress_ptr cinfo = decompressor.info();
    m_size = QSize(int(cinfo->image_width), int(cinfo->image_height));
    m_grey = cinfo->num_components == 1;
    m_progressive = cinfo->progressive_mode;
}

void JpegPicture::draw(QPainter &painter, const QRect &target)
{
    if (!m_view.isNull()) {
        // A picture held at the size of its view is drawn pixel for pixel while
        // the view keeps that size. At any other it is decoded again, unless
        // its decode failed: that picture is decoded once, and its view is
        // stretched.
        const std::optional<QSize> device = deviceSizeOf(painter, target);
        if (m_failed || (device && *device == m_view.size())) {
            drawNearest(painter, target, m_view, QRectF(m_view.rect()));
            return;
        }
        m_view = QImage();
    } else if (m_decodeTried) {
        drawDecoded(painter, target);
        return;
    }
    // One decode, into the view or of the whole bitmap, also when it fails:
    // what it decoded before the failure is drawn, then the failure is thrown.
    m_decodeTried = true;
    std::exception_ptr failure;
    try {
        if (!decodeIntoView(painter, target))
            decode();
    } catch (...) {
        failure = std::current_exception();
        m_failed = true;
    }
    // The bytes are decoded again only to make a view of another size.
    if (m_view.isNull() || m_failed)
        m_bytes = QByteArray();
    drawDecoded(painter, target);
    if (failure)
        std::rethrow_exception(failure);
}

void JpegPicture::decode()
{
    Decompressor decompressor;
    const j_decompress_ptr cinfo = decompressor.info();
    m_rows = 0;
    try {
        // jpeg_mem_src reports an empty buffer itself, so an empty file fails here.
        decompressor.run(readHeaderStep, &m_bytes);

        const Output output = setDecodingParameters(cinfo);
        const QImage::Format format = output.format;
        const bool cmyk = output.cmyk;
        decompressor.run(calcOutputDimensionsStep);

        const qint64 width = cinfo->output_width;
        const qint64 height = cinfo->output_height;
        if (!shareMemory(cinfo, m_bytes.size(), imageBytes(width, height, format)))
            throwOutOfMemory();
        decompressor.run(chargePictureStep, &decompressor.meter());
        m_bitmap = QImage(int(width), int(height), format);
        if (m_bitmap.isNull())
            throwOutOfMemory();
        std::vector<unsigned char> cmykRow(cmyk ? std::size_t(width) * 4 : 0);

        decompressor.run(startStep);
        if (format == QImage::Format_Indexed8) {
            QList<QRgb> palette(cinfo->actual_number_of_colors);
            const bool grey = cinfo->out_color_components == 1;
            for (int i = 0; i < cinfo->actual_number_of_colors; ++i) {
                const int r = cinfo->colormap[0][i];
                palette[i] =
                    grey ? qRgb(r, r, r) : qRgb(r, cinfo->colormap[1][i], cinfo->colormap[2][i]);
            }
            m_bitmap.setColorTable(palette);
        }

        ScanlineTarget target{m_bitmap.bits(), m_bitmap.bytesPerLine(),
                              cmyk ? cmykRow.data() : nullptr};
        decompressor.run(readScanlinesStep, &target);
        m_rows = int(cinfo->output_scanline);
        decompressor.run(finishStep);
    } catch (...) {
        m_work = qint64(decompressor.meter().work);
        m_rows = m_bitmap.isNull() ? 0 : int(cinfo->output_scanline);
        keepOnlyWhole(m_bitmap, m_rows, m_bitmap.height());
        throw;
    }
    m_work = qint64(decompressor.meter().work);
}

void JpegPicture::drawDecoded(QPainter &painter, const QRect &target) const
{
    const QImage &image = m_view.isNull() ? m_bitmap : m_view;
    if (m_rows <= 0 || image.isNull())
        return;
    drawNearest(painter, target, image, QRectF(image.rect()));
}

void drawNearest(QPainter &painter, const QRectF &target, const QImage &image, const QRectF &source)
{
    const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, image, source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

std::unique_ptr<Picture> readJpeg(QByteArray bytes)
{
    return std::make_unique<JpegPicture>(std::move(bytes));
}

} // namespace picture
