#include "picture/jpegpicture.h"

#include "core/failure.h"
#include "picture/kinds.h"
#include "picture/nearestmap.h"

#include <QPainter>

#include <algorithm>
#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE
#include <cstring>
#include <optional>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace picture {

namespace {

// Full-colour output: 24-bit RGB in the byte order of QImage::Format_RGB32
// (one padding byte a pixel), which Qt stretches without converting first.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE RgbOutput = JCS_EXT_BGRX;
#else
constexpr J_COLOR_SPACE RgbOutput = JCS_EXT_XRGB;
#endif

// The number of colours of the 8-bit path: what a 256-colour screen has left
// once the system's 20 static colours are taken.
constexpr int QuantisedColours = 236;

struct ErrorManager {
    jpeg_error_mgr pub; // first, so that libjpeg's pointer is ours too
    std::jmp_buf jump;
    int code = 0;
};

// Every scan of a multi-scan file walks the whole coefficient buffer again,
// and a file may repeat a scan of a few bytes as often as it likes. No encoder
// writes more than a few dozen scans (libjpeg's progressive script has 10);
// beyond this many the decode ends as a bad progression, through the library's
// own error path, before the work becomes a freeze.
void limitScans(j_common_ptr cinfo)
{
    if (!cinfo->is_decompressor)
        return;
    const auto dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (dinfo->input_scan_number > MaxScans)
        ERREXIT4(dinfo, JERR_BAD_PROGRESSION, dinfo->Ss, dinfo->Se, dinfo->Ah, dinfo->Al);
}

void leaveLibrary(j_common_ptr cinfo)
{
    auto *errors = reinterpret_cast<ErrorManager *>(cinfo->err);
    errors->code = cinfo->err->msg_code;
    std::longjmp(errors->jump, 1);
}

// Warnings and trace messages go nowhere: damaged data that the library can
// still decode is drawn as it comes out.
void ignoreMessage(j_common_ptr, int) {}
void ignoreOutput(j_common_ptr) {}

[[noreturn]] void throwLibraryError(int code)
{
    throw Failure(QStringLiteral("JPEG error #%1").arg(code));
}

[[noreturn]] void throwOutOfMemory()
{
    throw Failure(QStringLiteral("Out of memory"));
}

// One decompressor, destroyed on every way out. Each call into libjpeg goes
// through run(): libjpeg's errors longjmp back into it, past nothing but C
// frames, and only there does the C++ exception start.
class Decompressor {
public:
    using Step = void (*)(j_decompress_ptr cinfo, void *context);

    Decompressor()
    {
        std::memset(&m_cinfo, 0, sizeof m_cinfo);
        m_cinfo.err = jpeg_std_error(&m_errors.pub);
        m_errors.pub.error_exit = leaveLibrary;
        m_errors.pub.emit_message = ignoreMessage;
        m_errors.pub.output_message = ignoreOutput;
        try {
            run([](j_decompress_ptr cinfo, void *) { jpeg_create_decompress(cinfo); });
        } catch (...) {
            jpeg_destroy_decompress(
                &m_cinfo); // the destructor does not run for a failed constructor
            throw;
        }
        // After the create, which clears everything but the error manager.
        m_progress.progress_monitor = limitScans;
        m_cinfo.progress = &m_progress;
    }
    ~Decompressor() { jpeg_destroy_decompress(&m_cinfo); }
    Decompressor(const Decompressor &) = delete;
    Decompressor &operator=(const Decompressor &) = delete;

    j_decompress_ptr info() { return &m_cinfo; }

    // Nothing in this frame may have a destructor: longjmp skips them.
    void run(Step step, void *context = nullptr)
    {
        if (setjmp(m_errors.jump) != 0)
            throwLibraryError(m_errors.code);
        step(&m_cinfo, context);
    }

private:
    jpeg_decompress_struct m_cinfo;
    ErrorManager m_errors;
    jpeg_progress_mgr m_progress{};
};

// A memory source over the bytes, then the markers up to the first scan.
void readHeaderStep(j_decompress_ptr cinfo, void *context)
{
    const auto *bytes = static_cast<const QByteArray *>(context);
    jpeg_mem_src(cinfo, reinterpret_cast<const unsigned char *>(bytes->constData()),
                 static_cast<unsigned long>(bytes->size()));
    jpeg_read_header(cinfo, TRUE);
}

void calcOutputDimensionsStep(j_decompress_ptr cinfo, void *)
{
    jpeg_calc_output_dimensions(cinfo);
}

void startStep(j_decompress_ptr cinfo, void *)
{
    // Without buffered-image mode this takes in every scan of a progressive
    // file, so nothing is shown scan by scan.
    jpeg_start_decompress(cinfo);
}

void finishStep(j_decompress_ptr cinfo, void *)
{
    jpeg_finish_decompress(cinfo);
}

// Where the scanlines go: rows of the bitmap, or for four-component files a
// CMYK row that is converted into the bitmap's RGB row.
struct ScanlineTarget {
    unsigned char *bits;
    qsizetype bytesPerLine;
    unsigned char *cmykRow; // null unless CMYK output
};

// CMYK as Adobe writes it (and libjpeg with it): stored inverted, so each
// value is the amount of light left, and the product with K gives RGB.
void convertCmykRow(const unsigned char *cmyk, unsigned char *row, JDIMENSION width)
{
    auto *rgb = reinterpret_cast<QRgb *>(row);
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4) {
        const unsigned k = cmyk[3];
        rgb[x] = qRgb(int((cmyk[0] * k + 127) / 255), int((cmyk[1] * k + 127) / 255),
                      int((cmyk[2] * k + 127) / 255));
    }
}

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

