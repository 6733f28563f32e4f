// What the program asks of the window manager for each top-level window:
// the title-bar buttons and functions, the window type, the task-bar entry.
#pragma once

class QWidget;

namespace platform {

struct WindowManagerHints {
    // Minimise offered and its title-bar button drawn; the frames never offer
    // resizing or maximising, and ask for no maximise button.
    bool minimise = true;
    // A dialog (_NET_WM_WINDOW_TYPE_DIALOG) with the close button only.
    bool dialog = false;
    // Left out of the task bar and the pager: the program shows one entry.
    bool taskBarEntry = true;
};

// Writes the hints on the window; called before every map, since the window
// manager forgets a window's state when it is hidden. When the window manager
// then takes the window on without the task-bar states (openbox clears them
// only when it gets to the last unmap, which can come after a quick show),
// they are asked for again. X11 only; elsewhere the toolkit's own window
// flags are all there is.
void applyWindowManagerHints(QWidget *window, const WindowManagerHints &hints);

} // namespace platform
