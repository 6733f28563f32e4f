// The program's windows for a test, made and destroyed as the program does.
#pragma once

namespace fixture {

// Creates the windows asked for in the program's order (the viewer, the
// tutorial window, the About dialog) into the program's globals, hidden. When
// the set goes, it destroys them, newest first, and clears the globals.
class WindowSet {
public:
    enum Window : unsigned { Viewer = 1, Tutorial = 2, AboutDialog = 4, All = 7 };

    explicit WindowSet(unsigned windows = All);
    ~WindowSet();
    WindowSet(const WindowSet &) = delete;
    WindowSet &operator=(const WindowSet &) = delete;

private:
    unsigned m_windows;
};

} // namespace fixture
