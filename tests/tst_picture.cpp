// The picture loader and the libjpeg decoder: kinds, opening, header, the
// decode on first draw and its failures.
#include "core/failure.h"
#include "picture/jpegpicture.h"
#include "picture/kinds.h"
#include "picture/picture.h"
#include "support/jpegfixture.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

// Drives the picture library with files made on the spot, some valid, some damaged, misnamed or
// oversized, and compares messages, header facts and drawn pixels. Loading picks the kind by
// extension, reads the bytes and, for JPEG, the header; decoding waits for the first draw, so a
// bad file can fail at either step and the tests keep the two apart. Expected failures are turned
// into text by failureOf. The screen depth and the working directory outlast a test, so init sets
// them and cleanup puts them back. The declaration here lets JpegOptions be a column type in the
// data tables.
Q_DECLARE_METATYPE(fixture::JpegOptions)

using fixture::JpegColour;
using fixture::JpegOptions;
using picture::JpegPicture;

namespace {

// Builds the text from the error codes of jerror.h, so the tests hold no numbers that depend on
// the libjpeg in use.
QString jpegError(int code)
{
    return QStringLiteral("JPEG error #%1").arg(code);
}

// The failure a call ends in, or an empty text when it returns normally.
template <class F> QString failureOf(F &&call)
{
    // Only Failure is caught; another exception type goes on to Qt Test. A Failure with an empty
    // message would look like a normal return.
    try {
        call();
    } catch (const Failure &failure) {
        return failure.message();
    }
    return {};
}

// A picture drawn 1:1, as 32-bit RGB.
QImage drawn(picture::Picture &picture)
{
    QImage out(picture.size(), QImage::Format_RGB32);
    // Magenta shows up wherever the draw leaves a pixel unpainted.
    out.fill(Qt::magenta);
    QPainter painter(&out);
    picture.draw(painter, out.rect());
    return out;
}

// Compares each channel alone, limit included, and ignores alpha: at tolerance 20, a red of 235
// matches 255 but 234 does not.
bool near(QRgb a, QRgb b, int tolerance)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
           qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The mean colour of a square around a point: dithering spreads a colour
// over neighbouring pixels, so the 8-bit paths are checked on means.
QRgb meanAround(const QImage &image, QPoint centre, int radius)
{
    // The square has 2 * radius + 1 pixels a side, 49 in all for radius 3, and must lie inside the
    // image. The integer division at the end rounds down.
    int r = 0, g = 0, b = 0, n = 0;
    for (int y = centre.y() - radius; y <= centre.y() + radius; ++y) {
        for (int x = centre.x() - radius; x <= centre.x() + radius; ++x) {
            const QRgb p = image.pixel(x, y);
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
            ++n;
        }
    }
    return qRgb(r / n, g / n, b / n);
}

QImage solid(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

std::unique_ptr<JpegPicture> loadJpeg(const QString &path)
{
    std::unique_ptr<picture::Picture> loaded = picture::loadPicture(path);
    // The cast comes before the release, so a picture of another kind is still owned by loaded and
    // is deleted on the early return. After the release the raw pointer goes straight into its new
    // owner.
    auto *jpeg = dynamic_cast<JpegPicture *>(loaded.get());
    if (!jpeg)
        return nullptr;
    loaded.release();
    return std::unique_ptr<JpegPicture>(jpeg);
}

enum class Content { None, Text, Empty, Folder, Jpeg, Png, NotBitmap, HeaderOnly, Bmp8, Icon };

// Writes one sample of the wanted content. The folder of path must exist already, except for
// Content::Folder, which creates path itself as a folder.
void make(const QString &path, Content content)
{
    const QImage pattern = fixture::blockPattern(32, 24, 8);
    switch (content) {
    case Content::None:
        return;
    case Content::Folder:
        QDir().mkpath(path);
        return;
    case Content::Text:
        fixture::writeFile(path, "This is not a picture.\n");
        return;
    case Content::Empty:
        fixture::writeFile(path, {});
        return;
    case Content::Jpeg:
        fixture::writeFile(path, fixture::encodeJpeg(pattern));
        return;
    case Content::HeaderOnly: {
        // The markers stop before the frame header.
        const QByteArray jpeg = fixture::encodeJpeg(pattern);
        // FF C0 starts a baseline frame header. The search begins at 2, after the two-byte start
        // marker, and the cut keeps what precedes the frame.
        fixture::writeFile(path, jpeg.left(jpeg.indexOf("\xFF\xC0", 2)));
        return;
    }
    case Content::Png:
        pattern.save(path, "PNG");
        return;
    case Content::NotBitmap:
        fixture::writeFile(path, "BM this is no bitmap");
        return;
    case Content::Bmp8:
        pattern.convertToFormat(QImage::Format_Indexed8).save(path, "BMP");
        return;
    case Content::Icon:
        pattern.save(path, "ICO");
        return;
    }
}

} // namespace

// Each test and data row runs in a new empty folder that is also the current directory, so short
// relative names such as shot.jpg never meet files of another test.
class tst_picture : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void extension_data();
    void extension();
    void kinds_data();
    void kinds();
    void loadFailures_data();
    void loadFailures();
    void loads_data();
    void loads();
    void header_data();
    void header();
    void decodesOnFirstDrawOnce();
    void decodedPixels_data();
    void decodedPixels();
    void progressiveDecodedCompletely();
    void greyAlwaysQuantised_data();
    void greyAlwaysQuantised();
    void eightBitScreen();
    void cutInsideScanData();
    void drawFailures_data();
    void drawFailures();
    void failureKeepsWhatWasDecoded();
    void nearestNeighbour();
    void builtInPictures();

private:
    QTemporaryDir m_root;
    std::unique_ptr<QTemporaryDir> m_dir; // the working directory of one test
    QString m_startDir;
};

