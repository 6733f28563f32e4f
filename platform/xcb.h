// The few X11 calls the platform layer's window code shares.
#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace platform::xcb {

template <class T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// The X connection, or null on other platforms; the offscreen platform also
// answers for the X11 interface, without a connection.
xcb_connection_t *connection();

xcb_window_t rootWindow(xcb_connection_t *c);
xcb_atom_t internAtom(xcb_connection_t *c, const char *name);

// A request to the window manager about one of our windows: a client message
// to the root window, as the window manager protocols ask, sent at once.
void askWindowManager(xcb_connection_t *c, xcb_window_t window, xcb_atom_t type,
                      const std::array<uint32_t, 5> &data = {});

} // namespace platform::xcb
