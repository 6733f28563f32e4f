// Big full-colour pictures decoded straight to the size of the view: what is
// drawn must be exactly what drawing the whole decoded bitmap draws, at every
// device pixel ratio, for every kind of file, also when decoding fails.
#include "core/failure.h"
#include "picture/jpegpicture.h"
#include "picture/picture.h"
#include "support/jpegfixture.h"
#include "ui/controls/image.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTest>

#include <jerror.h>

using fixture::JpegColour;
using fixture::JpegOptions;
using picture::JpegPicture;

Q_DECLARE_METATYPE(JpegOptions)

namespace {

// The viewer's picture area inside its window, in logical pixels.
const QRect Area(8, 8, 700, 500);

QString failureOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Failure &failure) {
        return failure.message();
    }
    return {};
}

// Paints the picture into a window-sized canvas of the given ratio and
// format, as the viewer does; the failure it reports goes to failure.
QImage paintAt(JpegPicture &jpeg, qreal ratio, QImage::Format format, QString *failure = nullptr)
{
    QImage canvas(qCeil(716 * ratio), qCeil(516 * ratio), format);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(qRgb(10, 20, 30));
    QPainter painter(&canvas);
    const QString message = failureOf([&] { jpeg.draw(painter, Area); });
    if (failure)
        *failure = message;
    return canvas;
}

// The same picture decoded whole, as every picture was before: drawn once at
// its own size, so that the bitmap is the whole picture.
std::unique_ptr<JpegPicture> decodedWhole(const QByteArray &bytes, QString *failure = nullptr)
{
    auto jpeg = std::make_unique<JpegPicture>(bytes);
    QImage own(jpeg->size(), QImage::Format_RGB32);
    QPainter painter(&own);
    const QString message = failureOf([&] { jpeg->draw(painter, own.rect()); });
    if (failure)
        *failure = message;
    return jpeg;
}

// The first device pixel where two paints differ, or an empty text.
QString firstDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return QStringLiteral("sizes differ");
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            if (p[column] != q[column])
                return QStringLiteral("device pixel %1,%2: %3 instead of %4")
                    .arg(column)
                    .arg(row)
                    .arg(p[column], 8, 16)
                    .arg(q[column], 8, 16);
        }
    }
    return {};
}

QByteArray encoded(QSize size, const JpegOptions &options)
{
    return fixture::encodeJpeg(fixture::scenePattern(size.width(), size.height()), options);
}

// A file cut in the middle of its scan data: libjpeg warns and fills the rest.
QByteArray cutShort(QByteArray bytes)
{
    const qsizetype scan = fixture::scanDataOffset(bytes);
    bytes.truncate(scan + (bytes.size() - scan) * 2 / 3);
    return bytes;
}

// A second frame header inside the scan data: libjpeg decodes what came
// before it and then rejects the file.
QByteArray secondFrameHeader(QByteArray bytes, qreal at)
{
    const qsizetype scan = fixture::scanDataOffset(bytes);
    const qsizetype frame = bytes.indexOf("\xFF\xC0", 2);
    const qsizetype frameLength = 2 + ((uchar(bytes[frame + 2]) << 8) | uchar(bytes[frame + 3]));
    bytes.insert(scan + qsizetype((bytes.size() - scan) * at), bytes.mid(frame, frameLength));
    return bytes;
}

} // namespace

class tst_viewdecode : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { picture::setScreenDepth(24); }
    void paintsAsTheWholeBitmap_data();
    void paintsAsTheWholeBitmap();
    void otherSizeDecodesAgain();
    void failurePartWayIsDrawnAsBefore_data();
    void failurePartWayIsDrawnAsBefore();
    void quantisedPathsKeepTheWholeBitmap_data();
    void quantisedPathsKeepTheWholeBitmap();
    void fractionalPlacesTakeTheWholeBitmap_data();
    void fractionalPlacesTakeTheWholeBitmap();
    void corpusPaintsAsTheWholeBitmap_data();
    void corpusPaintsAsTheWholeBitmap();
    void imageControlShowsTheSame();
};

