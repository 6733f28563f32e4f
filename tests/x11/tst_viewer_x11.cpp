// The viewer's states under a real window manager: centred when it comes up,
// left where the user put it and raised on the next request, left behind and
// unchanged when a load fails, left minimised, centred again after a close.
#include "app/windows.h"
#include "core/application.h"
#include "picture/picture.h"
#include "support/errorboxwatcher.h"
#include "support/jpegfixture.h"
#include "support/x11.h"
#include "ui/controls/image.h"
#include "ui/main/Unit3.h"
#include "ui/viewer/catalogue.h"
#include "ui/viewer/viewer.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

using namespace x11;

namespace {

// What the X server shows in the middle of the viewer's picture area.
QRgb onScreen(QWidget *w)
{
    const QPoint p = w->mapToGlobal(QPoint(358, 258));
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, p.x(), p.y(), 1, 1)
        .toImage()
        .pixel(0, 0);
}

bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) <= 8 && qAbs(qGreen(a) - qGreen(b)) <= 8 &&
           qAbs(qBlue(a) - qBlue(b)) <= 8;
}

} // namespace

class tst_viewer_x11 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void states();

private:
    void activateMain();

    std::unique_ptr<TApplication> m_app;
    QTemporaryDir m_sdk;
    QString m_startDir;
};

void tst_viewer_x11::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), "xcb");
    QVERIFY(m_sdk.isValid());
    m_startDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_sdk.path()));
    QVERIFY(QDir().mkdir("bmps"));
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(0, 255, 0)};
    for (int i = 0; i < 3; ++i) {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(colours[i]);
        QVERIFY(fixture::writeFile(QStringLiteral("bmps/mirror_%1.jpg").arg(i + 1),
                                   fixture::encodeJpeg(image)));
    }
    QVERIFY(fixture::writeFile("bmps/mirror_4.jpg", "not a picture"));

    QApplication::setQuitOnLastWindowClosed(false);
    m_app = std::make_unique<TApplication>();
    picture::registerStartupKinds();
    createWindows();
    QTRY_VERIFY_WITH_TIMEOUT(isActive(Form3), Deadline);
}

void tst_viewer_x11::cleanupTestCase()
{
    destroyWindows();
    QDir::setCurrent(m_startDir);
}

void tst_viewer_x11::activateMain()
{
    Form3->raise();
    Form3->activateWindow();
    // Qt too must know the main window active: the error box hands the
    // activation back to the window that Qt had active.
    QTRY_VERIFY_WITH_TIMEOUT(isActive(Form3), Deadline);
    QTRY_VERIFY_WITH_TIMEOUT(above(Form3, Form2), Deadline);
}

void tst_viewer_x11::states()
{
    ErrorBoxWatcher boxes;

    // Hidden, and a request succeeds: centred, in front, active, drawn.
    requestScreenshot(MirrorScreenshots, 0);
    QTRY_VERIFY_WITH_TIMEOUT(isActive(Form2), Deadline);
    QTRY_VERIFY_WITH_TIMEOUT(!frameExtents(Form2).isNull(), Deadline);
    QTRY_COMPARE_WITH_TIMEOUT(frameOrigin(Form2), centredFrame(Form2), Deadline);
    QTRY_VERIFY_WITH_TIMEOUT(above(Form2, Form3), Deadline);
    QTRY_VERIFY_WITH_TIMEOUT(near(onScreen(Form2), qRgb(255, 0, 0)), Deadline);

    // The user drags it elsewhere and goes back to the main window; the next
    // request leaves it there and brings it to the front.
    const QPoint dragged = centredFrame(Form2) + QPoint(-120, 60);
    moveFrame(Form2, dragged);
    QTRY_COMPARE_WITH_TIMEOUT(frameOrigin(Form2), dragged, Deadline);
    activateMain();
    requestScreenshot(MirrorScreenshots, 1);
    QTRY_VERIFY_WITH_TIMEOUT(isActive(Form2), Deadline);
    QTRY_VERIFY_WITH_TIMEOUT(above(Form2, Form3), Deadline);
    QVERIFY(syncWithWindowManager());
    QCOMPARE(frameOrigin(Form2), dragged);
    QTRY_VERIFY_WITH_TIMEOUT(near(onScreen(Form2), qRgb(0, 0, 255)), Deadline);

    // A request that fails while it is open: the old picture stays on view
    // and the viewer is not brought forward.
    activateMain();
    const std::shared_ptr<picture::Picture> shown = Form2->Image1->picture();
    guarded([] { requestScreenshot(MirrorScreenshots, 3); });
    QCOMPARE(boxes.texts().size(), 1);
    QCOMPARE(Form2->Image1->picture(), shown);
    QTRY_VERIFY_WITH_TIMEOUT(isActive(Form3), Deadline);
    QVERIFY(syncWithWindowManager());
    QVERIFY(above(Form3, Form2));
    QCOMPARE(frameOrigin(Form2), dragged);

    // Minimised: the picture is replaced, the window stays minimised.
    Form2->showMinimized();
    QTRY_VERIFY_WITH_TIMEOUT(!isViewable(Form2), Deadline);
    requestScreenshot(MirrorScreenshots, 2);
    QVERIFY(syncWithWindowManager());
    QVERIFY(Form2->isMinimized());
    QVERIFY(!isViewable(Form2));
    QVERIFY(Form2->Image1->picture() != shown);
    Form2->showNormal();
    QTRY_VERIFY_WITH_TIMEOUT(isViewable(Form2), Deadline);
    QTRY_VERIFY_WITH_TIMEOUT(near(onScreen(Form2), qRgb(0, 255, 0)), Deadline);

    // Closed through the window manager: hidden with its picture; the next
    // request centres it again.
    const std::shared_ptr<picture::Picture> kept = Form2->Image1->picture();
    askWindowManager(id(Form2), "_NET_CLOSE_WINDOW", {XCB_CURRENT_TIME, FromUser});
    QTRY_VERIFY_WITH_TIMEOUT(!Form2->isVisible(), Deadline);
    QTRY_VERIFY_WITH_TIMEOUT(!isViewable(Form2), Deadline);
    QCOMPARE(Form2->Image1->picture(), kept);
    QVERIFY(Form3->isVisible());
    QVERIFY(!m_app->Terminated());
    requestScreenshot(MirrorScreenshots, 0);
    QTRY_VERIFY_WITH_TIMEOUT(isActive(Form2), Deadline);
    QTRY_VERIFY_WITH_TIMEOUT(!frameExtents(Form2).isNull(), Deadline);
    QTRY_COMPARE_WITH_TIMEOUT(frameOrigin(Form2), centredFrame(Form2), Deadline);
    QTRY_VERIFY_WITH_TIMEOUT(near(onScreen(Form2), qRgb(255, 0, 0)), Deadline);
    QCOMPARE(boxes.texts().size(), 1);
}

QTEST_MAIN(tst_viewer_x11)
#include "tst_viewer_x11.moc"
