#pragma once

#include <QString>
#include <memory>
#include <optional>

class FileIdentityLock;

// The program that holds a company file's lock, as the lock file names it.
struct CompanyLockHolder {
    qint64 processId = 0;
    QString computer; // the computer's name
    QString program;  // the program's file name, e.g. "quarvo"
    bool onThisComputer = false;

    friend bool operator==(const CompanyLockHolder&, const CompanyLockHolder&) = default;
};

// One program at a time per company file, taken when the company is opened and let go when it is closed. Two locks:
// - an operating-system lock on the company file itself (FileIdentityLock), which every name of the file shares (a
//   hard link in another folder, a symbolic link) and which the system lets go of when its holder ends;
// - "<company file>.lock" beside the file its canonical path leads to, naming the process and the computer that
//   hold the company (its owner's alone, like the company file); one left behind says the company was not closed.
// "Is the holder still running?" has one answer, asked alike by status() and by taking the lock: the file's lock is
// held, or the lock file names a process of this computer that runs (or that cannot be looked at).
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
    // Quarvo window when this program or another running here holds it (through any name of the file), and
    // describing the holder (leftOpenText) when the lock was left open; such a lock is taken over when `takeOverFrom`
    // names that same holder. A file not made yet is held by its lock file alone.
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

    // Lets go of the company file itself, which is about to be replaced; the lock file stays and keeps other programs
    // out until this lock goes.
    void releaseFile();

private:
    QString _key; // the canonical path
    std::unique_ptr<FileIdentityLock> _file;
    bool _held = false;
};
