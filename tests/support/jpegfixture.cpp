#include "support/jpegfixture.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include <jpeglib.h>

namespace fixture {

namespace {

// pub has to stay the first member: libjpeg hands back a pointer to it, and onError casts that to
// the whole struct.
struct Errors {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// libjpeg requires that this handler does not return, and its default one ends the process. The
// jump lands in the setjmp of the function that is compressing.
void onError(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<Errors *>(cinfo->err)->jump, 1);
}

int componentsOf(JpegColour colour)
{
    switch (colour) {
    case JpegColour::Grey:
        return 1;
    case JpegColour::Rgb:
        return 3;
    case JpegColour::Cmyk:
    case JpegColour::Ycck:
        return 4;
    }
    return 3;
}

// The rows handed to the compressor, prepared before libjpeg is entered.
std::vector<unsigned char> samplesOf(const QImage &source, JpegColour colour)
{
    // RGB32 makes every row readable as QRgb, whatever format the source has.
    const QImage rgb = source.convertToFormat(QImage::Format_RGB32);
    const int n = componentsOf(colour);
    std::vector<unsigned char> samples(std::size_t(rgb.width()) * rgb.height() * n);
    unsigned char *out = samples.data();
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
            if (n == 1) {
                *out++ = static_cast<unsigned char>(qGray(line[x]));
            } else if (n == 3) {
                *out++ = static_cast<unsigned char>(r);
                *out++ = static_cast<unsigned char>(g);
                *out++ = static_cast<unsigned char>(b);
            } else {
                // CMYK is stored inverted, 255 meaning no ink, with the brightest channel as the
                // black part. For (200, 100, 50) k is 200 and the samples are 255, 128, 64, 200;
                // 128 * 200 / 255 gives back about 100. Pure black has k = 0 and takes 255 instead
                // of dividing by it.
                const int k = std::max({r, g, b});
                auto part = [k](int v) {
                    return static_cast<unsigned char>(k == 0 ? 255 : (v * 255 + k / 2) / k);
                };
                *out++ = part(r);
                *out++ = part(g);
                *out++ = part(b);
                *out++ = static_cast<unsigned char>(k);
            }
        }
    }
    return samples;
}

// One compression into memory: libjpeg set up for an image of this size and
// colour space, with its defaults, then write sets the rest, writes the data
// and finishes (in its own frame: jpeg_write_coefficients keeps a pointer to
// the caller's arrays until then). libjpeg's errors longjmp back here, past
// write's frames, so nothing in them may have a destructor.
struct Compression {
    QSize size;
    int components;
    J_COLOR_SPACE space;
    void (*write)(jpeg_compress_struct &cinfo, const void *context);
    const void *context;
    unsigned char *buffer = nullptr;
    unsigned long bytes = 0;
};

bool runCompression(Compression &job)
{
    jpeg_compress_struct cinfo;
    Errors errors;
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = onError;
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &job.buffer, &job.bytes);
    cinfo.image_width = JDIMENSION(job.size.width());
    cinfo.image_height = JDIMENSION(job.size.height());
    cinfo.input_components = job.components;
    cinfo.in_color_space = job.space;
    jpeg_set_defaults(&cinfo);
    job.write(cinfo, job.context);
    jpeg_destroy_compress(&cinfo);
    return true;
}

// The compressed file, or empty when libjpeg failed.
QByteArray compressed(Compression job)
{
    const bool ok = runCompression(job);
    QByteArray out;
    if (ok)
        out = QByteArray(reinterpret_cast<const char *>(job.buffer), qsizetype(job.bytes));
    std::free(job.buffer);
    return out;
}

struct ImageJob {
    const QImage *source;
    const JpegOptions *options;
    const unsigned char *samples;
};

