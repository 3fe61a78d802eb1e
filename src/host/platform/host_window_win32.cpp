/*
 * Runs the engine in a native top-level window. Win32Window owns the window: create registers the
 * class, makes the hidden window and calls the onCreate hook, and windowProcedure finds the object
 * through the window's user data and passes messages to handleMessage. HostWindow fills the hooks:
 * onCreate starts the engine, registers the plugins and embeds the engine's view, and
 * handleMessage offers messages to the engine first. Teardown goes through destroy, which calls
 * the onDestroy hook before DestroyWindow. The free functions supply the console, arguments, title
 * bar theme and data folder.
 */
#ifdef _WIN32

#include "host_window_win32.h"

#include "host_platform.h"
#include "resource.h"

#include <dwmapi.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <array>
#include <cstdio>
#include <wchar.h>
#include <iostream>

namespace host {

namespace {

constexpr wchar_t kWindowClassName[] = L"QUARVO_HOST_WINDOW";
constexpr wchar_t kPersonalizeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
// The attribute that turns the title bar dark; older SDK headers do not name it.
constexpr DWORD kUseImmersiveDarkMode = 20;

// Windows 10 scales the non-client area only when asked; the function is missing on older systems.
void enableNonClientDpiScaling(HWND window)
{
    HMODULE user32 = ::LoadLibraryW(L"User32.dll");
    if (!user32)
        return;
    using EnableScaling = BOOL(WINAPI*)(HWND);
    if (auto enable = reinterpret_cast<EnableScaling>(
            reinterpret_cast<void*>(::GetProcAddress(user32, "EnableNonClientDpiScaling"))))
        enable(window);
    ::FreeLibrary(user32);
}

void reopenOnConsole(FILE* stream, int descriptor)
{
    FILE* reopened = nullptr;
    if (::freopen_s(&reopened, "CONOUT$", "w", stream) != 0)
        ::_dup2(::_fileno(stdout), descriptor);
}

} // namespace

void attachDebugConsole()
{
    if (!::AllocConsole())
        return;
    reopenOnConsole(stdout, 1);
    reopenOnConsole(stderr, 2);
    std::ios::sync_with_stdio();
    // Comes after the streams are reopened, so that the engine picks up the new ones.
    QuarvoEngineResyncOutputStreams();
}

std::string utf8FromWide(const wchar_t* text)
{
    if (!text)
        return {};
    const int units = static_cast<int>(::wcsnlen(text, kMaxArgumentUnits));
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
    // The array and its strings are one block, so the texts are converted before the single
    // LocalFree.
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!arguments)
        return {};
    std::vector<std::string> utf8;
    for (int i = 1; i < count; ++i)
        utf8.push_back(utf8FromWide(arguments[i]));
    ::LocalFree(arguments);
    return utf8;
}

void applyTitleBarTheme(HWND window)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    // Stays empty when the registry has no readable DWORD, which titleBarThemeFor turns into
    // Unchanged.
    std::optional<std::uint32_t> appsUseLightTheme;
    if (::RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value,
                       &size) == ERROR_SUCCESS)
        appsUseLightTheme = value;
    const TitleBarTheme theme = titleBarThemeFor(appsUseLightTheme);
    if (theme == TitleBarTheme::Unchanged)
        return;
    const BOOL dark = theme == TitleBarTheme::Dark;
    ::DwmSetWindowAttribute(window, kUseImmersiveDarkMode, &dark, sizeof dark);
}

std::wstring dataFolderNextToExecutable()
{
    std::wstring path(MAX_PATH, L'\0');
    // GetModuleFileNameW cuts a path that does not fit and returns the full buffer size, so only a
    // length below the size proves the path complete. Otherwise the buffer doubles, from 260 to
    // 520, 1040 and so on.
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t separator = path.find_last_of(L"\\/");
    if (separator == std::wstring::npos)
        return {};
    // For C:\Apps\host.exe the result is C:\Apps\data.
    return path.substr(0, separator) + L"\\data";
}

EngineStartSettings EngineStartSettings::forDataFolder(const std::wstring& dataFolder)
{
    EngineStartSettings settings;
    settings.assetFolderPath = dataFolder + L"\\assets";
    settings.icuDataPath = dataFolder + L"\\icudtl.dat";
    settings.applicationModulePath = dataFolder + L"\\app.so";
    return settings;
}

// ---- Win32Window -------------------------------------------------------------------------------------------

int Win32Window::s_liveWindows = 0;
// The window class is shared by the Win32Window objects: this flag keeps it from being registered
// twice, and the live count tells when it can go.
bool Win32Window::s_classRegistered = false;

