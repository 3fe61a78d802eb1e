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
// The file's own lock decides whether another program has the company open: while it is held, the company is
// refused through every name; while it is free, a lock file is one left behind, whatever its process is now (ended,
// given out again to another program or to another window of this program, this very window, or one that cannot be
// checked), and it is described as found and taken over only on the opener's word. Only where the file's own lock
// cannot be asked (a file not made yet) does the lock file alone tell, by whether its process still runs as the
// program it names.
// A company file with more than one name (a hard link) is refused outright: SQLite keeps a file's log beside the name
// it was opened by, so what a crash left in the log of one name is missing through the other, and replayed over
// what was written through it once the first name opens again. No lock can make two names safe after a crash.
class CompanyFileLock {
public:
    enum class State {
        Free,
        OpenHere,      // held by this program
        OpenElsewhere, // held by a program that runs on this computer
        LeftOpen,      // a lock file left behind: no program holds the file itself (or, for a file not made yet,
                       // the lock file's process has ended), or it was left on another computer
        Unchecked,     // a file not made yet whose lock file names a process of this computer that runs but cannot
                       // be checked: whether it is the program named is not told
    };
    // What the process a lock file names was found to be.
    enum class Found {
        Nothing,       // no lock file
        Unnamed,       // the lock file names no process
        OtherComputer, // a process of another computer, which this one cannot look at
        Ended,         // no process runs under the number any more
        Reused,        // the number is now another program's
        AnotherWindow, // the number is now another window of the program the lock file names
        ThisWindow,    // the number is now this very program's
        Unchecked,     // a process runs under the number, but what it is cannot be told (another user's, or a lock
                       // file that names no program)
    };
    struct Status {
        State state = State::Free;
        CompanyLockHolder holder; // for OpenElsewhere, LeftOpen and Unchecked
        Found found = Found::Nothing;
    };

    // Takes the lock of the company file at the path. Throws AppException saying that the company is open in another
    // Quarvo window when this program or another running here holds it (through any name of the file), describing
    // the holder (takeOverText) when the lock was left open or its holder cannot be checked, and saying why
    // (otherNamesText) when the file has another name; a lock left open or unchecked is taken over when
    // `takeOverFrom` names that same holder. A file not made yet is held by its lock file alone.
    explicit CompanyFileLock(const QString& companyFilePath, const std::optional<CompanyLockHolder>& takeOverFrom = {});
    ~CompanyFileLock();
    CompanyFileLock(const CompanyFileLock&) = delete;
    CompanyFileLock& operator=(const CompanyFileLock&) = delete;

    static Status status(const QString& companyFilePath);
    // Whether the company file at the path is open: in this program, or in another that runs on this computer.
    static bool isLocked(const QString& companyFilePath);
    // The lock file of a company file (beside the file its path leads to).
    static QString lockPath(const QString& companyFilePath);
    // What a lock that may be taken over says, naming what was found ("This company was last opened on OFFICE-PC by
    // Quarvo and was not closed there. …").
    static QString takeOverText(const Status& status);

    // Whether the company file at the path has another name on this computer (more than one hard link).
    static bool hasOtherNames(const QString& companyFilePath);
    // Why such a file is refused, naming (with full paths) the name given and the other names found (see
    // FileIdentityLock::namesOf), and which to keep: the one whose log ("-wal") holds work not yet written into the
    // file; where more than one does, none is to be removed.
    static QString otherNamesText(const QString& companyFilePath);
    // Throws AppException(otherNamesText()) when the company file at the path has another name.
    static void refuseOtherNames(const QString& companyFilePath);

    // Lets go of the company file itself, which is about to be replaced; the lock file stays and keeps other programs
    // out until this lock goes.
    void releaseFile();

private:
    QString _key; // the canonical path
    std::unique_ptr<FileIdentityLock> _file;
    bool _held = false;
};
