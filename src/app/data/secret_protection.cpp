/*
 * Turns a text into a prefixed Base64 value and back, under a key kept in a file. The stored key
 * does no enciphering itself: derive() makes one key from it for the keystream and another for the
 * tag. protect() enciphers under a fresh nonce and then tags nonce and cipher together;
 * unprotect() cuts the same layout apart and deciphers only when the tag matches. No key is held
 * between calls, so each one that needs it goes back to the file.
 */
#include "data/secret_protection.h"

#include "data/app_exception.h"
#include "domain/app_paths.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace {

const QString kPrefix = QStringLiteral("qv1:");
constexpr int kKeyBytes = 32;
constexpr int kNonceBytes = 16;
constexpr int kMacBytes = 32;

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    for (int i = 0; i < count; ++i)
        bytes[i] = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return bytes;
}

// The installation key: read from its file, created on first use.
QByteArray installationKey()
{
    const QString path = QDir(AppPaths::applicationSupportFolder()).filePath(QStringLiteral("secret.key"));
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray key = file.readAll();
        if (key.size() == kKeyBytes)
            return key;
        file.close();
    }
    QDir().mkpath(AppPaths::applicationSupportFolder());
    const QByteArray key = randomBytes(kKeyBytes);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw AppException(QStringLiteral("Cannot write the key file %1").arg(path));
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(key);
    return key;
}

// The purpose is the message and the installation key the HMAC key, so "enc" and "mac" give two
// different 32-byte keys from one stored key.
QByteArray derive(const QByteArray& key, const char* purpose)
{
    return QMessageAuthenticationCode::hash(QByteArray(purpose), key, QCryptographicHash::Sha256);
}

// Counter-mode keystream over SHA-256, applied by XOR (the same call encrypts and decrypts).
QByteArray applyKeystream(const QByteArray& key, const QByteArray& nonce, QByteArray data)
{
    // The offset runs on across blocks while each block gives 32 stream bytes: 40 bytes of data
    // use all of block 0 and the first 8 bytes of block 1.
    for (int offset = 0, block = 0; offset < data.size(); ++block) {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(key);
        hash.addData(nonce);
        // The counter is hashed high byte first (block 258 as 0, 0, 1, 2). This order is part of
        // the stored format: with another one, earlier values would decipher to different bytes.
        const char counter[4] = {char(block >> 24), char(block >> 16), char(block >> 8), char(block)};
        hash.addData(QByteArrayView(counter, 4));
        const QByteArray stream = hash.result();
        for (int i = 0; i < stream.size() && offset < data.size(); ++i, ++offset)
            data[offset] = static_cast<char>(data[offset] ^ stream[i]);
    }
    return data;
}

// Takes the installation key and derives the tag key itself. The nonce is covered too, so a
// changed nonce is refused just as a changed cipher is.
QByteArray mac(const QByteArray& key, const QByteArray& nonce, const QByteArray& cipher)
{
    return QMessageAuthenticationCode::hash(nonce + cipher, derive(key, "mac"), QCryptographicHash::Sha256);
}

} // namespace

namespace SecretProtection {

QString protect(const QString& plain)
{
    if (plain.isEmpty())
        return plain;
    const QByteArray key = installationKey();
    const QByteArray nonce = randomBytes(kNonceBytes);
    const QByteArray cipher = applyKeystream(derive(key, "enc"), nonce, plain.toUtf8());
    // The layout is nonce, cipher, tag: a text of 5 bytes gives 16 + 5 + 32 = 53 bytes, which is
    // 72 Base64 characters after the prefix.
    return kPrefix + QString::fromLatin1((nonce + cipher + mac(key, nonce, cipher)).toBase64());
}

QString unprotect(const QString& stored)
{
    if (stored.isEmpty())
        return stored;
    if (!stored.startsWith(kPrefix))
        return QString();
    const QByteArray bytes = QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1());
    // Fewer than 48 bytes cannot hold a nonce and a tag, and the cipher length worked out below
    // would be negative.
    if (bytes.size() < kNonceBytes + kMacBytes)
        return QString();
    const QByteArray key = installationKey();
    const QByteArray nonce = bytes.left(kNonceBytes);
    const QByteArray cipher = bytes.mid(kNonceBytes, bytes.size() - kNonceBytes - kMacBytes);
    if (mac(key, nonce, cipher) != bytes.right(kMacBytes)) {
        qDebug().noquote() << QStringLiteral("A protected value cannot be read with this installation's key.");
        return QString();
    }
    return QString::fromUtf8(applyKeystream(derive(key, "enc"), nonce, cipher));
}

} // namespace SecretProtection
