#pragma once

#include <QSqlDatabase>
#include <QString>

// The one gateway to the database of the company the user is working in. Every read and write of
// company data goes through the connection it holds; query groups (inventory, jobs, finance) use it too.
class DatabaseHelper {
public:
    static constexpr int schemaVersion = 9;

    static DatabaseHelper& instance();

    // The open connection; opens the selected company's file when none is held.
    // Throws AppException("Company database not selected.") before the first openCompanyDatabase.
    QSqlDatabase database();
    // Makes the company current and opens its file (closing the previous one first).
    void openCompanyDatabase(int companyId, const QString& fileName);
    // Closes the connection but keeps the selected company: the next use of database() reopens it.
    void closeCurrentDatabase();

    int openCompanyId() const { return _openCompanyId; }
    QString selectedFileName() const { return _selectedFileName; }
    bool hasOpenConnection() const;

    // Creation callback: every table of a new company file, then its seed rows.
    static void _createDB(QSqlDatabase& db, int version);
    // Upgrade callback: brings an older company file to the current version.
    static void _onUpgrade(QSqlDatabase& db, int oldVersion, int newVersion);

private:
    DatabaseHelper() = default;
    QSqlDatabase _initDB();
    void dropConnection();

    QString _selectedFileName;
    int _openCompanyId = 0;
    bool _connected = false;
};