Win32Window::Win32Window()
{
    ++s_liveWindows;
}

Win32Window::~Win32Window()
{
    // Counted down before destroy, so that the last object finds zero there and unregisters the
    // class.
    --s_liveWindows;
    destroy();
}

const wchar_t* Win32Window::registeredWindowClass()
{
    // A failed registration leaves the flag false, so the next create tries again.
    if (!s_classRegistered) {
        const HINSTANCE instance = ::GetModuleHandleW(nullptr);
        WNDCLASSW windowClass{};
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = windowProcedure;
        windowClass.cbClsExtra = 0;
        windowClass.cbWndExtra = 0;
        windowClass.hInstance = instance;
        windowClass.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(IDI_APP_ICON));
        windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        windowClass.hbrBackground = nullptr;
        windowClass.lpszMenuName = nullptr;
        windowClass.lpszClassName = kWindowClassName;
        s_classRegistered = ::RegisterClassW(&windowClass) != 0;
    }
    return kWindowClassName;
}

void Win32Window::unregisterWindowClass()
{
    ::UnregisterClassW(kWindowClassName, ::GetModuleHandleW(nullptr));
    s_classRegistered = false;
}

bool Win32Window::create(const std::wstring& title, Point origin, Size size)
{
    destroy();
    const wchar_t* windowClass = registeredWindowClass();

    // The DPI has to be known before the window exists, so it is taken from the monitor at the
    // origin, or from the nearest one when the origin lies off screen.
    const HMONITOR monitor = ::MonitorFromPoint(POINT{origin.x, origin.y}, MONITOR_DEFAULTTONEAREST);
    const WindowRect rect =
        scaledWindowRect({origin.x, origin.y, size.width, size.height}, QuarvoEngineMonitorDpi(monitor));

    // Passing this lets windowProcedure link the object to the window during WM_NCCREATE, so
    // _window is set before the call returns. Without WS_VISIBLE the window stays hidden until
    // show.
    const HWND window = ::CreateWindowExW(0, windowClass, title.c_str(), WS_OVERLAPPEDWINDOW, rect.x, rect.y,
                                          rect.width, rect.height, nullptr, nullptr, ::GetModuleHandleW(nullptr),
                                          this);
    if (!window)
        return false;
    applyTitleBarTheme(window);
    return onCreate();
}

bool Win32Window::show()
{
    // ShowWindow tells whether the window was visible before, so the first show of a hidden window
    // returns false.
    return ::ShowWindow(_window, SW_SHOWMAXIMIZED) != 0;
}

void Win32Window::destroy()
{
    onDestroy();
    if (const HWND window = _window) {
        // Cleared before DestroyWindow, which sends WM_DESTROY at once: that message calls destroy
        // again, and the nested call must not destroy the window a second time. onDestroy
        // therefore has to stand being called twice.
        _window = nullptr;
        ::DestroyWindow(window);
    }
    // Counts objects, not open windows: an object whose window is closed still keeps the class
    // registered.
    if (s_liveWindows == 0)
        unregisterWindowClass();
}