void tst_picture::initTestCase()
{
    QVERIFY(m_root.isValid());
    m_startDir = QDir::currentPath();
    picture::registerStartupKinds();
}

void tst_picture::init()
{
    picture::setScreenDepth(24);
    m_dir = std::make_unique<QTemporaryDir>(m_root.filePath(QStringLiteral("case-XXXXXX")));
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

void tst_picture::cleanup()
{
    // Leave the folder before deleting it: some systems, Windows among them, refuse to remove a
    // current directory.
    QDir::setCurrent(m_startDir);
    m_dir.reset();
    picture::setScreenDepth(24);
}

// The extension is the text after the last dot, but only if no backslash or colon follows that
// dot. So bmps.old\quake3_1 has none, while bmps.d/quake3_1 gives d/quake3_1, since a forward
// slash does not count.
void tst_picture::extension_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("extension");
    QTest::newRow("catalogue path") << "bmps\\quake3_1.jpg"
                                    << "jpg";
    QTest::newRow("case is kept") << "Shot.JPG"
                                  << "JPG";
    QTest::newRow("last dot counts") << "a.tar.gz"
                                     << "gz";
    QTest::newRow("no dot") << "bmps\\quake3_1"
                            << "";
    QTest::newRow("backslash after the dot") << "bmps.old\\quake3_1"
                                             << "";
    QTest::newRow("colon after the dot") << "shot.jpg:stream"
                                         << "";
    QTest::newRow("dot at the end") << "shot."
                                    << "";
    QTest::newRow("slash is no separator here") << "bmps.d/quake3_1"
                                                << "d/quake3_1";
}

void tst_picture::extension()
{
    QFETCH(QString, path);
    QFETCH(QString, extension);
    QCOMPARE(picture::extensionOf(path), extension);
}

