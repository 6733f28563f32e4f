// The view's inverse DCT gives libjpeg's own samples: every sample of every
// plane of pictures of many kinds, decoded raw once with the library's
// inverse DCT and once with the view's in its place.
#include "picture/blockidct.h"
#include "support/jpegfixture.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <vector>

using fixture::JpegOptions;

// Lets a test table's column carry the options as a QVariant.
Q_DECLARE_METATYPE(JpegOptions)

namespace {

struct Planes {
    std::vector<std::vector<unsigned char>> samples; // each component's, a whole iMCU row apart
    // How many components installBlockIdct reported as taken over; stays 0 for the library's own
    // run.
    int installed = 0;
};

// Decodes the file to its component planes, before upsampling and colour conversion, so that a
// difference between two runs comes from the inverse DCT alone.
Planes rawPlanes(const QByteArray &file, bool ours)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    fixture::startReading(&cinfo, &errors, file);
    cinfo.do_block_smoothing = TRUE;
    // libjpeg reads this when decompression starts, so it has to be set before.
    cinfo.raw_data_out = TRUE;
    jpeg_start_decompress(&cinfo);
    Planes planes;
    // Has to follow jpeg_start_decompress, which picks the library's routine for each component
    // and would overwrite one installed earlier.
    if (ours)
        planes.installed = picture::installBlockIdct(&cinfo);
    const int n = cinfo.num_components;
    const auto count = std::size_t(n);
    planes.samples.resize(count);
    std::vector<std::size_t> strides(count);
    // Rows are whole blocks: 333 luma samples take 42 blocks, so the stride is 336.
    for (int c = 0; c < n; ++c)
        strides[std::size_t(c)] = std::size_t(cinfo.comp_info[c].width_in_blocks) * DCTSIZE;
    // The smallest number of rows libjpeg accepts in one raw read: 16 when the largest vertical
    // factor is 2, 8 when it is 1.
    const int rowsAtOnce = cinfo.max_v_samp_factor * DCTSIZE;
    while (cinfo.output_scanline < cinfo.output_height) {
        std::vector<std::vector<JSAMPROW>> rows(count);
        std::vector<JSAMPARRAY> components(count);
        for (int c = 0; c < n; ++c) {
            auto &plane = planes.samples[std::size_t(c)];
            const int height = cinfo.comp_info[c].v_samp_factor * DCTSIZE;
            const std::size_t top = plane.size();
            // Growing the plane may move it, so the row pointers are taken afterwards and built
            // anew on each pass. New samples start at 0, so any that the library leaves unwritten
            // are equal in both runs.
            plane.resize(top + strides[std::size_t(c)] * std::size_t(height));
            for (int i = 0; i < height; ++i)
                rows[std::size_t(c)].push_back(plane.data() + top +
                                               std::size_t(i) * strides[std::size_t(c)]);
            components[std::size_t(c)] = rows[std::size_t(c)].data();
        }
        // 0 means that no rows were delivered; without the break the loop would never end.
        if (jpeg_read_raw_data(&cinfo, components.data(), JDIMENSION(rowsAtOnce)) == 0)
            break;
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return planes;
}

QImage noise(QSize size, quint32 seed)
{
    QImage image(size, QImage::Format_RGB32);
    // A fixed seed gives the same picture on each run, so a failure can be repeated.
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = 0xff000000u | random.generate();
    }
    return image;
}

} // namespace

class tst_blockidct : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everySampleIsLibjpegs_data();
    void everySampleIsLibjpegs();
};

void tst_blockidct::everySampleIsLibjpegs_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<JpegOptions>("options");
    // Noise at every quality: terms of every size in every place, samples
    // the library clamps; pictures with flat blocks beside noisy ones.
    for (const int quality : {100, 95, 75, 50, 20, 5, 1}) {
        QTest::addRow("noise at quality %d", quality)
            << noise(QSize(333, 251), quint32(quality)) << JpegOptions{.quality = quality};
        QTest::addRow("noise 4:4:4 at quality %d", quality)
            << noise(QSize(251, 333), quint32(quality) + 1)
            << JpegOptions{.quality = quality, .fullChroma = true};
    }
    QTest::newRow("screenshot") << fixture::screenshotPattern(1024, 768) << JpegOptions{};
    // One short of 1024 × 768, so the last blocks are only partly picture: 1023 = 127 × 8 + 7.
    QTest::newRow("scene") << fixture::scenePattern(1023, 767) << JpegOptions{.quality = 75};
    QTest::newRow("progressive, smoothed blocks")
        << fixture::scenePattern(1023, 767) << JpegOptions{.progressive = true};
    QTest::newRow("grey") << noise(QSize(300, 200), 3)
                          << JpegOptions{.colour = fixture::JpegColour::Grey, .quality = 60};
}

void tst_blockidct::everySampleIsLibjpegs()
{
    QFETCH(QImage, image);
    QFETCH(JpegOptions, options);
    const QByteArray file = fixture::encodeJpeg(image, options);
    const Planes theirs = rawPlanes(file, false);
    const Planes ours = rawPlanes(file, true);
    // Comes after both decodings, so they run on every processor and only the comparison is left
    // out.
    if (!picture::hasBlockIdct())
        QSKIP("this processor has no AVX2");
    // The system's libjpeg has its vector inverse DCT, which this one
    // reproduces: each component takes it.
    QCOMPARE(ours.installed, int(theirs.samples.size()));
    for (std::size_t c = 0; c < theirs.samples.size(); ++c) {
        const auto &a = theirs.samples[c];
        const auto &b = ours.samples[c];
        // std::mismatch reads as many samples from b as a has, so the sizes have to agree first.
        QCOMPARE(b.size(), a.size());
        const auto differs = std::mismatch(a.begin(), a.end(), b.begin());
        // Reports only the component's first difference. The sample number divided by the stride
        // gives the row: with a stride of 336, sample 700 is row 2, column 28.
        if (differs.first != a.end())
            QFAIL(qPrintable(QStringLiteral("component %1, sample %2: %3 instead of %4")
                                 .arg(c)
                                 .arg(differs.first - a.begin())
                                 .arg(*differs.second)
                                 .arg(*differs.first)));
    }
}

// QImage works without a window system, so a core application is enough and the test needs no
// display.
QTEST_GUILESS_MAIN(tst_blockidct)
#include "tst_blockidct.moc"
