// Files under a screenshot's name that would freeze the program or exhaust its
// memory: each "See Image" request ends in its error box at once, and the next
// request works as usual.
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

namespace {

// What a frozen request would take at least; a request that ends in its box
// takes a small part of it, also under the sanitizers.
constexpr int FreezeMs = 20000;

enum class Kind { Bytes, Fifo, Link, Folder, Sparse };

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
    QTest::addColumn<qint64>("size");      // of a sparse file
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
