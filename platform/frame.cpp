#include "platform/frame.h"

#include "platform/xcb.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

using namespace platform::xcb;

// _NET_FRAME_EXTENTS (left, right, top, bottom), if the window has it.
std::optional<QMargins> readExtents(xcb_connection_t *c, xcb_window_t w)
{
    const std::vector<uint32_t> v =
        propertyValues(c, w, internAtom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 4);
    if (v.size() != 4)
        return std::nullopt;
    return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
}

// Waits for the window manager to write _NET_FRAME_EXTENTS on the window. Qt's
// event reader owns the connection's event queue, so the property is polled.
std::optional<QMargins> awaitExtents(xcb_connection_t *c, xcb_window_t w, QDeadlineTimer deadline)
{
    for (;;) {
        if (const std::optional<QMargins> extents = readExtents(c, w))
            return extents;
        if (deadline.hasExpired())
            return std::nullopt;
        QThread::usleep(500);
    }
}

// What this window manager has shown of itself: whether it answers a
// frame-extents request for a window it has not mapped yet. Window managers
// that list the request in _NET_SUPPORTED answer within milliseconds; one
// lists it and never answers (fluxbox), another does not list it and sets the
// extents only when it maps the window (KWin). A window manager that has let
// one request go unanswered is not asked again: its frames are learned from a
// probe window instead.
struct WindowManager {
    xcb_window_t check = XCB_WINDOW_NONE; // its _NET_SUPPORTING_WM_CHECK window
    bool answers = false;
};

WindowManager &windowManager(xcb_connection_t *c)
{
    static WindowManager known;
    const xcb_window_t root = rootWindow(c);
    const std::vector<uint32_t> checks =
        propertyValues(c, root, internAtom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 1);
    const xcb_window_t check = checks.size() == 1 ? checks.front() : xcb_window_t(XCB_WINDOW_NONE);
    if (check == known.check)
        return known;
    // A window manager that replaced the one before starts afresh.
    known = {check, false};
    const xcb_atom_t request = internAtom(c, "_NET_REQUEST_FRAME_EXTENTS");
    const std::vector<uint32_t> supported =
        propertyValues(c, root, internAtom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 4096);
    known.answers = std::find(supported.begin(), supported.end(), request) != supported.end();
    return known;
}

// A window manager that answers does so in a few milliseconds; one that does
// not costs this wait once, at the first show.
constexpr int AnswerWaitMs = 50;
// A window manager maps every window it is given; on a loaded machine it may
// be kept from running for a while, and a frame placed without its margins
// would stay misplaced, so the wait for a probe's frame is generous.
constexpr int ProbeWaitMs = 2000;

// A window of our own that the window manager frames as it frames `model`,
// taken on minimised so that it is never drawn: the window manager decorates
// it and writes its _NET_FRAME_EXTENTS when it takes it on, as it does for
// any window it maps, without showing it. It carries the model's hints (type,
// decorations, size constraints, class) and stays out of the task bar and the
// pager; it is destroyed as soon as its frame is known.
class FrameProbe {
public:
    FrameProbe(xcb_connection_t *c, xcb_window_t model)
        : m_c(c)
        , m_window(xcb_generate_id(c))
    {
        const Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(c, xcb_get_geometry(c, model), nullptr), &std::free);
        const uint16_t width = geometry ? geometry->width : 1;
        const uint16_t height = geometry ? geometry->height : 1;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, m_window, rootWindow(c), 0, 0, width, height, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        for (const char *name : {"WM_NORMAL_HINTS", "WM_CLASS", "WM_NAME", "_NET_WM_NAME",
                                 "_MOTIF_WM_HINTS", "_NET_WM_WINDOW_TYPE", "WM_TRANSIENT_FOR"})
            copyProperty(model, internAtom(c, name));
        // Iconic. It takes input like any window: KWin does not minimise a
        // window that takes no focus, and would show it.
        const uint32_t hints[9] = {1 /* InputHint */ | 2 /* StateHint */, 1, 3 /* Iconic */};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_HINTS,
                            XCB_ATOM_WM_HINTS, 32, 9, hints);
        const xcb_atom_t states[] = {internAtom(c, "_NET_WM_STATE_SKIP_TASKBAR"),
                                     internAtom(c, "_NET_WM_STATE_SKIP_PAGER")};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_window, internAtom(c, "_NET_WM_STATE"),
                            XCB_ATOM_ATOM, 32, 2, states);
        // Not to be given the focus should a window manager show it all the
        // same (mutter does, for a window without a task-bar entry), and
        // then, with a compositor, drawn fully transparent.
        const uint32_t neverUsed = 0;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_window, internAtom(c, "_NET_WM_USER_TIME"),
                            XCB_ATOM_CARDINAL, 32, 1, &neverUsed);
        const uint32_t transparent = 0;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_window,
                            internAtom(c, "_NET_WM_WINDOW_OPACITY"), XCB_ATOM_CARDINAL, 32, 1,
                            &transparent);
        xcb_map_window(c, m_window);
        xcb_flush(c);
    }
    ~FrameProbe()
    {
        xcb_destroy_window(m_c, m_window);
        xcb_flush(m_c);
    }
    FrameProbe(const FrameProbe &) = delete;
    FrameProbe &operator=(const FrameProbe &) = delete;

    xcb_window_t window() const { return m_window; }

