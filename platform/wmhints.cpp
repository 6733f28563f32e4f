#include "platform/wmhints.h"

#include "platform/xcb.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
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
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, XCB_ATOM_ATOM, 0, 1024),
                               nullptr),
        &std::free);
    std::vector<xcb_atom_t> all;
    if (reply && reply->format == 32) {
        const auto *v = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
        all.assign(v, v + xcb_get_property_value_length(reply.get()) / 4);
    }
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
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            c, xcb_get_property(c, 0, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9), nullptr),
        &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return;
    std::vector<uint32_t> hints(9, 0);
    const auto *v = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    std::copy(v, v + std::min<int>(9, xcb_get_property_value_length(reply.get()) / 4),
              hints.begin());
    constexpr uint32_t WindowGroupHint = 1 << 6;
    hints[0] &= ~WindowGroupHint;
    hints[8] = 0;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9,
                        hints.data());
}

// Asks the window manager for the task-bar states if the window lacks them;
// returns whether it asked.
bool confirmSkipStates(xcb_connection_t *c, xcb_window_t w)
{
    const xcb_atom_t property = internAtom(c, "_NET_WM_STATE");
    const xcb_atom_t skipTaskBar = internAtom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    const xcb_atom_t skipPager = internAtom(c, "_NET_WM_STATE_SKIP_PAGER");
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, XCB_ATOM_ATOM, 0, 1024),
                               nullptr),
        &std::free);
    if (reply && reply->format == 32) {
        const auto *v = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
        const auto *end = v + xcb_get_property_value_length(reply.get()) / 4;
        if (std::find(v, end, skipTaskBar) != end && std::find(v, end, skipPager) != end)
            return false;
    }
    // A mapped window's states are changed by asking the window manager.
    askWindowManager(c, w, property,
                     {1 /* add */, skipTaskBar, skipPager, 1 /* from an application */});
    return true;
}

// Watches the windows that have no task-bar entry: whenever the window
// manager has one on view (WM_STATE normal) and its states change, they are
// checked. A window manager that keeps refusing is asked a few times only.
class SkipStatesWatch : public QAbstractNativeEventFilter {
public:
    static SkipStatesWatch &instance()
    {
        static SkipStatesWatch watch;
        return watch;
    }
    void watch(xcb_connection_t *c, xcb_window_t w)
    {
        if (!m_installed) {
            m_wmState = internAtom(c, "WM_STATE");
            m_netWmState = internAtom(c, "_NET_WM_STATE");
            QCoreApplication::instance()->installNativeEventFilter(this);
            m_installed = true;
        }
        m_requestsLeft.insert(w, 4);
    }
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto *change = static_cast<const xcb_property_notify_event_t *>(message);
        if (change->atom != m_wmState && change->atom != m_netWmState)
            return false;
        const auto left = m_requestsLeft.find(change->window);
        if (left == m_requestsLeft.end() || *left <= 0)
            return false;
        if (xcb_connection_t *c = x11Connection())
            if (isNormal(c, change->window) && confirmSkipStates(c, change->window))
                --*left;
        return false;
    }

private:
    bool isNormal(xcb_connection_t *c, xcb_window_t w) const
    {
        Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(c, xcb_get_property(c, 0, w, m_wmState, m_wmState, 0, 2),
                                   nullptr),
            &std::free);
        return reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) >= 4 &&
               *static_cast<const uint32_t *>(xcb_get_property_value(reply.get())) == 1;
    }
    bool m_installed = false;
    xcb_atom_t m_wmState = XCB_ATOM_NONE;
    xcb_atom_t m_netWmState = XCB_ATOM_NONE;
    QHash<xcb_window_t, int> m_requestsLeft;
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
        const xcb_atom_t type = internAtom(c, "_NET_WM_WINDOW_TYPE");
        const xcb_atom_t dialog = internAtom(c, "_NET_WM_WINDOW_TYPE_DIALOG");
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, type, XCB_ATOM_ATOM, 32, 1, &dialog);
        leaveWindowGroup(c, w);
    }
    if (!hints.taskBarEntry) {
        addStates(c, w,
                  {internAtom(c, "_NET_WM_STATE_SKIP_TASKBAR"),
                   internAtom(c, "_NET_WM_STATE_SKIP_PAGER")});
        SkipStatesWatch::instance().watch(c, w);
    }
    xcb_flush(c);
}

} // namespace platform
