// What the window manager adds around a top-level window.
#pragma once

#include <QMargins>

class QWidget;

namespace platform {

// The frame the window manager puts around this top-level window, known before
// the window is first mapped. Under X11 Qt learns the frame only after the map,
// so the window manager is asked for it (_NET_REQUEST_FRAME_EXTENTS); without
// an answer, or on other platforms, it is what Qt knows (often nothing yet).
QMargins frameMargins(QWidget *window);

} // namespace platform
