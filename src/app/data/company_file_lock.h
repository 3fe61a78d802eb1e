#pragma once

#include <QString>
#include <memory>

class QLockFile;

// One program at a time per company file: an operating-system lock on "<company file>.lock" beside it, taken when
// the company is opened and let go when it is closed. The lock file names the process that holds it; when that
// process has ended (the program crashed or was killed), the next opener takes the lock over.
class CompanyFileLock {
public:
    // Takes the lock of the company file at the path, or throws AppException saying that the company is open in
    // another Quarvo window when a running program holds it.
    explicit CompanyFileLock(const QString& companyFilePath);
    ~CompanyFileLock();
    CompanyFileLock(const CompanyFileLock&) = delete;
    CompanyFileLock& operator=(const CompanyFileLock&) = delete;

    // Whether the company file at the path is open: in this program, or in another that is still running.
    static bool isLocked(const QString& companyFilePath);
    // The lock file of a company file.
    static QString lockPath(const QString& companyFilePath);

private:
    std::unique_ptr<QLockFile> _lock;
    QString _file;
};
