// The About dialog under a real window manager: a fixed frame of its own,
// not kept above the main window, left where the user moved it, and hidden
// (not destroyed) by the window manager's close.
#include "core/application.h"
#include "ui/about/Unit2.h"
#include "ui/controls/style.h"
#include "ui/main/Unit3.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

xcb_connection_t *connection()
{
    return qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_window_t root()
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
}

xcb_atom_t atom(const char *name)
{
    auto cookie = xcb_intern_atom(connection(), 0, uint16_t(strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
        xcb_intern_atom_reply(connection(), cookie, nullptr), &free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// A 32-bit list property (atoms, windows, cardinals); empty when absent.
QList<quint32> listProperty(xcb_window_t window, const char *name)
{
    auto cookie =
        xcb_get_property(connection(), 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
        xcb_get_property_reply(connection(), cookie, nullptr), &free);
    QList<quint32> values;
    if (!reply || reply->format != 32)
        return values;
    const auto *data = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i)
        values << data[i];
    return values;
}

// A request to the window manager, as a pager or the user's own tools send it.
void askWindowManager(xcb_window_t window, const char *type, QList<quint32> data)
{
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(type);
    for (int i = 0; i < data.size() && i < 5; ++i)
        event.data.data32[i] = data[i];
    xcb_send_event(connection(), 0, root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(connection());
}

constexpr quint32 FromUser = 2; // EWMH source indication: a pager, that is the user

xcb_window_t id(QWidget *w)
{
    return xcb_window_t(w->winId());
}

// The outer frame's top-left on the screen, asked of the X server.
QPoint frameOrigin(QWidget *w)
{
    auto cookie = xcb_translate_coordinates(connection(), id(w), root(), 0, 0);
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&free)> reply(
        xcb_translate_coordinates_reply(connection(), cookie, nullptr), &free);
    const QList<quint32> extents = listProperty(id(w), "_NET_FRAME_EXTENTS");
    if (!reply || extents.size() != 4)
        return {-1, -1};
    return {reply->dst_x - int(extents[0]), reply->dst_y - int(extents[2])};
}

QPoint centredFrame(QWidget *w)
{
    const QList<quint32> extents = listProperty(id(w), "_NET_FRAME_EXTENTS");
    const QSize outer = w->size() + QSize(int(extents.value(0) + extents.value(1)),
                                          int(extents.value(2) + extents.value(3)));
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    return {(screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2};
}

// Stacking from bottom to top, as the window manager keeps it.
int stackPlace(QWidget *w)
{
    return int(listProperty(root(), "_NET_CLIENT_LIST_STACKING").indexOf(id(w)));
}

void showFromMenu()
{
    Form3->findChild<QAction *>(QStringLiteral("About1"))->trigger();
}

} // namespace

class tst_about_x11 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void fixedFrameOfItsOwn();
    void mainWindowComesInFront();
    void staysWhereTheUserMovedIt();
    void closeFromTheWindowManagerHides();

private:
    void showAndWait();
    std::unique_ptr<TApplication> m_app;
};

void tst_about_x11::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), "xcb");
    QApplication::setQuitOnLastWindowClosed(false);
    style::installFontSubstitutions();
    m_app = std::make_unique<TApplication>();
    Form3 = new TForm3;
    Form3->show();
    QVERIFY(QTest::qWaitForWindowActive(Form3));
    About = new TAbout;
}

void tst_about_x11::cleanupTestCase()
{
    delete About;
    About = nullptr;
    delete Form3;
    Form3 = nullptr;
}

void tst_about_x11::init()
{
    Form3->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form3));
}

void tst_about_x11::cleanup()
{
    About->hide();
}

void tst_about_x11::showAndWait()
{
    showFromMenu();
    QVERIFY(QTest::qWaitForWindowActive(About));
    QTRY_COMPARE(listProperty(id(About), "_NET_FRAME_EXTENTS").size(), 4);
    QTRY_COMPARE(frameOrigin(About), About->frameGeometry().topLeft());
}

void tst_about_x11::fixedFrameOfItsOwn()
{
    showAndWait();
    // Owned by no window: no transient mark, neither for the main window nor
    // for the program as a whole.
    QVERIFY(listProperty(id(About), "WM_TRANSIENT_FOR").isEmpty());
    QList<quint32> allowed;
    QTRY_VERIFY(!(allowed = listProperty(id(About), "_NET_WM_ALLOWED_ACTIONS")).isEmpty());
    QVERIFY(allowed.contains(atom("_NET_WM_ACTION_CLOSE")));
    QVERIFY(allowed.contains(atom("_NET_WM_ACTION_MOVE")));
    QVERIFY(!allowed.contains(atom("_NET_WM_ACTION_RESIZE")));
    QVERIFY(!allowed.contains(atom("_NET_WM_ACTION_MAXIMIZE_HORZ")));
    QVERIFY(!allowed.contains(atom("_NET_WM_ACTION_MAXIMIZE_VERT")));
    QCOMPARE(About->size(), QSize(387, 268));
}

// Activating the main window (a click on it, or its task-bar entry) brings
// it in front of the dialog; the About command brings the dialog back.
void tst_about_x11::mainWindowComesInFront()
{
    showAndWait();
    QTRY_VERIFY(stackPlace(About) > stackPlace(Form3));
    askWindowManager(id(Form3), "_NET_ACTIVE_WINDOW", {FromUser, XCB_CURRENT_TIME, 0});
    QVERIFY(QTest::qWaitForWindowActive(Form3));
    QTRY_VERIFY(stackPlace(Form3) > stackPlace(About));
    QVERIFY(About->isVisible());
    showFromMenu();
    QVERIFY(QTest::qWaitForWindowActive(About));
    QTRY_VERIFY(stackPlace(About) > stackPlace(Form3));
}

void tst_about_x11::staysWhereTheUserMovedIt()
{
    showAndWait();
    const QPoint centre = centredFrame(About);
    QCOMPARE(frameOrigin(About), centre);
    // The window manager moves the frame, as a drag on the title bar would.
    const QPoint target = centre + QPoint(-150, 90);
    const quint32 northWest = 1, xAndY = (1 << 8) | (1 << 9);
    askWindowManager(
        id(About), "_NET_MOVERESIZE_WINDOW",
        {northWest | xAndY | (FromUser << 12), quint32(target.x()), quint32(target.y()), 0, 0});
    QTRY_COMPARE(frameOrigin(About), target);
    QTRY_COMPARE(About->frameGeometry().topLeft(), target);

    Form3->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form3));
    showFromMenu();
    QVERIFY(QTest::qWaitForWindowActive(About));
    QTest::qWait(200);
    QCOMPARE(frameOrigin(About), target);
}

// The title bar's close button reaches the program as the window manager's
// close request: the dialog is hidden, and shown again it is centred.
void tst_about_x11::closeFromTheWindowManagerHides()
{
    showAndWait();
    const QPoint centre = centredFrame(About);
    About->move(About->pos() + QPoint(60, 40));
    QTRY_COMPARE(frameOrigin(About), centre + QPoint(60, 40));
    QPointer<TAbout> dialog = About;
    askWindowManager(id(About), "_NET_CLOSE_WINDOW", {XCB_CURRENT_TIME, FromUser});
    QTRY_VERIFY(!About->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialog);
    QVERIFY(Form3->isVisible());

    showAndWait();
    QCOMPARE(frameOrigin(About), centre);
}

QTEST_MAIN(tst_about_x11)
#include "tst_about_x11.moc"
