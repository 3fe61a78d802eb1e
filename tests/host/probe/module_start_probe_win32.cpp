// The Windows check's program for loading the application module: starts the stand-in module (standin.dll next to
// it) with two arguments, then a missing module and one without the entry, through the host's own function.
// Prints what happened and ends with 0 when every case held.
#ifdef _WIN32

#include "platform/application_module.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::wstring besideExecutable(const wchar_t* name)
{
    wchar_t path[MAX_PATH * 4];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1) + name;
}

} // namespace

int wmain()
{
    int failures = 0;
    const auto check = [&failures](bool held, const char* what, const std::string& detail) {
        std::printf("%s: %s (%s)\n", held ? "held" : "FAILED", what, detail.c_str());
        failures += held ? 0 : 1;
    };

    const host::ApplicationStart started =
        host::startApplicationModule(besideExecutable(L"standin.dll"), {"--company", "\xd9\x85"});
    const char* called = reinterpret_cast<const char*>(started.view);
    check(started.error.empty() && called && std::strcmp(called, "2:--company|\xd9\x85") == 0,
          "the stand-in is loaded by its full path and its entry called with the arguments",
          called ? called : started.error);

    const host::ApplicationStart missing = host::startApplicationModule(besideExecutable(L"missing.dll"), {});
    check(!missing.view && missing.error.find("Cannot load the application module") == 0,
          "a missing module is reported", missing.error);

    const host::ApplicationStart noEntry =
        host::startApplicationModule(besideExecutable(L"standin_without_entry.dll"), {});
    check(!noEntry.view && noEntry.error.find("has no entry quarvo_app_main") != std::string::npos,
          "a module without the entry is reported", noEntry.error);

    const host::ApplicationStart relative = host::startApplicationModule(L"standin.dll", {});
    check(!relative.view && relative.error.find("not a full path") != std::string::npos,
          "a name without its folder is refused", relative.error);
    return failures == 0 ? 0 : 1;
}

#endif // _WIN32