// Matching ignores case, and png is refused although Qt could read it: acceptance depends on the
// registered kinds, not on the image formats Qt supports.
void tst_picture::kinds_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("description"); // empty: not accepted
    QTest::newRow("jpg") << "jpg"
                         << "JPEG Image File";
    QTest::newRow("JPG in upper case") << "JPG"
                                       << "JPEG Image File";
    QTest::newRow("jpeg mixed case") << "JpEg"
                                     << "JPEG Image File";
    QTest::newRow("bmp") << "bmp"
                         << "Bitmaps";
    QTest::newRow("ico") << "ICO"
                         << "Icons";
    QTest::newRow("wmf is not read") << "wmf"
                                     << "";
    QTest::newRow("emf is not read") << "emf"
                                     << "";
    QTest::newRow("png is not registered") << "png"
                                           << "";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_picture::kinds()
{
    QFETCH(QString, extension);
    QFETCH(QString, description);
    // findKind returns null for an extension it does not accept; the next line turns that into an
    // empty text, which matches the empty description.
    const picture::PictureKind *kind = picture::findKind(extension);
    QCOMPARE(kind ? kind->description : QString(), description);
}

// file is created with forward slashes, path is what gets loaded, and an open failure repeats path
// as given, backslashes included. Rows with an empty file leave the folder bare.
void tst_picture::loadFailures_data()
{
    QTest::addColumn<QString>("file"); // made in the working directory
    QTest::addColumn<int>("content");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << "bmps/other.jpg" << int(Content::Jpeg) << "bmps\\quake3_1.jpg"
                                  << "Cannot open file bmps\\quake3_1.jpg";
    QTest::newRow("missing folder") << "" << int(Content::None) << "bmps\\mirror_2.jpg"
                                    << "Cannot open file bmps\\mirror_2.jpg";
    QTest::newRow("folder with a picture's name")
        << "bmps/quake3_1.jpg" << int(Content::Folder) << "bmps\\quake3_1.jpg"
        << "Cannot open file bmps\\quake3_1.jpg";
    QTest::newRow("text file named .jpg") << "bmps/quake3_1.jpg" << int(Content::Text)
                                          << "bmps\\quake3_1.jpg" << jpegError(JERR_NO_SOI);
    QTest::newRow("markers end before the frame")
        << "shot.jpg" << int(Content::HeaderOnly) << "shot.jpg" << jpegError(JERR_NO_IMAGE);
    QTest::newRow("png is unknown") << "shot.png" << int(Content::Png) << "shot.png"
                                    << "Unknown picture file extension (.png)";
    // With no file at all, the message is about the extension and not about opening, which fixes
    // the order of the two checks.
    QTest::newRow("extension checked before the file") << "" << int(Content::None) << "gone.png"
                                                       << "Unknown picture file extension (.png)";
    QTest::newRow("unknown extension keeps its case")
        << "shot.PNG" << int(Content::Png) << "shot.PNG"
        << "Unknown picture file extension (.PNG)";
    QTest::newRow("wmf") << "" << int(Content::None) << "drawing.wmf"
                         << "Unknown picture file extension (.wmf)";
    QTest::newRow("emf") << "" << int(Content::None) << "drawing.emf"
                         << "Unknown picture file extension (.emf)";
    // The file exists and is a JPEG, but the only dot lies in the folder name, so the extension is
    // empty and nothing follows the dot in the message.
    QTest::newRow("last dot followed by a backslash")
        << "bmps.old/quake3_1" << int(Content::Jpeg) << "bmps.old\\quake3_1"
        << "Unknown picture file extension (.)";
    QTest::newRow("bmp that is no bitmap") << "logo.bmp" << int(Content::NotBitmap) << "logo.bmp"
                                           << "Invalid bitmap image";
}

void tst_picture::loadFailures()
{
    QFETCH(QString, file);
    QFETCH(int, content);
    QFETCH(QString, path);
    QFETCH(QString, message);
    if (!file.isEmpty()) {
        QDir().mkpath(QFileInfo(file).path());
        make(file, Content(content));
    }
    QCOMPARE(failureOf([&] { picture::loadPicture(path); }), message);
}