private:
    void copyProperty(xcb_window_t model, xcb_atom_t name)
    {
        const Reply<xcb_get_property_reply_t> reply =
            getProperty(m_c, model, name, XCB_GET_PROPERTY_TYPE_ANY, 1024);
        if (!reply || reply->type == XCB_ATOM_NONE)
            return;
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_window, name, reply->type, reply->format,
                            uint32_t(xcb_get_property_value_length(reply.get()) * 8 /
                                     std::max<int>(reply->format, 8)),
                            xcb_get_property_value(reply.get()));
    }

    xcb_connection_t *m_c;
    xcb_window_t m_window;
};

std::optional<QMargins> probeFrame(xcb_connection_t *c, xcb_window_t model)
{
    const FrameProbe probe(c, model);
    return awaitExtents(c, probe.window(), QDeadlineTimer(ProbeWaitMs));
}

// Frames learned from a probe, by window, for the next show of each window.
QHash<xcb_window_t, QMargins> &probedFrames()
{
    static QHash<xcb_window_t, QMargins> frames;
    return frames;
}

// Whether the window is mapped, as the server has it: Qt's own view (exposed
// or not) comes with its events, and a window hidden and shown again at once
// is still exposed for Qt when its show handler runs.
bool isMapped(xcb_connection_t *c, xcb_window_t w)
{
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr), &std::free);
    return attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
}

xcb_connection_t *x11Connection()
{
    return platform::xcb::connection();
}

// The frame of a window about to be mapped, or nothing when the window is on
// view already (Qt knows its frame then) or no frame can be learned.
std::optional<QMargins> x11FrameMargins(QWidget *window, xcb_connection_t *c)
{
    const xcb_window_t w = xcb_window_t(window->winId());
    // An answer to an earlier request, or the frame of the last time the
    // window was on view, which the window manager keeps up to date while it
    // is mapped.
    if (const std::optional<QMargins> extents = readExtents(c, w); extents && !extents->isNull())
        return extents;
    if (isMapped(c, w))
        return std::nullopt;
    if (const auto probed = probedFrames().constFind(w); probed != probedFrames().cend())
        return *probed;

    WindowManager &wm = windowManager(c);
    if (wm.answers) {
        // A window shown before keeps the extents the window manager set to
        // 0 when it let the window go; they say nothing of the next frame.
        xcb_delete_property(c, w, internAtom(c, "_NET_FRAME_EXTENTS"));
        askWindowManager(c, w, internAtom(c, "_NET_REQUEST_FRAME_EXTENTS"));
        if (const std::optional<QMargins> answer = awaitExtents(c, w, QDeadlineTimer(AnswerWaitMs)))
            return answer;
    }
    const std::optional<QMargins> probed = probeFrame(c, w);
    // A window manager whose answer has not come by the probe's end does not
    // answer; one that was only slow has answered by now.
    if (wm.answers && !readExtents(c, w))
        wm.answers = false;
    if (probed)
        probedFrames().insert(w, *probed);
    return probed;
}

// _NET_WORKAREA of the current desktop, if the window manager sets it.
std::optional<QRect> readWorkArea(xcb_connection_t *c)
{
    const xcb_window_t root = rootWindow(c);
    const std::vector<uint32_t> current =
        propertyValues(c, root, internAtom(c, "_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL, 1);
    const uint32_t desktop = current.size() == 1 ? current.front() : 0;
    const std::vector<uint32_t> v =
        propertyValues(c, root, internAtom(c, "_NET_WORKAREA"), XCB_ATOM_CARDINAL, 4, desktop * 4);
    if (v.size() != 4)
        return std::nullopt;
    const QRect area{int(v[0]), int(v[1]), int(v[2]), int(v[3])};
    return area.isEmpty() ? std::nullopt : std::optional<QRect>(area);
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
        if (const std::optional<QMargins> extents = x11FrameMargins(window, c))
            return *extents;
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
    if (windowManager(c).answers) {
        askWindowManager(c, w, internAtom(c, "_NET_REQUEST_FRAME_EXTENTS"));
        return;
    }
    // Without answers the frame is learned now, while nothing waits for it.
    if (!probedFrames().contains(w)) {
        if (const std::optional<QMargins> probed = probeFrame(c, w))
            probedFrames().insert(w, *probed);
    }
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
        const std::optional<QRect> work = readWorkArea(c);
        area.available = work ? *work & area.screen : area.screen;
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
    if (!c || isMapped(c, xcb_window_t(window->winId())))
        return;
    const uint32_t values[] = {uint32_t(client.x()), uint32_t(client.y())};
    xcb_configure_window(c, xcb_window_t(window->winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(c);
}

} // namespace platform
