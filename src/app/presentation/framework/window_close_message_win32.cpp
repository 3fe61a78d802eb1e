#ifdef _WIN32

#include "window_close_message.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstring>

// Windows: the title bar's ✕, Alt+F4 and the task bar's Close send the window WM_CLOSE.
namespace WindowCloseMessage {

bool prepare()
{
    return true;
}

std::uintptr_t closeAsked(const char* eventType, const void* message)
{
    if (std::strcmp(eventType, "windows_generic_MSG") != 0)
        return 0;
    const auto* msg = static_cast<const MSG*>(message);
    return msg->message == WM_CLOSE ? reinterpret_cast<std::uintptr_t>(msg->hwnd) : 0;
}

} // namespace WindowCloseMessage

#endif // _WIN32