void tst_picture::loads_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("content");
    QTest::addColumn<QString>("path");
    QTest::newRow("backslashes reach the folder")
        << "bmps/quake3_1.jpg" << int(Content::Jpeg) << "bmps\\quake3_1.jpg";
    QTest::newRow("JPG in upper case") << "bmps/SHOT.JPG" << int(Content::Jpeg) << "bmps\\SHOT.JPG";
    QTest::newRow("jpeg") << "shot.jpeg" << int(Content::Jpeg) << "shot.jpeg";
    // Qt takes a path that begins with a colon for a built-in resource. The file is written as
    // ./:shot.jpg to avoid that, and the loader has to find it under :shot.jpg.
    QTest::newRow("name starting with a colon")
        << "./:shot.jpg" << int(Content::Jpeg) << ":shot.jpg";
    QTest::newRow("8-bit palette bmp") << "logo.bmp" << int(Content::Bmp8) << "logo.bmp";
    QTest::newRow("icon") << "logo.ico" << int(Content::Icon) << "logo.ico";
}

void tst_picture::loads()
{
    QFETCH(QString, file);
    QFETCH(int, content);
    QFETCH(QString, path);
    QDir().mkpath(QFileInfo(file).path());
    make(file, Content(content));
    std::unique_ptr<picture::Picture> loaded = picture::loadPicture(path);
    QCOMPARE(loaded->size(), QSize(32, 24));
    // Every kind draws the same blocks (icons and palettes keep them exact,
    // JPEG nearly).
    const QImage image = drawn(*loaded);
    const QImage pattern = fixture::blockPattern(32, 24, 8);
    // Centres of four different 8-pixel blocks, such as (28, 20) in column 3, row 2. JPEG errors
    // tend to be largest at colour edges, so the points keep away from them.
    for (QPoint p : {QPoint(4, 4), QPoint(12, 4), QPoint(28, 20), QPoint(20, 12)})
        QVERIFY2(near(image.pixel(p), pattern.pixel(p), 24), qPrintable(path));
}

// Sizes such as 33 x 17 and 1 x 1 are not multiples of the 8-pixel JPEG block, so the size must
// come from the header and not from whole blocks.
void tst_picture::header_data()
{
    QTest::addColumn<JpegOptions>("options");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("grey");
    QTest::addColumn<bool>("progressive");
    QTest::newRow("baseline") << JpegOptions{} << QSize(350, 250) << false << false;
    QTest::newRow("progressive") << JpegOptions{.progressive = true} << QSize(33, 17) << false
                                 << true;
    QTest::newRow("grey") << JpegOptions{.colour = JpegColour::Grey} << QSize(1, 1) << true
                          << false;
    QTest::newRow("grey progressive")
        << JpegOptions{.colour = JpegColour::Grey, .progressive = true} << QSize(64, 48) << true
        << true;
    QTest::newRow("cmyk") << JpegOptions{.colour = JpegColour::Cmyk} << QSize(20, 10) << false
                          << false;
    QTest::newRow("arithmetic") << JpegOptions{.arithmetic = true} << QSize(20, 10) << false
                                << false;
}

void tst_picture::header()
{
    QFETCH(JpegOptions, options);
    QFETCH(QSize, size);
    QFETCH(bool, grey);
    QFETCH(bool, progressive);
    fixture::writeFile(
        "shot.jpg",
        fixture::encodeJpeg(fixture::blockPattern(size.width(), size.height(), 8), options));
    const std::unique_ptr<JpegPicture> jpeg = loadJpeg("shot.jpg");
    QVERIFY(jpeg);
    QCOMPARE(jpeg->size(), size);
    QCOMPARE(jpeg->isGrey(), grey);
    QCOMPARE(jpeg->isProgressive(), progressive);
    // Loading stops after the header: no pixels exist before the first draw.
    QVERIFY(!jpeg->isDecoded());
    QVERIFY(jpeg->bitmap().isNull());
}