void writeImage(jpeg_compress_struct &cinfo, const void *context)
{
    const auto &job = *static_cast<const ImageJob *>(context);
    const JpegOptions &o = *job.options;
    const int n = cinfo.input_components;
    if (o.colour == JpegColour::Cmyk)
        jpeg_set_colorspace(&cinfo, JCS_CMYK);
    else if (o.colour == JpegColour::Ycck)
        jpeg_set_colorspace(&cinfo, JCS_YCCK);
    jpeg_set_quality(&cinfo, o.quality, TRUE);
    if (o.fullChroma) {
        for (int c = 0; c < cinfo.num_components; ++c)
            cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    }
    if (!o.lumaSampling.isEmpty()) {
        for (int c = 0; c < cinfo.num_components; ++c) {
            cinfo.comp_info[c].h_samp_factor = c == 0 ? o.lumaSampling.width() : 1;
            cinfo.comp_info[c].v_samp_factor = c == 0 ? o.lumaSampling.height() : 1;
        }
    }
    cinfo.arith_code = o.arithmetic ? TRUE : FALSE;
    cinfo.restart_in_rows = o.restartRows;
    if (o.restartMcus > 0)
        cinfo.restart_interval = unsigned(o.restartMcus);
    if (o.progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    const std::size_t stride = std::size_t(job.source->width()) * n;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<unsigned char *>(job.samples + cinfo.next_scanline * stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
}

} // namespace

QByteArray encodeJpeg(const QImage &source, const JpegOptions &options)
{
    const std::vector<unsigned char> samples = samplesOf(source, options.colour);
    const ImageJob job{&source, &options, samples.data()};
    const int n = componentsOf(options.colour);
    const J_COLOR_SPACE space = n == 1 ? JCS_GRAYSCALE : n == 3 ? JCS_RGB : JCS_CMYK;
    return compressed({.size = source.size(),
                       .components = n,
                       .space = space,
                       .write = writeImage,
                       .context = &job});
}

QRgb blockColour(int n)
{
    // Corners and edges of the RGB cube, far apart so that compression keeps
    // them apart.
    static const QRgb colours[] = {
        qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(0, 0, 255),     qRgb(255, 255, 0),
        qRgb(0, 255, 255), qRgb(255, 0, 255), qRgb(0, 0, 0),       qRgb(255, 255, 255),
        qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(0, 0, 128),     qRgb(128, 128, 0),
        qRgb(0, 128, 128), qRgb(128, 0, 128), qRgb(128, 128, 128), qRgb(255, 128, 0),
    };
    // Repeats after 16 colours. n must not be negative, since the remainder would be too.
    return colours[n % int(std::size(colours))];
}

QImage blockPattern(int width, int height, int block)
{
    QImage image(width, height, QImage::Format_RGB32);
    // Rounded up to count a cut-off last block: width 100 with blocks of 30 gives 4. The extra y /
    // block in the index shifts each row by one colour; without it, 16 blocks a row would give
    // every row the same colours.
    const int perRow = (width + block - 1) / block;
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = blockColour((y / block) * perRow + x / block + (y / block));
    }
    return image;
}

QImage scenePattern(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The fixed seed gives the same picture for the same size on every run.
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int noise = int(random.bounded(24));
            // Ramps across, down and along the diagonal share one noise value from 0 to 23. The
            // mask wraps around: 255 + 5 becomes 4, a hard edge at the bright end. The max() keeps
            // a picture one pixel wide or high from dividing by zero.
            line[x] = qRgb((x * 255 / std::max(1, width - 1) + noise) & 255,
                           (y * 255 / std::max(1, height - 1) + noise) & 255,
                           ((x + y) / 4 + noise) & 255);
        }
    }
    return image;
}

// Flat tiles laid over the noisy scene on every third diagonal, such as tiles (0,0), (1,2) and
// (2,1). Both use 96 pixels, so that each tile has a single colour.
QImage screenshotPattern(int width, int height)
{
    QImage image = scenePattern(width, height);
    const QImage blocks = blockPattern(width, height, 96);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const auto *over = reinterpret_cast<const QRgb *>(blocks.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if ((x / 96 + y / 96) % 3 == 0)
                line[x] = over[x];
        }
    }
    return image;
}

QByteArray withFrameSize(QByteArray jpeg, int width, int height)
{
    // Looks for the first frame header; 0xC4, 0xC8 and 0xCC lie in its range but mark other
    // segments. After marker, length and precision come height and width, high byte first: 300 is
    // written as 0x01, 0x2C. The coded data stays as it was, and without a frame header so does
    // everything.
    for (qsizetype i = 2; i + 9 < jpeg.size(); ++i) {
        const auto marker = static_cast<unsigned char>(jpeg[i + 1]);
        if (static_cast<unsigned char>(jpeg[i]) == 0xFF && marker >= 0xC0 && marker <= 0xCF &&
            marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            jpeg[i + 5] = char(height >> 8);
            jpeg[i + 6] = char(height & 0xFF);
            jpeg[i + 7] = char(width >> 8);
            jpeg[i + 8] = char(width & 0xFF);
            break;
        }
    }
    return jpeg;
}

