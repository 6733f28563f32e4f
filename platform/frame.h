// What the window manager adds around a top-level window, and where the
// window system puts it, counted in the window system's own device pixels.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>

class QWidget;

namespace platform {

// The frame the window manager puts around this top-level window, in device
// pixels, known before the window is first mapped. Under X11 Qt learns the
// frame only after the map, so the window manager is asked for it
// (_NET_REQUEST_FRAME_EXTENTS); one that does not answer (KWin, fluxbox) has
// it learned from a probe: a window of the program's own with the same hints,
// which the window manager frames but never shows. A window that has been on
// view keeps the frame it had. Elsewhere it is what Qt knows (often nothing
// yet), scaled to device pixels.
QMargins frameMargins(QWidget *window);

// Learns the frame of a window that has not been shown yet, while nothing
// waits for it: asks the window manager without waiting for the answer, which
// the window manager writes on the window, or, without answers, probes it. Its
// first show then finds the frame (frameMargins). X11 only.
void askFrameMargins(QWidget *window);

// The primary screen and the part of it that windows may cover (the screen
// without panels and docks), in device pixels.
struct ScreenArea {
    QRect screen;
    QRect available;
};
ScreenArea primaryScreenArea(QWidget *window);

// Places the window's client area with its top-left corner at the device
// pixel `client`, before the window is mapped. Qt positions windows in
// logical pixels, which cannot name every device pixel when the scale factor
// is not a whole number; under X11 the client window is then placed exactly.
void placeClient(QWidget *window, QPoint client);

} // namespace platform
