#include "picture/jpegpicture.h"

#include "core/failure.h"
#include "picture/kinds.h"
#include "picture/nearestmap.h"
#include "picture/ycbcrrows.h"

#include <QPainter>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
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

// What the decoder's parts cost at the most, in nanoseconds of the machine
// they were measured on (libjpeg-turbo 2.1.5 with its SIMD code, the viewer's
// decoding parameters, a machine shared with other work), each for the data
// that makes that part slowest, with a fifth or more to spare.
// bench/bench_hostile.cpp shows what files of every kind take beside what they
// are charged.
namespace cost {
// Each block of each scan: the entropy decoder's call and the coefficient
// controller's bookkeeping, whatever the data (a refinement scan of bit 1
// alone: 10 to 12.5 ns a block).
constexpr double BlockOfScan = 15;
// Each coefficient of a Huffman-coded refinement scan's band, in every block:
// the walk over the band that appends correction bits, also through the
// blocks of an end-of-band run (band 1 to 63: 24 to 32 ns a block).
constexpr double HuffmanRefinementCoefficient = 0.4;
// Each coefficient of an arithmetic-coded band: a first or sequential scan
// takes up to 32 binary decisions for one, a refinement up to 3; a likely
// decision takes a small part of a bit, so the data's size bounds nothing
// (coefficients of 16383: 95 to 108 ns each).
constexpr double ArithmeticCoefficient = 125;
constexpr double ArithmeticRefinementCoefficient = 12;
// Each byte of Huffman-coded data from the first scan on: every symbol takes
// a bit at least, every correction bit one (photographs: 37 ns a byte
// progressive, 10 sequential; every coefficient 1: 15).
constexpr double ProgressiveHuffmanByte = 45;
constexpr double SequentialHuffmanByte = 25;
// Each byte of arithmetic-coded data, and of anything the decoder skips.
constexpr double ArithmeticByte = 5;
// Each block of a file held whole as coefficients (progressive, or several
// scans): zeroed and paged in (up to 42 ns).
constexpr double BufferedBlock = 60;
// Each block of output, its inverse transform and block smoothing, and each
// output pixel, its upsampling and colour conversion and what follows them
// (without picture data, progressive: 4:2:0 1.7 ns a pixel, 4:4:4 2.9, CMYK
// 4.1; dithered grey 7.3; two-pass quantised colour 16 to 18.6).
constexpr double OutputBlock = 60;
constexpr double RgbPixel = 0.6;
constexpr double CmykPixel = 2;
constexpr double DitheredGreyPixel = 8;
constexpr double QuantisedColourPixel = 22;
} // namespace cost

// The decode's work so far, in libjpeg's progress monitor, which libjpeg calls
// before each row of input it takes in and each call for output rows.
struct WorkMeter {
    jpeg_progress_mgr pub; // first, so that libjpeg's pointer is ours too
    double work = 0;       // charged and allowed; never beyond the bound
    int scansCharged = 0;
};

// The blocks of the current scan: every block of its one component, or every
// block of its whole MCUs when it interleaves several. Valid from the scan's
// header on (libjpeg sets its own counts only when the scan starts).
double blocksOfScan(j_decompress_ptr cinfo)
{
    if (cinfo->comps_in_scan == 1) {
        const jpeg_component_info *component = cinfo->cur_comp_info[0];
        return double(component->width_in_blocks) * component->height_in_blocks;
    }
    const auto perMcu = [](JDIMENSION pixels, int factor) {
        const JDIMENSION size = JDIMENSION(factor) * DCTSIZE;
        return double((pixels + size - 1) / size);
    };
    double blocksPerMcu = 0;
    for (int i = 0; i < cinfo->comps_in_scan; ++i) {
        const jpeg_component_info *component = cinfo->cur_comp_info[i];
        blocksPerMcu += double(component->h_samp_factor) * component->v_samp_factor;
    }
    return perMcu(cinfo->image_width, cinfo->max_h_samp_factor) *
           perMcu(cinfo->image_height, cinfo->max_v_samp_factor) * blocksPerMcu;
}

// What the current scan costs by its header: its blocks, its band and whether
// it refines, never its data, which is charged by the byte.
double scanWork(j_decompress_ptr cinfo)
{
    const bool refinement = cinfo->progressive_mode && cinfo->Ah != 0;
    // A sequential scan's decoder takes every coefficient, whatever the header says.
    const int band = cinfo->progressive_mode ? std::max(0, cinfo->Se - cinfo->Ss + 1) : DCTSIZE2;
    double perCoefficient = 0;
    if (cinfo->arith_code)
        perCoefficient =
            refinement ? cost::ArithmeticRefinementCoefficient : cost::ArithmeticCoefficient;
    else if (refinement)
        perCoefficient = cost::HuffmanRefinementCoefficient;
    return blocksOfScan(cinfo) * (cost::BlockOfScan + band * perCoefficient);
}

