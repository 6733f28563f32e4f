/*
 * Asks the X server about windows, properties and stacking over the connection Qt already holds,
 * and sends requests to the window manager by way of the root window. The readers wait for the
 * server's reply, and a failed one comes back as an empty, zero or far-off value, not as an error.
 * Property readers go through getProperty, and most build on listProperty. A request to the window
 * manager returns before it is carried out, so a caller has to wait, or call
 * syncWithWindowManager, before it checks the outcome. That call keeps one probe window and one
 * event filter for the whole run.
 */
#include "support/x11.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace x11 {

namespace {

// xcb hands over replies as malloc'ed memory that the caller frees, and null on failure; the
// deleter is a function pointer, so each construction has to pass std::free.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Sees the probe window's configure notifications as Qt's event loop hands
// them out, in order with every other event of Qt's connection.
class ProbeFilter : public QAbstractNativeEventFilter {
public:
    // 0 until syncWithWindowManager creates the probe, which is also how it knows that the filter
    // is not installed yet.
    xcb_window_t window = 0;
    // The width the latest probe asked for; 1 is the size the window is created with.
    uint16_t width = 1;
    bool answered = false;
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        // Only under this type is the message an xcb event, so the casts below depend on this
        // test.
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // The top bit marks an event sent by another client; without it, such a notification
        // counts like the server's own.
        if ((event->response_type & 0x7f) != XCB_CONFIGURE_NOTIFY)
            return false;
        const auto *change = static_cast<const xcb_configure_notify_event_t *>(message);
        // The width tells this probe's answer from a late one to the probe before, which had the
        // other width.
        if (change->window == window && change->width == width)
            answered = true;
        // False lets Qt go on handling the event.
        return false;
    }
};

} // namespace

xcb_connection_t *connection()
{
    // Needs the application to run on Qt's xcb platform; on any other, nativeInterface returns
    // null.
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_window_t root()
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
}

xcb_window_t id(QWidget *window)
{
    // winId creates the native window when the widget has none yet.
    return xcb_window_t(window->winId());
}

xcb_atom_t atom(const char *name)
{
    // The 0 (only_if_exists) makes the server create an unknown atom, so XCB_ATOM_NONE means that
    // the request failed, not that the name is new.
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection(),
                              xcb_intern_atom(connection(), 0, uint16_t(std::strlen(name)), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

namespace {

Reply<xcb_get_property_reply_t> getProperty(xcb_window_t window, const char *name)
{
    // Reads at most 1024 units of 32 bits (4096 bytes) of whatever type the property has, so the
    // callers check the format themselves.
    return Reply<xcb_get_property_reply_t>(
        xcb_get_property_reply(connection(),
                               xcb_get_property(connection(), 0, window, atom(name),
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
                               nullptr),
        &std::free);
}

} // namespace

QList<quint32> listProperty(xcb_window_t window, const char *name)
{
    const Reply<xcb_get_property_reply_t> reply = getProperty(window, name);
    QList<quint32> values;
    // An absent property still gets a reply, with format 0, so this test covers it too.
    if (!reply || reply->format != 32)
        return values;
    const auto *data = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 16 bytes make four values.
    for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i)
        values << data[i];
    return values;
}

QMargins frameExtents(QWidget *window)
{
    const QList<quint32> e = listProperty(id(window), "_NET_FRAME_EXTENTS");
    if (e.size() != 4)
        return {};
    // The property lists left, right, top, bottom, while QMargins takes left, top, right, bottom:
    // {1, 2, 20, 4} becomes QMargins(1, 20, 2, 4).
    return QMargins(int(e[0]), int(e[2]), int(e[1]), int(e[3]));
}

QPoint clientOrigin(QWidget *window)
{
    Reply<xcb_translate_coordinates_reply_t> reply(
        xcb_translate_coordinates_reply(
            connection(), xcb_translate_coordinates(connection(), id(window), root(), 0, 0),
            nullptr),
        &std::free);
    return reply ? QPoint(reply->dst_x, reply->dst_y) : QPoint(-10000, -10000);
}

namespace {

// The window's ancestor among the root's children: the frame, or the window
// itself when the window manager does not reparent it. None when the server
// no longer has the window.
xcb_window_t topLevel(xcb_window_t window)
{
    // Climbs one parent at a time; only the root itself has no parent, so the loop ends there at
    // the latest.
    for (xcb_window_t top = window;;) {
        const Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection(), xcb_query_tree(connection(), top), nullptr),
            &std::free);
        if (!tree)
            return XCB_WINDOW_NONE;
        if (tree->parent == root() || tree->parent == XCB_WINDOW_NONE)
            return top;
        top = tree->parent;
    }
}

// Where the window's frame is among the root's children, bottom first; -1
// when the window manager does not have the window.
int stackingPlace(QWidget *window)
{
    if (wmState(window) == 0)
        return -1;
    const xcb_window_t top = topLevel(id(window));
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection(), xcb_query_tree(connection(), root()), nullptr),
        &std::free);
    if (top == XCB_WINDOW_NONE || !tree)
        return -1;
    // The children lie inside the reply, so tree has to outlive the search.
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    const xcb_window_t *end = children + xcb_query_tree_children_length(tree.get());
    const xcb_window_t *at = std::find(children, end, top);
    return at == end ? -1 : int(at - children);
}

} // namespace

