#pragma once

#include <QString>

// The application's version: shown by the company manager's banner and the dashboard, compared by the update check.
inline QString appVersion()
{
    return QStringLiteral("2.2.1");
}
