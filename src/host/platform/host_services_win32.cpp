/*
 * Serves the host with direct Win32 calls, converting between the system's UTF-16 and the host's
 * UTF-8 at the edge. The window functions take void pointers and cast them back to HWND or MSG, so
 * their declarations need no Windows types. The one state kept between calls is askToEnd:
 * onConsoleEnd stores the callback there, and consoleEnds calls it later on a system thread.
 */
#ifdef _WIN32

#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0A00
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <dwmapi.h>
#include <shellapi.h>

#include "host_services_win32.h"

#include <cstdio>
#include <cwchar>
#include <io.h>
#include <iostream>

namespace host::win32 {

namespace {

constexpr wchar_t kPersonalizeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
// The attribute that turns the title bar dark; older SDK headers do not name it.
constexpr DWORD kUseImmersiveDarkMode = 20;

void reopenOnConsole(FILE* stream, int descriptor)
{
    FILE* reopened = nullptr;
    if (::freopen_s(&reopened, "CONOUT$", "w", stream) != 0)
        ::_dup2(::_fileno(stdout), descriptor);
}

// A UTF-8 text as UTF-16; bytes that are not UTF-8 become replacement characters.
std::wstring wideFromUtf8(const std::string& text)
{
    // A length of zero is an error for MultiByteToWideChar, so the empty text is answered here.
    if (text.empty())
        return {};
    const int units = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), units);
    return wide;
}

} // namespace

void attachConsole()
{
    // Tested from left to right: a console is allocated only when there is no parent console to
    // attach to and a debugger is present.
    if (::AttachConsole(ATTACH_PARENT_PROCESS) || !::IsDebuggerPresent() || !::AllocConsole())
        return;
    reopenOnConsole(stdout, 1);
    reopenOnConsole(stderr, 2);
    std::ios::sync_with_stdio();
}

std::string utf8FromWide(const wchar_t* text)
{
    if (!text)
        return {};
    const int units = static_cast<int>(::wcsnlen(text, kMaxArgumentUnits));
    // The flag makes invalid UTF-16 fail instead of turning into replacement characters. An empty
    // text gives length 0 as well and takes the same way out.
    const int length = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, units, nullptr, 0, nullptr, nullptr);
    if (length == 0)
        return {};
    std::string utf8(static_cast<std::size_t>(length), '\0');
    if (::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, units, utf8.data(), length, nullptr, nullptr) == 0)
        return {};
    return utf8;
}

std::vector<std::string> commandLineArguments()
{
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!arguments)
        return {};
    std::vector<std::string> utf8;
    for (int i = 1; i < count; ++i)
        utf8.push_back(utf8FromWide(arguments[i]));
    ::LocalFree(arguments);
    return utf8;
}

std::optional<std::uint32_t> appsUseLightTheme()
{
    DWORD value = 0;
    DWORD size = sizeof value;
    // RRF_RT_REG_DWORD refuses a value of another type, which then counts as absent.
    if (::RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value,
                       &size) != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

void setTitleBarTheme(void* window, TitleBarTheme theme)
{
    if (theme == TitleBarTheme::Unchanged || !window)
        return;
    // DWM reads a four-byte BOOL here, so a C++ bool would not do.
    const BOOL dark = theme == TitleBarTheme::Dark;
    ::DwmSetWindowAttribute(static_cast<HWND>(window), kUseImmersiveDarkMode, &dark, sizeof dark);
}

void showErrorBox(const std::string& title, const std::string& text)
{
    ::MessageBoxW(nullptr, wideFromUtf8(text).c_str(), wideFromUtf8(title).c_str(),
                  MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TASKMODAL);
}

bool isColourChangeMessage(const void* message)
{
    return message && static_cast<const MSG*>(message)->message == WM_DWMCOLORIZATIONCOLORCHANGED;
}

bool isSessionEndMessage(const void* message)
{
    const auto* msg = static_cast<const MSG*>(message);
    // A wParam of FALSE means that the session goes on after all.
    return msg && msg->message == WM_ENDSESSION && msg->wParam != FALSE;
}

namespace {

void (*askToEnd)() = nullptr;

BOOL WINAPI consoleEnds(DWORD event)
{
    if (!askToEnd)
        return FALSE;
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        askToEnd();
        // TRUE stops the handler chain, so Windows' default handler does not end the program
        // before its own quit.
        return TRUE;
    case CTRL_CLOSE_EVENT:
        askToEnd();
        // Windows ends the program when this returns: it waits for the program's own end instead.
        ::Sleep(INFINITE);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

void onConsoleEnd(void (*ask)())
{
    // Stored before the handler is registered, so that an early event does not find it null.
    askToEnd = ask;
    ::SetConsoleCtrlHandler(consoleEnds, TRUE);
}

// TerminateProcess skips static destructors, atexit functions and the DLLs' detach calls.
void endProcess(unsigned status)
{
    ::TerminateProcess(::GetCurrentProcess(), status);
    ::ExitProcess(status); // not reached
}

} // namespace host::win32

#endif // _WIN32
