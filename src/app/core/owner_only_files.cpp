/*
 * Limits files to reading and writing by their owner, with prepare creating a missing file first
 * and handing an existing one to restrict.
 */
#include "core/owner_only_files.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace OwnerOnlyFiles {

bool restrict(const QString& path)
{
    // Directories are refused too, as isFile is false for them.
    if (!QFileInfo(path).isFile())
        return false;
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool prepare(const QString& path)
{
    if (QFileInfo::exists(path))
        return restrict(path);
#ifdef Q_OS_UNIX
    // Made with the permissions it keeps, whatever the process's umask.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // O_EXCL makes the open fail if the file appeared after the check above; it is then restricted
    // like any existing file.
    if (fd < 0)
        return QFileInfo::exists(path) && restrict(path);
    ::close(fd);
    return true;
#else
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return QFileInfo::exists(path) && restrict(path);
    file.close();
    return restrict(path);
#endif
}

} // namespace OwnerOnlyFiles