// Steps from segment to segment after the two-byte start marker. A length counts its own two bytes
// but not the marker, hence the 2 added: a segment at 2 of length 16 is followed by one at 20. The
// result is the first byte after the scan header, or -1 without a scan.
qsizetype scanDataOffset(const QByteArray &jpeg)
{
    qsizetype i = 2;
    while (i + 4 <= jpeg.size()) {
        const auto marker = static_cast<unsigned char>(jpeg[i + 1]);
        const int length = (static_cast<unsigned char>(jpeg[i + 2]) << 8) |
                           static_cast<unsigned char>(jpeg[i + 3]);
        if (marker == 0xDA)
            return i + 2 + length;
        i += 2 + length;
    }
    return -1;
}

QByteArray scanBomb(QSize size, int copies, JpegColour colour)
{
    QImage flat(size,
                colour == JpegColour::Grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    // One flat colour leaves the AC coefficients with nothing to code, which keeps the repeated
    // scan short.
    flat.fill(colour == JpegColour::Grey ? QColor(128, 128, 128) : QColor(200, 120, 40));
    const QByteArray jpeg = encodeJpeg(flat, {.colour = colour, .progressive = true});
    // The second scan is the first AC one (libjpeg's script starts with DC);
    // it runs from its SOS marker to the next marker that is not a stuffed
    // 0xFF or a restart.
    const qsizetype first = jpeg.indexOf(QByteArrayLiteral("\xFF\xDA"));
    const qsizetype start = jpeg.indexOf(QByteArrayLiteral("\xFF\xDA"), first + 2);
    if (first < 0 || start < 0)
        return {};
    qsizetype end = start + 2;
    // end is at the length field, which counts itself, so adding it lands on the first coded byte.
    end += (static_cast<unsigned char>(jpeg[end]) << 8) | static_cast<unsigned char>(jpeg[end + 1]);
    for (; end + 1 < jpeg.size(); ++end) {
        const auto next = static_cast<unsigned char>(jpeg[end + 1]);
        if (static_cast<unsigned char>(jpeg[end]) == 0xFF && next != 0 &&
            (next < 0xD0 || next > 0xD7))
            break;
    }
    const QByteArray scan = jpeg.mid(start, end - start);
    // The original scan counts as one of the copies: 1 returns the file unchanged.
    return jpeg.left(end) + scan.repeated(copies - 1) + jpeg.mid(end);
}

namespace {

void putMarker(QByteArray &out, unsigned char marker, const QByteArray &body = {})
{
    out.append(char(0xFF));
    out.append(char(marker));
    // Start and end of image stand alone, without a length.
    if (marker == 0xD8 || marker == 0xD9)
        return;
    // The length includes its own two bytes: a body of 65 bytes is stored as 67.
    const int length = int(body.size()) + 2;
    out.append(char(length >> 8));
    out.append(char(length & 0xFF));
    out.append(body);
}

// Entropy-coded bytes: a 0xFF is followed by a stuffed 0x00.
void putCoded(QByteArray &out, unsigned char byte)
{
    out.append(char(byte));
    if (byte == 0xFF)
        out.append('\0');
}

// Huffman-coded bits, most significant first; the last byte is padded with
// ones, as the standard asks.
class BitWriter {
public:
    explicit BitWriter(QByteArray &out)
        : m_out(out)
    {
    }
    // Takes the low bits of value: put(5, 4) writes 0101. With bits 0 it writes nothing, which the
    // shortest end-of-band run relies on.
    void put(unsigned value, int bits)
    {
        for (int i = bits - 1; i >= 0; --i) {
            m_byte = (m_byte << 1) | ((value >> i) & 1u);
            if (++m_bits == 8) {
                putCoded(m_out, static_cast<unsigned char>(m_byte));
                m_byte = 0;
                m_bits = 0;
            }
        }
    }
    // With three bits pending it adds five ones; on a byte boundary it adds nothing. Bits not yet
    // making a byte are lost without this call.
    void finish()
    {
        if (m_bits > 0)
            put((1u << (8 - m_bits)) - 1, 8 - m_bits);
    }

private:
    QByteArray &m_out;
    unsigned m_byte = 0;
    int m_bits = 0;
};

// The arithmetic coder of the standard's annex D, for decisions that keep to
// one context and mostly repeat: only the first states of its probability
// table are ever reached (a run of more probable symbols walks 0 to 13, and
// the one less probable symbol at the start switches the sense in state 0).
class ArithmeticWriter {
public:
    explicit ArithmeticWriter(QByteArray &out)
        : m_out(out)
    {
    }
    // The low seven bits of state are the table row, the top bit the more probable value. A first
    // 1 in state 0 cuts the interval to 0xA5E3, adds that to the code, makes the interval 0x5A1D
    // and leaves state 0x81; one doubling then brings it to 0xB43A.
    void encode(unsigned char &state, int value)
    {
        struct Row {
            qint32 qe;
            unsigned char nextLps, nextMps;
            bool switchMps;
        };
        static constexpr Row table[] = {
            {0x5a1d, 1, 1, true},    {0x2586, 14, 2, false},  {0x1114, 16, 3, false},
            {0x080b, 18, 4, false},  {0x03d8, 20, 5, false},  {0x01da, 23, 6, false},
            {0x00e5, 25, 7, false},  {0x006f, 28, 8, false},  {0x0036, 30, 9, false},
            {0x001a, 33, 10, false}, {0x000d, 35, 11, false}, {0x0006, 9, 12, false},
            {0x0003, 10, 13, false}, {0x0001, 12, 13, false},
        };
        const int index = state & 0x7F;
        const int mps = state >> 7;
        Q_ASSERT(index < int(std::size(table)));
        const Row &row = table[index];
        m_a -= row.qe;
        if (value != mps) {
            Q_ASSERT(index == 0); // the only state whose less probable symbol comes here
            // The larger part of the interval goes to the more probable symbol; when the split
            // comes out the other way round, the two are exchanged, here and below.
            if (m_a >= row.qe) {
                m_c += m_a;
                m_a = row.qe;
            }
            state =
                static_cast<unsigned char>(((row.switchMps ? 1 - mps : mps) << 7) | row.nextLps);
        } else {
            // Nothing is written and the state stays while the interval is this large. In the last
            // row about 32768 decisions pass for each doubling, so huge pictures take few bytes.
            if (m_a >= 0x8000)
                return;
            if (m_a < row.qe) {
                m_c += m_a;
                m_a = row.qe;
            }
            state = static_cast<unsigned char>((mps << 7) | row.nextMps);
        }
        do {
            m_a <<= 1;
            m_c <<= 1;
            if (--m_ct == 0) {
                const qint64 byte = m_c >> 19;
                // A carry out of the byte: the held byte goes up by one and the 0xFF bytes behind
                // it turn into zeros. For 0x1A3 the byte 0xA3 is then held.
                if (byte > 0xFF) {
                    if (m_buffer >= 0) {
                        putZeros();
                        putCoded(m_out, static_cast<unsigned char>(m_buffer + 1));
                    }
                    m_zc += m_sc;
                    m_sc = 0;
                    m_buffer = int(byte & 0xFF);
                } else if (byte == 0xFF) {
                    // A later carry could still change it, so it is only counted.
                    ++m_sc;
                } else {
                    flushBuffer();
                    m_buffer = int(byte & 0xFF);
                }
                m_c &= 0x7FFFF;
                m_ct += 8;
            }
        } while (m_a < 0x8000);
    }
    void finish()
    {
        // Picks the value inside the final interval that ends in the most zero bits, so that fewer
        // bytes are needed.
        const qint64 temp = (m_a - 1 + m_c) & 0xFFFF0000;
        m_c = temp < m_c ? temp + 0x8000 : temp;
        m_c <<= m_ct;
        if (m_c & 0xF8000000) {
            if (m_buffer >= 0) {
                putZeros();
                putCoded(m_out, static_cast<unsigned char>(m_buffer + 1));
            }
            m_zc += m_sc;
            m_sc = 0;
        } else {
            flushBuffer();
        }
        // Zero bytes at the very end are left out, as a decoder reads zeros once it meets the
        // marker.
        if (m_c & 0x7FFF800) {
            putZeros();
            putCoded(m_out, static_cast<unsigned char>((m_c >> 19) & 0xFF));
            if (m_c & 0x7F800)
                putCoded(m_out, static_cast<unsigned char>((m_c >> 11) & 0xFF));
        }
    }

private:
    void putZeros()
    {
        for (; m_zc > 0; --m_zc)
            m_out.append('\0');
    }
    // The byte held back for a carry, then the 0xFF bytes stacked behind it.
    void flushBuffer()
    {
        // Zeros are counted and written only when another byte follows them. A buffer of -1,
        // before the first byte, writes nothing.
        if (m_buffer == 0) {
            ++m_zc;
        } else if (m_buffer >= 0) {
            putZeros();
            putCoded(m_out, static_cast<unsigned char>(m_buffer));
        }
        if (m_sc > 0) {
            putZeros();
            for (; m_sc > 0; --m_sc)
                putCoded(m_out, 0xFF);
        }
    }

    QByteArray &m_out;
    qint64 m_a = 0x10000;
    qint64 m_c = 0;
    // Doublings left until the next byte is complete: 11 for the first, 8 after that.
    int m_ct = 11;
    int m_sc = 0;
    int m_zc = 0;
    int m_buffer = -1;
};

QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray out;
    for (const int value : values)
        out.append(char(value));
    return out;
}

} // namespace

