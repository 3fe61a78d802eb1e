#pragma once

// The operations of the user-interface engine library and of the six native plugin libraries that lie next to
// the executable. The host calls them only through these entries; everything behind them is the libraries' own.

#ifdef _WIN32

#include <windows.h>

extern "C" {

struct QuarvoEngine;
struct QuarvoEngineView;
struct QuarvoEngineViewController;
struct QuarvoPluginRegistrar;

// What the engine is started with. Paths are wide texts; the arguments are UTF-8 texts.
struct QuarvoEngineSettings {
    const wchar_t* assetFolderPath;
    const wchar_t* icuDataPath;
    const wchar_t* applicationModulePath;
    const char* entryPoint;            // null: the application's default entry
    int entryPointArgumentCount;
    const char** entryPointArguments;
    unsigned int startOptions;         // no options: 0
};

using QuarvoNextFrameCallback = void (*)(void* userData);

// Creates the engine and a view of the given physical size; null when the engine cannot be created.
__declspec(dllimport) QuarvoEngineViewController* QuarvoEngineCreateViewController(
    int width, int height, const QuarvoEngineSettings* settings);
// Stops the engine and frees its resources.
__declspec(dllimport) void QuarvoEngineReleaseViewController(QuarvoEngineViewController* controller);
__declspec(dllimport) QuarvoEngine* QuarvoEngineOfViewController(QuarvoEngineViewController* controller);
__declspec(dllimport) QuarvoEngineView* QuarvoEngineViewOfViewController(QuarvoEngineViewController* controller);
__declspec(dllimport) HWND QuarvoEngineViewNativeWindow(QuarvoEngineView* view);
// Null, with a line on the error stream, when the engine is not running.
__declspec(dllimport) QuarvoPluginRegistrar* QuarvoEnginePluginRegistrar(QuarvoEngine* engine, const char* pluginName);
__declspec(dllimport) void QuarvoEngineSetNextFrameCallback(QuarvoEngine* engine, QuarvoNextFrameCallback callback,
                                                            void* userData);
__declspec(dllimport) void QuarvoEngineForceRedraw(QuarvoEngineViewController* controller);
// True when the engine handled the top-level window's message; its result is then in `result`.
__declspec(dllimport) bool QuarvoEngineHandleTopLevelWindowMessage(QuarvoEngineViewController* controller,
                                                                   HWND window, UINT message, WPARAM wparam,
                                                                   LPARAM lparam, LRESULT* result);
__declspec(dllimport) void QuarvoEngineReloadSystemFonts(QuarvoEngine* engine);
// The DPI of a monitor: 96 at 100 %.
__declspec(dllimport) UINT QuarvoEngineMonitorDpi(HMONITOR monitor);
// Lets the engine's own output follow reopened standard streams.
__declspec(dllimport) void QuarvoEngineResyncOutputStreams();

// The registration entry of each plugin library, in registration order.
__declspec(dllimport) void NetworkStatusPluginRegister(QuarvoPluginRegistrar* registrar);
__declspec(dllimport) void FileSelectionPluginRegister(QuarvoPluginRegistrar* registrar);
__declspec(dllimport) void PrintingPluginRegister(QuarvoPluginRegistrar* registrar);
__declspec(dllimport) void AppRestartPluginRegister(QuarvoPluginRegistrar* registrar);
__declspec(dllimport) void PdfRenderingPluginRegister(QuarvoPluginRegistrar* registrar);
__declspec(dllimport) void UrlOpeningPluginRegister(QuarvoPluginRegistrar* registrar);

} // extern "C"

#endif // _WIN32