void tst_viewdecode::paintsAsTheWholeBitmap_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qreal>("ratio");
    struct File {
        const char *name;
        QSize size;
        JpegOptions options;
        bool cut = false;
    };
    const File files[] = {
        {"baseline 4:2:0 1024x768", {1024, 768}, {}},
        {"baseline 4:2:0 1023x767", {1023, 767}, {}},
        {"baseline 4:4:4 1023x767", {1023, 767}, {.fullChroma = true}},
        {"baseline 4:2:2 1023x767", {1023, 767}, {.lumaSampling = QSize(2, 1)}},
        {"baseline 4:4:0 1023x767", {1023, 767}, {.lumaSampling = QSize(1, 2)}},
        {"progressive 1023x767", {1023, 767}, {.progressive = true}},
        {"progressive 4:4:4 1023x767", {1023, 767}, {.progressive = true, .fullChroma = true}},
        {"restart markers 1023x767", {1023, 767}, {.restartRows = 1}},
        {"arithmetic 1023x767", {1023, 767}, {.arithmetic = true}},
        {"progressive arithmetic 1023x767", {1023, 767}, {.progressive = true, .arithmetic = true}},
        {"cmyk 1023x767", {1023, 767}, {.colour = JpegColour::Cmyk}},
        {"ycck 1023x767", {1023, 767}, {.colour = JpegColour::Ycck}},
        {"baseline 701x499", {701, 499}, {}},
        {"progressive 701x499", {701, 499}, {.progressive = true}},
        {"baseline 2999x2251", {2999, 2251}, {}},
        {"progressive 2999x2251", {2999, 2251}, {.progressive = true}},
        {"restart markers 2999x2251", {2999, 2251}, {.restartRows = 2}},
        {"narrow and tall 300x1200", {300, 1200}, {}},
        // Nine rows and more for each view row at 1x, fewer at 1.5x and 2x.
        {"tall 400x4100", {400, 4100}, {}},
        {"progressive tall 400x4100", {400, 4100}, {.progressive = true}},
        {"cut short in its scan data 1023x767", {1023, 767}, {}, true},
        {"progressive cut short 1023x767", {1023, 767}, {.progressive = true}, true},
    };
    for (const File &file : files) {
        QByteArray bytes = encoded(file.size, file.options);
        if (file.cut)
            bytes = cutShort(bytes);
        for (const qreal ratio : {1.0, 1.5, 2.0})
            QTest::addRow("%s at ratio %g", file.name, ratio) << bytes << ratio;
    }
}

void tst_viewdecode::paintsAsTheWholeBitmap()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qreal, ratio);
    const std::unique_ptr<JpegPicture> whole = decodedWhole(bytes);
    QVERIFY(!whole->bitmap().isNull());
    const bool moreRowsThanTheView = whole->size().height() > qRound(Area.height() * ratio);

    for (const QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        JpegPicture jpeg(bytes);
        const QImage drawn = paintAt(jpeg, ratio, format);
        QCOMPARE(jpeg.viewImage().isNull(), !moreRowsThanTheView);
        QCOMPARE(jpeg.bitmap().isNull(), moreRowsThanTheView);
        QCOMPARE(jpeg.decodedRows(), jpeg.size().height());
        // The bytes stay only for a view, which another size decodes again.
        QCOMPARE(jpeg.bytes().isEmpty(), !moreRowsThanTheView);
        const QImage before = paintAt(*whole, ratio, format);
        QCOMPARE(firstDifference(drawn, before), QString());
        // A repaint of the same size draws what the first drew.
        QCOMPARE(firstDifference(paintAt(jpeg, ratio, format), before), QString());
    }
    if (moreRowsThanTheView) {
        JpegPicture jpeg(bytes);
        paintAt(jpeg, ratio, QImage::Format_RGB32);
        QCOMPARE(jpeg.viewImage().size(), (QSizeF(Area.size()) * ratio).toSize());
    }
}

void tst_viewdecode::otherSizeDecodesAgain()
{
    const QByteArray bytes = encoded(QSize(2999, 2251), {});
    const std::unique_ptr<JpegPicture> whole = decodedWhole(bytes);
    // What follows the end of the picture is never read, and not kept.
    JpegPicture jpeg(bytes + QByteArray(1 << 20, 'x'));
    paintAt(jpeg, 1, QImage::Format_RGB32);
    QCOMPARE(jpeg.viewImage().size(), QSize(700, 500));
    QCOMPARE(jpeg.bytes(), bytes);
    for (const qreal ratio : {2.0, 1.5, 1.0}) {
        const QImage drawn = paintAt(jpeg, ratio, QImage::Format_RGB32);
        QCOMPARE(jpeg.viewImage().size(), (QSizeF(Area.size()) * ratio).toSize());
        QCOMPARE(firstDifference(drawn, paintAt(*whole, ratio, QImage::Format_RGB32)), QString());
    }

    // A target with as many device rows as the picture has rows takes the
    // whole bitmap, which then serves every size.
    QImage own(jpeg.size(), QImage::Format_RGB32);
    {
        QPainter painter(&own);
        jpeg.draw(painter, own.rect());
    }
    QVERIFY(jpeg.viewImage().isNull());
    QCOMPARE(jpeg.bitmap().size(), jpeg.size());
    QVERIFY(jpeg.bytes().isEmpty());
    QCOMPARE(firstDifference(own, whole->bitmap()), QString());
    QCOMPARE(firstDifference(paintAt(jpeg, 1.5, QImage::Format_RGB32),
                             paintAt(*whole, 1.5, QImage::Format_RGB32)),
             QString());
}