// The decoding parameters, the same for the whole bitmap and for a decode
// into the view: what comes out and in which format.
struct Output {
    QImage::Format format = QImage::Format_RGB32;
    bool cmyk = false;
};

Output setDecodingParameters(j_decompress_ptr cinfo)
{
    cinfo->scale_num = 1;
    cinfo->scale_denom = 1;
    cinfo->dct_method = JDCT_FLOAT;
    cinfo->do_fancy_upsampling = TRUE;
    cinfo->do_block_smoothing = TRUE;
    cinfo->mem->max_memory_to_use = long(MaxDecodedBytes);

    Output output;
    if (cinfo->num_components == 1) {
        // Grey pictures always come out as 236 dithered grey levels.
        cinfo->out_color_space = JCS_GRAYSCALE;
        cinfo->quantize_colors = TRUE;
        cinfo->desired_number_of_colors = QuantisedColours;
        cinfo->two_pass_quantize = FALSE; // libjpeg quantises one component in one pass
        cinfo->dither_mode = JDITHER_FS;
        output.format = QImage::Format_Indexed8;
    } else if (cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK) {
        // libjpeg gives no RGB for these; it hands out CMYK (converting YCCK)
        // and the RGB is made here, in 24 bits whatever the screen depth.
        cinfo->out_color_space = JCS_CMYK;
        output.cmyk = true;
    } else if (screenDepth() > 8) {
        cinfo->out_color_space = RgbOutput;
        cinfo->quantize_colors = FALSE;
    } else {
        cinfo->out_color_space = JCS_RGB;
        cinfo->quantize_colors = TRUE;
        cinfo->desired_number_of_colors = QuantisedColours;
        cinfo->two_pass_quantize = TRUE;
        cinfo->dither_mode = JDITHER_FS;
        output.format = QImage::Format_Indexed8;
    }
    return output;
}

