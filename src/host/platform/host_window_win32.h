#pragma once

// The Windows host: the top-level window, the engine hosted inside it, and the start-up helpers of the entry.

#ifdef _WIN32

#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0A00
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "engine_win32.h"

#include <memory>
#include <string>
#include <vector>

namespace host {

// Gives a process started under a debugger without a parent console a console of its own and reopens the
// standard output and error on it.
void attachDebugConsole();

// The process's command-line arguments as UTF-8 texts, without the program path.
std::vector<std::string> commandLineArguments();

// A UTF-16 text as UTF-8; empty for no text or a text that is not valid UTF-16. At most the first 32767 units.
std::string utf8FromWide(const wchar_t* text);

// Sets the window's title bar dark or light after the user's application theme.
void applyTitleBarTheme(HWND window);

// What the engine is started with: the data folder's asset folder, ICU data and application module, and the
// arguments of the application's entry.
struct EngineStartSettings {
    std::wstring assetFolderPath;
    std::wstring icuDataPath;
    std::wstring applicationModulePath;
    std::string entryPoint; // empty: the application's default entry
    std::vector<std::string> entryPointArguments;

    static EngineStartSettings forDataFolder(const std::wstring& dataFolder);
};

// The folder "data" next to the running executable, as a full path.
std::wstring dataFolderNextToExecutable();

// A top-level window whose client area is filled by one content window.
class Win32Window {
public:
    struct Point {
        int x;
        int y;
    };
    struct Size {
        int width;
        int height;
    };

    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Makes the (hidden) window; origin and size in logical pixels. Replaces an earlier window.
    bool create(const std::wstring& title, Point origin, Size size);
    // Shows the window maximised; whether it was visible before.
    bool show();
    void destroy();
    void setContent(HWND content);
    RECT clientArea() const;
    void setQuitOnClose(bool quitOnClose) { _quitOnClose = quitOnClose; }
    HWND window() const { return _window; }

protected:
    virtual LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    virtual bool onCreate();
    virtual void onDestroy();

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    static const wchar_t* registeredWindowClass();
    static void unregisterWindowClass();

    static int s_liveWindows;
    static bool s_classRegistered;

    HWND _window = nullptr;
    HWND _content = nullptr;
    bool _quitOnClose = false;
};

// The application's window: hosts the engine with the application module.
class HostWindow : public Win32Window {
public:
    explicit HostWindow(EngineStartSettings settings);
    ~HostWindow() override;

protected:
    LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept override;
    bool onCreate() override;
    void onDestroy() override;

private:
    struct ViewControllerRelease {
        void operator()(QuarvoEngineViewController* controller) const;
    };
    using ViewController = std::unique_ptr<QuarvoEngineViewController, ViewControllerRelease>;

    static void registerPlatformPlugins(QuarvoEngine* engine);

    EngineStartSettings _settings;
    ViewController _viewController;
};

} // namespace host

#endif // _WIN32
