#ifndef _WIN32

#include "data/company_file/file_identity_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The locked byte: past the largest file SQLite writes (2^48 bytes), far from the bytes it locks itself.
constexpr off_t kLockedByte = off_t(1) << 62;

#ifdef F_OFD_SETLK
// Locks of the open file, not of the process: a descriptor SQLite opens and closes on the same file never lets go
// of them, and two names opened in one process meet each other.
constexpr int kSetLock = F_OFD_SETLK;
constexpr int kGetLock = F_OFD_GETLK;
#else
constexpr int kSetLock = F_SETLK;
constexpr int kGetLock = F_GETLK;
#endif

struct flock lockOf(short type)
{
    struct flock lock{};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = kLockedByte;
    lock.l_len = 1;
    return lock;
}

} // namespace

FileIdentityLock::Result FileIdentityLock::tryLock(const std::filesystem::path& file)
{
    unlock();
    const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return Result::Failed;
    struct flock lock = lockOf(F_WRLCK);
    if (::fcntl(fd, kSetLock, &lock) != 0) {
        const int error = errno;
        ::close(fd);
        return error == EAGAIN || error == EACCES ? Result::HeldElsewhere : Result::Failed;
    }
    _handle = fd;
    return Result::Taken;
}

void FileIdentityLock::unlock()
{
    if (_handle == kNone)
        return;
    ::close(int(_handle)); // lets go of the lock with the open file
    _handle = kNone;
}

FileIdentityLock::Holder FileIdentityLock::holderOf(const std::filesystem::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Holder::Unknown;
    struct flock lock = lockOf(F_WRLCK);
    const bool tested = ::fcntl(fd, kGetLock, &lock) == 0;
    ::close(fd);
    if (!tested)
        return Holder::Unknown;
    return lock.l_type == F_UNLCK ? Holder::None : Holder::Another;
}

std::optional<FileIdentityLock::Identity> FileIdentityLock::identityOf(const std::filesystem::path& file)
{
    struct stat info{};
    if (::stat(file.c_str(), &info) != 0)
        return std::nullopt;
    return Identity{std::uint64_t(info.st_dev), std::uint64_t(info.st_ino)};
}

std::optional<std::uint64_t> FileIdentityLock::linkCountOf(const std::filesystem::path& file)
{
    struct stat info{};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return std::uint64_t(info.st_nlink);
}

std::vector<std::filesystem::path> FileIdentityLock::namesOf(const std::filesystem::path& file)
{
    std::vector<std::filesystem::path> names;
    const std::optional<Identity> identity = identityOf(file);
    if (!identity)
        return names;
    // The folder of the path given and, for a symbolic link, the folder of the file it leads to.
    std::error_code failed;
    std::vector<std::filesystem::path> folders{std::filesystem::absolute(file, failed).parent_path()};
    if (const std::filesystem::path target = std::filesystem::canonical(file, failed); !failed && target.parent_path() != folders[0])
        folders.push_back(target.parent_path());
    for (const std::filesystem::path& folder : folders) {
        failed.clear();
        for (std::filesystem::directory_iterator entry(folder, failed), end; !failed && entry != end; entry.increment(failed)) {
            struct stat info{};
            // A symbolic link is no name of the file.
            if (::lstat(entry->path().c_str(), &info) == 0 && S_ISREG(info.st_mode)
                && Identity{std::uint64_t(info.st_dev), std::uint64_t(info.st_ino)} == *identity)
                names.push_back(entry->path());
        }
    }
    return names;
}

#endif // _WIN32
