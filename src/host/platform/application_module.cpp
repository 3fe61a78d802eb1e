/*
 * Loads the library that holds the application, calls its entry and returns the view, or a
 * readable reason on failure. Both platform branches define the same three helpers, openModule,
 * entryOf and closeModule, so startApplicationModule itself needs no platform code. It checks the
 * path, loads, resolves and calls in that order, and a failed step returns early with the error
 * filled and the view null. A null view with an empty error therefore means that the entry ran and
 * returned null.
 */
#include "application_module.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace host {

namespace {

std::string utf8Path(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

#ifdef _WIN32

using ModuleHandle = HMODULE;

std::string lastSystemError()
{
    // Read before any other call, since those can replace the thread's last error.
    const DWORD code = ::GetLastError();
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message;
    if (length > 0) {
        // The first call only measures. The length is passed explicitly, so the size counts no
        // terminator and the message is exactly as long as its text.
        const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
        message.resize(static_cast<std::size_t>(size));
        ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), message.data(), size, nullptr, nullptr);
        while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
            message.pop_back();
    }
    ::LocalFree(text);
    return message.empty() ? "error " + std::to_string(code) : message;
}

ModuleHandle openModule(const std::filesystem::path& path, std::string& error)
{
    // A failure is reported here, not in a system dialog box.
    DWORD previousMode = 0;
    ::SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previousMode);
    // The error text is taken before the mode is restored, because a later system call may
    // overwrite the last error.
    const ModuleHandle module = ::LoadLibraryW(path.c_str());
    if (!module)
        error = lastSystemError();
    ::SetThreadErrorMode(previousMode, nullptr);
    return module;
}

void* entryOf(ModuleHandle module, const char* name)
{
    return reinterpret_cast<void*>(::GetProcAddress(module, name));
}

void closeModule(ModuleHandle module)
{
    ::FreeLibrary(module);
}

#else

using ModuleHandle = void*;

ModuleHandle openModule(const std::filesystem::path& path, std::string& error)
{
    // RTLD_NOW resolves the module's symbols here, so a missing one fails the load instead of a
    // later call.
    const ModuleHandle module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* reason = ::dlerror();
        error = reason ? reason : "unknown error";
    }
    return module;
}

void* entryOf(ModuleHandle module, const char* name)
{
    return ::dlsym(module, name);
}

void closeModule(ModuleHandle module)
{
    ::dlclose(module);
}

#endif

} // namespace

ApplicationStart startApplicationModule(const std::filesystem::path& modulePath,
                                        const std::vector<std::string>& arguments)
{
    ApplicationStart start;
    const std::string shownPath = utf8Path(modulePath);
    // A bare or relative name would be looked up on the library search path or in the working folder.
    if (!modulePath.is_absolute()) {
        start.error = "Cannot load the application module " + shownPath + ": not a full path";
        return start;
    }
    std::string reason;
    const ModuleHandle module = openModule(modulePath, reason);
    if (!module) {
        start.error = "Cannot load the application module " + shownPath + ": " + reason;
        return start;
    }
    const auto entry = reinterpret_cast<ApplicationEntry>(entryOf(module, kApplicationEntryName));
    if (!entry) {
        closeModule(module);
        start.error = "The application module " + shownPath + " has no entry " + kApplicationEntryName;
        return start;
    }
    // The entry takes writable char pointers, so they point into copies and the caller's strings
    // stay untouched.
    std::vector<std::string> texts = arguments;
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    // argv ends with a null pointer that argc does not count: two arguments give argc 2 and three
    // pointers.
    argv.push_back(nullptr);
    start.view = entry(static_cast<int>(texts.size()), argv.data());
    return start;
}

} // namespace host