void Win32Window::setContent(HWND content)
{
    _content = content;
    ::SetParent(content, _window);
    // The area is relative to the parent, so the content is moved only after SetParent.
    const RECT area = clientArea();
    ::MoveWindow(content, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    ::SetFocus(content);
}

RECT Win32Window::clientArea() const
{
    RECT area{};
    ::GetClientRect(_window, &area);
    return area;
}

bool Win32Window::onCreate()
{
    return true;
}

void Win32Window::onDestroy() {}

LRESULT CALLBACK Win32Window::windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    // This message carries the object passed to CreateWindowExW. Messages that come before it find
    // no pointer in the user data and go to DefWindowProcW.
    if (message == WM_NCCREATE) {
        auto* creation = reinterpret_cast<CREATESTRUCTW*>(lparam);
        auto* self = static_cast<Win32Window*>(creation->lpCreateParams);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        enableNonClientDpiScaling(window);
        self->_window = window;
        return ::DefWindowProcW(window, message, wparam, lparam);
    }
    if (auto* self = reinterpret_cast<Win32Window*>(::GetWindowLongPtrW(window, GWLP_USERDATA)))
        return self->handleMessage(window, message, wparam, lparam);
    return ::DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    switch (message) {
    case WM_DESTROY:
        // The window is already being destroyed here, for example after the user closed it, so
        // destroy must find no handle and do only the clean-up.
        _window = nullptr;
        destroy();
        if (_quitOnClose)
            ::PostQuitMessage(0);
        return 0;
    case WM_DPICHANGED: {
        // Windows suggests a rectangle already scaled for the new DPI, so it is taken without
        // further scaling.
        const auto* suggested = reinterpret_cast<const RECT*>(lparam);
        ::SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                       suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SIZE:
        // WM_SIZE can arrive before setContent has run.
        if (_content) {
            const RECT area = clientArea();
            ::MoveWindow(_content, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
        }
        return 0;
    case WM_ACTIVATE:
        if (_content)
            ::SetFocus(_content);
        return 0;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        applyTitleBarTheme(window);
        return 0;
    default:
        return ::DefWindowProcW(window, message, wparam, lparam);
    }
}

// ---- HostWindow --------------------------------------------------------------------------------------------

void HostWindow::ViewControllerRelease::operator()(QuarvoEngineViewController* controller) const
{
    QuarvoEngineReleaseViewController(controller);
}

HostWindow::HostWindow(EngineStartSettings settings) : _settings(std::move(settings)) {}

// By the time the base destructor calls destroy, the HostWindow part is gone and its onDestroy is
// no longer reached.
HostWindow::~HostWindow()
{
    // Stops the engine while the window still exists.
    destroy();
}

bool HostWindow::onCreate()
{
    if (!Win32Window::onCreate())
        return false;

    // Usable here because WM_NCCREATE has already set _window; the size is in physical pixels, as
    // the engine expects.
    const RECT area = clientArea();
    // The pointers refer to strings in _settings, which must stay unchanged until the engine has
    // been created.
    std::vector<const char*> arguments;
    for (const std::string& argument : _settings.entryPointArguments)
        arguments.push_back(argument.c_str());
    const QuarvoEngineSettings settings{
        _settings.assetFolderPath.c_str(),
        _settings.icuDataPath.c_str(),
        _settings.applicationModulePath.c_str(),
        _settings.entryPoint.empty() ? nullptr : _settings.entryPoint.c_str(),
        static_cast<int>(arguments.size()),
        arguments.empty() ? nullptr : arguments.data(),
        0,
    };
    _viewController.reset(
        QuarvoEngineCreateViewController(area.right - area.left, area.bottom - area.top, &settings));
    if (!_viewController)
        return false;
    QuarvoEngine* engine = QuarvoEngineOfViewController(_viewController.get());
    QuarvoEngineView* view = QuarvoEngineViewOfViewController(_viewController.get());
    if (!engine || !view)
        return false;

    registerPlatformPlugins(engine);
    setContent(QuarvoEngineViewNativeWindow(view));
    // Shown only once its first frame is drawn; the forced redraw makes sure a frame is still to come.
    QuarvoEngineSetNextFrameCallback(
        engine, [](void* self) { static_cast<HostWindow*>(self)->show(); }, this);
    QuarvoEngineForceRedraw(_viewController.get());
    return true;
}

void HostWindow::onDestroy()
{
    // Once it is released, messages that still arrive while the window is destroyed find no
    // controller and skip the engine.
    _viewController.reset();
    Win32Window::onDestroy();
}

LRESULT HostWindow::handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    // The engine sees the message first, and one it reports as handled goes no further, not even
    // to the base class.
    if (_viewController) {
        LRESULT result = 0;
        if (QuarvoEngineHandleTopLevelWindowMessage(_viewController.get(), window, message, wparam, lparam,
                                                    &result))
            return result;
    }
    if (message == WM_FONTCHANGE && _viewController)
        QuarvoEngineReloadSystemFonts(QuarvoEngineOfViewController(_viewController.get()));
    return Win32Window::handleMessage(window, message, wparam, lparam);
}

void HostWindow::registerPlatformPlugins(QuarvoEngine* engine)
{
    using RegistrationEntry = void (*)(QuarvoPluginRegistrar*);
    // Paired with the plugin table by position.
    const std::array<RegistrationEntry, kPlatformPlugins.size()> entries{
        NetworkStatusPluginRegister, FileSelectionPluginRegister, PrintingPluginRegister,
        AppRestartPluginRegister,    PdfRenderingPluginRegister,  UrlOpeningPluginRegister,
    };
    // The array takes its size from kPlatformPlugins: one entry too many does not compile, but one
    // too few leaves a null pointer that would be called here, so both lists change together and
    // in the same order.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // A plugin without a registrar (the engine is not running) is left unregistered.
        if (QuarvoPluginRegistrar* registrar = QuarvoEnginePluginRegistrar(engine, kPlatformPlugins[i].registrarName))
            entries[i](registrar);
    }
}

} // namespace host

#endif // _WIN32
