#ifdef _WIN32

#include "local_process.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace LocalProcess {

bool isRunning(std::int64_t id, const std::string&)
{
    if (id <= 0 || id > static_cast<std::int64_t>(MAXDWORD))
        return false;
    const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id));
    // No such process; one that may not be looked at (another user's) still runs.
    if (!process)
        return ::GetLastError() != ERROR_INVALID_PARAMETER;
    const bool running = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    ::CloseHandle(process);
    return running;
}

} // namespace LocalProcess

#endif // _WIN32
