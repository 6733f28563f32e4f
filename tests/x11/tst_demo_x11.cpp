// A demo's window under a real window manager: it draws frames while it can be
// seen, no faster than the screen refreshes, and none while it is minimised
// or covered by another window.
#include "common/demowindow.h"
#include "support/x11.h"

#include <QScreen>
#include <QTest>
#include <QWindow>

namespace {
scene::DemoWindow *makeDemo()
{
    scene::World world;
    const scene::DemoInfo info{
        "A demo", "world.wld", "demos/a",
        [](double seconds, scene::Camera &camera, std::vector<scene::Placement> &) {
            camera = scene::Camera::lookingAt({float(seconds), 0, 0}, {0, 0, 1});
        }};
    return new scene::DemoWindow(info, world);
}
} // namespace

class tst_demo_x11 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void drawsOnlyWhileSeen();
    void noFasterThanTheScreen();
};

void tst_demo_x11::drawsOnlyWhileSeen()
{
    std::unique_ptr<scene::DemoWindow> demo(makeDemo());
    QVERIFY(!demo->rendering());
    demo->show();
    QVERIFY(QTest::qWaitForWindowExposed(demo.get()));
    QTRY_VERIFY_WITH_TIMEOUT(demo->rendering(), x11::Deadline);
    const int before = demo->frames();
    QTRY_VERIFY_WITH_TIMEOUT(demo->frames() > before + 2, x11::Deadline);

    // The window manager unmaps a minimised window; it is restored once
    // that is done, or the two requests would cross.
    demo->showMinimized();
    QTRY_VERIFY_WITH_TIMEOUT(!demo->rendering(), x11::Deadline);
    QTRY_VERIFY_WITH_TIMEOUT(!demo->windowHandle()->isExposed(), x11::Deadline);
    QVERIFY(x11::syncWithWindowManager());
    QVERIFY(!demo->rendering());
    demo->showNormal();
    QTRY_VERIFY_WITH_TIMEOUT(demo->rendering(), x11::Deadline);
    QVERIFY(x11::syncWithWindowManager());

    // Another window over the whole of it.
    QWidget cover;
    cover.setGeometry(demo->screen()->geometry());
    cover.setWindowFlag(Qt::FramelessWindowHint);
    cover.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cover));
    cover.raise();
    QTRY_VERIFY_WITH_TIMEOUT(!demo->rendering(), x11::Deadline);
    const int covered = demo->frames();
    cover.hide();
    QTRY_VERIFY_WITH_TIMEOUT(demo->rendering(), x11::Deadline);
    QTRY_VERIFY_WITH_TIMEOUT(demo->frames() > covered, x11::Deadline);

    demo->hide();
    QTRY_VERIFY_WITH_TIMEOUT(!demo->rendering(), x11::Deadline);
}

// The wait between frames is at least one refresh of the screen.
void tst_demo_x11::noFasterThanTheScreen()
{
    std::unique_ptr<scene::DemoWindow> demo(makeDemo());
    demo->show();
    QVERIFY(QTest::qWaitForWindowExposed(demo.get()));
    const double rate = demo->screen()->refreshRate();
    QVERIFY(rate > 0);
    QVERIFY2(demo->frameInterval() * rate >= 1000.0,
             qPrintable(QStringLiteral("%1 ms at %2 Hz").arg(demo->frameInterval()).arg(rate)));
}

QTEST_MAIN(tst_demo_x11)
#include "tst_demo_x11.moc"
