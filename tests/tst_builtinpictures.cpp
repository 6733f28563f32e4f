// The pictures and the icon compiled into the program: their stored formats,
// sizes and that each holds a real picture rather than a flat fill.

#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QSet>
#include <QtEndian>
#include <QtTest>

namespace {

QByteArray resource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

quint16 le16(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

quint32 le32(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

int distinctColours(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            colours.insert(rgb.pixel(x, y));
    return int(colours.size());
}

// A shaded picture uses far more than a handful of colours.
constexpr int kMinimumColours = 32;

} // namespace

class tst_BuiltInPictures : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void paletteBitmaps_data();
    void paletteBitmaps();
    void bookCoverIsBaselineYCbCr();
    void icon();
};

void tst_BuiltInPictures::paletteBitmaps_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::newRow("logo") << ":/pictures/logo.bmp" << QSize(168, 185);
    QTest::newRow("quake 3 view 1") << ":/pictures/quake3_view1.bmp" << QSize(134, 118);
    QTest::newRow("quake 3 view 2") << ":/pictures/quake3_view2.bmp" << QSize(277, 245);
    QTest::newRow("mirror view 1") << ":/pictures/mirror_view1.bmp" << QSize(171, 96);
    QTest::newRow("mirror view 2") << ":/pictures/mirror_view2.bmp" << QSize(221, 125);
}

void tst_BuiltInPictures::paletteBitmaps()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);

    // The stored header: an uncompressed DIB of 8 bits per pixel.
    const QByteArray bytes = resource(path);
    QVERIFY2(bytes.size() > 54, qPrintable(path));
    QCOMPARE(bytes.left(2), QByteArray("BM"));
    QCOMPARE(le32(bytes, 14), 40u); // BITMAPINFOHEADER
    QCOMPARE(le16(bytes, 28), quint16(8));
    QCOMPARE(le32(bytes, 30), 0u); // BI_RGB, no run-length coding
    const quint32 used = le32(bytes, 46);
    QVERIFY(used == 0 || used == 256);
    const qint64 rowBytes = (size.width() + 3) / 4 * 4;
    QCOMPARE(qint64(bytes.size()), qint64(le32(bytes, 10)) + rowBytes * size.height());

    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("bmp"));
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), size);
    QCOMPARE(image.format(), QImage::Format_Indexed8);
    QCOMPARE(image.colorCount(), 256);
    const int colours = distinctColours(image);
    QVERIFY2(colours >= kMinimumColours, qPrintable(QString::number(colours)));
}

void tst_BuiltInPictures::bookCoverIsBaselineYCbCr()
{
    // Read from the markers, as a decoder sees the file before decoding it.
    const QByteArray b = resource(":/pictures/bookcover.jpg");
    QVERIFY(b.size() > 4);
    QCOMPARE(quint8(b[0]), quint8(0xFF));
    QCOMPARE(quint8(b[1]), quint8(0xD8)); // SOI
    int at = 2;
    int frame = -1, frames = 0;
    while (at + 4 <= b.size()) {
        QCOMPARE(quint8(b[at]), quint8(0xFF));
        const quint8 marker = quint8(b[at + 1]);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        const int length = qFromBigEndian<quint16>(b.constData() + at + 2);
        const bool isFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (isFrame) {
            QCOMPARE(marker, quint8(0xC0)); // baseline, not progressive or lossless
            frame = at;
            ++frames;
        }
        if (marker == 0xDA) // SOS: the scan data follows
            break;
        at += 2 + length;
    }
    QCOMPARE(frames, 1);
    QVERIFY(frame + 10 + 3 * 3 <= b.size());
    QCOMPARE(quint8(b[frame + 4]), quint8(8)); // sample precision
    QCOMPARE(qFromBigEndian<quint16>(b.constData() + frame + 5), quint16(390));
    QCOMPARE(qFromBigEndian<quint16>(b.constData() + frame + 7), quint16(439));
    QCOMPARE(quint8(b[frame + 9]), quint8(3)); // Y, Cb, Cr
    // A cover drawn in detail does not compress to a few kilobytes.
    QVERIFY2(b.size() > 20000, qPrintable(QString::number(b.size())));
}

void tst_BuiltInPictures::icon()
{
    const QByteArray b = resource(":/MAINICON.ico");
    QVERIFY(b.size() > 6 + 16 + 40);
    QCOMPARE(le16(b, 0), quint16(0));
    QCOMPARE(le16(b, 2), quint16(1)); // an icon, not a cursor
    QCOMPARE(le16(b, 4), quint16(1)); // a single image
    QCOMPARE(quint8(b[6]), quint8(32));
    QCOMPARE(quint8(b[7]), quint8(32));
    QCOMPARE(quint8(b[8]), quint8(0)); // 0 stands for 256 palette entries
    QCOMPARE(le16(b, 12), quint16(8));
    const quint32 offset = le32(b, 18);
    QVERIFY(offset + 40 <= quint32(b.size()));
    QCOMPARE(le32(b, offset), 40u);
    QCOMPARE(le32(b, offset + 4), 32u);
    QCOMPARE(le32(b, offset + 8), 64u); // colour rows and mask rows
    QCOMPARE(le16(b, offset + 14), quint16(8));

    QImageReader reader(":/MAINICON.ico");
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), QSize(32, 32));
    QVERIFY(distinctColours(image) >= kMinimumColours);
    // Opaque: the design is drawn on black, with nothing to see through.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 255);

    const QIcon icon(":/MAINICON.ico");
    QVERIFY(!icon.isNull());
    QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
}

QTEST_MAIN(tst_BuiltInPictures)
#include "tst_builtinpictures.moc"
