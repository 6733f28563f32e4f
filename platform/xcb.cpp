/*
 * Wraps the XCB calls for finding the connection, naming atoms, reading window properties and
 * messaging the window manager. The reads wait at once for their reply, so each costs a round trip
 * to the server. Error details are dropped, so a failed read shows only as a null, empty or
 * XCB_ATOM_NONE result.
 */
#include "platform/xcb.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstring>

namespace platform::xcb {

xcb_connection_t *connection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t *c)
{
    // Takes the first screen's root; the connection must not be null.
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    // The 0 has the server create an atom that does not exist yet.
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

Reply<xcb_get_property_reply_t> getProperty(xcb_connection_t *c, xcb_window_t w, xcb_atom_t name,
                                            xcb_atom_t type, uint32_t length, uint32_t offset)
{
    return Reply<xcb_get_property_reply_t>(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, type, offset, length), nullptr),
        &std::free);
}

std::vector<uint32_t> propertyValues(xcb_connection_t *c, xcb_window_t w, xcb_atom_t name,
                                     xcb_atom_t type, uint32_t length, uint32_t offset)
{
    const Reply<xcb_get_property_reply_t> reply = getProperty(c, w, name, type, length, offset);
    // A missing property comes back as a reply with format 0, not as null.
    if (!reply || reply->format != 32)
        return {};
    const auto *v = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 12 bytes give 3 values, copied before the reply is freed.
    return {v, v + xcb_get_property_value_length(reply.get()) / 4};
}

void askWindowManager(xcb_connection_t *c, xcb_window_t window, xcb_atom_t type,
                      const std::array<uint32_t, 5> &data)
{
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    std::copy(data.begin(), data.end(), message.data.data32);
    // The redirect mask reaches the window manager, which selects it on the root.
    xcb_send_event(c, 0, rootWindow(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(c);
}

} // namespace platform::xcb