void tst_picture::decodesOnFirstDrawOnce()
{
    QImage source(64, 48, QImage::Format_RGB32);
    source.fill(Qt::red);
    fixture::writeFile("shot.jpg", fixture::encodeJpeg(source));
    const std::unique_ptr<JpegPicture> jpeg = loadJpeg("shot.jpg");
    QVERIFY(jpeg);
    QVERIFY(!jpeg->isDecoded());

    // The bytes were read once, at load: what is on disk now plays no part.
    source.fill(Qt::blue);
    fixture::writeFile("shot.jpg", fixture::encodeJpeg(source));

    QVERIFY(near(drawn(*jpeg).pixel(10, 10), qRgb(255, 0, 0), 8));
    QVERIFY(jpeg->isDecoded());
    // The cache key of a QImage changes when its pixels change or another image takes its place,
    // so an equal key after the second draw means the first decode was kept.
    const qint64 key = jpeg->bitmap().cacheKey();
    drawn(*jpeg);
    QCOMPARE(jpeg->bitmap().cacheKey(), key);

    // A new load reads the new content.
    QVERIFY(near(drawn(*loadJpeg("shot.jpg")).pixel(10, 10), qRgb(0, 0, 255), 8));
}

void tst_picture::decodedPixels_data()
{
    QTest::addColumn<JpegOptions>("options");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("block");
    QTest::newRow("baseline") << JpegOptions{} << QSize(128, 96) << 16;
    QTest::newRow("progressive") << JpegOptions{.progressive = true} << QSize(128, 96) << 16;
    QTest::newRow("restart markers") << JpegOptions{.restartRows = 1} << QSize(128, 96) << 16;
    QTest::newRow("arithmetic coding") << JpegOptions{.arithmetic = true} << QSize(128, 96) << 16;
    QTest::newRow("full chroma") << JpegOptions{.fullChroma = true} << QSize(128, 96) << 16;
    // Neither 77 nor 45 is a multiple of 8, so the right and bottom blocks of the file hold
    // padding that must not be drawn.
    QTest::newRow("odd size") << JpegOptions{} << QSize(77, 45) << 11;
    QTest::newRow("one pixel") << JpegOptions{.fullChroma = true} << QSize(1, 1) << 1;
    QTest::newRow("cmyk") << JpegOptions{.colour = JpegColour::Cmyk} << QSize(128, 96) << 16;
    QTest::newRow("ycck") << JpegOptions{.colour = JpegColour::Ycck} << QSize(128, 96) << 16;
}