std::optional<QPoint> clientOriginOnView(QWidget *window)
{
    if (!isViewable(window) || wmState(window) != 1)
        return std::nullopt;
    const xcb_window_t top = topLevel(id(window));
    if (top == XCB_WINDOW_NONE)
        return std::nullopt;
    const QRect client = clientRect(id(window));
    // A client of 300 × 200 is not inside a frame still at 1 × 1. Without reparenting, top is the
    // client window itself, which contains itself, so the test passes.
    if (client.isEmpty() || !clientRect(top).contains(client))
        return std::nullopt;
    return client.topLeft();
}

QPoint frameOrigin(QWidget *window)
{
    const QMargins frame = frameExtents(window);
    // A client at (105, 124) with margins 5 and 24 has its frame at (100, 100).
    return clientOrigin(window) - QPoint(frame.left(), frame.top());
}

QPoint frameOriginOnView(QWidget *window)
{
    const std::optional<QPoint> client = clientOriginOnView(window);
    if (!client)
        return QPoint(-10000, -10000);
    const QMargins frame = frameExtents(window);
    return *client - QPoint(frame.left(), frame.top());
}

QPoint centredFrame(QWidget *window)
{
    // Counts in Qt's logical pixels: a frame 402 wide on a screen 1023 wide goes to 621 / 2 = 310.
    const QSize outer = window->size().grownBy(frameExtents(window));
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    return {(screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2};
}

bool isViewable(QWidget *window)
{
    Reply<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(
            connection(), xcb_get_window_attributes(connection(), id(window)), nullptr),
        &std::free);
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

xcb_window_t activeClient()
{
    // 0, which is no window's id, when the property is absent or empty.
    return listProperty(root(), "_NET_ACTIVE_WINDOW").value(0);
}

bool above(QWidget *upper, QWidget *lower)
{
    const int top = stackingPlace(upper);
    // A lower window that the window manager does not have is at -1, so a managed upper one is
    // above it even at place 0.
    return top >= 0 && top > stackingPlace(lower);
}

bool isActive(QWidget *window)
{
    return activeClient() == id(window) && QApplication::activeWindow() == window;
}

void askWindowManager(xcb_window_t window, const char *type, QList<quint32> data)
{
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(type);
    // A client message holds five 32-bit words; further ones are dropped, and those not given stay
    // 0.
    for (int i = 0; i < data.size() && i < 5; ++i)
        event.data.data32[i] = data[i];
    // The event goes to the root, where the window manager listens with these masks; event.window
    // names the window it concerns.
    xcb_send_event(connection(), 0, root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&event));
    // xcb buffers requests, so without the flush this one could stay unsent while the test waits
    // for its effect.
    xcb_flush(connection());
}

