/*
 * Seals secrets with libsodium's secretbox under one installation key, and still opens two earlier
 * stored forms, told apart by their prefix. Both directions reach the key through existingKey(),
 * which reads the file anew each time, gives nothing when there is no file and throws when the
 * file holds no key. Only installationKey(), used by protect() and installationIdentifier(), goes
 * on to make a key. A damaged file therefore blocks every use of the key until
 * keepDamagedKeyAside() has renamed it, after which the next protect() starts afresh.
 */
#include "data/secrets/secret_protection.h"

#include "core/app_exception.h"
#include "core/owner_only_files.h"
#include "data/secrets/user_key_protection.h"
#include "core/app_paths.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QSaveFile>

#include <optional>

#include <sodium.h>

namespace {

// qv3: the secret padded to a whole number of blocks before it is sealed, so its stored length tells nothing of
// its length. qv2: sealed without padding; qv1: the earlier keystream form. Both still read, and are sealed anew.
const QString kPrefix = QStringLiteral("qv3:");
// Has the same length as kPrefix, and must keep it: unprotect() cuts either prefix off by the size
// of kPrefix.
const QString kUnpaddedPrefix = QStringLiteral("qv2:");
const QString kOutdatedPrefix = QStringLiteral("qv1:");
// Part of the stored format: unprotect() removes the padding with the same block size, so another
// value here would leave existing qv3 texts unreadable.
constexpr size_t kPadBlock = 64;
constexpr int kKeyBytes = crypto_secretbox_KEYBYTES;
static_assert(kKeyBytes == 32, "the key file holds 32 bytes");

// sodium_init() gives 0 the first time and 1 when the library is already running, so repeated
// calls do no harm and only a negative result is a failure.
void ensureSodium()
{
    if (sodium_init() < 0)
        throw AppException(QStringLiteral("The cryptography library cannot be started."));
}

QByteArray randomBytes(int count)
{
    ensureSodium();
    QByteArray bytes(count, Qt::Uninitialized);
    randombytes_buf(bytes.data(), size_t(count));
    return bytes;
}

// Seals the key first where the system can, then writes through QSaveFile, which fills a temporary
// file and renames it on commit. A failure on the way leaves an earlier key file as it was.
void writeKeyFile(const QString& path, const QByteArray& key)
{
    QByteArray content = key;
    if constexpr (UserKeyProtection::kAvailable) {
        const auto sealed = UserKeyProtection::seal(key.toStdString());
        if (!sealed)
            throw AppException(QStringLiteral("Cannot protect the key file %1").arg(path));
        content = QByteArray::fromStdString(*sealed);
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppException(QStringLiteral("Cannot write the key file %1").arg(path));
    // Set before the content is written, so that the key bytes go into a file already limited to
    // its owner.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(content);
    // The commit also fails when an earlier write did, which is why the result of write() is not
    // looked at.
    if (!file.commit())
        throw AppException(QStringLiteral("Cannot write the key file %1").arg(path));
}

QString keyFilePath()
{
    return QDir(AppPaths::applicationSupportFolder()).filePath(QStringLiteral("secret.key"));
}

// The key file as found: no file, its key, or a file that holds no key (its size).
struct KeyFile {
    bool exists = false;
    std::optional<QByteArray> key;
    // The bytes on disk, not the length of the key: it serves the messages about a damaged file,
    // and a sealed file is longer than the key it holds.
    qsizetype size = 0;
};

// On Windows the file holds the key sealed to the user; a file of the bare key, as earlier versions wrote it, is read
// once and sealed. Throws when the file cannot be read.
KeyFile readKeyFile(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw AppException(QStringLiteral("The key file %1 cannot be read: %2").arg(path, file.errorString()));
    const QByteArray content = file.readAll();
    file.close();
    // The length alone marks a bare key. Sealed content is longer than the 32 bytes inside it, so
    // the two forms cannot be confused.
    if (content.size() == kKeyBytes) {
        if constexpr (UserKeyProtection::kAvailable)
            writeKeyFile(path, content);
        else
            OwnerOnlyFiles::restrict(path);
        return {true, content, content.size()};
    }
    if constexpr (UserKeyProtection::kAvailable) {
        // Content that unseals to some other length counts as no key, just like content that
        // cannot be unsealed.
        if (const auto key = UserKeyProtection::unseal(content.toStdString()); key && key->size() == size_t(kKeyBytes))
            return {true, QByteArray::fromStdString(*key), content.size()};
    }
    return {true, std::nullopt, content.size()};
}

// The installation key, or none when there is no key file yet. A file that holds no key is never used or replaced
// here: every use is refused, until the company's opening has set the file aside and told the user.
std::optional<QByteArray> existingKey()
{
    // Callers that only open values never pass through randomBytes(), so the library is started
    // here for them.
    ensureSodium();
    const QString path = keyFilePath();
    const KeyFile found = readKeyFile(path);
    if (found.exists && !found.key)
        throw AppException(QStringLiteral("The key file %1 is damaged (%2 bytes where a key has %3): the owner-view password "
                                          "and device token saved under it cannot be read. Open the company again to have "
                                          "the file set aside.")
                               .arg(QFileInfo(path).fileName()).arg(found.size).arg(kKeyBytes));
    return found.key;
}

// The installation key, made on first use (only to protect a secret: a missing key reads nothing).
QByteArray installationKey()
{
    // A damaged file leaves by the exception in existingKey(), so only a missing file leads to a
    // new key and no existing file is overwritten here.
    if (std::optional<QByteArray> key = existingKey())
        return *key;
    const QByteArray key = randomBytes(kKeyBytes);
    writeKeyFile(keyFilePath(), key);
    return key;
}

// The earlier form: a SHA-256 counter-mode keystream and an HMAC-SHA-256 tag. Only read, to move values to the
// current form.
namespace outdated {

// These two sizes describe the stored qv1 layout (nonce, cipher, tag) and must stay as they are
// for old values to be cut apart correctly.
constexpr int kNonceBytes = 16;
constexpr int kMacBytes = 32;

QByteArray derive(const QByteArray& key, const char* purpose)
{
    return QMessageAuthenticationCode::hash(QByteArray(purpose), key, QCryptographicHash::Sha256);
}

QByteArray applyKeystream(const QByteArray& key, const QByteArray& nonce, QByteArray data)
{
    // Block n of the stream is the hash of key, nonce and n, so 70 bytes of data use blocks 0 and
    // 1 whole and 6 bytes of block 2. The counter bytes go in high byte first, as they did when
    // the value was written.
    for (int offset = 0, block = 0; offset < data.size(); ++block) {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(key);
        hash.addData(nonce);
        const char counter[4] = {char(block >> 24), char(block >> 16), char(block >> 8), char(block)};
        hash.addData(QByteArrayView(counter, 4));
        const QByteArray stream = hash.result();
        for (int i = 0; i < stream.size() && offset < data.size(); ++i, ++offset)
            data[offset] = static_cast<char>(data[offset] ^ stream[i]);
    }
    return data;
}

// Takes the decoded bytes without their prefix. Too few bytes, a missing key file and a wrong tag
// all give an empty text, while a damaged key file throws.
QString unprotect(const QByteArray& bytes)
{
    if (bytes.size() < kNonceBytes + kMacBytes)
        return QString();
    const std::optional<QByteArray> existing = existingKey();
    if (!existing)
        return QString();
    const QByteArray& key = *existing;
    const QByteArray nonce = bytes.left(kNonceBytes);
    const QByteArray cipher = bytes.mid(kNonceBytes, bytes.size() - kNonceBytes - kMacBytes);
    const QByteArray mac = QMessageAuthenticationCode::hash(nonce + cipher, derive(key, "mac"), QCryptographicHash::Sha256);
    const QByteArray stored = bytes.right(kMacBytes);
    // Compares in a time that does not depend on where the tags differ. Both are 32 bytes long
    // here, as the length check above ensures.
    if (sodium_memcmp(mac.constData(), stored.constData(), kMacBytes) != 0)
        return QString();
    return QString::fromUtf8(applyKeystream(derive(key, "enc"), nonce, cipher));
}

} // namespace outdated

} // namespace

namespace SecretProtection {

QString protect(const QString& plain)
{
    if (plain.isEmpty())
        return plain;
    const QByteArray key = installationKey();
    // A fresh nonce for each call makes the same secret give a different text every time. It need
    // not be secret and is stored in front of the sealed bytes.
    const QByteArray nonce = randomBytes(crypto_secretbox_NONCEBYTES);
    // ISO/IEC 7816-4 padding to the next whole block (a full block more when the text fills its last one).
    QByteArray message = plain.toUtf8();
    // sodium_pad() writes into the buffer it is given, so the room is made first: 63 bytes get (63
    // / 64 + 1) * 64 = 64, and 64 bytes get 128, since the padding takes at least one byte.
    const size_t unpadded = size_t(message.size());
    message.resize(qsizetype((unpadded / kPadBlock + 1) * kPadBlock));
    size_t padded = 0;
    if (sodium_pad(&padded, reinterpret_cast<unsigned char*>(message.data()), unpadded, kPadBlock, size_t(message.size())) != 0)
        throw AppException(QStringLiteral("A secret could not be padded before sealing."));
    message.resize(qsizetype(padded));
    // The sealed form is the 16-byte tag followed by the cipher, hence the extra room.
    QByteArray sealed(int(crypto_secretbox_MACBYTES) + message.size(), Qt::Uninitialized);
    crypto_secretbox_easy(reinterpret_cast<unsigned char*>(sealed.data()),
                          reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()),
                          reinterpret_cast<const unsigned char*>(nonce.constData()),
                          reinterpret_cast<const unsigned char*>(key.constData()));
    // A secret of 10 bytes is stored as 24 (nonce) + 16 (tag) + 64 (padded text) = 104 bytes, or
    // 140 Base64 characters after the prefix.
    return kPrefix + QString::fromLatin1((nonce + sealed).toBase64());
}

QString unprotect(const QString& stored)
{
    if (stored.isEmpty())
        return stored;
    QString plain;
    // A text with none of the three prefixes matches no branch and ends as an empty result.
    if (stored.startsWith(kOutdatedPrefix)) {
        plain = outdated::unprotect(QByteArray::fromBase64(stored.mid(kOutdatedPrefix.size()).toLatin1()));
    } else if (stored.startsWith(kPrefix) || stored.startsWith(kUnpaddedPrefix)) {
        const bool paddedForm = stored.startsWith(kPrefix);
        const QByteArray bytes = QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1());
        constexpr int head = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
        // The key is fetched only when there are enough bytes for a nonce and a tag. A shorter
        // value gives an empty text even while the key file is damaged, instead of throwing.
        const std::optional<QByteArray> key = bytes.size() >= head ? existingKey() : std::nullopt;
        if (key) {
            QByteArray message(bytes.size() - head, Qt::Uninitialized);
            // Both pointers look into bytes, which must stay unchanged until the value is opened.
            const auto* nonce = reinterpret_cast<const unsigned char*>(bytes.constData());
            const auto* sealed = nonce + crypto_secretbox_NONCEBYTES;
            // Checks the tag before deciphering, so a wrong key or an altered value gives a
            // non-zero result and the message is not used.
            if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(message.data()), sealed,
                                           size_t(bytes.size() - crypto_secretbox_NONCEBYTES), nonce,
                                           reinterpret_cast<const unsigned char*>(key->constData())) == 0) {
                size_t length = size_t(message.size());
                // A qv2 message is the text itself. For qv3 the padding marker gives the length: a
                // 64-byte message holding a 10-byte secret is cut to 10.
                if (!paddedForm)
                    plain = QString::fromUtf8(message);
                else if (sodium_unpad(&length, reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()),
                                      kPadBlock) == 0)
                    plain = QString::fromUtf8(message.left(qsizetype(length)));
            }
        }
    }
    // An empty result can stand for failure because protect() never seals an empty text.
    if (plain.isEmpty())
        qDebug().noquote() << QStringLiteral("A protected value cannot be read with this installation's key.");
    return plain;
}