void tst_picture::decodedPixels()
{
    QFETCH(JpegOptions, options);
    QFETCH(QSize, size);
    QFETCH(int, block);
    const QImage pattern = fixture::blockPattern(size.width(), size.height(), block);
    fixture::writeFile("shot.jpg", fixture::encodeJpeg(pattern, options));
    const std::unique_ptr<JpegPicture> jpeg = loadJpeg("shot.jpg");
    QVERIFY(jpeg);
    const QImage image = drawn(*jpeg);
    QCOMPARE(jpeg->bitmap().format(), QImage::Format_RGB32);
    QCOMPARE(jpeg->decodedRows(), size.height());
    // Samples block centres, away from the edges where compression blurs colours. For 77 x 45 with
    // blocks of 11, x runs 5, 16 and so on to 71, and y takes 5, 16, 27 and 38; for one pixel,
    // block / 2 is 0.
    for (int y = block / 2; y < size.height(); y += block) {
        for (int x = block / 2; x < size.width(); x += block) {
            QVERIFY2(near(image.pixel(x, y), pattern.pixel(x, y), 20),
                     qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }
    }
}

void tst_picture::progressiveDecodedCompletely()
{
    // Progressive coding keeps the coefficients of a baseline file, so once
    // every scan is in, the pixels are the same.
    const QImage scene = fixture::scenePattern(200, 120);
    fixture::writeFile("baseline.jpg", fixture::encodeJpeg(scene));
    fixture::writeFile("progressive.jpg", fixture::encodeJpeg(scene, {.progressive = true}));
    const QImage baseline = drawn(*loadJpeg("baseline.jpg"));
    const QImage progressive = drawn(*loadJpeg("progressive.jpg"));
    // Compared without tolerance, so a decode that left out a later scan would fail.
    QCOMPARE(progressive, baseline);
}

void tst_picture::greyAlwaysQuantised_data()
{
    QTest::addColumn<int>("depth");
    QTest::newRow("24-bit screen") << 24;
    QTest::newRow("8-bit screen") << 8;
}

// Grey files get the same 236-level palette on both screens, unlike colour files, which stay RGB32
// at depth 24.
void tst_picture::greyAlwaysQuantised()
{
    QFETCH(int, depth);
    picture::setScreenDepth(depth);
    QImage ramp(236, 40, QImage::Format_RGB32);
    for (int x = 0; x < ramp.width(); ++x) {
        for (int y = 0; y < ramp.height(); ++y)
            ramp.setPixel(x, y, qRgb(x + 10, x + 10, x + 10));
    }
    fixture::writeFile("grey.jpg", fixture::encodeJpeg(ramp, {.colour = JpegColour::Grey}));
    const std::unique_ptr<JpegPicture> jpeg = loadJpeg("grey.jpg");
    const QImage image = drawn(*jpeg);
    const QImage &bitmap = jpeg->bitmap();
    QCOMPARE(bitmap.format(), QImage::Format_Indexed8);
    QCOMPARE(bitmap.colorCount(), 236);
    for (int i = 0; i < 236; ++i) {
        // Adding half the divisor, 117, rounds to the nearest level: i = 1 gives 372 / 235 = 1, i
        // = 6 gives 1647 / 235 = 7, and i = 235 gives 255.
        const int level = (i * 255 + 235 / 2) / 235; // evenly spaced from black to white
        QCOMPARE(bitmap.color(i), qRgb(level, level, level));
    }
    // The ramp rises by one a column, so the mean of columns x - 3 to x + 3 equals the value at x.
    for (int x = 10; x < 226; x += 20)
        QVERIFY(near(meanAround(image, QPoint(x, 20), 3), ramp.pixel(x, 20), 4));

    // A flat grey between two levels comes out as a dithered mix of both.
    int between = 0;
    // With 236 levels for 256 values some greys are left out. This finds the first: levels 1 to 5
    // match v, then j = 6 gives 7 while v is 6, so between becomes 6. j needs no reset because the
    // levels rise with it.
    for (int v = 1, j = 0; v < 255 && !between; ++v) {
        while ((j * 255 + 117) / 235 < v)
            ++j;
        if ((j * 255 + 117) / 235 != v)
            between = v;
    }
    fixture::writeFile("flat.jpg",
                       fixture::encodeJpeg(solid(QSize(32, 32), qRgb(between, between, between)),
                                           {.colour = JpegColour::Grey}));
    const std::unique_ptr<JpegPicture> flat = loadJpeg("flat.jpg");
    drawn(*flat);
    QSet<int> indices;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x)
            indices.insert(flat->bitmap().pixelIndex(x, y));
    }
    QCOMPARE(indices.size(), 2);
    // The mean over 289 pixels is rounded down, so the mix must average at least 6 and less than
    // 7.
    QCOMPARE(qGray(meanAround(drawn(*flat), QPoint(16, 16), 8)), between);
}

// At depth 8 a colour file is reduced to a palette as well, so its blocks are compared by their
// mean and not by single pixels.
void tst_picture::eightBitScreen()
{
    picture::setScreenDepth(8);
    const QImage pattern = fixture::blockPattern(128, 96, 16);
    fixture::writeFile("shot.jpg", fixture::encodeJpeg(pattern));
    const std::unique_ptr<JpegPicture> jpeg = loadJpeg("shot.jpg");
    const QImage image = drawn(*jpeg);
    const QImage &bitmap = jpeg->bitmap();
    QCOMPARE(bitmap.format(), QImage::Format_Indexed8);
    QVERIFY(bitmap.colorCount() > 1 && bitmap.colorCount() <= 236);
    for (int y = 8; y < 96; y += 16) {
        for (int x = 8; x < 128; x += 16)
            QVERIFY(near(meanAround(image, QPoint(x, y), 3), pattern.pixel(x, y), 20));
    }
}

