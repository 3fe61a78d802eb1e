#pragma once

#include "support/app_fixture.h"
#include "support/local_http_server.h"
#include "support/network_isolation.h"

#include "model/update_info.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sodium.h>
#include <zip.h>

// An update server on this machine, a signing key of the test's own, and a temporary folder of the test's own
// (where downloads and their private folders go).
class UpdateTest : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        ASSERT_GE(sodium_init(), 0);
        unsigned char seed[crypto_sign_SEEDBYTES] = {7};
        crypto_sign_seed_keypair(_publicKey, _secretKey, seed);
        ServiceEndpoints::setUpdateServerOverride(server.url());
        ServiceEndpoints::setUpdateSigningKeyOverride(QByteArray(reinterpret_cast<const char*>(_publicKey), sizeof _publicKey));
        _previousTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", temp.path().toUtf8());
    }

    void TearDown() override
    {
        qputenv("TMPDIR", _previousTemp);
        isolateFromVendorServices();
        AppFolderTest::TearDown();
    }

    // A ZIP archive of the given entries (name -> content).
    QByteArray zipOf(const std::vector<std::pair<const char*, QByteArray>>& entries)
    {
        const QString file = work.filePath(QStringLiteral("package.zip"));
        QFile::remove(file);
        zipFile zip = zipOpen64(QFile::encodeName(file).constData(), APPEND_STATUS_CREATE);
        for (const auto& [name, bytes] : entries) {
            zip_fileinfo info{};
            zipOpenNewFileInZip64(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 1);
            zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size()));
            zipCloseFileInZip(zip);
        }
        zipClose(zip, nullptr);
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    // What a manifest says of `package` when the vendor signed it.
    PackageIntegrity integrityOf(const QByteArray& package)
    {
        unsigned char signature[crypto_sign_BYTES];
        crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(package.constData()),
                             static_cast<unsigned long long>(package.size()), _secretKey);
        return {QString::fromLatin1(QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex()),
                QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(signature), sizeof signature).toBase64())};
    }

    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = work.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

    // The folders and files left in the temporary folder.
    QStringList leftInTemp() const { return QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

    LocalHttpServer server;
    QTemporaryDir temp;
    QTemporaryDir work;

private:
    unsigned char _publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char _secretKey[crypto_sign_SECRETKEYBYTES];
    QByteArray _previousTemp;
};