std::optional<QString> keepDamagedKeyAside()
{
    const QString path = keyFilePath();
    // Uses readKeyFile() directly, since existingKey() would throw on the very damage handled
    // here.
    const KeyFile found = readKeyFile(path);
    if (!found.exists || found.key)
        return std::nullopt;
    // The time goes down to milliseconds so that files set aside at different moments keep
    // separate names; QFile::rename() does not replace an existing file.
    const QString aside = path + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    if (!QFile::rename(path, aside))
        throw AppException(QStringLiteral("The key file %1 is damaged (%2 bytes where a key has %3) and could not be moved "
                                          "aside: the owner-view password saved under it cannot be read. Move or repair the "
                                          "file by hand.").arg(path).arg(found.size).arg(kKeyBytes));
    qWarning().noquote() << QStringLiteral("The key file %1 was damaged and has been kept as %2.").arg(path, aside);
    return QStringLiteral("The key file %1 was damaged (%2 bytes where a key has %3). It has been kept as %4, and a new key "
                          "will be made when a password is next saved: the owner-view password and device token saved "
                          "under the old key cannot be read and must be entered again in OWNER VIEW CONFIG.")
        .arg(QFileInfo(path).fileName()).arg(found.size).arg(kKeyBytes).arg(QFileInfo(aside).fileName());
}

