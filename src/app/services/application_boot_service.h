#pragma once

#include <QString>
#include <functional>

// Opens what the application needs before the company manager is shown.
class ApplicationBootService {
public:
    using Progress = std::function<void(const QString& message, double value)>;
    // Opens (or creates) the company registry. Never throws: a failure is logged and reported.
    static void boot(const Progress& onProgress = {});
};
