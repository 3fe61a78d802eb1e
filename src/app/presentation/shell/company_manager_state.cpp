/*
 * Keeps the company list in memory and carries out the registry, lock and database steps behind
 * each action on it. A load fills the full list, the shown list and the refusals; a search then
 * narrows only the shown list, while the refusals are keyed by database file and refreshed one at
 * a time when a company is checked again. Actions write to the registry and the company's file but
 * leave the lists as they are, so a change appears in them only after another load.
 */
#include "presentation/shell/company_manager_screen.h"

#include "core/app_exception.h"
#include "core/app_paths.h"
#include "data/company_file/company_file_facts.h"
#include "data/company_file/database_helper.h"
#include "data/company_file/registry_database_helper.h"
#include "presentation/shell/company_manager_parts.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <algorithm>

using namespace CompanyManagerParts;

void CompanyManagerState::load()
{
    // The lists are emptied before the registry is read, so a failed read leaves no companies from
    // an earlier load on show.
    _loading = true;
    _all.clear();
    _shown.clear();
    QList<CompanyInfo> companies;
    try {
        companies = RegistryDatabaseHelper::instance().getCompanies();
    } catch (...) {
        _loading = false; // nothing is loading any more: the list is empty and the failure is the caller's to tell
        throw;
    }
    // Plain character order: names with an upper-case initial come before lower-case ones.
    std::stable_sort(companies.begin(), companies.end(),
                     [](const CompanyInfo& a, const CompanyInfo& b) { return a.companyName < b.companyName; });
    _refusals.clear();
    // Each file is checked once here, so refusalOf can answer from memory without touching the
    // disk.
    for (const CompanyInfo& company : companies)
        if (const std::optional<Refusal> refusal = refusalNow(company))
            _refusals.insert(company.databaseFile, *refusal);
    _all = companies;
    // A load drops the current search: all companies are shown until setSearchText is called
    // again.
    _shown = companies;
    _loading = false;
}

void CompanyManagerState::setSearchText(const QString& text)
{
    const QString query = text.trimmed().toLower();
    if (query.isEmpty()) {
        _shown = _all;
        return;
    }
    // Filtering starts from the full list each time, so a shorter text brings companies back, and
    // the matches keep the load's name order.
    _shown.clear();
    for (const CompanyInfo& c : _all) {
        if (c.companyName.toLower().contains(query) || c.databaseName().toLower().contains(query))
            _shown << c;
    }
}

std::optional<CompanyInfo> CompanyManagerState::createCompany(const QString& name)
{
    RegistryDatabaseHelper& registry = RegistryDatabaseHelper::instance();
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        throw AppException(kNameRequired);
    if (registry.companyExists(trimmed))
        return std::nullopt;
    CompanyInfo company;
    // The file is named after a fresh UUID rather than the company name, so a rename never has to
    // move the file.
    company.companyUuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    company.companyName = trimmed;
    company.databaseFile = company.companyUuid + QStringLiteral(".db");
    company.createdAt = QDateTime::currentDateTime();
    company.isDefault = registry.isFirstCompany();
    company.isActive = true;
    // The pending status lets openCompany pass without a file on disk; only a completed company
    // must already have one.
    company.setupStatus = QStringLiteral("PENDING");
    // The row has to exist before the open, which uses its id for both the last-opened stamp and
    // the database.
    company.id = registry.addCompany(company);
    openCompany(company);
    // openCompany stamps the registry row, not this copy, so the time is read back; if the row is
    // not found, the copy's own value stays.
    company.lastOpened = RegistryDatabaseHelper::instance().companyById(*company.id).value_or(company).lastOpened;
    return company;
}

std::optional<CompanyFileLock::Status> CompanyManagerState::lockToTakeOver(const CompanyInfo& company) const
{
    const QString file = CompanyFile::path(company.databaseFile);
    // A file of two names is refused whatever its lock says: nothing to take over.
    if (CompanyFileLock::hasOtherNames(file))
        return std::nullopt;
    const CompanyFileLock::Status status = CompanyFileLock::status(file);
    // Any state other than these two gives no status, so the caller has nothing to ask the person
    // about.
    if (status.state != CompanyFileLock::State::LeftOpen && status.state != CompanyFileLock::State::Unchecked)
        return std::nullopt;
    return status;
}

std::optional<CompanyManagerState::Refusal> CompanyManagerState::refusalOf(const CompanyInfo& company) const
{
    const auto found = _refusals.constFind(company.databaseFile);
    return found == _refusals.cend() ? std::nullopt : std::optional(*found);
}

std::optional<CompanyManagerState::Refusal> CompanyManagerState::refusalNow(const CompanyInfo& company)
{
    const QString file = CompanyFile::path(company.databaseFile);
    if (!CompanyFileLock::hasOtherNames(file))
        return std::nullopt;
    return Refusal{QStringLiteral("hard link"), CompanyFileLock::otherNamesText(file)};
}

// Updates the kept refusal in both directions: a newly refused file is added, and one that is no
// longer refused loses its entry, so refusalOf agrees with this answer afterwards.
std::optional<CompanyManagerState::Refusal> CompanyManagerState::checkRefusal(const CompanyInfo& company)
{
    const std::optional<Refusal> refusal = refusalNow(company);
    if (refusal)
        _refusals.insert(company.databaseFile, *refusal);
    else
        _refusals.remove(company.databaseFile);
    return refusal;
}

void CompanyManagerState::openCompany(const CompanyInfo& company, const std::optional<CompanyLockHolder>& takeOverFrom)
{
    RegistryDatabaseHelper::instance().updateLastOpened(company.id.value_or(0));
    const QString path =
        QDir(AppPaths::applicationSupportFolder()).filePath(QStringLiteral("Companies/") + company.databaseFile);
    if (company.setupStatus == kCompleted && !QFile::exists(path))
        throw AppException(QStringLiteral("The database file of %1 was not found (%2).")
                               .arg(company.companyName, company.databaseName()));
    DatabaseHelper::instance().openCompanyDatabase(int(company.id.value_or(0)), company.databaseFile, takeOverFrom);
}

void CompanyManagerState::renameCompany(const CompanyInfo& company, const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        throw AppException(kNameRequired);
    // The registry and the file's profile keep one name: neither is renamed when the file is refused.
    CompanyFileLock::refuseOtherNames(CompanyFile::path(company.databaseFile));
    RegistryDatabaseHelper::instance().renameCompany(company.id.value_or(0), trimmed);
    CompanyFile::storeProfileName(company.databaseFile, trimmed);
}

void CompanyManagerState::restoreCompany(const CompanyInfo& company)
{
    // A company whose setup never finished may come back without a file, under the same condition
    // that openCompany applies.
    if (company.setupStatus == kCompleted && !CompanyFile::facts(company.databaseFile).fileFound)
        throw AppException(QStringLiteral("The database file of %1 was not found (%2).")
                               .arg(company.companyName, company.databaseName()));
    RegistryDatabaseHelper::instance().restoreCompany(company.id.value_or(0));
}
