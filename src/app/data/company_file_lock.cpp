#include "data/company_file_lock.h"

#include "core/app_exception.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>

namespace {

// The company files this program holds (cleaned absolute paths).
QSet<QString>& heldHere()
{
    static QSet<QString> held;
    return held;
}

QString key(const QString& companyFilePath)
{
    return QDir::cleanPath(QFileInfo(companyFilePath).absoluteFilePath());
}

// A lock that is never taken over for its age: only a lock whose process has ended is stale.
std::unique_ptr<QLockFile> makeLock(const QString& companyFilePath)
{
    auto lock = std::make_unique<QLockFile>(CompanyFileLock::lockPath(companyFilePath));
    lock->setStaleLockTime(0);
    return lock;
}

} // namespace

QString CompanyFileLock::lockPath(const QString& companyFilePath)
{
    return key(companyFilePath) + QStringLiteral(".lock");
}

CompanyFileLock::CompanyFileLock(const QString& companyFilePath) : _lock(makeLock(companyFilePath))
{
    const QString file = key(companyFilePath);
    if (heldHere().contains(file) || !_lock->tryLock(0)) {
        if (_lock->error() == QLockFile::LockFailedError || heldHere().contains(file))
            throw AppException(QStringLiteral("This company is open in another Quarvo window. Close it there first, "
                                              "then open it here."));
        throw AppException(QStringLiteral("The company file cannot be locked for use (%1).").arg(lockPath(companyFilePath)));
    }
    heldHere().insert(file);
    _file = file;
}

CompanyFileLock::~CompanyFileLock()
{
    if (!_lock->isLocked())
        return;
    _lock->unlock();
    heldHere().remove(_file);
}

bool CompanyFileLock::isLocked(const QString& companyFilePath)
{
    if (heldHere().contains(key(companyFilePath)))
        return true;
    const std::unique_ptr<QLockFile> probe = makeLock(companyFilePath);
    if (!probe->tryLock(0))
        return probe->error() == QLockFile::LockFailedError;
    probe->unlock();
    return false;
}