// Writes a valid progressive file by hand: one DC scan in which no block differs from the last,
// then scans - 1 copies of a refinement scan that changes nothing. Its bytes grow little with the
// picture, while a decoder has to go over the blocks for each scan.
QByteArray refinementBomb(QSize size, int scans, JpegColour colour, bool arithmetic)
{
    const bool grey = colour == JpegColour::Grey;
    const int components = grey ? 1 : 3;
    const int lumaSampling = grey ? 1 : 2;
    QByteArray out;
    putMarker(out, 0xD8);
    putMarker(out, 0xDB, QByteArray(1, '\0') + QByteArray(64, char(1)));
    QByteArray frame = bytesOf({8, size.height() >> 8, size.height() & 0xFF, size.width() >> 8,
                                size.width() & 0xFF, components});
    for (int c = 0; c < components; ++c) {
        const int sampling = c == 0 ? lumaSampling : 1;
        frame += bytesOf({c + 1, sampling << 4 | sampling, 0});
    }
    putMarker(out, arithmetic ? 0xCA : 0xC2, frame);
    if (!arithmetic) {
        // DC: one code, "0", for a difference of nothing. AC: end-of-band runs
        // of 2^r blocks and more, r = 0 to 14, in four bits each.
        QByteArray dc = bytesOf({0x00, 1});
        dc += QByteArray(15, '\0') + bytesOf({0x00});
        // Fifteen codes of four bits and none of another length. They are handed out in order, so
        // the code for run class r is r itself, which the writing below uses directly.
        QByteArray ac = bytesOf({0x10, 0, 0, 0, 15});
        ac += QByteArray(12, '\0');
        for (int r = 0; r <= 14; ++r)
            ac.append(char(r << 4));
        putMarker(out, 0xC4, dc + ac);
    }

    // Blocks of the interleaved DC scan (whole MCUs) and of the first
    // component alone (only the blocks the picture covers).
    const auto blocks = [](int pixels, int per) { return (pixels + per - 1) / per; };
    // A colour picture of 100 x 50 has 7 * 4 = 28 MCUs of 16 x 16 pixels, each with four luma and
    // two chroma blocks: 168 in the DC scan. The first component alone covers 13 * 7 = 91 blocks.
    const qint64 mcus =
        qint64(blocks(size.width(), 8 * lumaSampling)) * blocks(size.height(), 8 * lumaSampling);
    const qint64 dcBlocks = components == 1
                                ? qint64(blocks(size.width(), 8)) * blocks(size.height(), 8)
                                : mcus * (lumaSampling * lumaSampling + 2);
    const qint64 lumaBlocks = qint64(blocks(size.width(), 8)) * blocks(size.height(), 8);

    QByteArray dcScan = bytesOf({components});
    for (int c = 0; c < components; ++c)
        dcScan += bytesOf({c + 1, 0x00});
    dcScan += bytesOf({0, 0, 0x00});
    putMarker(out, 0xDA, dcScan);
    if (arithmetic) {
        ArithmeticWriter writer(out);
        unsigned char state = 0;
        for (qint64 i = 0; i < dcBlocks; ++i)
            writer.encode(state, 0);
        writer.finish();
    } else {
        BitWriter writer(out);
        for (qint64 i = 0; i < dcBlocks; ++i)
            writer.put(0, 1);
        writer.finish();
    }

    QByteArray refinement;
    // The first component only, coefficients 1 to 63, refined from bit 1 to bit 0.
    putMarker(refinement, 0xDA, bytesOf({1, 1, 0x00, 1, 63, 0x10}));
    if (arithmetic) {
        ArithmeticWriter writer(refinement);
        unsigned char state = 0;
        for (qint64 i = 0; i < lumaBlocks; ++i)
            writer.encode(state, 1); // end of band at once
        writer.finish();
    } else {
        BitWriter writer(refinement);
        // A run of 91 blocks has r = 6, as 64 <= 91 < 128: the code 6 in four bits, then the
        // remaining 27 in six. The largest class, 14, reaches 32767, so more blocks are split into
        // several runs.
        for (qint64 left = lumaBlocks; left > 0;) {
            const int run = int(std::min<qint64>(left, 32767));
            int r = 0;
            while ((2 << r) <= run)
                ++r;
            writer.put(unsigned(r), 4);
            writer.put(unsigned(run - (1 << r)), r);
            left -= run;
        }
        writer.finish();
    }
    out += refinement.repeated(std::max(0, scans - 1));
    putMarker(out, 0xD9);
    return out;
}

