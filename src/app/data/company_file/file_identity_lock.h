#pragma once

// An advisory lock held on a file itself: every name of the file (a hard link in another folder, a symbolic link)
// meets the same lock, and the system lets go of it when its holder ends, however it ends. The lock covers one byte
// far past any data, where SQLite's own locks never fall. Plain C++ without Qt, so that the Windows check compiles
// it with the cross compiler.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

class FileIdentityLock {
public:
    // What every name of a file shares: its device (volume) and its number there.
    struct Identity {
        std::uint64_t device = 0;
        std::uint64_t index = 0;
        friend bool operator==(const Identity&, const Identity&) = default;
    };
    enum class Result {
        Taken,
        HeldElsewhere, // another holder has it, through this name or another
        Failed,        // the file cannot be opened for writing, or its file system cannot lock it
    };
    enum class Holder { None, Another, Unknown };

    FileIdentityLock() = default;
    ~FileIdentityLock() { unlock(); }
    FileIdentityLock(const FileIdentityLock&) = delete;
    FileIdentityLock& operator=(const FileIdentityLock&) = delete;

    // Takes the lock of the file at the path without waiting (letting go of one held before).
    Result tryLock(const std::filesystem::path& file);
    void unlock();
    bool isLocked() const { return _handle != kNone; }

    // Whether another holder has the lock of the file at the path; Unknown when the file cannot be opened or its
    // lock cannot be tested.
    static Holder holderOf(const std::filesystem::path& file);
    // The file's identity; nothing when there is no such file.
    static std::optional<Identity> identityOf(const std::filesystem::path& file);
    // How many names (hard links) the file has; nothing when there is no such file, it is a folder, or the system
    // does not tell. A symbolic link is followed: it is no name of the file.
    static std::optional<std::uint64_t> linkCountOf(const std::filesystem::path& file);
    // The names of the file that the system can tell of, the path given among them: on Windows every name on its
    // volume; elsewhere those in the folder of the path given (a name in another folder could only be found by
    // searching the whole disk).
    static std::vector<std::filesystem::path> namesOf(const std::filesystem::path& file);

private:
    static constexpr std::intptr_t kNone = -1;
    std::intptr_t _handle = kNone; // the open file that holds the lock (a descriptor, or a Windows handle)
};