// Every scan walks the whole picture's blocks again, and a file may repeat a
// scan of a few bytes as often as it likes. No encoder writes more than a few
// dozen scans (libjpeg's progressive script has 10). Each scan is charged
// before its data is taken in; past the scan limit or the work bound the
// decode ends as a bad progression, through the library's own error path,
// before the work becomes a freeze.
void meterWork(j_common_ptr cinfo)
{
    if (!cinfo->is_decompressor)
        return;
    const auto dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
    auto *meter = reinterpret_cast<WorkMeter *>(cinfo->progress);
    if (meter->scansCharged == 0)
        return; // not a decode that charges its work (the header parse)
    if (dinfo->input_scan_number > MaxScans)
        ERREXIT4(dinfo, JERR_BAD_PROGRESSION, dinfo->Ss, dinfo->Se, dinfo->Ah, dinfo->Al);
    // libjpeg calls the monitor between any two scans, so only the current
    // one can be new.
    if (meter->scansCharged < dinfo->input_scan_number) {
        const double work = meter->work + scanWork(dinfo);
        if (work > double(MaxDecodeWork))
            ERREXIT4(dinfo, JERR_BAD_PROGRESSION, dinfo->Ss, dinfo->Se, dinfo->Ah, dinfo->Al);
        meter->work = work;
        meter->scansCharged = dinfo->input_scan_number;
    }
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
        m_meter.pub.progress_monitor = meterWork;
        m_cinfo.progress = &m_meter.pub;
    }
    ~Decompressor() { jpeg_destroy_decompress(&m_cinfo); }
    Decompressor(const Decompressor &) = delete;
    Decompressor &operator=(const Decompressor &) = delete;

    j_decompress_ptr info() { return &m_cinfo; }
    WorkMeter &meter() { return m_meter; }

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
    WorkMeter m_meter{};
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