namespace {

struct CoefficientJob {
    QSize size;
    int value;
    bool arithmetic;
    bool progressive;
};

void writeCoefficients(jpeg_compress_struct &cinfo, const void *context)
{
    const auto &job = *static_cast<const CoefficientJob *>(context);
    cinfo.arith_code = job.arithmetic ? TRUE : FALSE;
    cinfo.optimize_coding = job.arithmetic ? FALSE : TRUE;
    if (job.progressive)
        jpeg_simple_progression(&cinfo);
    unsigned int ones[DCTSIZE2];
    std::fill(std::begin(ones), std::end(ones), 1u);
    jpeg_add_quant_table(&cinfo, 0, ones, 100, TRUE);
    const auto width = JDIMENSION((job.size.width() + 7) / 8);
    const auto height = JDIMENSION((job.size.height() + 7) / 8);
    jvirt_barray_ptr blocks = (*cinfo.mem->request_virt_barray)(
        reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, TRUE, width, height, 1);
    (*cinfo.mem->realize_virt_arrays)(reinterpret_cast<j_common_ptr>(&cinfo));
    for (JDIMENSION row = 0; row < height; ++row) {
        JBLOCKARRAY line = (*cinfo.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&cinfo),
                                                            blocks, row, 1, TRUE);
        for (JDIMENSION column = 0; column < width; ++column) {
            for (int k = 1; k < DCTSIZE2; ++k)
                line[0][column][k] = JCOEF(job.value);
        }
    }
    jpeg_write_coefficients(&cinfo, &blocks);
    jpeg_finish_compress(&cinfo);
}

} // namespace

