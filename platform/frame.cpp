#include "platform/frame.h"

#include "platform/xcb.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>

namespace {

using namespace platform::xcb;

// Reads _NET_FRAME_EXTENTS (left, right, top, bottom) if the window has it.
bool readExtents(xcb_connection_t *c, xcb_window_t w, xcb_atom_t extents, QMargins *out)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    bool ok = false;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
        const auto *v = static_cast<const uint32_t *>(xcb_get_property_value(reply));
        *out = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
        ok = true;
    }
    free(reply);
    return ok;
}

// Whether the window manager says it answers _NET_REQUEST_FRAME_EXTENTS: a
// window manager that does not would only cost a wait on every show.
bool answersFrameRequests(xcb_connection_t *c, xcb_atom_t request)
{
    const xcb_atom_t supported = internAtom(c, "_NET_SUPPORTED");
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, rootWindow(c), supported, XCB_ATOM_ATOM, 0, 4096), nullptr);
    bool found = false;
    if (reply && reply->format == 32) {
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / 4;
        found = std::find(atoms, atoms + count, request) != atoms + count;
    }
    free(reply);
    return found;
}

xcb_connection_t *x11Connection()
{
    return platform::xcb::connection();
}

QMargins x11FrameMargins(QWidget *window, xcb_connection_t *c)
{
    const xcb_window_t w = xcb_window_t(window->winId());
    const xcb_atom_t extents = internAtom(c, "_NET_FRAME_EXTENTS");
    const xcb_atom_t request = internAtom(c, "_NET_REQUEST_FRAME_EXTENTS");
    if (extents == XCB_ATOM_NONE || request == XCB_ATOM_NONE)
        return {};

    QMargins margins;
    if (readExtents(c, w, extents, &margins) && !margins.isNull())
        return margins;
    // Once the window is mapped the window manager keeps the property up to
    // date; the extents Qt knows then are these, in logical pixels.
    if (window->windowHandle() && window->windowHandle()->isExposed())
        return {};
    if (!answersFrameRequests(c, request))
        return {};
    // A window shown before keeps the extents the window manager set to 0
    // when it let the window go; they say nothing of the next frame.
    xcb_delete_property(c, w, extents);

    askWindowManager(c, w, request);

    // The answer is a property change on our window; Qt's event reader owns the
    // event queue, so the property is polled instead. A window manager that
    // says it answers does so in a few milliseconds, but on a loaded machine it
    // may be kept from running for much longer; a frame placed without its
    // margins would stay misplaced, so the wait is generous.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 2000) {
        if (readExtents(c, w, extents, &margins))
            return margins;
        QThread::usleep(500);
    }
    return {};
}

// _NET_WORKAREA of the current desktop, if the window manager sets it.
bool readWorkArea(xcb_connection_t *c, QRect *out)
{
    const xcb_window_t root = rootWindow(c);
    const xcb_atom_t workArea = internAtom(c, "_NET_WORKAREA");
    const xcb_atom_t current = internAtom(c, "_NET_CURRENT_DESKTOP");
    uint32_t desktop = 0;
    if (xcb_get_property_reply_t *reply = xcb_get_property_reply(
            c, xcb_get_property(c, 0, root, current, XCB_ATOM_CARDINAL, 0, 1), nullptr)) {
        if (reply->format == 32 && xcb_get_property_value_length(reply) == 4)
            desktop = *static_cast<const uint32_t *>(xcb_get_property_value(reply));
        free(reply);
    }
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, workArea, XCB_ATOM_CARDINAL, desktop * 4, 4), nullptr);
    bool ok = false;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
        const auto *v = static_cast<const uint32_t *>(xcb_get_property_value(reply));
        *out = QRect(int(v[0]), int(v[1]), int(v[2]), int(v[3]));
        ok = !out->isEmpty();
    }
    free(reply);
    return ok;
}

QRect scaled(const QRect &logical, qreal ratio)
{
    return QRect(QPoint(qRound(logical.x() * ratio), qRound(logical.y() * ratio)),
                 QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio)));
}

} // namespace

namespace platform {

QMargins frameMargins(QWidget *window)
{
    if (xcb_connection_t *c = x11Connection()) {
        const QMargins extents = x11FrameMargins(window, c);
        if (!extents.isNull())
            return extents;
    }
    const QMargins known =
        window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    const qreal ratio = window->devicePixelRatioF();
    return QMargins(qRound(known.left() * ratio), qRound(known.top() * ratio),
                    qRound(known.right() * ratio), qRound(known.bottom() * ratio));
}

void askFrameMargins(QWidget *window)
{
    xcb_connection_t *c = x11Connection();
    if (!c || window->isVisible())
        return;
    const xcb_window_t w = xcb_window_t(window->winId());
    const xcb_atom_t extents = internAtom(c, "_NET_FRAME_EXTENTS");
    const xcb_atom_t request = internAtom(c, "_NET_REQUEST_FRAME_EXTENTS");
    if (extents == XCB_ATOM_NONE || request == XCB_ATOM_NONE || !answersFrameRequests(c, request))
        return;
    askWindowManager(c, w, request);
}

ScreenArea primaryScreenArea(QWidget *window)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const qreal ratio = window->devicePixelRatioF();
    ScreenArea area{scaled(screen->geometry(), ratio), scaled(screen->availableGeometry(), ratio)};
    // Logical sizes are rounded when the scale factor does not divide them; the
    // X server knows the exact ones. With one screen, it is the root window.
    xcb_connection_t *c = x11Connection();
    if (c && QGuiApplication::screens().size() == 1) {
        const xcb_screen_t *root = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        area.screen = QRect(0, 0, root->width_in_pixels, root->height_in_pixels);
        QRect work;
        area.available = readWorkArea(c, &work) ? work & area.screen : area.screen;
    }
    return area;
}

void placeClient(QWidget *window, QPoint client)
{
    const qreal ratio = window->devicePixelRatioF();
    // move() places the frame's top-left by the frame strut that Qt knows;
    // before the first map it knows none, so the client's own position is
    // asked for.
    const QPoint logical = (QPointF(client) / ratio).toPoint();
    const QPoint knownStrut = window->geometry().topLeft() - window->frameGeometry().topLeft();
    window->move(logical - knownStrut);
    xcb_connection_t *c = x11Connection();
    if (!c || !window->windowHandle() || window->windowHandle()->isExposed())
        return;
    const uint32_t values[] = {uint32_t(client.x()), uint32_t(client.y())};
    xcb_configure_window(c, xcb_window_t(window->winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(c);
}

} // namespace platform
