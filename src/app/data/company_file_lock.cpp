#include "data/company_file_lock.h"

#include "core/app_exception.h"
#include "core/owner_only_files.h"
#include "data/local_process.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>
#include <QSysInfo>

namespace {

const QString kOpenElsewhere = QStringLiteral("This company is open in another Quarvo window. Close it there first, then "
                                              "open it here.");

// The company files this program holds (canonical paths). Never destroyed: a lock let go while the program ends
// still finds it.
QSet<QString>& heldHere()
{
    static auto* held = new QSet<QString>;
    return *held;
}

// The file's canonical path; for a file not made yet, its folder's canonical path and its name.
QString key(const QString& companyFilePath)
{
    const QFileInfo file(companyFilePath);
    if (const QString canonical = file.canonicalFilePath(); !canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return QDir::cleanPath((folder.isEmpty() ? file.absolutePath() : folder) + QLatin1Char('/') + file.fileName());
}

QString lockPathOf(const QString& key)
{
    return key + QStringLiteral(".lock");
}

// A lock that is never taken over for its age: whether its process has ended decides.
std::unique_ptr<QLockFile> makeLock(const QString& key)
{
    auto lock = std::make_unique<QLockFile>(lockPathOf(key));
    lock->setStaleLockTime(0);
    return lock;
}

// Whether a lock file's computer is this one: its host name, or on Windows its computer name, in any letter case.
bool isThisComputer(const QString& name)
{
    if (name.isEmpty() || name.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0)
        return true;
#ifdef Q_OS_WIN
    return name.compare(qEnvironmentVariable("COMPUTERNAME"), Qt::CaseInsensitive) == 0;
#else
    return false;
#endif
}

CompanyFileLock::Status statusOf(const QString& key)
{
    if (heldHere().contains(key))
        return {CompanyFileLock::State::OpenHere, {}};
    if (!QFileInfo::exists(lockPathOf(key)))
        return {};
    CompanyLockHolder holder;
    // A lock file that names no process is no program's any more.
    if (!makeLock(key)->getLockInfo(&holder.processId, &holder.computer, &holder.program))
        return {CompanyFileLock::State::LeftOpen, {}};
    holder.onThisComputer = isThisComputer(holder.computer);
    const bool running = holder.onThisComputer && LocalProcess::isRunning(holder.processId, holder.program.toStdString());
    return {running ? CompanyFileLock::State::OpenElsewhere : CompanyFileLock::State::LeftOpen, holder};
}

} // namespace

QString CompanyFileLock::lockPath(const QString& companyFilePath)
{
    return lockPathOf(key(companyFilePath));
}

CompanyFileLock::CompanyFileLock(const QString& companyFilePath, const std::optional<CompanyLockHolder>& takeOverFrom)
    : _file(key(companyFilePath)), _lock(makeLock(_file))
{
    const Status found = statusOf(_file);
    if (found.state == State::OpenHere)
        throw AppException(kOpenElsewhere);
    if (found.state == State::LeftOpen) {
        if (takeOverFrom != found.holder)
            throw AppException(leftOpenText(found.holder));
        if (!_lock->removeStaleLockFile() && QFileInfo::exists(lockPathOf(_file)))
            throw AppException(QStringLiteral("The lock left on this company could not be removed (%1). Check that its folder "
                                              "can be written to, then open the company again.")
                                   .arg(QDir::toNativeSeparators(lockPathOf(_file))));
    }
    // A lock of a running program is still tried: the lock itself may find that its number now belongs to another.
    if (!_lock->tryLock(0)) {
        if (_lock->error() != QLockFile::LockFailedError)
            throw AppException(QStringLiteral("The company file cannot be locked for use (%1).").arg(lockPathOf(_file)));
        const Status now = statusOf(_file);
        throw AppException(now.state == State::LeftOpen ? leftOpenText(now.holder) : kOpenElsewhere);
    }
    OwnerOnlyFiles::restrict(lockPathOf(_file));
    heldHere().insert(_file);
}

CompanyFileLock::~CompanyFileLock()
{
    if (!_lock->isLocked())
        return;
    _lock->unlock();
    heldHere().remove(_file);
}

CompanyFileLock::Status CompanyFileLock::status(const QString& companyFilePath)
{
    return statusOf(key(companyFilePath));
}

bool CompanyFileLock::isLocked(const QString& companyFilePath)
{
    const State state = status(companyFilePath).state;
    return state == State::OpenHere || state == State::OpenElsewhere;
}

QString CompanyFileLock::leftOpenText(const CompanyLockHolder& holder)
{
    if (holder.processId <= 0)
        return QStringLiteral("This company is marked as open, but its lock file does not say by which program or on "
                              "which computer.");
    QString program = holder.program;
    if (program.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        program.chop(4);
    if (program.isEmpty() || program.compare(QStringLiteral("quarvo"), Qt::CaseInsensitive) == 0)
        program = QStringLiteral("Quarvo");
    const QString computer = holder.computer.isEmpty() ? QSysInfo::machineHostName() : holder.computer;
    if (holder.onThisComputer)
        return QStringLiteral("This company was last opened on %1 (this computer) by %2 and was not closed there: %2 "
                              "ended without closing it (its process %3 no longer runs).")
            .arg(computer, program)
            .arg(holder.processId);
    return QStringLiteral("This company was last opened on %1 by %2 and was not closed there. %2 may still have it "
                          "open on %1, or it ended there without closing it (a crash, a power cut or a lost network "
                          "connection); this computer cannot tell which.")
        .arg(computer, program);
}
