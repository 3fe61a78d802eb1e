#ifdef _WIN32

#include "local_process.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string_view>

namespace LocalProcess {

namespace {

// The program's file name as the system names it: "quarvo.exe" of "C:\...\quarvo.exe".
std::wstring_view fileNameOf(std::wstring_view path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring_view::npos ? path : path.substr(slash + 1);
}

std::wstring wide(const std::string& text)
{
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring result(std::size_t(length > 0 ? length : 0), L'\0');
    if (length > 0)
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), result.data(), length);
    return result;
}

} // namespace

State stateOf(std::int64_t id, const std::string& program)
{
    if (id <= 0 || id > static_cast<std::int64_t>(MAXDWORD))
        return State::Ended;
    const HANDLE process = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
    // No such process; one that may not be looked at (another user's) runs, but cannot be told apart.
    if (!process)
        return ::GetLastError() == ERROR_INVALID_PARAMETER ? State::Ended : State::Unchecked;
    State state = State::Unchecked;
    wchar_t path[MAX_PATH * 4];
    DWORD length = DWORD(std::size(path));
    if (::WaitForSingleObject(process, 0) != WAIT_TIMEOUT) {
        state = State::Ended;
    } else if (!program.empty() && ::QueryFullProcessImageNameW(process, 0, path, &length)) {
        // Another program under the number means the number was given out again; names are compared as Windows
        // compares file names, in any letter case.
        const std::wstring_view name = fileNameOf(std::wstring_view(path, length));
        const std::wstring wanted = wide(program);
        const bool same = ::CompareStringOrdinal(name.data(), int(name.size()), wanted.data(), int(wanted.size()), TRUE)
            == CSTR_EQUAL;
        state = same ? State::Running : State::Reused;
    }
    ::CloseHandle(process);
    return state;
}

} // namespace LocalProcess

#endif // _WIN32
