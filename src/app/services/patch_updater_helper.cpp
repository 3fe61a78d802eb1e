/*
 * Checks a downloaded update package and installs it over the running program. verifyPackage()
 * returns an empty text when the package passes and the reason when it does not;
 * executeZipPatchSequence() does not repeat that check, so it has to be called after it. Since a
 * running program's files are locked on Windows, the replacing is left to a script: applyScript()
 * composes its text, and executeZipPatchSequence() writes it beside the package, starts it
 * detached and asks this process to quit. The script then waits, unpacks, cleans up and starts the
 * program again.
 */
#include "services/patch_updater_helper.h"

#include "core/app_exception.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringConverter>

#include <algorithm>
#include <memory>
#include <sodium.h>
#include <unzip.h>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace {

// Lets a unique_ptr close the archive on each early return of checkEntries().
struct ZipCloser {
    void operator()(void* zip) const { unzClose(static_cast<unzFile>(zip)); }
};

// True when expanding an entry of this name could write outside the destination folder.
bool escapesFolder(const QString& name)
{
    // Refuses absolute paths, and with the colon also drive letters such as C:\x and NTFS stream
    // names such as a.txt:b.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) || name.contains(QLatin1Char(':')))
        return true;
    // Splits at both separators, as Windows accepts either: a\..\b yields a part ".." and is
    // refused, while a..b/c has no such part and passes. Trimming makes ".. " count as well.
    const QStringList parts = name.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    return std::any_of(parts.begin(), parts.end(), [](const QString& part) { return part.trimmed() == QLatin1String(".."); });
}

