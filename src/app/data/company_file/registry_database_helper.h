#pragma once

#include "model/company_info_model.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// The one gateway to registry.db, the list of every company of this installation.
class RegistryDatabaseHelper {
public:
    static constexpr int schemaVersion = 1;

    static RegistryDatabaseHelper& instance();

    // The open registry; opens (or creates) the file on first use and after close().
    QSqlDatabase database();
    // The application-support folder joined with "registry.db".
    QString databasePath() const;

    QList<CompanyInfo> getCompanies();
    qint64 addCompany(const CompanyInfo& company);
    bool companyExists(const QString& name);
    int totalCompanies();
    bool isFirstCompany();
    void renameCompany(qint64 id, const QString& newName);
    // The company's row, active or deleted; nothing when there is none.
    std::optional<CompanyInfo> companyById(qint64 id);
    // The company that becomes the default when this one is deleted: nothing when it is not the default or no
    // other company is listed; else the listed company opened most recently (by name among those never opened).
    std::optional<CompanyInfo> defaultHeirOf(qint64 id);
    // Deactivates the company (its row and database file stay); a deleted default passes its mark to
    // defaultHeirOf, or leaves no default at all, in one transaction.
    void deleteCompany(qint64 id);
    // The deleted (inactive) companies, by name.
    QList<CompanyInfo> getDeletedCompanies();
    // Lists a deleted company again; it becomes the default when no listed company is.
    void restoreCompany(qint64 id);
    void setDefaultCompany(qint64 id);
    void updateLastOpened(qint64 id);
    void markSetupCompleted(const QString& databaseFile);
    // Takes the company of the file off the list for good while its setup is pending (a company set up is never
    // taken); a default taken passes its mark as deleteCompany does. False when no such company is listed.
    bool removePendingCompany(const QString& databaseFile);
    void updateCompanySetupStatus(qint64 id);
    // The setup status of the company's row ("PENDING" or "COMPLETED"); empty when there is no such row.
    QString companySetupStatus(qint64 id);
    // Puts a status read with companySetupStatus back on the company's row.
    void setCompanySetupStatus(qint64 id, const QString& status);
    void close();

private:
    RegistryDatabaseHelper() = default;
    QSqlDatabase _openDatabase();
    static void _onCreate(QSqlDatabase& db, int version);
    static void _onUpgrade(QSqlDatabase& db, int oldVersion, int newVersion);

    bool _open = false;
};
