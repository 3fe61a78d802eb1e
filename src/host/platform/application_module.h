#pragma once

// Loading the application module and calling its entry. Plain C++ without Qt, so that the Windows check builds and
// links it with the cross compiler.

#include <filesystem>
#include <string>
#include <vector>

class QWidget;

namespace host {

// The module's one exported C entry: takes the command-line arguments (UTF-8, without the program path) and returns
// the root view, or null when the application cannot start.
using ApplicationEntry = QWidget* (*)(int argc, char** argv);
inline constexpr char kApplicationEntryName[] = "quarvo_app_main";

struct ApplicationStart {
    QWidget* view = nullptr; // what the entry returned
    std::string error;       // why the module could not be loaded or has no entry; empty when the entry ran
};

// Loads the module by its full path (LoadLibraryW on Windows, dlopen elsewhere; never looked up on the library
// search path), resolves its entry and calls it with `arguments`, which it sees as argv, valid during the call.
// The module stays loaded for the rest of the process; a module without the entry is unloaded again.
ApplicationStart startApplicationModule(const std::filesystem::path& modulePath,
                                        const std::vector<std::string>& arguments);

} // namespace host