// Goes through the names in the archive without unpacking anything, and returns an empty text when
// none is refused.
QString checkEntries(const QString& packagePath)
{
    std::unique_ptr<void, ZipCloser> zip(unzOpen64(QFile::encodeName(packagePath).constData()));
    if (!zip)
        return QStringLiteral("the package is not a ZIP archive");
    auto* handle = static_cast<unzFile>(zip.get());
    for (int status = unzGoToFirstFile(handle); status == UNZ_OK; status = unzGoToNextFile(handle)) {
        unz_file_info64 info;
        char name[1024];
        // The name is cut when it does not fit the buffer, while size_filename keeps the full
        // length. A name of 1023 bytes passes and one of 1024 is refused, so no shortened name is
        // judged in place of the real one.
        if (unzGetCurrentFileInfo64(handle, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK
            || info.size_filename >= sizeof name)
            return QStringLiteral("an entry of the package cannot be read");
        const QString entry = QString::fromUtf8(name, int(info.size_filename));
        if (escapesFolder(entry))
            return QStringLiteral("the entry %1 would be written outside the program folder").arg(entry);
    }
    return QString();
}

// PowerShell reads a text in single quotes literally once its single quotes are doubled; VBScript reads a text in
// double quotes once its double quotes are doubled.
QString powerShellLiteral(const QString& path)
{
    // For example, C:\it's\p.zip becomes 'C:\it''s\p.zip'.
    return QLatin1Char('\'') + QString(path).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

QString vbsText(const QString& text)
{
    return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

#ifdef _WIN32
// Returns an empty text on failure. The call gives 0 on an error and the needed size when the
// buffer is too small, so only lengths between the two are a path.
QString systemFolder()
{
    wchar_t buffer[MAX_PATH];
    const UINT length = GetSystemDirectoryW(buffer, MAX_PATH);
    if (length > 0 && length < MAX_PATH)
        return QString::fromWCharArray(buffer, int(length));
    return QString();
}
#endif

} // namespace

// Runs the cheap checks on the manifest values and key first, then the hash, then the signature,
// and looks at the archive's entries last, once its bytes are known to be the signed ones.
QString PatchUpdateEngine::verifyPackage(const QString& packagePath, const PackageIntegrity& integrity, const QByteArray& publicKey)
{
    if (integrity.isEmpty())
        return QStringLiteral("the manifest gives no integrity value for the package");
    if (publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return QStringLiteral("this program holds no key to check update packages with");
    // The decoder skips characters that are not Base64, so the length is what shows a malformed
    // value here; whether the bytes are right is settled by the verification below.
    const QByteArray signature = QByteArray::fromBase64(integrity.signature.toLatin1());
    if (signature.size() != crypto_sign_BYTES)
        return QStringLiteral("the package's signature is malformed");
    QFile file(packagePath);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("the package cannot be read");
    QCryptographicHash sha256(QCryptographicHash::Sha256);
    if (!sha256.addData(&file))
        return QStringLiteral("the package cannot be read");
    // toHex() writes lowercase digits and the comparison is case-sensitive, so the manifest's
    // value must be in lowercase by this point.
    if (QString::fromLatin1(sha256.result().toHex()) != integrity.sha256)
        return QStringLiteral("the package's SHA-256 is not the manifest's");
    // The signature covers the whole file: it is checked on the file mapped into memory, not on a copy.
    const qint64 size = file.size();
    // An empty file cannot be mapped, so it gets a valid pointer with length 0 instead of being
    // taken for a failed mapping.
    const uchar* bytes = size > 0 ? file.map(0, size) : reinterpret_cast<const uchar*>("");
    // sodium_init() may be called again: it returns 0 the first time, 1 when already initialised
    // and a negative value only on failure.
    if (!bytes || sodium_init() < 0)
        return QStringLiteral("the package cannot be read");
    const bool signedByVendor = crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                                            bytes, static_cast<unsigned long long>(size),
                                                            reinterpret_cast<const unsigned char*>(publicKey.constData())) == 0;
    file.close();
    if (!signedByVendor)
        return QStringLiteral("the package's signature does not match");
    return checkEntries(packagePath);
}

QString PatchUpdateEngine::applyScript(const ScriptPaths& paths)
{
    // The script runs on Windows: its paths take backslashes, whichever system wrote it.
    const auto windowsPath = [](QString path) { return path.replace(QLatin1Char('/'), QLatin1Char('\\')); };
    const QString package = windowsPath(paths.package);
    const QString folder = windowsPath(paths.programFolder);
    const QString system = windowsPath(paths.systemFolder);
    const QString pid = QString::number(paths.processId);
    const QString alive = QStringLiteral("wmi.ExecQuery(\"SELECT ProcessId FROM Win32_Process WHERE ProcessId = %1\").Count > 0").arg(pid);
    // The inner quoting is for the command line and the outer for VBScript. With process 42 the
    // command is "C:\Windows\System32\taskkill.exe" /F /PID 42, and the script holds
    // """C:\Windows\System32\taskkill.exe"" /F /PID 42".
    const QString taskKill = vbsText(vbsText(system + QStringLiteral("\\taskkill.exe")) + QStringLiteral(" /F /PID ") + pid);
    // Three layers of quoting: single quotes for PowerShell, double quotes around its command, and
    // the VBScript text around it all. Both paths go into one arg() call, so a percent sign and
    // digit in the first is not taken for a placeholder.
    const QString expand = vbsText(vbsText(system + QStringLiteral("\\WindowsPowerShell\\v1.0\\powershell.exe"))
                                   + QStringLiteral(" -NoProfile -NonInteractive -Command ")
                                   + vbsText(QStringLiteral("Expand-Archive -LiteralPath %1 -DestinationPath %2 -Force")
                                                 .arg(powerShellLiteral(package), powerShellLiteral(folder))));
    // The order matters: files can be replaced only after the old process has let go of them. The
    // loop waits up to 50 times 200 ms, about 10 seconds, before taskkill is used, and 1.5 seconds
    // more follow in either case. Unpacking is waited for, so the package is not deleted while in
    // use. The folder removed at the end is the one holding the package and this script, so
    // nothing else may be kept there.
    const QStringList lines = {
        QStringLiteral("Set WshShell = CreateObject(\"WScript.Shell\")"),
        QStringLiteral("Set fso = CreateObject(\"Scripting.FileSystemObject\")"),
        QStringLiteral("Set wmi = GetObject(\"winmgmts:\\\\.\\root\\cimv2\")"),
        QString(),
        QStringLiteral("' Wait for this quarvo.exe (process %1) to end and drop its file handles; end it should it hang").arg(pid),
        QStringLiteral("For i = 1 To 50"),
        QStringLiteral("    If Not %1 Then Exit For").arg(alive),
        QStringLiteral("    WScript.Sleep 200"),
        QStringLiteral("Next"),
        QStringLiteral("If %1 Then WshShell.Run %2, 0, True").arg(alive, taskKill),
        QStringLiteral("WScript.Sleep 1500"),
        QString(),
        QStringLiteral("' Unzip payload via hidden PowerShell command sequence"),
        QStringLiteral("WshShell.Run %1, 0, True").arg(expand),
        QString(),
        QStringLiteral("' Clean up the downloaded patch zip and its private folder"),
        QStringLiteral("If fso.FileExists(%1) Then fso.DeleteFile(%1)").arg(vbsText(package)),
        QStringLiteral("On Error Resume Next"),
        QStringLiteral("fso.DeleteFolder %1, True").arg(vbsText(package.left(package.lastIndexOf(QLatin1Char('\\'))))),
        QStringLiteral("On Error GoTo 0"),
        QString(),
        QStringLiteral("' Relaunch the brand new version of quarvo.exe seamlessly"),
        QStringLiteral("WshShell.Run %1, 1, False").arg(vbsText(vbsText(windowsPath(paths.executable)))),
    };
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// Returns true once the script is running and the exit has been requested. On failure it returns
// false, leaves the program running and puts the reason in failure, if that is not null.
bool PatchUpdateEngine::executeZipPatchSequence(const QString& packagePath, QString* failure)
{
    try {
#ifndef _WIN32
        Q_UNUSED(packagePath)
        throw AppException(QStringLiteral("Updates are applied on Windows only."));
#else
        const QString system = systemFolder();
        if (system.isEmpty())
            throw AppException(QStringLiteral("The system folder cannot be found."));
        ScriptPaths paths;
        paths.package = QFileInfo(packagePath).absoluteFilePath();
        paths.executable = QCoreApplication::applicationFilePath();
        paths.programFolder = QFileInfo(paths.executable).absolutePath();
        paths.systemFolder = system;
        paths.processId = QCoreApplication::applicationPid();
        const QString scriptPath = QFileInfo(paths.package).absoluteDir().filePath(QStringLiteral("quarvo_silent_worker.vbs"));
        // The script host reads UTF-16 with its byte-order mark, so every path comes through whatever its letters.
        QSaveFile script(scriptPath);
        if (!script.open(QIODevice::WriteOnly))
            throw AppException(QStringLiteral("Cannot write %1").arg(scriptPath));
        auto encode = QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        const QByteArray text = encode(applyScript(paths));
        script.write(text);
        // QSaveFile writes to a temporary file and renames it here, so a partly written script
        // never appears under the final name. An earlier write error also shows up as a failed
        // commit.
        if (!script.commit())
            throw AppException(QStringLiteral("Cannot write %1").arg(scriptPath));
        // Started detached because the script has to outlive this process.
        if (!QProcess::startDetached(QDir(system).filePath(QStringLiteral("wscript.exe")), {QDir::toNativeSeparators(scriptPath)}))
            throw AppException(QStringLiteral("The script host could not be started."));
        // Only asks the event loop to end, so the function still returns; the script's wait on the
        // process id covers the time the shutdown takes.
        QCoreApplication::exit(0);
        return true;
#endif
    } catch (const std::exception& e) {
        const QString reason = QString::fromUtf8(e.what());
        qDebug().noquote() << QStringLiteral("Silent patch sequence exception: %1").arg(reason);
        if (failure)
            *failure = reason;
        return false;
    }
}
