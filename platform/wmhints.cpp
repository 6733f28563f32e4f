#include "platform/wmhints.h"

#include "platform/xcb.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QPoint>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace platform::xcb;

xcb_connection_t *x11Connection()
{
    return platform::xcb::connection();
}

// The Motif hints, which the window manager reads for the title-bar buttons
// it draws (decorations) and the functions it offers.
enum : uint32_t {
    MwmHintsFunctions = 1 << 0,
    MwmHintsDecorations = 1 << 1,
    MwmFuncMove = 1 << 2,
    MwmFuncMinimize = 1 << 3,
    MwmFuncClose = 1 << 5,
    MwmDecorBorder = 1 << 1,
    MwmDecorTitle = 1 << 3,
    MwmDecorMenu = 1 << 4,
    MwmDecorMinimize = 1 << 5,
};

void setMotifHints(xcb_connection_t *c, xcb_window_t w, const platform::WindowManagerHints &h)
{
    // Qt asks for resizing in every window's functions and for a resize
    // handle; the frames are fixed, so neither is asked for here.
    uint32_t functions = MwmFuncMove | MwmFuncClose;
    uint32_t decorations = MwmDecorBorder | MwmDecorTitle;
    if (h.minimise) {
        functions |= MwmFuncMinimize;
        decorations |= MwmDecorMinimize;
    }
    if (!h.dialog)
        decorations |= MwmDecorMenu; // the system menu, behind the icon
    const uint32_t hints[5] = {MwmHintsFunctions | MwmHintsDecorations, functions, decorations, 0,
                               0};
    const xcb_atom_t motif = internAtom(c, "_MOTIF_WM_HINTS");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, motif, motif, 32, 5, hints);
}

// Adds states to _NET_WM_STATE of a window that is not mapped, keeping what
// Qt has put there; Qt merges its own states in the same way before the map.
void addStates(xcb_connection_t *c, xcb_window_t w, std::vector<xcb_atom_t> states)
{
    const xcb_atom_t property = internAtom(c, "_NET_WM_STATE");
    std::vector<xcb_atom_t> all = propertyValues(c, w, property, XCB_ATOM_ATOM);
    for (const xcb_atom_t s : states)
        if (std::find(all.begin(), all.end(), s) == all.end())
            all.push_back(s);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, XCB_ATOM_ATOM, 32,
                        uint32_t(all.size()), all.data());
}

// WM_HINTS without the window group. Qt puts every window in the program's
// group; window managers (openbox, KWin) take a dialog in a group for a
// transient of the whole group and keep it above the tutorial window, which
// must be able to come in front of the About dialog.
void leaveWindowGroup(xcb_connection_t *c, xcb_window_t w)
{
    std::vector<uint32_t> hints = propertyValues(c, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 9);
    if (hints.empty())
        return;
    hints.resize(9, 0);
    constexpr uint32_t WindowGroupHint = 1 << 6;
    hints[0] &= ~WindowGroupHint;
    hints[8] = 0;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9,
                        hints.data());
}

// Set once a window manager has kept a dialog in the task bar however often
// it was asked not to: mutter leaves the task bar to a dialog that is owned
// by no window. Dialogs are then typed as plain windows, which it leaves out.
bool g_dialogsKeepTaskBarEntry = false;

// A dialog's type, or a plain window's where the window manager keeps
// dialogs in the task bar; a plain window keeps its dialog frame from the
// Motif hints.
void setWindowType(xcb_connection_t *c, xcb_window_t w, const platform::WindowManagerHints &h)
{
    const xcb_atom_t property = internAtom(c, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t type =
        internAtom(c, h.dialog && !g_dialogsKeepTaskBarEntry ? "_NET_WM_WINDOW_TYPE_DIALOG"
                                                             : "_NET_WM_WINDOW_TYPE_NORMAL");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, XCB_ATOM_ATOM, 32, 1, &type);
    xcb_flush(c);
}

bool contains(const std::vector<xcb_atom_t> &list, xcb_atom_t a)
{
    return std::find(list.begin(), list.end(), a) != list.end();
}

