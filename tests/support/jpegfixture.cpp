#include "support/jpegfixture.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>

namespace fixture {

namespace {

struct Errors {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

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

struct Job {
    const QImage *source;
    const JpegOptions *options;
    const unsigned char *samples;
    unsigned char *buffer;
    unsigned long size;
};

bool compress(Job &job)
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
    jpeg_mem_dest(&cinfo, &job.buffer, &job.size);
    const JpegOptions &o = *job.options;
    const int n = componentsOf(o.colour);
    cinfo.image_width = JDIMENSION(job.source->width());
    cinfo.image_height = JDIMENSION(job.source->height());
    cinfo.input_components = n;
    cinfo.in_color_space = n == 1 ? JCS_GRAYSCALE : n == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&cinfo);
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
    if (o.progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    const std::size_t stride = std::size_t(job.source->width()) * n;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<unsigned char *>(job.samples + cinfo.next_scanline * stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

QByteArray encodeJpeg(const QImage &source, const JpegOptions &options)
{
    const std::vector<unsigned char> samples = samplesOf(source, options.colour);
    Job job{&source, &options, samples.data(), nullptr, 0};
    const bool ok = compress(job);
    QByteArray out;
    if (ok)
        out = QByteArray(reinterpret_cast<const char *>(job.buffer), qsizetype(job.size));
    std::free(job.buffer);
    return out;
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
    return colours[n % int(std::size(colours))];
}

QImage blockPattern(int width, int height, int block)
{
    QImage image(width, height, QImage::Format_RGB32);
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
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int noise = int(random.bounded(24));
            line[x] = qRgb((x * 255 / std::max(1, width - 1) + noise) & 255,
                           (y * 255 / std::max(1, height - 1) + noise) & 255,
                           ((x + y) / 4 + noise) & 255);
        }
    }
    return image;
}

QByteArray withFrameSize(QByteArray jpeg, int width, int height)
{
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
    end += (static_cast<unsigned char>(jpeg[end]) << 8) | static_cast<unsigned char>(jpeg[end + 1]);
    for (; end + 1 < jpeg.size(); ++end) {
        const auto next = static_cast<unsigned char>(jpeg[end + 1]);
        if (static_cast<unsigned char>(jpeg[end]) == 0xFF && next != 0 &&
            (next < 0xD0 || next > 0xD7))
            break;
    }
    const QByteArray scan = jpeg.mid(start, end - start);
    return jpeg.left(end) + scan.repeated(copies - 1) + jpeg.mid(end);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

} // namespace fixture
