// What the program asks of the window manager for each top-level window:
// the title-bar buttons and functions, the window type, the task-bar entry;
// and what the program does where the window manager will not do as asked.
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
// they are asked for again, and a dialog that a window manager keeps in the
// task bar (mutter, for a dialog owned by no window) is typed a plain window.
// A maximise or full screen that a window manager carries out on the fixed
// frame anyway (fluxbox's window menu) is taken back at once. X11 only;
// elsewhere the toolkit's own window flags are all there is.
void applyWindowManagerHints(QWidget *window, const WindowManagerHints &hints);

// Whether the window manager carries out a minimise of the window: it lists
// minimise among the window's allowed actions, or lists none. Some offer none
// for a window without a task-bar entry (mutter) or without a minimise button
// (icewm's for a dialog), and ignore the request.
bool windowManagerMinimises(QWidget *window);
// For such a window manager: takes the window off the screen, withdrawn as a
// hidden window is while the toolkit still has it shown, and brings it back
// where it was, with its hints. X11 only.
void takeOffScreen(QWidget *window);
void bringBackOnScreen(QWidget *window);
// Where the window's frame is in the server's stacking of the top-level
// windows, bottom first; -1 when the server has none. Not the window
// manager's _NET_CLIENT_LIST_STACKING, which icewm writes on a change of
// focus and not on a raise, and fluxbox in the order its windows came.
int stackingPosition(QWidget *window);

} // namespace platform
