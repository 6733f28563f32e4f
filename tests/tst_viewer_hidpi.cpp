// The viewer on a screen of device pixel ratio 2: the 700 x 500 picture area
// covers 1400 x 1000 screen pixels, each taking the nearest picture pixel.
#include "core/application.h"
#include "picture/jpegpicture.h"
#include "picture/picture.h"
#include "support/errorboxwatcher.h"
#include "support/jpegfixture.h"
#include "support/windowset.h"
#include "ui/controls/image.h"
#include "ui/viewer/catalogue.h"
#include "ui/viewer/viewer.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

// Renders the viewer at device pixel ratio 2 and checks its screen pixels. Both tests write a JPEG
// under the name the viewer loads, hide Form2, request the screenshot and grab the window twice,
// so a change between the first paint and the next one shows. One test looks up each device pixel
// in the decoded bitmap, the other compares the view with a TImage holding the same picture. They
// share the windows and the temporary current directory set up in initTestCase.
class tst_viewer_hidpi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void nearestAtRatio2_data();
    void nearestAtRatio2();
    void bigPictureAsItsWholeBitmap();

private:
    std::optional<fixture::WindowSet> m_windows;
    std::unique_ptr<TApplication> m_app;
    QTemporaryDir m_sdk;
    QString m_startDir;
};

void tst_viewer_hidpi::initTestCase()
{
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
    m_app = std::make_unique<TApplication>();
    picture::registerStartupKinds();
    QVERIFY(m_sdk.isValid());
    m_startDir = QDir::currentPath();
    // The relative "bmps" paths used from here on resolve inside the temporary directory, so this
    // comes before any file is written.
    QVERIFY(QDir::setCurrent(m_sdk.path()));
    QVERIFY(QDir().mkdir("bmps"));
    m_windows.emplace(fixture::WindowSet::Viewer);
}

void tst_viewer_hidpi::cleanupTestCase()
{
    // m_windows is declared before m_app and would otherwise be destroyed after it; the reset
    // makes the windows go first.
    m_windows.reset();
    QDir::setCurrent(m_startDir);
}

void tst_viewer_hidpi::nearestAtRatio2_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("700 x 500: each pixel a 2 x 2 block") << QSize(700, 500);
    QTest::newRow("350 x 250: each pixel a 4 x 4 block") << QSize(350, 250);
    QTest::newRow("1400 x 1000: pixel for pixel on the screen") << QSize(1400, 1000);
}

void tst_viewer_hidpi::nearestAtRatio2()
{
    QFETCH(QSize, size);
    ErrorBoxWatcher boxes;
    QVERIFY(fixture::writeFile("bmps/mirror_1.jpg", fixture::encodeJpeg(fixture::scenePattern(
                                                        size.width(), size.height()))));
    // Hidden first, so that the visibility check below proves this request showed the window, not
    // an earlier data row.
    Form2->hide();
    requestScreenshot(IntroScreenshots, 1);
    QVERIFY(Form2->isVisible());

    // The first paint draws straight to the screen, the next ones copy the
    // scaled pixmap; both must show the same device pixels.
    for (int paint = 0; paint < 2; ++paint) {
        const QPixmap grabbed = Form2->grab();
        QCOMPARE(grabbed.devicePixelRatio(), 2.0);
        const QImage image = grabbed.toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(image.size(), QSize(1438, 1028));
        auto *jpeg = dynamic_cast<picture::JpegPicture *>(Form2->Image1->picture().get());
        QVERIFY(jpeg);
        const QImage decoded = jpeg->bitmap().convertToFormat(QImage::Format_RGB32);
        // One factor serves both axes because each size has the view's 7:5 shape. For 350 x 250
        // the block is 4, and device pixel 1399,999 reads picture pixel 349,249.
        const int block = 1400 / size.width();
        for (int y = 0; y < 1000; ++y) {
            for (int x = 0; x < 1400; ++x) {
                if (image.pixel(16 + x, 16 + y) != decoded.pixel(x / block, y / block))
                    QFAIL(qPrintable(
                        QStringLiteral("paint %1, device pixel %2,%3").arg(paint).arg(x).arg(y)));
            }
        }
    }
    QVERIFY(boxes.boxes().isEmpty());
}

void tst_viewer_hidpi::bigPictureAsItsWholeBitmap()
{
    // Decoded straight to the 1400 x 1000 device pixels of the view: the
    // viewer shows what stretching the whole bitmap shows.
    ErrorBoxWatcher boxes;
    // Neither side divides evenly into the view: the steps are about 2.14 across and 2.25 down.
    const QByteArray bytes = fixture::encodeJpeg(fixture::scenePattern(2999, 2251));
    QVERIFY(fixture::writeFile("bmps/mirror_1.jpg", bytes));
    auto whole = std::make_shared<picture::JpegPicture>(bytes);
    {
        // The image drawn here is thrown away; what counts is that the first draw of whole is at
        // its full size, before the reference stretches it.
        QImage own(whole->size(), QImage::Format_RGB32);
        QPainter painter(&own);
        whole->draw(painter, own.rect());
    }
    TImage reference;
    reference.resize(700, 500);
    reference.setPicture(whole);
    Form2->hide();
    requestScreenshot(IntroScreenshots, 1);
    QVERIFY(Form2->isVisible());
    for (int paint = 0; paint < 2; ++paint) {
        const QImage shown = Form2->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage expected = reference.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(expected.size(), QSize(1400, 1000));
        // The picture area starts 16 device pixels, 8 logical ones, in from the window's top left
        // corner.
        QCOMPARE(shown.copy(16, 16, 1400, 1000), expected);
        auto *jpeg = dynamic_cast<picture::JpegPicture *>(Form2->Image1->picture().get());
        QVERIFY(jpeg);
        QCOMPARE(jpeg->viewImage().size(), QSize(1400, 1000));
    }
    QVERIFY(boxes.boxes().isEmpty());
}

int main(int argc, char **argv)
{
    // The ratio has to be there before the application starts.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    tst_viewer_hidpi test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_viewer_hidpi.moc"
