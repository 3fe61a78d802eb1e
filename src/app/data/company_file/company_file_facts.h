#pragma once

#include <QDate>
#include <QString>
#include <optional>

// What the company manager shows of a company without opening it: read from the company's own file, which stays
// the one source of its name, financial year and tax regime.
struct CompanyFileFacts {
    bool fileFound = false;
    qint64 sizeBytes = 0;             // the file with its write-ahead log
    bool hasProfile = false;          // false before the setup wizard stored one
    QString profileName;
    std::optional<QDate> fyStart;
    std::optional<QDate> fyEnd;
    QString taxRegime;
    QString readError;                // why the file's profile could not be read; empty when it was
    QString refused;                  // why the file is refused and left unread (it has another name); empty when not

    // "1 KB"-style size with one decimal above a megabyte.
    static QString sizeText(qint64 bytes);
};

namespace CompanyFile {

// The file's path in the Companies folder of the application-support folder.
QString path(const QString& databaseFile);
// Reads the facts; a file that is missing or cannot be read gives fileFound or hasProfile false (never throws). A
// file of more than one name is not opened: its facts say why (refused).
CompanyFileFacts facts(const QString& databaseFile);
// Stores the name (in capitals, as the configuration stores it) in the company's profile, through the open
// connection when the company is open. Nothing happens when the file or its profile is missing. Throws
// AppException when the write fails, and before it when the file has another name.
void storeProfileName(const QString& databaseFile, const QString& name);

} // namespace CompanyFile