// Watches the program's windows once the window manager has them on view
// (WM_STATE normal), whenever their states change:
// - a window without a task-bar entry that lacks the task-bar states asks
//   for them again (openbox clears them when it gets to the last unmap only,
//   which can come after a quick show); a window manager that keeps refusing
//   is asked a few times only, and a dialog it keeps in the task bar becomes
//   a plain window;
// - the windows have a fixed size, so a maximise or full screen that the
//   window manager carried out anyway (fluxbox's window menu, an EWMH request
//   from a pager or a key binding) is taken back at once.
class StatesWatch : public QAbstractNativeEventFilter {
public:
    static StatesWatch &instance()
    {
        static StatesWatch watch;
        return watch;
    }
    void watch(xcb_connection_t *c, xcb_window_t w, const platform::WindowManagerHints &hints)
    {
        if (!m_installed) {
            m_wmState = internAtom(c, "WM_STATE");
            m_netWmState = internAtom(c, "_NET_WM_STATE");
            m_skipTaskBar = internAtom(c, "_NET_WM_STATE_SKIP_TASKBAR");
            m_skipPager = internAtom(c, "_NET_WM_STATE_SKIP_PAGER");
            m_grown = {internAtom(c, "_NET_WM_STATE_MAXIMIZED_VERT"),
                       internAtom(c, "_NET_WM_STATE_MAXIMIZED_HORZ"),
                       internAtom(c, "_NET_WM_STATE_FULLSCREEN")};
            QCoreApplication::instance()->installNativeEventFilter(this);
            m_installed = true;
        }
        m_windows.insert(w, {hints, hints.taskBarEntry ? 0 : 4});
    }
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto *change = static_cast<const xcb_property_notify_event_t *>(message);
        m_lastTime = change->time;
        if (change->atom != m_wmState && change->atom != m_netWmState)
            return false;
        const auto watched = m_windows.find(change->window);
        xcb_connection_t *c = x11Connection();
        if (watched == m_windows.end() || !c || !isNormal(c, change->window))
            return false;
        check(c, change->window, *watched);
        return false;
    }

    std::optional<platform::WindowManagerHints> hints(xcb_window_t w) const
    {
        const auto watched = m_windows.find(w);
        return watched == m_windows.end() ? std::nullopt : std::optional(watched->hints);
    }
    void setPlace(xcb_window_t w, QPoint client) { m_places.insert(w, client); }
    // The server's time in the last property change seen, the latest time
    // the program knows: the restore that brings a window back comes in one.
    xcb_timestamp_t lastTime() const { return m_lastTime; }
    std::optional<QPoint> place(xcb_window_t w) const
    {
        const auto place = m_places.find(w);
        return place == m_places.end() ? std::nullopt : std::optional(*place);
    }

private:
    struct Watched {
        platform::WindowManagerHints hints;
        int skipRequestsLeft = 0;
    };
    void check(xcb_connection_t *c, xcb_window_t w, Watched &watched)
    {
        const std::vector<xcb_atom_t> states = propertyValues(c, w, m_netWmState, XCB_ATOM_ATOM);
        std::vector<xcb_atom_t> grown;
        for (const xcb_atom_t s : m_grown)
            if (contains(states, s))
                grown.push_back(s);
        for (size_t i = 0; i < grown.size(); i += 2)
            askWindowManager(c, w, m_netWmState,
                             {0 /* remove */, grown[i], i + 1 < grown.size() ? grown[i + 1] : 0,
                              1 /* from an application */});
        if (watched.hints.taskBarEntry ||
            (contains(states, m_skipTaskBar) && contains(states, m_skipPager)))
            return;
        if (watched.skipRequestsLeft == 0) {
            if (watched.hints.dialog && !g_dialogsKeepTaskBarEntry) {
                g_dialogsKeepTaskBarEntry = true;
                setWindowType(c, w, watched.hints);
                watched.skipRequestsLeft = 1;
            }
            return;
        }
        --watched.skipRequestsLeft;
        // A mapped window's states are changed by asking the window manager.
        askWindowManager(c, w, m_netWmState,
                         {1 /* add */, m_skipTaskBar, m_skipPager, 1 /* from an application */});
    }
    bool isNormal(xcb_connection_t *c, xcb_window_t w) const
    {
        const std::vector<uint32_t> state = propertyValues(c, w, m_wmState, m_wmState, 2);
        return !state.empty() && state.front() == 1;
    }
    bool m_installed = false;
    xcb_atom_t m_wmState = XCB_ATOM_NONE;
    xcb_atom_t m_netWmState = XCB_ATOM_NONE;
    xcb_atom_t m_skipTaskBar = XCB_ATOM_NONE;
    xcb_atom_t m_skipPager = XCB_ATOM_NONE;
    std::array<xcb_atom_t, 3> m_grown{};
    QHash<xcb_window_t, Watched> m_windows;
    xcb_timestamp_t m_lastTime = XCB_CURRENT_TIME;
    // Where the client windows taken off the screen were.
    QHash<xcb_window_t, QPoint> m_places;
};

} // namespace

