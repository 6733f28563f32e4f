// Files under a screenshot's name that would freeze the program or exhaust its
// memory: each "See Image" request ends in its error box at once, or shows its
// picture within the decoder's work and memory bounds, and the next request
// works as usual.
#include "core/application.h"
#include "picture/file.h"
#include "picture/jpegpicture.h"
#include "picture/picture.h"
#include "support/controls.h"
#include "support/errorboxwatcher.h"
#include "support/jpegfixture.h"
#include "support/windowset.h"
#include "ui/controls/image.h"
#include "ui/main/Unit3.h"
#include "ui/viewer/viewer.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>
#include <optional>
#include <sys/stat.h>

using fixture::control;
using fixture::JpegColour;

namespace {

// What a frozen request would take at least; a request that ends in its box
// takes a small part of it, also under the sanitizers.
constexpr int FreezeMs = 20000;

enum class Kind { Bytes, Fifo, Link, Folder, Sparse, Holed };

} // namespace

class tst_hostilefiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void endsInItsBox_data();
    void endsInItsBox();

private:
    std::unique_ptr<TApplication> m_app;
    QString m_startDir;
    std::optional<fixture::WindowSet> m_windows;
};

void tst_hostilefiles::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
    m_app = std::make_unique<TApplication>();
    picture::registerStartupKinds();
    picture::setScreenDepth(24);
    m_startDir = QDir::currentPath();
    m_windows.emplace(fixture::WindowSet::Viewer | fixture::WindowSet::Tutorial);
}

void tst_hostilefiles::cleanupTestCase()
{
    m_windows.reset();
    QDir::setCurrent(m_startDir);
}

void tst_hostilefiles::endsInItsBox_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("bytes"); // the content, or the link's target
    QTest::addColumn<qint64>("size");      // of a sparse file, or of the hole in a holed one
    QTest::addColumn<bool>("shown");       // whether the viewer opens before the box
    QTest::addColumn<QString>("box");

    const QString cannotOpen = QStringLiteral("Cannot open file bmps\\quake3_2.jpg.");
    // Progressive files that repeat one scan of a few bytes: the decode ends
    // at the scan limit as a bad progression.
    const QString tooManyScans = QStringLiteral("JPEG error #%1.").arg(JERR_BAD_PROGRESSION);
    const QSize huge(8000, 8000);
    QTest::newRow("1,000 copies of one scan")
        << int(Kind::Bytes) << fixture::scanBomb(huge, 1000) << qint64(0) << true << tooManyScans;
    QTest::newRow("10,000 copies of one scan")
        << int(Kind::Bytes) << fixture::scanBomb(huge, 10000) << qint64(0) << true << tooManyScans;
    QTest::newRow("as many scans as the limit: decoded")
        << int(Kind::Bytes) << fixture::scanBomb(QSize(64, 64), picture::MaxScans - 5) << qint64(0)
        << true << QString();
    QTest::newRow("one scan beyond the limit")
        << int(Kind::Bytes) << fixture::scanBomb(QSize(64, 64), picture::MaxScans - 4) << qint64(0)
        << true << tooManyScans;

    // Refinement scans walk every coefficient of every block: files of a few
    // bytes a scan that kept the viewer busy for seconds. Past the memory
    // bound they end before any work; within it, the work bound ends them
    // after a few of their scans.
    const QString tooBig = QStringLiteral("JPEG error #%1.").arg(JERR_IMAGE_TOO_BIG);
    const QString noMemory = QStringLiteral("JPEG error #%1.").arg(JERR_NO_BACKING_STORE);
    const QString outOfMemory = QStringLiteral("Out of memory.");
    const QSize hugeGrey(11520, 11296);
    const QByteArray greyBomb = fixture::refinementBomb(hugeGrey, 100);
    QTest::newRow("grey progressive 11520 x 11296, 1 DC and 99 refinement scans")
        << int(Kind::Bytes) << greyBomb << qint64(0) << true << tooBig;
    QTest::newRow("the same, arithmetic-coded")
        << int(Kind::Bytes) << fixture::refinementBomb(hugeGrey, 100, JpegColour::Grey, true)
        << qint64(0) << true << tooBig;
    QTest::newRow("the same with 255 MiB of padding")
        << int(Kind::Holed) << greyBomb << qint64(255) * 1024 * 1024 << false << outOfMemory;
    QTest::newRow("colour progressive 8192 x 8192, 100 scans")
        << int(Kind::Bytes) << fixture::refinementBomb(QSize(8192, 8192), 100, JpegColour::Rgb)
        << qint64(0) << true << noMemory;
    QTest::newRow("grey baseline 16384 x 16384 without scan data")
        << int(Kind::Bytes)
        << fixture::withoutScanData(
               fixture::withFrameSize(fixture::encodeJpeg(QImage(8, 8, QImage::Format_Grayscale8),
                                                          {.colour = JpegColour::Grey}),
                                      16384, 16384))
        << qint64(0) << true << outOfMemory;
    QTest::newRow("grey progressive 8000 x 6000, 1 DC and 99 refinement scans")
        << int(Kind::Bytes) << fixture::refinementBomb(QSize(8000, 6000), 100) << qint64(0) << true
        << tooManyScans;
    QTest::newRow("the same, arithmetic-coded")
        << int(Kind::Bytes)
        << fixture::refinementBomb(QSize(8000, 6000), 100, JpegColour::Grey, true) << qint64(0)
        << true << tooManyScans;
    QTest::newRow("colour progressive 6000 x 6000, 100 scans")
        << int(Kind::Bytes) << fixture::refinementBomb(QSize(6000, 6000), 100, JpegColour::Rgb)
        << qint64(0) << true << tooManyScans;
    // Arithmetic-coded coefficients of 16383 cost some 30 decisions each,
    // almost nothing in data: charged before any is decoded.
    QTest::newRow("arithmetic-coded 4096 x 4096, every coefficient 16383")
        << int(Kind::Bytes) << fixture::denseCoefficients(QSize(4096, 4096), 16383, true)
        << qint64(0) << true << tooBig;
    QTest::newRow("the same at 2048 x 2048: decoded")
        << int(Kind::Bytes) << fixture::denseCoefficients(QSize(2048, 2048), 16383, true)
        << qint64(0) << true << QString();
    // Big photographs within both bounds, as cjpeg writes them (quality 75,
    // 4:2:0) and with jpegtran's progressive script.
    const QImage photo = fixture::scenePattern(8000, 6000);
    QTest::newRow("photograph 8000 x 6000: decoded")
        << int(Kind::Bytes) << fixture::encodeJpeg(photo, {.quality = 75}) << qint64(0) << true
        << QString();
    QTest::newRow("the same, progressive: decoded")
        << int(Kind::Bytes) << fixture::encodeJpeg(photo, {.progressive = true, .quality = 75})
        << qint64(0) << true << QString();

    // A FIFO would block the open until a writer comes; devices never end.
    QTest::newRow("FIFO") << int(Kind::Fifo) << QByteArray() << qint64(0) << false << cannotOpen;
    QTest::newRow("link to /dev/zero")
        << int(Kind::Link) << QByteArray("/dev/zero") << qint64(0) << false << cannotOpen;
    QTest::newRow("link to /dev/urandom")
        << int(Kind::Link) << QByteArray("/dev/urandom") << qint64(0) << false << cannotOpen;
    QTest::newRow("folder") << int(Kind::Folder) << QByteArray() << qint64(0) << false
                            << cannotOpen;

    // Too large to hold: refused before a byte is read.
    QTest::newRow("2 GiB file") << int(Kind::Sparse) << QByteArray()
                                << qint64(2) * 1024 * 1024 * 1024 << false
                                << QStringLiteral("Out of memory.");
    QTest::newRow("one byte beyond the bound")
        << int(Kind::Sparse) << QByteArray() << picture::MaxFileBytes + 1 << false
        << QStringLiteral("Out of memory.");
    QTest::newRow("at the bound: read, and not a JPEG file")
        << int(Kind::Sparse) << QByteArray() << picture::MaxFileBytes << false
        << QStringLiteral("JPEG error #%1.").arg(JERR_NO_SOI);
}

