#include "platform/frame.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>

namespace {

xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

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
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_atom_t supported = internAtom(c, "_NET_SUPPORTED");
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, screen->root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr);
    bool found = false;
    if (reply && reply->format == 32) {
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / 4;
        found = std::find(atoms, atoms + count, request) != atoms + count;
    }
    free(reply);
    return found;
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
    if (!answersFrameRequests(c, request))
        return {};
    // A window shown before keeps the extents the window manager set to 0
    // when it let the window go; they say nothing of the next frame.
    xcb_delete_property(c, w, extents);

    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = w;
    message.type = request;
    xcb_send_event(c, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(c);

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

} // namespace

namespace platform {

QMargins frameMargins(QWidget *window)
{
    const QMargins known =
        window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    if (!known.isNull())
        return known;
    if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        return x11FrameMargins(window, x11->connection());
    return known;
}

} // namespace platform
