#include "data/company_file/company_file_lock.h"

#include "core/app_exception.h"
#include "core/owner_only_files.h"
#include "data/company_file/file_identity_lock.h"
#include "data/company_file/local_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSysInfo>

#include <algorithm>

namespace {

const QString kOpenElsewhere = QStringLiteral("This company is open in another Quarvo window. Close it there first, then "
                                              "open it here.");
const QString kOtherNames = QStringLiteral("This company file has another name on this computer (a hard link), which can "
                                           "damage it.");

// A company file this program holds: its canonical path and, once it exists, its identity.
struct Held {
    QString key;
    std::optional<FileIdentityLock::Identity> identity;
};

// The company files this program holds. Never destroyed: a lock let go while the program ends still finds it.
QList<Held>& heldHere()
{
    static auto* held = new QList<Held>;
    return *held;
}

bool isHeldHere(const QString& key, const std::optional<FileIdentityLock::Identity>& identity)
{
    return std::any_of(heldHere().cbegin(), heldHere().cend(), [&](const Held& held) {
        return held.key == key || (identity && held.identity == identity);
    });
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

std::filesystem::path systemPath(const QString& companyFilePath)
{
    return QFileInfo(companyFilePath).filesystemAbsoluteFilePath();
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

// The holder the lock file names ("<process>\n<program>\n<computer>\n"): nothing when there is no lock file, a
// holder without a process when it names none.
std::optional<CompanyLockHolder> namedHolder(const QString& key)
{
    QFile file(lockPathOf(key));
    if (!file.open(QIODevice::ReadOnly))
        return file.exists() ? std::optional(CompanyLockHolder{}) : std::nullopt;
    const QList<QByteArray> lines = file.read(4096).split('\n');
    CompanyLockHolder holder;
    bool named = false;
    const qint64 processId = lines.value(0).trimmed().toLongLong(&named);
    if (!named || processId <= 0)
        return holder;
    holder.processId = processId;
    holder.program = QString::fromUtf8(lines.value(1).trimmed());
    holder.computer = QString::fromUtf8(lines.value(2).trimmed());
    holder.onThisComputer = isThisComputer(holder.computer);
    return holder;
}

// What the process a lock file names is now.
CompanyFileLock::Found found(const CompanyLockHolder& named)
{
    using Found = CompanyFileLock::Found;
    if (named.processId <= 0)
        return Found::Unnamed;
    if (!named.onThisComputer)
        return Found::OtherComputer;
    switch (LocalProcess::stateOf(named.processId, named.program.toStdString())) {
    case LocalProcess::State::Ended:
        return Found::Ended;
    case LocalProcess::State::Reused:
        return Found::Reused;
    case LocalProcess::State::Unchecked:
        return Found::Unchecked;
    case LocalProcess::State::Running:
        break;
    }
    return named.processId == QCoreApplication::applicationPid() ? Found::ThisWindow : Found::AnotherWindow;
}

// The one answer to "is the company open elsewhere?", for status() and for taking the lock alike: the file's own lock
// is held. While it is free, a lock file was left behind, whatever its process is now. Only where the file's lock
// cannot be asked does the lock file tell alone: open elsewhere while its process runs as the program it names.
CompanyFileLock::Status judge(FileIdentityLock::Holder file, const std::optional<CompanyLockHolder>& named)
{
    using State = CompanyFileLock::State;
    using Found = CompanyFileLock::Found;
    if (file == FileIdentityLock::Holder::Another)
        return {State::OpenElsewhere, named.value_or(CompanyLockHolder{}), named ? found(*named) : Found::Nothing};
    if (!named)
        return {};
    const Found now = found(*named);
    if (file == FileIdentityLock::Holder::None)
        return {State::LeftOpen, *named, now};
    switch (now) {
    case Found::AnotherWindow:
    case Found::ThisWindow:
        return {State::OpenElsewhere, *named, now};
    case Found::Unchecked:
        return {State::Unchecked, *named, now};
    default:
        return {State::LeftOpen, *named, now};
    }
}

// The program's name as a person knows it: "Quarvo" for this program under any of its file names.
QString programName(const CompanyLockHolder& holder)
{
    QString program = holder.program;
    if (program.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        program.chop(4);
    if (program.isEmpty() || program.compare(QStringLiteral("quarvo"), Qt::CaseInsensitive) == 0)
        program = QStringLiteral("Quarvo");
    return program;
}

AppException cannotLock(const QString& path)
{
    return AppException(QStringLiteral("The company file cannot be locked for use (%1).").arg(QDir::toNativeSeparators(path)));
}

} // namespace

QString CompanyFileLock::lockPath(const QString& companyFilePath)
{
    return lockPathOf(key(companyFilePath));
}

CompanyFileLock::CompanyFileLock(const QString& companyFilePath, const std::optional<CompanyLockHolder>& takeOverFrom)
    : _key(key(companyFilePath)), _file(std::make_unique<FileIdentityLock>())
{
    refuseOtherNames(companyFilePath);
    const std::filesystem::path file = systemPath(companyFilePath);
    const std::optional<FileIdentityLock::Identity> identity = FileIdentityLock::identityOf(file);
    if (isHeldHere(_key, identity))
        throw AppException(kOpenElsewhere);
    // The file's own lock first: while it is held, no other program gets past this point through any name of the file.
    if (identity) {
        const FileIdentityLock::Result taken = _file->tryLock(file);
        if (taken == FileIdentityLock::Result::HeldElsewhere)
            throw AppException(kOpenElsewhere);
        if (taken == FileIdentityLock::Result::Failed)
            throw cannotLock(companyFilePath);
    }
    const QString lockFile = lockPathOf(_key);
    const Status found = judge(identity ? FileIdentityLock::Holder::None : FileIdentityLock::Holder::Unknown, namedHolder(_key));
    if (found.state == State::OpenElsewhere)
        throw AppException(kOpenElsewhere);
    if (found.state == State::LeftOpen || found.state == State::Unchecked) {
        if (takeOverFrom != found.holder)
            throw AppException(takeOverText(found));
        if (!QFile::remove(lockFile) && QFileInfo::exists(lockFile))
            throw AppException(QStringLiteral("The lock left on this company could not be removed (%1). Check that its folder "
                                              "can be written to, then open the company again.")
                                   .arg(QDir::toNativeSeparators(lockFile)));
    }
    // Made new, never written over one that another program has just made.
    QFile written(lockFile);
    if (!written.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (QFileInfo::exists(lockFile))
            throw AppException(kOpenElsewhere);
        throw cannotLock(lockFile);
    }
    OwnerOnlyFiles::restrict(lockFile);
    const QByteArray holder = QByteArray::number(QCoreApplication::applicationPid()) + '\n'
        + QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n'
        + QSysInfo::machineHostName().toUtf8() + '\n';
    if (written.write(holder) != holder.size() || !written.flush()) {
        written.remove();
        throw cannotLock(lockFile);
    }
    written.close();
    heldHere().append({_key, identity});
    _held = true;
}

CompanyFileLock::~CompanyFileLock()
{
    if (!_held)
        return;
    // The lock file goes first: while the file's own lock stays, nobody takes it for one left open.
    QFile::remove(lockPathOf(_key));
    _file->unlock();
    heldHere().removeIf([this](const Held& held) { return held.key == _key; });
}

void CompanyFileLock::releaseFile()
{
    _file->unlock();
    for (Held& held : heldHere())
        if (held.key == _key)
            held.identity.reset();
}

CompanyFileLock::Status CompanyFileLock::status(const QString& companyFilePath)
{
    const QString k = key(companyFilePath);
    const std::filesystem::path file = systemPath(companyFilePath);
    const std::optional<FileIdentityLock::Identity> identity = FileIdentityLock::identityOf(file);
    if (isHeldHere(k, identity))
        return {State::OpenHere, {}};
    return judge(identity ? FileIdentityLock::holderOf(file) : FileIdentityLock::Holder::Unknown, namedHolder(k));
}

bool CompanyFileLock::isLocked(const QString& companyFilePath)
{
    const State state = status(companyFilePath).state;
    return state == State::OpenHere || state == State::OpenElsewhere;
}

QString CompanyFileLock::takeOverText(const Status& status)
{
    const CompanyLockHolder& holder = status.holder;
    if (holder.processId <= 0)
        return QStringLiteral("This company is marked as open, but its lock file does not say by which program or on "
                              "which computer.");
    const QString program = programName(holder);
    const QString computer = holder.computer.isEmpty() ? QSysInfo::machineHostName() : holder.computer;
    if (!holder.onThisComputer)
        return QStringLiteral("This company was last opened on %1 by %2 and was not closed there. %2 may still have it "
                              "open on %1, or it ended there without closing it (a crash, a power cut or a lost network "
                              "connection); this computer cannot tell which.")
            .arg(computer, program);
    const QString process = QString::number(holder.processId);
    if (status.state == State::Unchecked)
        return QStringLiteral("This company is marked as open on %1 (this computer) by %2, but the program holding it "
                              "could not be checked: process %3. It may be %2 still working in the company, under "
                              "another user, or another program that was given the same process number after %2 ended.")
            .arg(computer, program, process);
    // Each text whole, so that no part is left for a later arg() to fill.
    QString now;
    switch (status.found) {
    case Found::Reused:
        now = QStringLiteral("its process number %1 is now used by another program").arg(process);
        break;
    case Found::AnotherWindow:
        // The program the lock names runs again under the number: another window of this program, or another run of
        // the program named.
        now = program == QLatin1String("Quarvo")
                  ? QStringLiteral("its process number %1 is now used by another Quarvo window, which does not have this "
                                   "company open")
                        .arg(process)
                  : QStringLiteral("its process number %1 is now used by another run of %2, which does not have this "
                                   "company open")
                        .arg(process, program);
        break;
    case Found::ThisWindow:
        now = QStringLiteral("its process number %1 is now used by this %2 window").arg(process, program);
        break;
    case Found::Unchecked:
        now = QStringLiteral("a program that could not be checked now runs as its process %1, and no program has the "
                             "company file open")
                  .arg(process);
        break;
    default:
        now = QStringLiteral("its process %1 no longer runs").arg(process);
        break;
    }
    return QStringLiteral("This company was last opened on %1 (this computer) by %2 and was not closed there: %2 ended "
                          "without closing it (%3).")
        .arg(computer, program, now);
}

bool CompanyFileLock::hasOtherNames(const QString& companyFilePath)
{
    return FileIdentityLock::linkCountOf(systemPath(companyFilePath)).value_or(1) > 1;
}

namespace {

QString quoted(const QString& path)
{
    return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"');
}

// "a", "a and b", "a, b and c".
QString listed(const QStringList& items)
{
    if (items.size() < 2)
        return items.value(0);
    return QStringList(items.mid(0, items.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" and ") + items.last();
}

// SQLite keeps what it has not yet written into the file in a log beside the name it was opened by: after a crash,
// the name with that log is the one whose last entries exist nowhere else.
QString logOf(const QString& name)
{
    return name + QStringLiteral("-wal");
}

bool holdsWork(const QString& name)
{
    const QFileInfo log(logOf(name));
    return log.isFile() && log.size() > 0;
}

} // namespace

QString CompanyFileLock::otherNamesText(const QString& companyFilePath)
{
    // The name given, and the other names the system tells of, each once (by the path each leads to).
    const QString here = QFileInfo(companyFilePath).absoluteFilePath();
    QStringList seen{key(companyFilePath)};
    QStringList others;
    for (const std::filesystem::path& name : FileIdentityLock::namesOf(systemPath(companyFilePath))) {
        const QFileInfo found(name);
        if (seen.contains(found.canonicalFilePath()))
            continue;
        seen << found.canonicalFilePath();
        others << found.absoluteFilePath();
    }
    // How many names the file has, read again: when the system does not tell it now, the text says so rather than
    // counting names nobody saw.
    const std::optional<std::uint64_t> count = FileIdentityLock::linkCountOf(systemPath(companyFilePath));
    const qsizetype unfound = count ? std::max<qsizetype>(0, qsizetype(*count) - 1 - others.size()) : 0;

    QStringList otherNames;
    for (const QString& name : others)
        otherNames << quoted(name);
    QString text = kOtherNames + QStringLiteral(" Its name here is %1").arg(quoted(here));
    if (!count)
        text += others.isEmpty()
                    ? QStringLiteral("; the number of its other names could not be read, and none was found from here.")
                    : (others.size() > 1 ? QStringLiteral("; its other names found from here are %1") : QStringLiteral("; its other name found from here is %1"))
                              .arg(listed(otherNames))
                          + QStringLiteral(", and the number of its other names could not be read, so there may be more in other folders.");
    else if (others.isEmpty())
        text += unfound > 1 ? QStringLiteral("; its %1 other names are in other folders, which cannot be found from here.").arg(unfound)
                            : QStringLiteral("; its other name is in another folder, which cannot be found from here.");
    else if (unfound > 0)
        text += QStringLiteral("; its other names are %1 and %2 more in other folders, which cannot be found from here.")
                    .arg(listed(otherNames), QString::number(unfound));
    else
        text += (others.size() > 1 ? QStringLiteral("; its other names are %1.") : QStringLiteral("; its other name is %1."))
                    .arg(listed(otherNames));

    QStringList working; // the names with work not yet written into the file beside them
    QStringList workingLogs;
    QStringList idle;
    for (const QString& name : QStringList{here} + others) {
        if (holdsWork(name)) {
            working << quoted(name);
            workingLogs << QStringLiteral("%1 (the file %2 beside it)").arg(quoted(name), quoted(logOf(name)));
        } else {
            idle << quoted(name);
        }
    }
    const QString otherFolders = unfound > 1 ? QStringLiteral("the names in other folders") : QStringLiteral("the name in another folder");
    const QString theOthers = others.size() + unfound > 1 ? QStringLiteral("the other names") : QStringLiteral("the other name");
    if (working.size() > 1) {
        text += QStringLiteral(" More than one name holds work not yet written into the file: %1. Each holds work the others "
                               "lack: remove none of the names and none of these files, and ask your administrator to bring "
                               "the work together into one file.")
                    .arg(listed(workingLogs));
    } else if (working.size() == 1 && unfound == 0) {
        text += QStringLiteral(" The name %1 holds work not yet written into the file: keep that name and remove %2, then "
                               "open the company again.")
                    .arg(workingLogs.first(), listed(idle));
    } else if (working.size() == 1) {
        text += QStringLiteral(" The name %1 holds work not yet written into the file. Before removing a name, look beside "
                               "%2 for a file of its name ending in \"-wal\": where none lies, keep %3 and remove %4; where "
                               "one lies, that name holds work too: remove none of them.")
                    .arg(workingLogs.first(), otherFolders, working.first(), theOthers);
    } else if (unfound == 0) {
        text += QStringLiteral(" No name holds work not yet written into the file (no file ending in \"-wal\" lies beside "
                               "any of them): keep one name and remove %1, then open the company again.")
                    .arg(theOthers);
    } else {
        text += QStringLiteral(" No file ending in \"-wal\" lies beside %1. Look beside %2 for a file of its name ending in "
                               "\"-wal\": a name with one holds work not yet written into the file and is the one to keep; "
                               "where none lies, keep any one name. Remove %3, then open the company again.")
                    .arg(listed(idle), otherFolders, theOthers);
    }
    return text + QStringLiteral(" Copy a company file instead of linking it.");
}

void CompanyFileLock::refuseOtherNames(const QString& companyFilePath)
{
    if (hasOtherNames(companyFilePath))
        throw AppException(otherNamesText(companyFilePath));
}
