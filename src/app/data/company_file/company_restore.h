#pragma once

#include "model/company_info_model.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

// Puts one company of a backup folder (as CompanyMaintenance::createBackup writes it: "registry.db", the
// "Companies" folder and the companies' logo folders "company/<id>") back under an entry of this installation's
// registry.
namespace CompanyRestore {

// A company the backup's registry lists and whose file the backup holds.
struct BackupCompany {
    qint64 id = 0;        // its id in the backup's registry: the name of its logo folder there
    QString name;
    QString databaseFile; // its file in the backup's "Companies" folder
    QString setupStatus;
};

// The backup's companies, by name. Throws AppException when the folder is not a backup folder (no "registry.db" or
// no "Companies" folder) or its registry cannot be read.
QList<BackupCompany> companiesIn(const QString& backupFolder);

// Refuses (AppException naming the fault) a file that may not stand in for a company file: one that is not a
// SQLite database or fails its integrity check, one written by a newer version of the program than this one (or by
// none), and one that is not a company file (its tables are not a company's).
void checkCompanyFile(const QString& path);

// What a restore did.
struct Restored {
    QString safetyCopy; // the copy of the file it replaced ("" when the entry had no file yet)
    QString logoNote;   // why the logo is not the backup's, when the books were restored but the logo was not
};

// Replaces the file of the registry entry `target` by the backup company's, and the entry's logo folder by the
// backup company's, keeping the entry (its name, its file name). In order: the backup file is checked
// (checkCompanyFile); the company is closed when this program has it open, and refused when another running
// program has it open; the current file is copied whole to "Restore_Safety/<file name without .db>-<moment>.db" in
// the application-support folder; the restored file's logo path names the entry's own logo folder, and its
// owner-view password and device token are cleared when this installation's key cannot read them (they are asked
// for again). The entry's logo folder goes to "Restore_Safety/<stem>-<moment>-logo"; when it cannot be moved there
// it is kept as it is, and when the backup's logo cannot be put in place, the books stay restored and logoNote says
// why. The entry takes the backup company's setup status. Throws AppException; a failure before the file is
// replaced leaves the company as it was; when the file cannot be replaced the safety copy is put back, and when
// that fails too the message names the safety copy that holds the books.
Restored restore(const CompanyInfo& target, const QString& backupFolder, const BackupCompany& source,
                 const QDateTime& moment = QDateTime::currentDateTime());

// Called by restore with "swap" just before the company file is replaced and with "put back" just before the safety
// copy is copied back; a hook that throws makes that step fail, as a disk that refuses it does. Tests only; none
// (the default) does nothing.
using StepHook = std::function<void(const QString& step)>;
void setStepHookForTests(StepHook hook);

} // namespace CompanyRestore
