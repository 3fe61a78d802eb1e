#pragma once

#include <QString>
#include <memory>
#include <optional>

class QLockFile;

// The program that holds a company file's lock, as the lock file names it.
struct CompanyLockHolder {
    qint64 processId = 0;
    QString computer; // the computer's name
    QString program;  // the program's file name, e.g. "quarvo"
    bool onThisComputer = false;

    friend bool operator==(const CompanyLockHolder&, const CompanyLockHolder&) = default;
};

// One program at a time per company file: an operating-system lock on "<company file>.lock" beside the file, taken
// when the company is opened and let go when it is closed. The file is known by its canonical path, so that every
// way to it (a symbolic link, a linked folder) meets the same lock; the lock file is its owner's alone, like the
// company file. The lock file names the process and the computer that hold it.
class CompanyFileLock {
public:
    enum class State {
        Free,
        OpenHere,      // held by this program
        OpenElsewhere, // held by a program that runs on this computer
        LeftOpen,      // left by a program on another computer, or by one on this computer that has ended
    };
    struct Status {
        State state = State::Free;
        CompanyLockHolder holder; // for OpenElsewhere and LeftOpen
    };

    // Takes the lock of the company file at the path. Throws AppException saying that the company is open in another
    // Quarvo window when this program or another running here holds it, and describing the holder (leftOpenText)
    // when the lock was left open; such a lock is taken over when `takeOverFrom` names that same holder.
    explicit CompanyFileLock(const QString& companyFilePath, const std::optional<CompanyLockHolder>& takeOverFrom = {});
    ~CompanyFileLock();
    CompanyFileLock(const CompanyFileLock&) = delete;
    CompanyFileLock& operator=(const CompanyFileLock&) = delete;

    static Status status(const QString& companyFilePath);
    // Whether the company file at the path is open: in this program, or in another that runs on this computer.
    static bool isLocked(const QString& companyFilePath);
    // The lock file of a company file (beside the file its path leads to).
    static QString lockPath(const QString& companyFilePath);
    // What a lock left open says: "This company was last opened on OFFICE-PC by Quarvo and was not closed there: …".
    static QString leftOpenText(const CompanyLockHolder& holder);

private:
    QString _file;
    std::unique_ptr<QLockFile> _lock;
};