void moveFrame(QWidget *window, QPoint frame)
{
    // Gravity 1 makes x and y the frame's corner, bits 8 and 9 say that only x and y are given,
    // and the source starts at bit 12: 1 + 768 + 8192 = 8961. Negative coordinates keep their bits
    // in the cast.
    const quint32 northWest = 1, xAndY = (1 << 8) | (1 << 9);
    askWindowManager(
        id(window), "_NET_MOVERESIZE_WINDOW",
        {northWest | xAndY | (FromUser << 12), quint32(frame.x()), quint32(frame.y()), 0, 0});
}

bool syncWithWindowManager()
{
    static ProbeFilter filter;
    if (!filter.window) {
        // The probe is never mapped, and its event mask is what makes the server report its
        // changes on Qt's connection.
        filter.window = xcb_generate_id(connection());
        const quint32 events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_create_window(connection(), XCB_COPY_FROM_PARENT, filter.window, root(), -100, -100, 1,
                          1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_EVENT_MASK, &events);
        QCoreApplication::instance()->installNativeEventFilter(&filter);
    }
    // The window manager redirects the configure requests of every top-level
    // window and carries them out for a window it does not manage; the
    // server's notification then comes behind everything the window manager
    // did before. Every window manager does this, unlike answering a
    // frame-extents request (KWin and fluxbox do not).
    filter.width = filter.width == 1 ? 2 : 1;
    filter.answered = false;
    // The server reports no change for a configure request that alters nothing, so the width has
    // to differ each time: 1 to 2 on the first call, 2 to 1 on the next.
    const quint32 width = filter.width;
    xcb_configure_window(connection(), filter.window, XCB_CONFIG_WINDOW_WIDTH, &width);
    xcb_flush(connection());
    // qWaitFor runs the event loop, which feeds the filter; false means that no answer came before
    // the deadline.
    return QTest::qWaitFor([] { return filter.answered; }, Deadline);
}

QString textProperty(xcb_window_t window, const char *name)
{
    const Reply<xcb_get_property_reply_t> reply = getProperty(window, name);
    if (!reply || reply->format != 8)
        return {};
    return QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
}

bool hasAtom(xcb_window_t window, const char *property, const char *value)
{
    return listProperty(window, property).contains(atom(value));
}

int wmState(QWidget *window)
{
    // The state is the first word of WM_STATE; an absent property reads as 0.
    return int(listProperty(id(window), "WM_STATE").value(0));
}

QRect clientRect(xcb_window_t window)
{
    Reply<xcb_translate_coordinates_reply_t> place(
        xcb_translate_coordinates_reply(
            connection(), xcb_translate_coordinates(connection(), window, root(), 0, 0), nullptr),
        &std::free);
    // Gives the size alone: its own x and y are relative to the parent, which may be the frame.
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection(), xcb_get_geometry(connection(), window), nullptr),
        &std::free);
    if (!place || !geometry)
        return {};
    return QRect(place->dst_x, place->dst_y, geometry->width, geometry->height);
}

QSize screenSize()
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection())).data;
    return QSize(screen->width_in_pixels, screen->height_in_pixels);
}

QRect workArea()
{
    const QList<quint32> area = listProperty(root(), "_NET_WORKAREA");
    // The property has four values for each desktop, and the first desktop's are used.
    if (area.size() < 4)
        return QRect(QPoint(0, 0), screenSize());
    return QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3]));
}

QPoint centredFrameInDevicePixels(QWidget *window)
{
    const QSize outer = clientRect(id(window)).size().grownBy(frameExtents(window));
    const QSize screen = screenSize();
    const QRect available = workArea();
    // A frame 1100 wide on a screen 1024 wide would start at -38; with a work area from 0 it
    // starts at 0, so the title bar's left end stays in reach.
    return QPoint(std::max((screen.width() - outer.width()) / 2, available.left()),
                  std::max((screen.height() - outer.height()) / 2, available.top()));
}

void changeState(QWidget *window, bool add, const char *state)
{
    // The first word is 1 to add and 0 to remove; the third would name a second state.
    askWindowManager(id(window), "_NET_WM_STATE", {add ? 1u : 0u, atom(state), 0, FromUser});
}

void iconify(QWidget *window)
{
    askWindowManager(id(window), "WM_CHANGE_STATE", {3});
}

} // namespace x11