void tst_picture::cutInsideScanData()
{
    const QByteArray whole = fixture::encodeJpeg(fixture::blockPattern(128, 96, 16));
    const qsizetype scan = fixture::scanDataOffset(whole);
    QVERIFY(scan > 0);
    // Keeps the headers and the first third of the scan data, so loading works and the shortage
    // appears while decoding.
    fixture::writeFile("cut.jpg", whole.left(scan + (whole.size() - scan) / 3));
    const std::unique_ptr<JpegPicture> jpeg = loadJpeg("cut.jpg");
    QImage image;
    // libjpeg treats an early end of data as a warning, not an error, and goes on to the last row.
    QCOMPARE(failureOf([&] { image = drawn(*jpeg); }), QString());
    QCOMPARE(jpeg->decodedRows(), 96);
    // What the data held is there; the missing part comes out flat grey.
    QVERIFY(near(image.pixel(8, 8), fixture::blockPattern(128, 96, 16).pixel(8, 8), 20));
    // Blocks without data have zero coefficients, which decode to the middle value 128 in each
    // channel.
    QCOMPARE(image.pixel(100, 90), qRgb(128, 128, 128));
}

void tst_picture::drawFailures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("message");
    const QByteArray tiny = fixture::encodeJpeg(fixture::blockPattern(8, 8, 8));
    // Unlike the text file in loadFailures, an empty file loads, with the invalid default QSize,
    // and fails at the draw.
    QTest::newRow("empty file") << QByteArray() << QSize() << jpegError(JERR_INPUT_EMPTY);
    // Changes the size in the header and keeps the file small. 65500 is the largest side libjpeg
    // accepts, so the header itself passes.
    const QByteArray huge = fixture::withFrameSize(tiny, 65500, 65500);
    QVERIFY(huge.size() < 1000);
    // Drawn into fewer rows than it has, it needs no bitmap, but its output
    // alone is beyond the decoder's work bound.
    QTest::newRow("65500 x 65500 header in a small file")
        << huge << QSize(65500, 65500) << jpegError(JERR_IMAGE_TOO_BIG);
    // Just over the bound even as 8 bits a pixel (grey).
    const QByteArray greyTiny =
        fixture::encodeJpeg(fixture::blockPattern(8, 8, 8), {.colour = JpegColour::Grey});
    // At one byte a pixel this takes 16384 * 16385 = 268451840 bytes, one row more than 256 MiB.
    QTest::newRow("grey bitmap just over the bound")
        << fixture::withFrameSize(greyTiny, 16384, 16385) << QSize(16384, 16385) << "Out of memory";
}

void tst_picture::drawFailures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    QFETCH(QString, message);
    fixture::writeFile("shot.jpg", bytes);
    const std::unique_ptr<JpegPicture> jpeg = loadJpeg("shot.jpg");
    QVERIFY(jpeg);
    QCOMPARE(jpeg->size(), size);
    QImage target(70, 50, QImage::Format_RGB32);
    QPainter painter(&target);
    QCOMPARE(failureOf([&] { jpeg->draw(painter, target.rect()); }), message);
    // isDecoded means that the decode was tried, not that it worked.
    QVERIFY(jpeg->isDecoded());
    // Decoded at most once: later draws raise nothing.
    QCOMPARE(failureOf([&] { jpeg->draw(painter, target.rect()); }), QString());
    QVERIFY(jpeg->bitmap().isNull() || jpeg->bitmap().sizeInBytes() <= picture::MaxDecodedBytes);
}