void tst_viewdecode::failurePartWayIsDrawnAsBefore_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("error");
    const QByteArray plain = encoded(QSize(1023, 767), {});
    const QByteArray big = encoded(QSize(2999, 2251), {.restartRows = 1});
    QTest::newRow("frame header a third in")
        << secondFrameHeader(plain, 0.33) << 1.0 << int(JERR_SOF_DUPLICATE);
    QTest::newRow("frame header a third in, ratio 1.5")
        << secondFrameHeader(plain, 0.33) << 1.5 << int(JERR_SOF_DUPLICATE);
    QTest::newRow("frame header near the end")
        << secondFrameHeader(big, 0.97) << 2.0 << int(JERR_SOF_DUPLICATE);
    QTest::newRow("frame header after the last row shown")
        << secondFrameHeader(big, 0.9995) << 1.0 << int(JERR_SOF_DUPLICATE);
    // The decode into the view goes through the same scan limit.
    QTest::newRow("colour scan repeated past the scan limit")
        << fixture::scanBomb(QSize(1600, 1200), picture::MaxScans, JpegColour::Rgb) << 1.0
        << int(JERR_BAD_PROGRESSION);
}

void tst_viewdecode::failurePartWayIsDrawnAsBefore()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qreal, ratio);
    QFETCH(int, error);
    QString wholeFailure;
    const std::unique_ptr<JpegPicture> whole = decodedWhole(bytes, &wholeFailure);
    QCOMPARE(wholeFailure, QStringLiteral("JPEG error #%1").arg(error));

    JpegPicture jpeg(bytes);
    QString failure;
    const QImage drawn = paintAt(jpeg, ratio, QImage::Format_RGB32, &failure);
    QCOMPARE(failure, wholeFailure);
    // Decoded once, into the view: no whole bitmap after it, and nothing
    // kept to decode again.
    QVERIFY(jpeg.bitmap().isNull());
    QVERIFY(jpeg.bytes().isEmpty());
    QCOMPARE(jpeg.decodedRows(), whole->decodedRows());
    QCOMPARE(firstDifference(drawn, paintAt(*whole, ratio, QImage::Format_RGB32)), QString());
    // Decoded once: the next paint reports nothing.
    paintAt(jpeg, ratio, QImage::Format_RGB32, &failure);
    QCOMPARE(failure, QString());
}

void tst_viewdecode::quantisedPathsKeepTheWholeBitmap_data()
{
    QTest::addColumn<JpegOptions>("options");
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("intoView");
    QTest::newRow("grey on a deep screen")
        << JpegOptions{.colour = JpegColour::Grey} << 24 << false;
    QTest::newRow("colour on an 8-bit screen") << JpegOptions{} << 8 << false;
    // CMYK comes out in 24 bits whatever the screen.
    QTest::newRow("cmyk on an 8-bit screen")
        << JpegOptions{.colour = JpegColour::Cmyk} << 8 << true;
}

void tst_viewdecode::quantisedPathsKeepTheWholeBitmap()
{
    QFETCH(JpegOptions, options);
    QFETCH(int, depth);
    QFETCH(bool, intoView);
    picture::setScreenDepth(depth);
    const QByteArray bytes = encoded(QSize(1023, 767), options);
    const std::unique_ptr<JpegPicture> whole = decodedWhole(bytes);
    JpegPicture jpeg(bytes);
    const QImage drawn = paintAt(jpeg, 1, QImage::Format_RGB32);
    QCOMPARE(!jpeg.viewImage().isNull(), intoView);
    QCOMPARE(jpeg.bitmap().isNull(), intoView);
    QCOMPARE(firstDifference(drawn, paintAt(*whole, 1, QImage::Format_RGB32)), QString());
}

void tst_viewdecode::fractionalPlacesTakeTheWholeBitmap_data()
{
    QTest::addColumn<QRect>("target");
    // At 1.5 device pixels to the pixel: a corner, then an edge, half way
    // between two device pixels.
    QTest::newRow("left edge at 10.5") << QRect(7, 8, 700, 500);
    QTest::newRow("right edge at 1063.5") << QRect(8, 8, 701, 500);
    QTest::newRow("bottom edge at 763.5") << QRect(8, 8, 700, 501);
}