namespace platform {

void applyWindowManagerHints(QWidget *window, const WindowManagerHints &hints)
{
    xcb_connection_t *c = x11Connection();
    if (!c || !window->windowHandle())
        return;
    const xcb_window_t w = xcb_window_t(window->winId());
    setMotifHints(c, w, hints);
    if (hints.dialog) {
        setWindowType(c, w, hints);
        leaveWindowGroup(c, w);
    }
    if (!hints.taskBarEntry) {
        addStates(c, w,
                  {internAtom(c, "_NET_WM_STATE_SKIP_TASKBAR"),
                   internAtom(c, "_NET_WM_STATE_SKIP_PAGER")});
    }
    StatesWatch::instance().watch(c, w, hints);
    xcb_flush(c);
}

bool windowManagerMinimises(QWidget *window)
{
    xcb_connection_t *c = x11Connection();
    if (!c || !window->windowHandle())
        return true;
    const std::vector<xcb_atom_t> allowed = propertyValues(
        c, xcb_window_t(window->winId()), internAtom(c, "_NET_WM_ALLOWED_ACTIONS"), XCB_ATOM_ATOM);
    return allowed.empty() || contains(allowed, internAtom(c, "_NET_WM_ACTION_MINIMIZE"));
}

void takeOffScreen(QWidget *window)
{
    xcb_connection_t *c = x11Connection();
    if (!c || !window->windowHandle())
        return;
    const xcb_window_t w = xcb_window_t(window->winId());
    const xcb_window_t root = rootWindow(c);
    Reply<xcb_translate_coordinates_reply_t> place(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, root, 0, 0), nullptr),
        &std::free);
    if (place)
        StatesWatch::instance().setPlace(w, QPoint(place->dst_x, place->dst_y));
    // Withdrawn as the toolkit hides a window: the unmap, and the notice the
    // window manager is owed for a window it has reparented.
    xcb_unmap_window(c, w);
    xcb_unmap_notify_event_t notice;
    std::memset(&notice, 0, sizeof notice);
    notice.response_type = XCB_UNMAP_NOTIFY;
    notice.event = root;
    notice.window = w;
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&notice));
    xcb_flush(c);
}

void bringBackOnScreen(QWidget *window)
{
    xcb_connection_t *c = x11Connection();
    if (!c || !window->windowHandle())
        return;
    const xcb_window_t w = xcb_window_t(window->winId());
    // The window manager dropped the window's states with it.
    if (const std::optional<WindowManagerHints> hints = StatesWatch::instance().hints(w))
        applyWindowManagerHints(window, *hints);
    if (const std::optional<QPoint> place = StatesWatch::instance().place(w)) {
        const uint32_t values[] = {uint32_t(place->x()), uint32_t(place->y())};
        xcb_configure_window(c, w, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    }
    // As new as the restore: a window manager that keeps a window mapped
    // after the user's last action from taking the focus (mutter) would
    // put it behind the tutorial window, asking for attention.
    if (const xcb_timestamp_t time = StatesWatch::instance().lastTime()) {
        const std::vector<xcb_atom_t> userTimeWindow =
            propertyValues(c, w, internAtom(c, "_NET_WM_USER_TIME_WINDOW"), XCB_ATOM_WINDOW);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE,
                            userTimeWindow.empty() ? w : userTimeWindow.front(),
                            internAtom(c, "_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL, 32, 1, &time);
    }
    xcb_map_window(c, w);
    xcb_flush(c);
}

int stackingPosition(QWidget *window)
{
    xcb_connection_t *c = x11Connection();
    if (!c || !window->windowHandle())
        return -1;
    // The window's ancestor among the root's children is its frame (or the
    // window itself, where the window manager does not reparent it); the
    // root's children come bottom first.
    const xcb_window_t root = rootWindow(c);
    for (xcb_window_t w = xcb_window_t(window->winId());;) {
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr),
                                           &std::free);
        if (!tree || tree->parent == XCB_WINDOW_NONE)
            return -1;
        if (tree->parent != root) {
            w = tree->parent;
            continue;
        }
        Reply<xcb_query_tree_reply_t> top(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr),
                                          &std::free);
        if (!top)
            return -1;
        const xcb_window_t *children = xcb_query_tree_children(top.get());
        const xcb_window_t *end = children + xcb_query_tree_children_length(top.get());
        const xcb_window_t *at = std::find(children, end, w);
        return at == end ? -1 : int(at - children);
    }
}

} // namespace platform