QByteArray denseCoefficients(QSize size, int value, bool arithmetic, bool progressive)
{
    const CoefficientJob job{size, value, arithmetic, progressive};
    return compressed({.size = size,
                       .components = 1,
                       .space = JCS_GRAYSCALE,
                       .write = writeCoefficients,
                       .context = &job});
}

QByteArray withoutScanData(const QByteArray &jpeg)
{
    const qsizetype data = scanDataOffset(jpeg);
    if (data < 0)
        return {};
    // Keeps everything up to the first scan's header and closes the file with an end marker.
    return jpeg.left(data) + QByteArrayLiteral("\xFF\xD9");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

bool writeFileWithHole(const QString &path, const QByteArray &bytes, qint64 holeBytes)
{
    const qsizetype data = scanDataOffset(bytes);
    if (data < 0)
        return false;
    // The next marker that is not a stuffed 0xFF or a restart ends the scan.
    qsizetype end = data;
    for (; end + 1 < bytes.size(); ++end) {
        const auto next = static_cast<unsigned char>(bytes[end + 1]);
        if (static_cast<unsigned char>(bytes[end]) == 0xFF && next != 0 &&
            (next < 0xD0 || next > 0xD7))
            break;
    }
    QFile file(path);
    // Seeking past the end and writing there leaves a gap that reads as zeros, and file systems
    // with sparse files store none of it. The file is holeBytes longer than bytes, and the gap
    // belongs to the first scan's data.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes.left(end)) == end && file.seek(end + holeBytes) &&
           file.write(bytes.mid(end)) == bytes.size() - end;
}

void startReading(jpeg_decompress_struct *cinfo, jpeg_error_mgr *errors, const QByteArray &file)
{
    cinfo->err = jpeg_std_error(errors);
    jpeg_create_decompress(cinfo);
    jpeg_mem_src(cinfo, reinterpret_cast<const unsigned char *>(file.constData()),
                 static_cast<unsigned long>(file.size()));
    jpeg_read_header(cinfo, TRUE);
    cinfo->dct_method = JDCT_FLOAT;
}

} // namespace fixture
