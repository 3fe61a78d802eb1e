#ifndef _WIN32

#include "presentation/framework/window_close_message.h"

#ifdef QUARVO_HAVE_XCB

#include <QGuiApplication>

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

// X11: the window manager asks a window to close with a WM_PROTOCOLS client message naming WM_DELETE_WINDOW.
namespace {

xcb_atom_t protocolsAtom = XCB_NONE;
xcb_atom_t deleteAtom = XCB_NONE;

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_NONE);
    std::free(reply);
    return atom;
}

} // namespace

namespace WindowCloseMessage {

bool prepare()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return false;
    protocolsAtom = atomNamed(x11->connection(), "WM_PROTOCOLS");
    deleteAtom = atomNamed(x11->connection(), "WM_DELETE_WINDOW");
    return protocolsAtom != XCB_NONE && deleteAtom != XCB_NONE;
}

std::uintptr_t closeAsked(const char* eventType, const void* message)
{
    if (deleteAtom == XCB_NONE || std::strcmp(eventType, "xcb_generic_event_t") != 0)
        return 0;
    // The top bit of the type marks an event sent by another client (the window manager sends this one).
    if ((static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return 0;
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    if (client->format != 32 || client->type != protocolsAtom || client->data.data32[0] != deleteAtom)
        return 0;
    return client->window;
}

} // namespace WindowCloseMessage

#else // no X11 library in this build: no request is read

namespace WindowCloseMessage {

bool prepare()
{
    return false;
}

std::uintptr_t closeAsked(const char*, const void*)
{
    return 0;
}

} // namespace WindowCloseMessage

#endif // QUARVO_HAVE_XCB

#endif // _WIN32
