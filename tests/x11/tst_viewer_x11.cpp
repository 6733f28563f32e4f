// The viewer's states under a real window manager: centred when it comes up,
// left where the user put it and raised on the next request, left behind and
// unchanged when a load fails, left minimised, centred again after a close.
#include "app/windows.h"
#include "core/application.h"
#include "picture/picture.h"
#include "support/errorboxwatcher.h"
#include "support/jpegfixture.h"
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

#include <xcb/xcb.h>

namespace {

xcb_connection_t *connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_window_t rootWindow()
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
}

xcb_atom_t atom(const char *name)
{
    xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(
        connection(), xcb_intern_atom(connection(), 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : 0;
    free(r);
    return a;
}

QList<xcb_window_t> windowList(const char *property)
{
    xcb_get_property_reply_t *r = xcb_get_property_reply(
        connection(),
        xcb_get_property(connection(), 0, rootWindow(), atom(property), XCB_ATOM_WINDOW, 0, 1024),
        nullptr);
    QList<xcb_window_t> out;
    if (r) {
        const auto *w = static_cast<const xcb_window_t *>(xcb_get_property_value(r));
        out = QList<xcb_window_t>(w, w + xcb_get_property_value_length(r) / 4);
    }
    free(r);
    return out;
}

// The window manager's own view: which client is active, and the stacking
// order of the clients, bottom first.
xcb_window_t activeClient()
{
    return windowList("_NET_ACTIVE_WINDOW").value(0);
}

bool above(QWidget *upper, QWidget *lower)
{
    const QList<xcb_window_t> stack = windowList("_NET_CLIENT_LIST_STACKING");
    return stack.indexOf(xcb_window_t(upper->winId())) >
           stack.indexOf(xcb_window_t(lower->winId()));
}

QPoint centredFrame(QWidget *w)
{
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const QSize outer = w->frameGeometry().size();
    return {(screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2};
}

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

void settle()
{
    QTest::qWait(150);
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
    QVERIFY(QTest::qWaitForWindowExposed(Form3));
    QTRY_COMPARE(activeClient(), xcb_window_t(Form3->winId()));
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
    QTRY_COMPARE(activeClient(), xcb_window_t(Form3->winId()));
    QTRY_VERIFY(above(Form3, Form2));
}

void tst_viewer_x11::states()
{
    ErrorBoxWatcher boxes;

    // Hidden, and a request succeeds: centred, in front, active, drawn.
    requestScreenshot(MirrorScreenshots, 0);
    QVERIFY(QTest::qWaitForWindowExposed(Form2));
    QTRY_VERIFY(!Form2->windowHandle()->frameMargins().isNull());
    settle();
    QCOMPARE(Form2->frameGeometry().topLeft(), centredFrame(Form2));
    QTRY_COMPARE(activeClient(), xcb_window_t(Form2->winId()));
    QVERIFY(above(Form2, Form3));
    QTRY_VERIFY(near(onScreen(Form2), qRgb(255, 0, 0)));

    // The user drags it elsewhere and goes back to the main window; the next
    // request leaves it there and brings it to the front.
    Form2->move(Form2->pos() + QPoint(-120, 60));
    const QPoint dragged = Form2->pos();
    QTRY_COMPARE(Form2->frameGeometry().topLeft(), centredFrame(Form2) + QPoint(-120, 60));
    activateMain();
    requestScreenshot(MirrorScreenshots, 1);
    QTRY_COMPARE(activeClient(), xcb_window_t(Form2->winId()));
    QVERIFY(above(Form2, Form3));
    settle();
    QCOMPARE(Form2->pos(), dragged);
    QTRY_VERIFY(near(onScreen(Form2), qRgb(0, 0, 255)));

    // A request that fails while it is open: the old picture stays on view
    // and the viewer is not brought forward.
    activateMain();
    const std::shared_ptr<picture::Picture> shown = Form2->Image1->picture();
    guarded([] { requestScreenshot(MirrorScreenshots, 3); });
    QCOMPARE(boxes.texts().size(), 1);
    QCOMPARE(Form2->Image1->picture(), shown);
    QTRY_COMPARE(activeClient(), xcb_window_t(Form3->winId()));
    settle();
    QVERIFY(above(Form3, Form2));
    QCOMPARE(Form2->pos(), dragged);

    // Minimised: the picture is replaced, the window stays minimised.
    Form2->showMinimized();
    QTRY_VERIFY(!Form2->windowHandle()->isExposed());
    requestScreenshot(MirrorScreenshots, 2);
    settle();
    QVERIFY(Form2->isMinimized());
    QVERIFY(!Form2->windowHandle()->isExposed());
    QVERIFY(Form2->Image1->picture() != shown);
    Form2->showNormal();
    QVERIFY(QTest::qWaitForWindowExposed(Form2));
    QTRY_VERIFY(near(onScreen(Form2), qRgb(0, 255, 0)));

    // Closed through the window manager: hidden with its picture; the next
    // request centres it again.
    const std::shared_ptr<picture::Picture> kept = Form2->Image1->picture();
    xcb_client_message_event_t close{};
    close.response_type = XCB_CLIENT_MESSAGE;
    close.format = 32;
    close.window = xcb_window_t(Form2->winId());
    close.type = atom("_NET_CLOSE_WINDOW");
    close.data.data32[1] = 2; // from a pager or taskbar, as a user would
    xcb_send_event(connection(), 0, rootWindow(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&close));
    xcb_flush(connection());
    QTRY_VERIFY(!Form2->isVisible());
    QCOMPARE(Form2->Image1->picture(), kept);
    QVERIFY(Form3->isVisible());
    QVERIFY(!m_app->Terminated());
    requestScreenshot(MirrorScreenshots, 0);
    QVERIFY(QTest::qWaitForWindowExposed(Form2));
    settle();
    QCOMPARE(Form2->frameGeometry().topLeft(), centredFrame(Form2));
    QTRY_VERIFY(near(onScreen(Form2), qRgb(255, 0, 0)));
    QCOMPARE(boxes.texts().size(), 1);
}

QTEST_MAIN(tst_viewer_x11)
#include "tst_viewer_x11.moc"
