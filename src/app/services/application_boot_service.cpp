/*
 * Opens the registry database at startup, reporting through an optional callback. A standard
 * exception from the opening is logged and reported at 0.9 rather than passed on, so the caller
 * carries on either way.
 */
#include "services/application_boot_service.h"

#include "core/app_exception.h"
#include "data/company_file/registry_database_helper.h"

#include <QDebug>

void ApplicationBootService::boot(const Progress& onProgress)
{
    if (onProgress)
        onProgress(QStringLiteral("Loading application settings..."), 0.2);
    try {
        // Called for its effect alone: the returned database is not needed here.
        RegistryDatabaseHelper::instance().database();
    } catch (const std::exception& e) {
        const QString reason = QString::fromUtf8(e.what());
        qWarning().noquote() << QStringLiteral("BOOT ERROR: %1").arg(reason);
        qWarning().noquote() << QStringLiteral("BOOT STACK TRACE: registry open in ApplicationBootService::boot");
        if (onProgress)
            onProgress(QStringLiteral("Application initialization failed: ") + reason, 0.9);
    }
}
