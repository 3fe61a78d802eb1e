/*
 * Reads what can be told about a company file without selecting it, and renames the company in its
 * profile. Both jobs choose their route by isOpenCompany: the open company goes through the
 * DatabaseHelper, any other file through a short-lived SideConnection. Both also look for other
 * names of the file before touching the database; facts reports them in its result, while
 * storeProfileName leaves the refusal to CompanyFileLock.
 */
#include "data/company_file/company_file_facts.h"

#include "core/app_exception.h"
#include "core/app_paths.h"
#include "data/company_file/company_file_lock.h"
#include "data/company_file/database_helper.h"
#include "data/company_file/side_connection.h"
#include "data/company_file/sql.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>

namespace {

bool isOpenCompany(const QString& databaseFile)
{
    DatabaseHelper& helper = DatabaseHelper::instance();
    // The selected name is not enough: a company selected without an open connection is reached
    // through a SideConnection.
    return helper.selectedFileName() == databaseFile && helper.hasOpenConnection();
}

std::optional<QDate> dateOf(const QVariant& value)
{
    // The first ten characters hold the ISO date, so "2026-04-01T00:00:00" reads as 1 April 2026;
    // a value that is no date gives nothing.
    const QDate date = QDate::fromString(value.toString().left(10), Qt::ISODate);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

} // namespace

QString CompanyFileFacts::sizeText(qint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 bytes").arg(bytes);
    // Adding 512 rounds to the nearest KB in whole numbers: 1536 bytes show as 2 KB, 1535 as 1 KB.
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 KB").arg((bytes + 512) / 1024);
    return QStringLiteral("%1 MB").arg(QString::number(bytes / (1024.0 * 1024.0), 'f', 1));
}

namespace CompanyFile {

QString path(const QString& databaseFile)
{
    return QDir(QDir(AppPaths::applicationSupportFolder()).filePath(QStringLiteral("Companies"))).filePath(databaseFile);
}

CompanyFileFacts facts(const QString& databaseFile)
{
    CompanyFileFacts facts;
    const QString file = path(databaseFile);
    const QFileInfo info(file);
    if (databaseFile.isEmpty() || !info.isFile())
        return facts;
    facts.fileFound = true;
    // The write-ahead log holds changes not yet moved into the main file, so it counts towards the
    // size; a missing one adds 0.
    facts.sizeBytes = info.size() + QFileInfo(file + QStringLiteral("-wal")).size();
    if (CompanyFileLock::hasOtherNames(file)) {
        facts.refused = CompanyFileLock::otherNamesText(file);
        // Returns before any connection is opened, with the file marked as found and its size
        // already filled in.
        return facts;
    }
    try {
        std::optional<QVariantMap> profile;
        if (isOpenCompany(databaseFile)) {
            profile = DatabaseHelper::instance().getCompanyProfile();
        } else {
            SideConnection side(file, true);
            profile = sql::row(side.db(), QStringLiteral("SELECT * FROM company_profile ORDER BY id LIMIT 1"));
        }
        if (profile) {
            facts.hasProfile = true;
            facts.profileName = profile->value(QStringLiteral("company_name")).toString();
            facts.fyStart = dateOf(profile->value(QStringLiteral("fy_start_date")));
            facts.fyEnd = dateOf(profile->value(QStringLiteral("fy_end_date")));
            facts.taxRegime = profile->value(QStringLiteral("tax_regime")).toString();
        }
    } catch (const std::exception& error) {
        // A file that cannot be read shows its size, no profile and why.
        facts.readError = QString::fromUtf8(error.what());
    }
    return facts;
}

void storeProfileName(const QString& databaseFile, const QString& name)
{
    const QVariantMap fields{{QStringLiteral("company_name"), name.trimmed().toUpper()}};
    const QString file = path(databaseFile);
    // Runs ahead of both routes, so the open company is held to it as well.
    CompanyFileLock::refuseOtherNames(file);
    if (isOpenCompany(databaseFile)) {
        DatabaseHelper::instance().updateCompanyProfileFields(fields);
        return;
    }
    // With no file there is nothing to rename, and the call ends silently.
    if (databaseFile.isEmpty() || !QFileInfo(file).isFile())
        return;
    SideConnection side(file, false);
    // Without a WHERE clause this sets the name on every profile row, including the lowest id that
    // facts reads.
    sql::exec(side.db(), QStringLiteral("UPDATE company_profile SET company_name = ?"), {fields.value(QStringLiteral("company_name"))});
}

} // namespace CompanyFile
