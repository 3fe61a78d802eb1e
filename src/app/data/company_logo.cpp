/*
 * Stores a picked image as the company's logo under the application support folder and records its
 * relative path in the profile. replace() checks the file first, then updates the profile and puts
 * the image in place inside one transaction, committing only when both have worked. Logos left
 * under other extensions are removed last, once the profile no longer names them.
 */
#include "data/company_logo.h"

#include "core/app_exception.h"
#include "data/database_helper.h"
#include "data/transaction.h"
#include "core/app_paths.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <filesystem>
#include <system_error>

const QStringList& CompanyLogo::acceptedExtensions()
{
    static const QStringList extensions = {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                           QStringLiteral("bmp")};
    return extensions;
}

QString CompanyLogo::relativePath(int companyId, const QString& extension)
{
    // For company 7 and "png" this gives "company/7/company_logo.png".
    return QStringLiteral("company/%1/company_logo.%2").arg(companyId).arg(extension);
}

QString CompanyLogo::replace(int companyId, const QString& pickedFile)
{
    const QFileInfo picked(pickedFile);
    // Lower case lets "Logo.PNG" pass the check and fixes the stored name as company_logo.png.
    const QString extension = picked.suffix().toLower();
    if (!acceptedExtensions().contains(extension))
        throw AppException(QStringLiteral("Only PNG, JPG, JPEG or BMP images can be used as the logo."));
    if (!picked.isFile())
        throw AppException(QStringLiteral("The picked file was not found: ") + pickedFile);
    // A quick test of the content, not a full decode; it refuses a text file that was merely
    // renamed to .png.
    if (!QImageReader(pickedFile).canRead())
        throw AppException(QStringLiteral("The picked file is not a readable image: ") + pickedFile);

    const QString support = AppPaths::applicationSupportFolder();
    const QString relative = relativePath(companyId, extension);
    const QString target = QDir(support).filePath(relative);
    const QDir folder = QFileInfo(target).dir();
    if (!folder.mkpath(QStringLiteral(".")))
        throw AppException(QStringLiteral("Could not create the logo folder: ") + folder.path());

    Transaction txn(DatabaseHelper::instance().database());
    // The path first: a company without a profile keeps its files untouched.
    if (DatabaseHelper::instance().updateCompanyProfileFields({{QStringLiteral("logo_path"), relative}}) == 0)
        throw AppException(QStringLiteral("Company profile not found."));
    // Copied under a name of its own first, so the picked file may be the current logo itself, and an older logo
    // stays until the new one is in place.
    const QString incoming = folder.filePath(QStringLiteral("company_logo.incoming"));
    // QFile::copy never overwrites, so a copy left by an interrupted run would make the next one
    // fail.
    QFile::remove(incoming);
    if (!QFile::copy(pickedFile, incoming))
        throw AppException(QStringLiteral("Could not copy the logo image into ") + folder.path());
    std::error_code error;
    // This rename replaces an existing target, which QFile::rename refuses to do. Errors come back
    // in `error`, so the incoming copy can be removed before throwing.
    std::filesystem::rename(std::filesystem::path(incoming.toStdU16String()), std::filesystem::path(target.toStdU16String()), error);
    if (error) {
        QFile::remove(incoming);
        throw AppException(QStringLiteral("Could not put the logo image in place: ") + QString::fromLocal8Bit(error.message()));
    }
    txn.commit();

    // QFile::remove also returns false for a file that does not exist, hence the second test. A
    // failure is only logged, as the new logo is already committed.
    for (const QString& other : acceptedExtensions())
        if (other != extension && !QFile::remove(folder.filePath(QStringLiteral("company_logo.") + other))
            && folder.exists(QStringLiteral("company_logo.") + other))
            qDebug().noquote() << QStringLiteral("Could not remove the former logo company_logo.") + other;
    return relative;
}
