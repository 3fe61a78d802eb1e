#ifdef _WIN32

#include "host_platform.h"
#include "host_window_win32.h"

#include <objbase.h>

// The Windows entry: creates the window with the engine and runs the message loop until the window closes.
int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int)
{
    using namespace host;
    // Started from a command prompt the program writes to its console; under a debugger it opens its own.
    if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::IsDebuggerPresent())
        attachDebugConsole();
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    // The application module is taken only from the data folder next to the executable, by its full path.
    const std::wstring dataFolder = dataFolderNextToExecutable();
    if (dataFolder.empty())
        return 1;
    EngineStartSettings settings = EngineStartSettings::forDataFolder(dataFolder);
    settings.entryPointArguments = commandLineArguments();

    auto window = std::make_unique<HostWindow>(std::move(settings));
    if (!window->create(reinterpret_cast<const wchar_t*>(kWindowTitle), {kInitialWindow.x, kInitialWindow.y},
                        {kInitialWindow.width, kInitialWindow.height})) {
        window.reset();
        return 1;
    }
    window->setQuitOnClose(true);

    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    ::CoUninitialize();
    window.reset();
    return 0;
}

#endif // _WIN32
