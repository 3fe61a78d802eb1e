/*
 * Opens one company file where it lies and reports how long that took. A temporary support folder
 * holds a link named Companies to the file's own folder, so DatabaseHelper finds the file by its
 * bare name. Failures print to stderr and return 1.
 */
#include "open_company.h"

#include "core/app_exception.h"
#include "data/company_file/database_helper.h"
#include "core/app_paths.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

int openCompanyFileAndReport(const QString& file)
{
    const QFileInfo info(file);
    if (!info.isFile()) {
        std::fprintf(stderr, "No company file at %s\n", qPrintable(file));
        return 1;
    }
    // The program opens company files from <application support>/Companies: point that folder at the file's.
    QTemporaryDir support;
    if (!support.isValid() || !QFile::link(info.absolutePath(), support.filePath(QStringLiteral("Companies")))) {
        std::fprintf(stderr, "Cannot prepare a folder to open %s from\n", qPrintable(file));
        return 1;
    }
    AppPaths::setApplicationSupportOverride(support.path());
    try {
        QElapsedTimer timer;
        timer.start();
        DatabaseHelper::instance().openCompanyDatabase(0, info.fileName());
        // Read before the close, which is therefore not part of the figure.
        const double ms = timer.nsecsElapsed() / 1e6;
        DatabaseHelper::instance().closeCurrentDatabase();
        std::printf("open: %.1f ms\n", ms);
        return 0;
    } catch (const AppException& e) {
        // A failed open is closed too, before the temporary folder goes.
        DatabaseHelper::instance().closeCurrentDatabase();
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}