// What the picture costs before any of it is decoded: its output, the
// coefficients of a file held whole, every byte from the first scan on (all
// the decoder can take in), and the first scan, whose header the header parse
// has read. The output follows the decoding parameters, already set.
void chargePictureStep(j_decompress_ptr cinfo, void *context)
{
    auto *meter = static_cast<WorkMeter *>(context);
    double blocks = 0;
    for (int c = 0; c < cinfo->num_components; ++c)
        blocks +=
            double(cinfo->comp_info[c].width_in_blocks) * cinfo->comp_info[c].height_in_blocks;
    double perPixel = cost::RgbPixel;
    if (cinfo->quantize_colors)
        perPixel = cinfo->two_pass_quantize && cinfo->out_color_components > 1
                       ? cost::QuantisedColourPixel
                       : cost::DitheredGreyPixel;
    else if (cinfo->out_color_space == JCS_CMYK)
        perPixel = cost::CmykPixel;
    const double pixels = double(cinfo->output_width) * cinfo->output_height;
    double work = blocks * cost::OutputBlock + pixels * perPixel;
    if (jpeg_has_multiple_scans(cinfo))
        work += blocks * cost::BufferedBlock;
    const double perByte = cinfo->arith_code         ? cost::ArithmeticByte
                           : cinfo->progressive_mode ? cost::ProgressiveHuffmanByte
                                                     : cost::SequentialHuffmanByte;
    work += double(cinfo->src->bytes_in_buffer) * perByte;
    work += scanWork(cinfo);
    if (work > double(MaxDecodeWork))
        ERREXIT1(cinfo, JERR_IMAGE_TOO_BIG, JPEG_MAX_DIMENSION);
    meter->work = work;
    meter->scansCharged = 1;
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

// The bytes of an image of this size and format as QImage lays it out.
qint64 imageBytes(qint64 width, qint64 height, QImage::Format format)
{
    const qint64 bytesPerPixel = format == QImage::Format_Indexed8 ? 1 : 4;
    return (width * bytesPerPixel + 3) / 4 * 4 * height; // rows are 32-bit aligned
}

// Gives libjpeg's whole-picture buffers what the memory bound leaves beside
// the file and the image the decode fills; false when nothing is left.
bool shareMemory(j_decompress_ptr cinfo, qint64 fileBytes, qint64 imageBytes)
{
    const qint64 left = MaxDecodedBytes - fileBytes - imageBytes;
    if (left <= 0)
        return false;
    cinfo->mem->max_memory_to_use = long(left);
    return true;
}

// After a failed decode: libjpeg stops before the first output row (headers,
// tables, memory, the decoder's bounds) or after the last (markers after the
// picture data), so an image whose rows did not all come is not drawn.
void keepOnlyWhole(QImage &image, int rows, int pictureRows)
{
    if (rows < pictureRows)
        image = QImage();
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

namespace {

// Where a decode into the view puts its rows.
struct ViewTarget {
    const NearestMap *map;
    QImage *view;
    std::vector<quint32> *row;      // one picture row: RGB32, or CMYK
    std::vector<quint32> *gathered; // for CMYK: the row's pixels that the view takes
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
}

// The picture rows decoded so far; raw rows come a whole iMCU row at a time,
// the last one counted with the rows that pad it.
int outputRows(j_decompress_ptr cinfo)
{
    return int(std::min(cinfo->output_scanline, cinfo->output_height));
}

// Whether libjpeg can hand out the picture's planes raw for YCbCrRows to
// make the view from: three components in YCbCr at 4:2:0 (luma sampled 2 x 2,
// each chroma 1 x 1) for the 24-bit output, with chroma rows wide enough for
// libjpeg's fancy upsampling (it replicates samples in rows of two or fewer).
// Raw rows are all put through the inverse DCT: a single-scan picture with
// many rows for each view row is better read by skipping whole rows.
bool takesRawRows(j_decompress_ptr cinfo, const NearestMap &map)
{
    if (cinfo->num_components != 3 || cinfo->jpeg_color_space != JCS_YCbCr ||
        cinfo->out_color_space != RgbOutput || cinfo->quantize_colors)
        return false;
    const jpeg_component_info *components = cinfo->comp_info;
    if (components[0].h_samp_factor != 2 || components[0].v_samp_factor != 2)
        return false;
    for (int c = 1; c < 3; ++c) {
        if (components[c].h_samp_factor != 1 || components[c].v_samp_factor != 1)
            return false;
    }
    if (components[1].downsampled_width <= 2)
        return false;
    constexpr JDIMENSION RowsForEachViewRow = 8;
    return jpeg_has_multiple_scans(cinfo) ||
           cinfo->output_height <= RowsForEachViewRow * JDIMENSION(map.device.height());
}

// The planes of the last iMCU rows libjpeg gave out raw: two of luma (16 rows
// each) and three of each chroma component (8 rows each), which hold every
// row and chroma neighbour the view rows of the iMCU row before the newest
// one take.
struct RawPlanes {
    static constexpr int LumaRows = 2 * DCTSIZE;
    static constexpr int ChromaRows = DCTSIZE;
    static constexpr int LumaSlots = 2;
    static constexpr int ChromaSlots = 3;

    explicit RawPlanes(j_decompress_ptr cinfo)
        : lumaStride(std::size_t(cinfo->comp_info[0].width_in_blocks) * DCTSIZE)
        , chromaStride(std::size_t(cinfo->comp_info[1].width_in_blocks) * DCTSIZE)
        , luma(lumaStride * LumaRows * LumaSlots)
        , cb(chromaStride * ChromaRows * ChromaSlots)
        , cr(chromaStride * ChromaRows * ChromaSlots)
    {
    }
    qsizetype bytes() const { return qsizetype(luma.size() + cb.size() + cr.size()); }

    std::size_t lumaStride, chromaStride;
    std::vector<quint8> luma, cb, cr;
};

struct RawTarget {
    const NearestMap *map;
    QImage *view;
    RawPlanes *planes;
    YCbCrRows *rows;
};

void readRawRowsStep(j_decompress_ptr cinfo, void *context)
{
    auto *target = static_cast<RawTarget *>(context);
    RawPlanes &planes = *target->planes;
    const std::vector<int> &rows = target->map->rows;
    const std::size_t width = target->map->columns.size();
    const int chromaHeight = int(cinfo->comp_info[1].downsampled_height);
    const auto lumaRow = [&planes](int row) {
        const int slot = row / RawPlanes::LumaRows % RawPlanes::LumaSlots;
        return planes.luma.data() +
               std::size_t(slot * RawPlanes::LumaRows + row % RawPlanes::LumaRows) *
                   planes.lumaStride;
    };
    const auto chromaRow = [&planes](std::vector<quint8> &plane, int row) {
        const int slot = row / RawPlanes::ChromaRows % RawPlanes::ChromaSlots;
        return plane.data() +
               std::size_t(slot * RawPlanes::ChromaRows + row % RawPlanes::ChromaRows) *
                   planes.chromaStride;
    };
    // Makes the view rows whose picture rows lie above end.
    std::size_t deviceRow = 0;
    const auto makeRowsAbove = [&](int end) {
        while (deviceRow < rows.size() && rows[deviceRow] < end) {
            const int row = rows[deviceRow];
            const int nearer = row / 2;
            // Even rows take a quarter of the chroma row above, odd ones of
            // the row below; at the edges the row itself.
            const int farther =
                row % 2 ? std::min(nearer + 1, chromaHeight - 1) : std::max(nearer - 1, 0);
            auto *out = reinterpret_cast<quint32 *>(target->view->scanLine(int(deviceRow)));
            target->rows->row(lumaRow(row), chromaRow(planes.cb, nearer),
                              chromaRow(planes.cb, farther), chromaRow(planes.cr, nearer),
                              chromaRow(planes.cr, farther), out);
            std::size_t next = deviceRow + 1;
            for (; next < rows.size() && rows[next] == row; ++next)
                std::memcpy(target->view->scanLine(int(next)), out, width * sizeof(quint32));
            deviceRow = next;
        }
    };
    for (int group = 0; cinfo->output_scanline < cinfo->output_height; ++group) {
        JSAMPROW luma[RawPlanes::LumaRows], cb[RawPlanes::ChromaRows], cr[RawPlanes::ChromaRows];
        const int top = group * RawPlanes::LumaRows;
        for (int i = 0; i < RawPlanes::LumaRows; ++i)
            luma[i] = lumaRow(top + i);
        for (int i = 0; i < RawPlanes::ChromaRows; ++i) {
            cb[i] = chromaRow(planes.cb, top / 2 + i);
            cr[i] = chromaRow(planes.cr, top / 2 + i);
        }
        JSAMPARRAY components[3] = {luma, cb, cr};
        if (jpeg_read_raw_data(cinfo, components, RawPlanes::LumaRows) == 0)
            return; // a memory source never suspends; stop rather than spin
        // The rows above this group now have their chroma rows below.
        makeRowsAbove(top);
    }
    makeRowsAbove(int(cinfo->output_height));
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

    Decompressor decompressor;
    const j_decompress_ptr cinfo = decompressor.info();
    QImage view;
    m_rows = 0;
    try {
        decompressor.run(readHeaderStep, &m_bytes);
        const Output output = setDecodingParameters(cinfo);
        if (output.format != QImage::Format_RGB32)
            return false;
        decompressor.run(calcOutputDimensionsStep);
        const QSize size(int(cinfo->output_width), int(cinfo->output_height));
        const std::optional<NearestMap> map = nearestMap(painter, target, size);
        if (!map)
            return false;
        // From here on this is the picture's one decode.
        const bool raw = takesRawRows(cinfo, *map);
        std::optional<RawPlanes> planes;
        std::optional<YCbCrRows> rowMaker;
        qint64 scratch = 0;
        if (raw) {
            planes.emplace(cinfo);
            rowMaker.emplace(map->columns, size.width(),
                             int(cinfo->comp_info[1].downsampled_width));
            scratch = planes->bytes() + rowMaker->scratchBytes();
        }
        if (!shareMemory(cinfo, m_bytes.size(),
                         imageBytes(map->device.width(), map->device.height(), output.format) +
                             scratch))
            throwOutOfMemory();
        decompressor.run(chargePictureStep, &decompressor.meter());
        view = QImage(map->device, QImage::Format_RGB32);
        if (view.isNull())
            throwOutOfMemory();
        if (raw) {
            cinfo->raw_data_out = TRUE;
            decompressor.run(startStep);
            RawTarget rows{&*map, &view, &*planes, &*rowMaker};
            decompressor.run(readRawRowsStep, &rows);
        } else {
            std::vector<quint32> row(std::size_t(size.width()));
            std::vector<quint32> gathered(output.cmyk ? map->columns.size() : 0);
            ViewTarget rows{&*map, &view, &row, output.cmyk ? &gathered : nullptr};
            decompressor.run(startStep);
            decompressor.run(readViewRowsStep, &rows);
        }
        m_rows = outputRows(cinfo);
        // Too few rows read ends here as in the whole decode.
        decompressor.run(finishStep);
    } catch (...) {
        m_work = qint64(decompressor.meter().work);
        m_bitmap = QImage();
        m_rows = view.isNull() ? 0 : outputRows(cinfo);
        keepOnlyWhole(view, m_rows, m_size.height());
        m_view = std::move(view);
        throw;
    }
    m_work = qint64(decompressor.meter().work);
    // What follows the end-of-image marker is never read: a view of another
    // size is decoded without it. (A file without one ends in libjpeg's own
    // marker, outside the bytes.)
    const auto start = reinterpret_cast<std::uintptr_t>(m_bytes.constData());
    const auto end = reinterpret_cast<std::uintptr_t>(cinfo->src->next_input_byte);
    if (end > start && end < start + std::uintptr_t(m_bytes.size())) {
        m_bytes.truncate(qsizetype(end - start));
        m_bytes.squeeze();
    }
    m_view = std::move(view);
    m_bitmap = QImage();
    m_rows = m_size.height();
    return true;
}

std::unique_ptr<Picture> readJpeg(QByteArray bytes)
{
    return std::make_unique<JpegPicture>(std::move(bytes));
}

} // namespace picture