// Whether the whole bitmap of the picture would pass the allocation bound.
bool withinBound(j_decompress_ptr cinfo, QImage::Format format)
{
    const qint64 bytesPerPixel = format == QImage::Format_Indexed8 ? 1 : 4;
    const qint64 bytesPerLine =
        (qint64(cinfo->output_width) * bytesPerPixel + 3) / 4 * 4; // QImage rows are 32-bit aligned
    return bytesPerLine * qint64(cinfo->output_height) <= MaxDecodedBytes;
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
    // A picture held at the size of its view is drawn pixel for pixel while
    // the view keeps that size; at any other it is decoded again.
    if (!m_view.isNull()) {
        const std::optional<QSize> device = deviceSizeOf(painter, target);
        if (device && *device == m_view.size()) {
            drawNearest(painter, target, m_view, QRectF(m_view.rect()));
            return;
        }
        m_view = QImage();
        if (decodeIntoView(painter, target))
            return;
        decode();
        drawDecoded(painter, target);
        return;
    }
    std::exception_ptr failure;
    if (!m_decodeTried) {
        m_decodeTried = true;
        if (decodeIntoView(painter, target))
            return;
        try {
            decode();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    drawDecoded(painter, target);
    if (failure)
        std::rethrow_exception(failure);
}

void JpegPicture::decode()
{
    Decompressor decompressor;
    const j_decompress_ptr cinfo = decompressor.info();
    // jpeg_mem_src reports an empty buffer itself, so an empty file fails here.
    decompressor.run(readHeaderStep, &m_bytes);

    const Output output = setDecodingParameters(cinfo);
    const QImage::Format format = output.format;
    const bool cmyk = output.cmyk;
    decompressor.run(calcOutputDimensionsStep);

    const qint64 width = cinfo->output_width;
    const qint64 height = cinfo->output_height;
    if (!withinBound(cinfo, format))
        throwOutOfMemory();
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
    try {
        decompressor.run(readScanlinesStep, &target);
        m_rows = int(cinfo->output_scanline);
        decompressor.run(finishStep);
    } catch (...) {
        m_rows = int(cinfo->output_scanline);
        throw;
    }
}

void JpegPicture::drawDecoded(QPainter &painter, const QRect &target) const
{
    if (m_rows <= 0 || m_bitmap.isNull())
        return;
    const int height = m_bitmap.height();
    // Rows not decoded stay undrawn; the decoded ones keep their place.
    const QRectF part(target.x(), target.y(), target.width(),
                      qreal(target.height()) * m_rows / height);
    drawNearest(painter, part, m_bitmap, QRectF(0, 0, m_bitmap.width(), m_rows));
}

void drawNearest(QPainter &painter, const QRectF &target, const QImage &image, const QRectF &source)
{
    const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, image, source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

namespace {

// Where a decode into the view puts its rows.
struct ViewTarget {
    const NearestMap *map;
    QImage *view;
    std::vector<quint32> *row;      // one picture row: RGB32, or CMYK
    std::vector<quint32> *gathered; // for CMYK: the row's pixels that the view takes
    bool complete = false;
};

void readViewRowsStep(j_decompress_ptr cinfo, void *context)
{
    auto *target = static_cast<ViewTarget *>(context);
    const std::vector<int> &rows = target->map->rows;
    const std::size_t width = target->map->columns.size();
    const bool cmyk = target->gathered != nullptr;
    JSAMPROW row = reinterpret_cast<JSAMPROW>(target->row->data());
    std::size_t deviceRow = 0;
    while (deviceRow < rows.size()) {
        const auto wanted = JDIMENSION(rows[deviceRow]);
        if (cinfo->output_scanline < wanted && !jpeg_has_multiple_scans(cinfo)) {
            // Skipped rows are still entropy-decoded, so damaged data fails
            // here as it would when every row is read.
            const JDIMENSION skip = wanted - cinfo->output_scanline;
            if (jpeg_skip_scanlines(cinfo, skip) != skip)
                return;
        }
        // A file of several scans has its rows read: libjpeg 2.1.5 skipping
        // through a damaged one can wait for ever for input that has ended.
        while (cinfo->output_scanline < wanted) {
            if (jpeg_read_scanlines(cinfo, &row, 1) != 1)
                return;
        }
        if (cinfo->output_scanline != wanted || jpeg_read_scanlines(cinfo, &row, 1) != 1)
            return;
        auto *out = reinterpret_cast<quint32 *>(target->view->scanLine(int(deviceRow)));
        if (cmyk) {
            gatherRow(target->row->data(), *target->map, target->gathered->data());
            convertCmykRow(reinterpret_cast<const unsigned char *>(target->gathered->data()),
                           reinterpret_cast<unsigned char *>(out), JDIMENSION(width));
        } else {
            gatherRow(target->row->data(), *target->map, out);
        }
        // Device rows that take the same picture row get a copy.
        std::size_t next = deviceRow + 1;
        for (; next < rows.size() && rows[next] == rows[deviceRow]; ++next)
            std::memcpy(target->view->scanLine(int(next)), out, width * sizeof(quint32));
        deviceRow = next;
    }
    // The rows below the last one shown are read, not skipped: skipping to
    // the end would leave the rest of the data unread and its faults unseen.
    while (cinfo->output_scanline < cinfo->output_height) {
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1)
            return;
    }
    target->complete = true;
}

} // namespace

bool JpegPicture::decodeIntoView(QPainter &painter, const QRect &target)
{
    // Only full-colour output can skip rows: the 8-bit paths diffuse their
    // error from row to row. A picture with no more rows than its view gains
    // nothing.
    if (m_bytes.isEmpty() || m_grey || m_size.isEmpty())
        return false;
    const std::optional<QSize> device = deviceSizeOf(painter, target);
    if (!device || device->height() >= m_size.height())
        return false;
    try {
        Decompressor decompressor;
        const j_decompress_ptr cinfo = decompressor.info();
        decompressor.run(readHeaderStep, &m_bytes);
        const Output output = setDecodingParameters(cinfo);
        if (output.format != QImage::Format_RGB32)
            return false;
        decompressor.run(calcOutputDimensionsStep);
        // The same bound as the whole bitmap's, so that a picture too big for
        // it fails the same way.
        if (!withinBound(cinfo, output.format))
            return false;
        const QSize size(int(cinfo->output_width), int(cinfo->output_height));
        const std::optional<NearestMap> map = nearestMap(painter, target, size);
        if (!map)
            return false;
        QImage view(map->device, QImage::Format_RGB32);
        if (view.isNull())
            return false;
        std::vector<quint32> row(std::size_t(size.width()));
        std::vector<quint32> gathered(output.cmyk ? map->columns.size() : 0);
        ViewTarget rows{&*map, &view, &row, output.cmyk ? &gathered : nullptr};
        decompressor.run(startStep);
        decompressor.run(readViewRowsStep, &rows);
        if (!rows.complete)
            return false;
        decompressor.run(finishStep);
        m_view = std::move(view);
    } catch (...) {
        // Whatever went wrong happens again in the whole decode, which then
        // shows and reports it as it always has.
        return false;
    }
    m_bitmap = QImage();
    m_rows = m_size.height();
    drawNearest(painter, target, m_view, QRectF(m_view.rect()));
    return true;
}

std::unique_ptr<Picture> readJpeg(QByteArray bytes)
{
    return std::make_unique<JpegPicture>(std::move(bytes));
}

} // namespace picture