void tst_viewdecode::fractionalPlacesTakeTheWholeBitmap()
{
    // The engine samples such a target between the pixels the view's map
    // would take: drawn from the whole bitmap, it shows what that shows.
    QFETCH(QRect, target);
    static const QByteArray bytes = encoded(QSize(2999, 2251), {});
    const std::unique_ptr<JpegPicture> whole = decodedWhole(bytes);
    JpegPicture jpeg(bytes);
    const auto paint = [&target](JpegPicture &picture) {
        QImage canvas(1100, 800, QImage::Format_RGB32);
        canvas.setDevicePixelRatio(1.5);
        canvas.fill(qRgb(10, 20, 30));
        QPainter painter(&canvas);
        picture.draw(painter, target);
        return canvas;
    };
    QCOMPARE(firstDifference(paint(jpeg), paint(*whole)), QString());
    QVERIFY(jpeg.viewImage().isNull());
}

void tst_viewdecode::corpusPaintsAsTheWholeBitmap_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qreal>("ratio");
    const QDir root(QStringLiteral(VOXTRA_FUZZ_DIR));
    for (const QString &folder : {QStringLiteral("corpus"), QStringLiteral("regressions")}) {
        const QDir files(root.filePath(folder));
        for (const QString &name : files.entryList({QStringLiteral("*.jpg")}, QDir::Files)) {
            QFile file(files.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            for (const qreal ratio : {1.0, 1.5, 2.0})
                QTest::addRow("%s/%s at ratio %g", qPrintable(folder), qPrintable(name), ratio)
                    << bytes << ratio;
        }
    }
}

void tst_viewdecode::corpusPaintsAsTheWholeBitmap()
{
    // Each file drawn into a target with fewer device rows than it has, so
    // that every one that can goes into the view, against its whole bitmap
    // drawn there; both report the same failure, if any.
    QFETCH(QByteArray, bytes);
    QFETCH(qreal, ratio);
    std::unique_ptr<JpegPicture> header;
    try {
        header = std::make_unique<JpegPicture>(bytes);
    } catch (const Failure &) {
        QSKIP("rejected at load, before any decode");
    }
    const QSize size = header->size();
    QString wholeFailure;
    const std::unique_ptr<JpegPicture> whole = decodedWhole(bytes, &wholeFailure);
    if (wholeFailure == QLatin1String("Out of memory"))
        QSKIP("no whole bitmap to hold the view to");
    const QRect target(2, 2, qMax(1, qFloor(size.width() * 0.7 / ratio)),
                       qMax(1, qFloor(size.height() * 0.6 / ratio)));
    const auto paint = [&](JpegPicture &jpeg, QString *failure) {
        QImage canvas(qCeil((target.right() + 4) * ratio), qCeil((target.bottom() + 3) * ratio),
                      QImage::Format_RGB32);
        canvas.setDevicePixelRatio(ratio);
        canvas.fill(qRgb(10, 20, 30));
        QPainter painter(&canvas);
        *failure = failureOf([&] { jpeg.draw(painter, target); });
        return canvas;
    };
    QString ignored, failure;
    const QImage before = paint(*whole, &ignored);
    JpegPicture jpeg(bytes);
    const QImage drawn = paint(jpeg, &failure);
    QCOMPARE(failure, wholeFailure);
    QCOMPARE(firstDifference(drawn, before), QString());
}

void tst_viewdecode::imageControlShowsTheSame()
{
    // Through the image control: every paint draws the view the picture
    // holds, the whole bitmap's control its own scaled copy from the second
    // paint on; after a resize the picture is decoded to the new size.
    const QByteArray bytes = encoded(QSize(2999, 2251), {.progressive = true});
    std::shared_ptr<JpegPicture> whole = decodedWhole(bytes);
    auto jpeg = std::make_shared<JpegPicture>(bytes);
    TImage before, after;
    before.setPicture(whole);
    after.setPicture(jpeg);
    for (const QSize size : {Area.size(), QSize(640, 480)}) {
        for (TImage *image : {&before, &after})
            image->resize(size);
        for (int paint = 0; paint < 3; ++paint) {
            QCOMPARE(firstDifference(after.grab().toImage(), before.grab().toImage()), QString());
            QCOMPARE(jpeg->viewImage().size(), size);
        }
    }
}

QTEST_MAIN(tst_viewdecode)
#include "tst_viewdecode.moc"