void tst_picture::failureKeepsWhatWasDecoded()
{
    // A second frame header inside the scan data: libjpeg decodes what came
    // before it and then rejects the file.
    const QImage pattern = fixture::blockPattern(128, 96, 16);
    QByteArray bytes = fixture::encodeJpeg(pattern);
    const qsizetype scan = fixture::scanDataOffset(bytes);
    const qsizetype frame = bytes.indexOf("\xFF\xC0", 2);
    // The two marker bytes plus the length field, which is big-endian and counts itself. With
    // three components it is 17, so 19 bytes are copied. Without the uchar casts a byte from 0x80
    // up could turn negative.
    const qsizetype frameLength = 2 + ((uchar(bytes[frame + 2]) << 8) | uchar(bytes[frame + 3]));
    // The copy goes in halfway through the scan data, so some rows are decoded before the error.
    bytes.insert(scan + (bytes.size() - scan) / 2, bytes.mid(frame, frameLength));
    fixture::writeFile("damaged.jpg", bytes);
    const std::unique_ptr<JpegPicture> jpeg = loadJpeg("damaged.jpg");
    QImage target(128, 96, QImage::Format_RGB32);
    target.fill(Qt::magenta);
    QPainter painter(&target);
    QCOMPARE(failureOf([&] { jpeg->draw(painter, target.rect()); }), jpegError(JERR_SOF_DUPLICATE));
    QVERIFY(jpeg->decodedRows() > 0);
    // The rows decoded before the failure were painted although the call threw.
    QVERIFY(near(target.pixel(8, 8), pattern.pixel(8, 8), 20));
    QCOMPARE(failureOf([&] { jpeg->draw(painter, target.rect()); }), QString());
}

void tst_picture::nearestNeighbour()
{
    // An exact 3 x 2 palette bitmap: stretched, every source pixel becomes a
    // block of one colour, without blending.
    QImage source(3, 2, QImage::Format_Indexed8);
    source.setColorTable({qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(0, 0, 0),
                          qRgb(255, 255, 255), qRgb(255, 255, 0)});
    // For an indexed image setPixel takes a palette index: i = 4 puts index 4, white, at (1, 1).
    for (int i = 0; i < 6; ++i)
        source.setPixel(i % 3, i / 3, uint(i));
    source.save("tiny.bmp", "BMP");
    const std::unique_ptr<picture::Picture> bitmap = picture::loadPicture("tiny.bmp");
    QImage target(12, 6, QImage::Format_RGB32);
    QPainter painter(&target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform); // the draw turns it off
    bitmap->draw(painter, target.rect());
    // Each source pixel covers 4 x 3 target pixels, so target (7, 4) must equal source (1, 1).
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 12; ++x)
            QCOMPARE(target.pixel(x, y), source.pixel(x / 4, y / 3));
    }
}

void tst_picture::builtInPictures()
{
    const std::shared_ptr<picture::Picture> cover =
        picture::builtInPicture(QStringLiteral(":/pictures/bookcover.jpg"));
    // A second request while cover is held returns the same object, so the decoded bitmap is
    // shared too.
    QCOMPARE(picture::builtInPicture(QStringLiteral(":/pictures/bookcover.jpg")), cover);
    auto *jpeg = dynamic_cast<JpegPicture *>(cover.get());
    QVERIFY2(jpeg, "the book cover goes through libjpeg");
    QVERIFY(!jpeg->size().isEmpty());
    QCOMPARE(failureOf([&] { drawn(*jpeg); }), QString());
    QCOMPARE(jpeg->decodedRows(), jpeg->size().height());
    const std::shared_ptr<picture::Picture> logo =
        picture::builtInPicture(QStringLiteral(":/pictures/logo.bmp"));
    QVERIFY(!logo->size().isEmpty());
}

// Creates a QCoreApplication only. Painting on a QImage works with that; QPixmap or text drawing
// would need a GUI application.
QTEST_GUILESS_MAIN(tst_picture)
#include "tst_picture.moc"
