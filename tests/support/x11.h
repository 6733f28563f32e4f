// What the X server and the window manager hold, asked of them directly, for
// the tests that run under a real window manager. Qt's own view (frame
// margins, the active window) follows the server's with a lag, so a test
// checks the server's facts and waits for each with a deadline, or waits
// until the window manager and Qt have caught up with everything sent so far.
#pragma once

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

#include <xcb/xcb.h>

class QWidget;

namespace x11 {

// Long enough for a window manager on a machine loaded by a parallel run of
// the sanitizer build; a wait that succeeds returns as soon as it can.
constexpr int Deadline = 30000;

// EWMH source indication of a request from a pager or task bar: the user.
constexpr quint32 FromUser = 2;

xcb_connection_t *connection();
xcb_window_t root();
xcb_window_t id(QWidget *window);
xcb_atom_t atom(const char *name);

// A 32-bit list property (atoms, windows, cardinals); empty when absent.
QList<quint32> listProperty(xcb_window_t window, const char *name);

// _NET_FRAME_EXTENTS of a client; null when the window manager set none.
QMargins frameExtents(QWidget *window);
// Where the server has the client area, and the outer frame around it.
QPoint clientOrigin(QWidget *window);
QPoint frameOrigin(QWidget *window);
// Where the client area is while it is on view: the window is viewable, the
// window manager has it in the normal state, and the frame around it is large
// enough to show it whole (KWin maps a frame at
// 1 × 1 pixel before it gives it its place and size). Nothing otherwise.
std::optional<QPoint> clientOriginOnView(QWidget *window);
// The frame's top-left while the window is on view as clientOriginOnView has
// it, and (-10000, -10000) while it is not. openbox draws a frame it
// minimises or restores at the height of its title bar alone, moving along
// its path; a restore that comes before the minimise's first step starts at
// the frame's place, leaves it by a few pixels and comes back to it, where the
// frame is whole again.
QPoint frameOriginOnView(QWidget *window);
// The frame's top-left when the frame is centred on the primary screen by
// the truncating rule, from the server's extents.
QPoint centredFrame(QWidget *window);
bool isViewable(QWidget *window);

// The window manager's active client.
xcb_window_t activeClient();
// The upper window's frame is in front of the lower one's in the server's
// stacking of the root's children, as they are on view; the upper one is
// managed. Not _NET_CLIENT_LIST_STACKING, which some window managers leave
// behind the stacking (icewm writes it on a change of focus, not on a raise)
// or fill in another order (fluxbox lists its clients in the order they came).
bool above(QWidget *upper, QWidget *lower);

// Both the window manager and Qt have the window active.
bool isActive(QWidget *window);

// A request to the window manager, as a pager or the user's own tools send it.
void askWindowManager(xcb_window_t window, const char *type, QList<quint32> data);
// The window manager moves the frame's top-left, as a drag on the title bar.
void moveFrame(QWidget *window, QPoint frame);

// Returns once the window manager has handled every request and event that
// came before the call, and Qt has processed every event that the server sent
// until then: a configure request for an unmapped window of the test's own,
// which the window manager carries out, and whose notification arrives as an
// event behind all of those.
bool syncWithWindowManager();

// Text properties (_NET_WM_NAME and the like) as UTF-8; empty when absent.
QString textProperty(xcb_window_t window, const char *name);
bool hasAtom(xcb_window_t window, const char *property, const char *value);
// ICCCM WM_STATE: 0 withdrawn or none, 1 normal, 3 iconic.
int wmState(QWidget *window);
// The client area's place and size on the screen, in device pixels.
QRect clientRect(xcb_window_t window);
// The X screen and the window manager's work area (_NET_WORKAREA), in device
// pixels.
QSize screenSize();
QRect workArea();
// Where the centring rule puts the frame, counted in device pixels from the
// server's screen, client size and extents, with the frame's left and top
// edges kept in the work area.
QPoint centredFrameInDevicePixels(QWidget *window);
// A _NET_WM_STATE change (add or remove one state), as a pager asks for it.
void changeState(QWidget *window, bool add, const char *state);
// WM_CHANGE_STATE to IconicState: what the minimise button asks for.
void iconify(QWidget *window);

} // namespace x11
