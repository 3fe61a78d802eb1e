/*
 * Replaces a company's logo: a picked image is checked, then copied or scaled down into the
 * company's folder under the application-support folder, and its relative path is stored in the
 * company profile. The database change and the file change are tied together: the path is written
 * inside a transaction that is committed only after the new image has been renamed into place.
 * Logos under the other accepted extensions are deleted last, once the profile names the new one.
 */
#include "data/company_file/company_logo.h"

#include "core/app_exception.h"
#include "data/company_file/database_helper.h"
#include "data/company_file/transaction.h"
#include "core/app_paths.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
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
    // Relative to the application-support folder: company 3 with "png" gives
    // "company/3/company_logo.png".
    return QStringLiteral("company/%1/company_logo.%2").arg(companyId).arg(extension);
}

QString CompanyLogo::replace(int companyId, const QString& pickedFile)
{
    const QFileInfo picked(pickedFile);
    // Lower case, because the list is compared exactly and the extension becomes part of the
    // stored name: "Logo.PNG" gives "png".
    const QString extension = picked.suffix().toLower();
    if (!acceptedExtensions().contains(extension))
        throw AppException(QStringLiteral("Only PNG, JPG, JPEG or BMP images can be used as the logo."));
    if (!picked.isFile())
        throw AppException(QStringLiteral("The picked file was not found: ") + pickedFile);
    QImageReader reader(pickedFile);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        throw AppException(QStringLiteral("The picked file is not a readable image: ") + pickedFile);
    const QSize original = reader.size();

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
    // QFile::copy() refuses to overwrite, so a file left by an interrupted run would make the copy
    // fail.
    QFile::remove(incoming);
    // The longer side decides. A size the reader cannot tell in advance is invalid and goes to the
    // decoding branch, where the real image is measured.
    if (original.isValid() && qMax(original.width(), original.height()) <= maxSide) {
        if (!QFile::copy(pickedFile, incoming))
            throw AppException(QStringLiteral("Could not copy the logo image into ") + folder.path());
    } else {
        // A larger picture is stored scaled down: documents print it at that size, and the file stays small.
        if (original.isValid())
            reader.setScaledSize(original.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
        QImage image = reader.read();
        if (image.isNull())
            throw AppException(QStringLiteral("The picked file is not a readable image: %1 (%2)").arg(pickedFile, reader.errorString()));
        // Catches an image whose size was unknown before decoding; one already within the limit is
        // left as it is.
        if (qMax(image.width(), image.height()) > maxSide)
            image = image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // The format is given explicitly because the suffix "incoming" names none.
        QImageWriter writer(incoming, extension == QLatin1String("jpg") ? QByteArrayLiteral("jpeg") : extension.toLatin1());
        writer.setQuality(90);
        if (!writer.write(image)) {
            const QString why = writer.errorString();
            QFile::remove(incoming);
            throw AppException(QStringLiteral("Could not store the logo image in %1: %2").arg(folder.path(), why));
        }
    }
    std::error_code error;
    // Unlike QFile::rename(), this replaces an existing target. The error code overload reports
    // failure without throwing, so the incoming file can be removed first.
    std::filesystem::rename(std::filesystem::path(incoming.toStdU16String()), std::filesystem::path(target.toStdU16String()), error);
    if (error) {
        QFile::remove(incoming);
        throw AppException(QStringLiteral("Could not put the logo image in place: ") + QString::fromLocal8Bit(error.message()));
    }
    txn.commit();

    // A failed removal is only logged, since the profile already points to the new logo.
    for (const QString& other : acceptedExtensions())
        if (other != extension && !QFile::remove(folder.filePath(QStringLiteral("company_logo.") + other))
            && folder.exists(QStringLiteral("company_logo.") + other))
            qDebug().noquote() << QStringLiteral("Could not remove the former logo company_logo.") + other;
    return relative;
}
