#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// What the manifest gives to check the package before it is installed: the SHA-256 of the package file (hex,
// key `package_sha256`) and the vendor's Ed25519 signature over the package file (base64, key `package_signature`).
struct PackageIntegrity {
    QString sha256;
    QString signature;
    bool isEmpty() const { return sha256.isEmpty() || signature.isEmpty(); }
};

// The newest version that the update server's manifest describes.
struct UpdateInfo {
    QString version;
    QString patchUrl;
    QString title;
    QString announcement;
    QStringList changes;
    QString changelog;
    qint64 databaseVersion = 0;
    bool mandatory = false;
    QString releaseDate;
    PackageIntegrity integrity;

    // Reads the manifest; a key that is missing or null takes its default. Throws AppException when a value
    // is of the wrong kind: such a manifest is unusable.
    static UpdateInfo fromJson(const QJsonObject& json);
};
