#ifdef _WIN32

#include "file_identity_lock.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cwchar>
#include <functional>
#include <string>

namespace {

// The locked byte: past the largest file SQLite writes (2^48 bytes), far from the bytes it locks itself. A lock
// beyond the end of a file keeps no one from reading or writing it.
constexpr std::uint64_t kLockedByte = std::uint64_t(1) << 62;

HANDLE openFile(const std::filesystem::path& file, DWORD access)
{
    // Shared like SQLite shares its own handles, and deletable, so that a file being replaced is not held up.
    return ::CreateFileW(file.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

OVERLAPPED lockedByte()
{
    OVERLAPPED at{};
    at.Offset = DWORD(kLockedByte & 0xFFFFFFFFu);
    at.OffsetHigh = DWORD(kLockedByte >> 32);
    return at;
}

// Takes the byte's lock on the open file: true when taken, false with the system's error when not.
bool lock(HANDLE file, DWORD& error)
{
    OVERLAPPED at = lockedByte();
    if (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
        return true;
    error = ::GetLastError();
    return false;
}

} // namespace

FileIdentityLock::Result FileIdentityLock::tryLock(const std::filesystem::path& file)
{
    unlock();
    const HANDLE handle = openFile(file, GENERIC_READ | GENERIC_WRITE);
    if (handle == INVALID_HANDLE_VALUE)
        return Result::Failed;
    DWORD error = 0;
    if (!lock(handle, error)) {
        ::CloseHandle(handle);
        return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? Result::HeldElsewhere : Result::Failed;
    }
    _handle = reinterpret_cast<std::intptr_t>(handle);
    return Result::Taken;
}

void FileIdentityLock::unlock()
{
    if (_handle == kNone)
        return;
    ::CloseHandle(reinterpret_cast<HANDLE>(_handle)); // lets go of the lock with the handle
    _handle = kNone;
}

FileIdentityLock::Holder FileIdentityLock::holderOf(const std::filesystem::path& file)
{
    // Windows cannot ask who holds a range: the lock is taken for a moment and let go at once.
    const HANDLE handle = openFile(file, GENERIC_READ | GENERIC_WRITE);
    if (handle == INVALID_HANDLE_VALUE)
        return Holder::Unknown;
    DWORD error = 0;
    Holder holder = Holder::None;
    if (!lock(handle, error))
        holder = error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? Holder::Another : Holder::Unknown;
    ::CloseHandle(handle);
    return holder;
}

namespace {

// What the system says of the file behind the path (opened without access to its content); false when it cannot.
bool informationOf(const std::filesystem::path& file, BY_HANDLE_FILE_INFORMATION& info)
{
    const HANDLE handle = openFile(file, 0);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const bool known = ::GetFileInformationByHandle(handle, &info) != 0;
    ::CloseHandle(handle);
    return known;
}

} // namespace

std::optional<FileIdentityLock::Identity> FileIdentityLock::identityOf(const std::filesystem::path& file)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!informationOf(file, info))
        return std::nullopt;
    return Identity{info.dwVolumeSerialNumber, (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

std::optional<std::uint64_t> FileIdentityLock::linkCountOf(const std::filesystem::path& file)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!informationOf(file, info))
        return std::nullopt;
    return info.nNumberOfLinks;
}

std::vector<std::filesystem::path> FileIdentityLock::namesOf(const std::filesystem::path& file)
{
    std::vector<std::filesystem::path> names;
    // The names come relative to the root of the file's volume (\Data\Companies\a.db under C:\).
    std::wstring root(MAX_PATH + 1, L'\0');
    if (!::GetVolumePathNameW(file.c_str(), root.data(), DWORD(root.size())))
        return names;
    root.resize(std::wcslen(root.c_str()));
    while (!root.empty() && (root.back() == L'\\' || root.back() == L'/'))
        root.pop_back();
    std::wstring name(MAX_PATH + 1, L'\0');
    // Reads one name into `name`, growing it when the system asks for more room.
    const auto next = [&name](const std::function<bool(DWORD&, PWSTR)>& read) {
        DWORD length = DWORD(name.size());
        if (read(length, name.data()))
            return true;
        if (::GetLastError() != ERROR_MORE_DATA)
            return false;
        name.assign(length + 1, L'\0');
        length = DWORD(name.size());
        return read(length, name.data());
    };
    HANDLE search = INVALID_HANDLE_VALUE;
    const bool first = next([&](DWORD& length, PWSTR into) {
        search = ::FindFirstFileNameW(file.c_str(), 0, &length, into);
        return search != INVALID_HANDLE_VALUE;
    });
    if (!first)
        return names;
    do
        names.emplace_back(root + std::wstring(name.c_str()));
    while (next([&](DWORD& length, PWSTR into) { return ::FindNextFileNameW(search, &length, into) != 0; }));
    ::FindClose(search);
    return names;
}

#endif // _WIN32