void tst_hostilefiles::endsInItsBox()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, size);
    QFETCH(bool, shown);
    QFETCH(QString, box);

    QTemporaryDir sdk;
    QVERIFY(sdk.isValid());
    QVERIFY(QDir::setCurrent(sdk.path()));
    QVERIFY(QDir().mkdir("bmps"));
    const QString name = QStringLiteral("bmps/quake3_2.jpg");
    switch (Kind(kind)) {
    case Kind::Bytes:
        QVERIFY(!bytes.isEmpty());
        QVERIFY(fixture::writeFile(name, bytes));
        break;
    case Kind::Fifo:
        QCOMPARE(mkfifo(qPrintable(name), 0600), 0);
        break;
    case Kind::Link:
        QVERIFY(QFile::link(QString::fromLatin1(bytes), name));
        break;
    case Kind::Folder:
        QVERIFY(QDir().mkdir(name));
        break;
    case Kind::Sparse: {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(size));
        break;
    }
    case Kind::Holed:
        QVERIFY(fixture::writeFileWithHole(name, bytes, size));
        break;
    }
    QVERIFY(fixture::writeFile(QStringLiteral("bmps/quake3_3.jpg"),
                               fixture::encodeJpeg(fixture::blockPattern(64, 48, 16))));

    Form2->hide();
    Form2->Image1->setPicture(nullptr);
    ErrorBoxWatcher boxes;
    QElapsedTimer timer;
    timer.start();
    control<QComboBox>(Form3, "ComboBox2")->setCurrentIndex(1); // "Quake3_2"
    control<QPushButton>(Form3, "Button12")->click();
    QCOMPARE(Form2->isVisible(), shown);
    if (shown) {
        Form2->grab(); // the first paint, which decodes
        auto *jpeg = dynamic_cast<picture::JpegPicture *>(Form2->Image1->picture().get());
        QVERIFY(jpeg && jpeg->isDecoded());
        QCOMPARE(jpeg->decodedRows() == jpeg->size().height(), box.isEmpty());
        // What the decode did, by its own measure, stayed within the bound.
        QVERIFY2(jpeg->decodeWork() <= picture::MaxDecodeWork,
                 qPrintable(QString::number(jpeg->decodeWork())));
    }
    QTRY_COMPARE(boxes.texts(), box.isEmpty() ? QStringList() : QStringList{box});
    qInfo("request to error box: %lld ms", timer.elapsed());
    QVERIFY2(timer.elapsed() < FreezeMs,
             qPrintable(QStringLiteral("the request took %1 ms").arg(timer.elapsed())));

    // The program goes on: the next screenshot is shown without a box.
    control<QComboBox>(Form3, "ComboBox2")->setCurrentIndex(2); // "Quake3_3"
    control<QPushButton>(Form3, "Button12")->click();
    QVERIFY(Form2->isVisible());
    Form2->grab();
    QCOMPARE(Form2->Image1->picture()->size(), QSize(64, 48));
    QCOMPARE(boxes.texts().size(), box.isEmpty() ? 0 : 1);
    QDir::setCurrent(m_startDir);
}

QTEST_MAIN(tst_hostilefiles)
#include "tst_hostilefiles.moc"
