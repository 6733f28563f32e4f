// The few X11 calls the platform layer's window code shares.
#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace platform::xcb {

template <class T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// The X connection, or null on other platforms; the offscreen platform also
// answers for the X11 interface, without a connection.
xcb_connection_t *connection();

xcb_window_t rootWindow(xcb_connection_t *c);
xcb_atom_t internAtom(xcb_connection_t *c, const char *name);

// A window's property of that type: at most length 32-bit units from offset
// on; null when the server has no answer.
Reply<xcb_get_property_reply_t> getProperty(xcb_connection_t *c, xcb_window_t w, xcb_atom_t name,
                                            xcb_atom_t type, uint32_t length, uint32_t offset = 0);
// Its 32-bit values (atoms, windows, cardinals); none when the window does
// not have it in 32-bit units of that type.
std::vector<uint32_t> propertyValues(xcb_connection_t *c, xcb_window_t w, xcb_atom_t name,
                                     xcb_atom_t type, uint32_t length = 1024, uint32_t offset = 0);

// A request to the window manager about one of our windows: a client message
// to the root window, as the window manager protocols ask, sent at once.
void askWindowManager(xcb_connection_t *c, xcb_window_t window, xcb_atom_t type,
                      const std::array<uint32_t, 5> &data = {});

} // namespace platform::xcb
