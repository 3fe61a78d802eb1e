/*
 * Shows reports as toasts while their widget lives, and supplies a silent report where none was
 * set.
 */
#include "presentation/framework/user_report.h"

void ToastReport::report(ToastType type, const QString& message)
{
    if (_context)
        DesktopToast::show(_context, message, type);
}

UserReport& ReportsToUser::userReport() const
{
    // Shared by all state classes without a report; its empty function drops each message.
    static FunctionReport silent(nullptr);
    return _report ? *_report : silent;
}