// Looks at the prefix alone, so it needs no key file and does not tell whether the value can be
// opened. An empty text is not outdated.
bool isOutdated(const QString& stored)
{
    return stored.startsWith(kOutdatedPrefix) || stored.startsWith(kUnpaddedPrefix);
}

// Makes and stores a key when there is none yet, so a first call can write the key file, and a
// damaged file makes it throw. A new key gives a new identifier.
QString installationIdentifier()
{
    const QByteArray key = installationKey();
    static const char kContext[] = "quarvo installation identifier";
    unsigned char digest[16];
    // A keyed hash of a fixed text, so the key cannot be worked out from the result. The length
    // leaves out the closing zero of the text; changing either would change every identifier.
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(kContext), sizeof kContext - 1,
                       reinterpret_cast<const unsigned char*>(key.constData()), size_t(key.size()));
    const QByteArray hex = QByteArray(reinterpret_cast<const char*>(digest), sizeof digest).toHex();
    // The 16 bytes give 32 hex digits, grouped 8-4-4-4-12 in the manner of a UUID.
    return QString::fromLatin1(hex.left(8) + '-' + hex.mid(8, 4) + '-' + hex.mid(12, 4) + '-' + hex.mid(16, 4) + '-' + hex.mid(20));
}

} // namespace SecretProtection
