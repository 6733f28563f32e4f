// libjpeg's YCbCr to RGB as the viewer does it at the columns it shows: each
// way the processor has gives the plain way's result for every Y, Cb and Cr,
// and the plain way gives libjpeg's own for the samples of a noisy picture.
#include "picture/ycbcrrows.h"
#include "support/jpegfixture.h"

#include <QRandomGenerator>
#include <QTest>

#include <cstdio> // jpeglib.h needs FILE
#include <vector>

#include <jpeglib.h>

using picture::Conversion;

Q_DECLARE_METATYPE(Conversion)

namespace {

QString firstDifference(const std::vector<quint32> &packed, const std::vector<quint32> &ours,
                        const std::vector<quint32> &expected)
{
    for (std::size_t i = 0; i < ours.size(); ++i) {
        if (ours[i] != expected[i])
            return QStringLiteral("Y %1 Cb %2 Cr %3: %4 instead of %5")
                .arg(packed[i] & 0xff)
                .arg((packed[i] >> 8) & 0xff)
                .arg((packed[i] >> 16) & 0xff)
                .arg(ours[i], 8, 16)
                .arg(expected[i], 8, 16);
    }
    return {};
}

// The samples libjpeg decodes from a file: its planes raw (4:4:4, so that no
// upsampling comes between), packed as Y | Cb << 8 | Cr << 16, and its RGB
// output of the same file as RGB32.
void decodeBoth(const QByteArray &file, std::vector<quint32> *packed, std::vector<quint32> *rgb)
{
    for (const bool raw : {true, false}) {
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr errors;
        fixture::startReading(&cinfo, &errors, file);
        cinfo.raw_data_out = raw;
        cinfo.out_color_space = JCS_RGB;
        jpeg_start_decompress(&cinfo);
        const JDIMENSION width = cinfo.output_width;
        const std::size_t stride = std::size_t(cinfo.comp_info[0].width_in_blocks) * DCTSIZE;
        std::vector<unsigned char> planes(stride * DCTSIZE * 3);
        std::vector<unsigned char> row(std::size_t(width) * 3);
        while (cinfo.output_scanline < cinfo.output_height) {
            if (raw) {
                JSAMPROW rows[3][DCTSIZE];
                for (int c = 0; c < 3; ++c) {
                    for (int i = 0; i < DCTSIZE; ++i)
                        rows[c][i] = planes.data() + (std::size_t(c) * DCTSIZE + i) * stride;
                }
                JSAMPARRAY components[3] = {rows[0], rows[1], rows[2]};
                const JDIMENSION top = cinfo.output_scanline;
                jpeg_read_raw_data(&cinfo, components, DCTSIZE);
                for (JDIMENSION i = 0; i < DCTSIZE && top + i < cinfo.output_height; ++i) {
                    for (JDIMENSION x = 0; x < width; ++x)
                        packed->push_back(quint32(rows[0][i][x]) | quint32(rows[1][i][x]) << 8 |
                                          quint32(rows[2][i][x]) << 16);
                }
            } else {
                JSAMPROW out = row.data();
                jpeg_read_scanlines(&cinfo, &out, 1);
                for (JDIMENSION x = 0; x < width; ++x)
                    rgb->push_back(qRgb(row[3 * x], row[3 * x + 1], row[3 * x + 2]));
            }
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
    }
}

} // namespace

class tst_ycbcr : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyWayGivesThePlainResult_data();
    void everyWayGivesThePlainResult();
    void plainResultIsLibjpegs();
};

void tst_ycbcr::everyWayGivesThePlainResult_data()
{
    QTest::addColumn<Conversion>("conversion");
    QTest::newRow("SSE2") << Conversion::Sse2;
    QTest::newRow("AVX2") << Conversion::Avx2;
}

void tst_ycbcr::everyWayGivesThePlainResult()
{
    QFETCH(Conversion, conversion);
    if (!picture::hasConversion(conversion))
        QSKIP("this processor has no such way");
    // Every Y, Cb and Cr, in runs of lengths that also leave the vector
    // loops a tail.
    constexpr quint32 All = 1u << 24;
    std::vector<quint32> packed(All);
    for (quint32 i = 0; i < All; ++i)
        packed[i] = i;
    std::vector<quint32> plain = packed, ours = packed;
    for (quint32 at = 0, run = 1; at < All; at += run, run = run % 61 + 4093) {
        const int count = int(std::min(run, All - at));
        picture::convertPacked(plain.data() + at, count, Conversion::Plain);
        picture::convertPacked(ours.data() + at, count, conversion);
    }
    QCOMPARE(firstDifference(packed, ours, plain), QString());
}

void tst_ycbcr::plainResultIsLibjpegs()
{
    // Noise at full quality: samples over the whole range, and colours that
    // the conversion clamps.
    QImage noise(512, 512, QImage::Format_RGB32);
    QRandomGenerator random(11);
    for (int y = 0; y < noise.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x)
            line[x] = 0xff000000u | random.generate();
    }
    const QByteArray file = fixture::encodeJpeg(noise, {.quality = 100, .fullChroma = true});
    std::vector<quint32> packed, rgb;
    decodeBoth(file, &packed, &rgb);
    QCOMPARE(packed.size(), rgb.size());
    std::vector<quint32> ours = packed;
    picture::convertPacked(ours.data(), int(ours.size()), Conversion::Plain);
    QCOMPARE(firstDifference(packed, ours, rgb), QString());
}

QTEST_GUILESS_MAIN(tst_ycbcr)
#include "tst_ycbcr.moc"
