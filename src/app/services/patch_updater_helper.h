#pragma once

#include "model/update_info.h"

#include <QString>

// Checks a downloaded update package and installs it over the program folder.
class PatchUpdateEngine {
public:
    // Empty when the package is the one the vendor signed (Ed25519 over the whole file, checked with `publicKey`),
    // its SHA-256 is the manifest's, and every entry of the archive stays inside the folder it is expanded into;
    // else why it is refused.
    static QString verifyPackage(const QString& packagePath, const PackageIntegrity& integrity, const QByteArray& publicKey);

    struct ScriptPaths {
        QString package;       // the verified package
        QString programFolder; // the folder of the running executable
        QString executable;    // the running executable
        QString systemFolder;  // the folder of taskkill.exe and of WindowsPowerShell
        qint64 processId = 0;  // this process
    };
    // The text of the script the Windows script host runs: it waits for this process (by its id) to end, ends it
    // should it hang, expands the package over the program folder, deletes the package and its folder, and starts
    // the program again. Programs are named by full path; PowerShell reads both paths literally.
    static QString applyScript(const ScriptPaths& paths);

    // Writes the script next to the package, starts it and ends this process. Returns false, after logging
    // "Silent patch sequence exception: <error>" and putting the error into `failure` when one is given, when that
    // could not be done (on systems other than Windows it never can).
    static bool executeZipPatchSequence(const QString& packagePath, QString* failure = nullptr);
};
