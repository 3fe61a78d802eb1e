// A stand-in for the application module, for the tests of loading it: its entry returns, in place of a root view,
// a text that names the arguments it was called with. Built with QUARVO_STANDIN_WITHOUT_ENTRY it is a module that
// lacks the entry. The Windows check builds it as a DLL with the cross compiler.
#include <string>

class QWidget;

#ifdef _WIN32
#define STANDIN_EXPORT __declspec(dllexport)
#else
#define STANDIN_EXPORT __attribute__((visibility("default")))
#endif

namespace {
std::string calledWith;
} // namespace

#ifndef QUARVO_STANDIN_WITHOUT_ENTRY

// "argc:first|second|..." for the arguments it was given.
extern "C" STANDIN_EXPORT QWidget* quarvo_app_main(int argc, char** argv)
{
    calledWith = std::to_string(argc) + ":";
    for (int i = 0; i < argc; ++i)
        calledWith += (i ? "|" : "") + std::string(argv[i]);
    if (argv[argc] != nullptr)
        calledWith += " (argv not ended by null)";
    return reinterpret_cast<QWidget*>(calledWith.data());
}

#else

extern "C" STANDIN_EXPORT QWidget* quarvo_app_start(int, char**)
{
    return reinterpret_cast<QWidget*>(calledWith.data());
}

#endif
