/*
 * Runs the owner view settings and their sealed secrets against a real company file, along with
 * the day's totals taken from vouchers and accounts. Settings go in through DatabaseHelper, and
 * raw SQL then looks at the stored text or replaces it, so that both sides of the sealing are
 * seen. The secrets depend on a shared state outside the database, the secret.key file in the
 * application support folder. Tests that plant a value sealed under a known key therefore write
 * that file before they store or read the value.
 */
#include "support/app_fixture.h"

#include "data/company_file/database_helper.h"
#include "data/secrets/secret_protection.h"
#include "data/company_file/sql.h"
#include "core/app_paths.h"

#include <QDir>
#include <QFile>
#include <sodium.h>

namespace {

using OwnerViewStoreTest = CompanyTest;

TEST_F(OwnerViewStoreTest, SettingsRowLifecycle)
{
    DatabaseHelper& h = DatabaseHelper::instance();
    EXPECT_FALSE(h.getOwnerViewConfig().has_value());
    // Both updates change an existing row and insert none, so before the first save they leave the
    // table empty.
    h.updateOwnerViewDeviceToken("tok");
    h.updateOwnerViewConfig("dev", true, "9000", "pw");
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM owner_view_config").toInt(), 0);

    h.saveOwnerViewConfig("device-1", true, "9876543210", "s3cret pässword");
    // Storing a token also marks the device as registered: the row reads registered = 1 below,
    // though the save was given no such value.
    h.updateOwnerViewDeviceToken("token-abc");
    h.updateOwnerViewLastSync("2025-03-07T10:00:00");
    auto row = h.getOwnerViewConfig();
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ((*row)["password"].toString(), "s3cret pässword");
    EXPECT_EQ((*row)["device_token"].toString(), "token-abc");
    EXPECT_EQ((*row)["registered"].toInt(), 1);
    // Neither secret is stored in the clear.
    const auto stored = *sql::row(db(), "SELECT password, device_token FROM owner_view_config");
    EXPECT_FALSE(stored["password"].toString().contains("s3cret"));
    EXPECT_FALSE(stored["device_token"].toString().contains("token-abc"));

    // An update keeps the registration; a save starts over.
    h.updateOwnerViewConfig("device-1", false, "9876543210", "new");
    row = h.getOwnerViewConfig();
    EXPECT_EQ((*row)["enabled"].toInt(), 0);
    EXPECT_EQ((*row)["device_token"].toString(), "token-abc");
    EXPECT_EQ((*row)["last_sync"].toString(), "2025-03-07T10:00:00");
    EXPECT_EQ((*row)["password"].toString(), "new");
    // The same device id and password are saved again, yet token, registration and last sync are
    // gone: a save resets them whatever its arguments.
    h.saveOwnerViewConfig("device-1", true, "9876543210", "new");
    row = h.getOwnerViewConfig();
    EXPECT_TRUE((*row)["device_token"].isNull());
    EXPECT_EQ((*row)["registered"].toInt(), 0);
    EXPECT_TRUE((*row)["last_sync"].isNull());
}

TEST_F(OwnerViewStoreTest, AlteredSecretReadsEmpty)
{
    DatabaseHelper& h = DatabaseHelper::instance();
    h.saveOwnerViewConfig("d", true, "1", "pw");
    QString stored = sql::scalar(db(), "SELECT password FROM owner_view_config").toString();
    // Swapping in 'B' when the character is already 'A' makes sure the stored text really changes.
    stored[stored.size() - 3] = stored[stored.size() - 3] == 'A' ? 'B' : 'A';
    sql::exec(db(), "UPDATE owner_view_config SET password = ?", {stored});
    // A secret that fails to open comes back as empty text, while the row itself is still
    // returned.
    EXPECT_EQ((*h.getOwnerViewConfig())["password"].toString(), QString());
}

TEST_F(OwnerViewStoreTest, SecretsOfTheEarlierFormAreReadOnceAndSealedAnew)
{
    // The key file and two values as the earlier form of the store wrote them under it.
    QFile key(QDir(AppPaths::applicationSupportFolder()).filePath("secret.key"));
    // The key has to be on disk before the first save, so that the store works under these 32
    // bytes (0 to 31) and the two values planted below can be opened.
    ASSERT_TRUE(key.open(QIODevice::WriteOnly));
    QByteArray bytes;
    for (int i = 0; i < 32; ++i)
        bytes.append(char(i));
    key.write(bytes);
    key.close();
    DatabaseHelper& h = DatabaseHelper::instance();
    // The save is there to create the row; its password is overwritten by the next statement,
    // which also fills the device token that a save leaves null.
    h.saveOwnerViewConfig("d", true, "1", "placeholder");
    sql::exec(db(), "UPDATE owner_view_config SET password = ?, device_token = ?",
              {"qv1:oKGio6SlpqeoqaqrrK2ur+QKVGKRSyIgAYVjCoqTMZHY74pK7fRfQYXCFemaZhew1xwLSV6dMz2HetbIv2YYmg==",
               "qv1:oKGio6SlpqeoqaqrrK2ur+NWXHWaEmMyocMJq90PX8vxL25dsCUvbm5KD4icmWfKXKDvZIc9BG3r"});

    // This read does two jobs: it returns the plain texts and writes both columns back in the
    // current form, which the raw query below confirms.
    auto row = h.getOwnerViewConfig();
    EXPECT_EQ((*row)["password"].toString(), "s3cret pässword");
    EXPECT_EQ((*row)["device_token"].toString(), "token-abc");
    const auto stored = *sql::row(db(), "SELECT password, device_token FROM owner_view_config");
    for (const QString column : {"password", "device_token"}) {
        EXPECT_FALSE(SecretProtection::isOutdated(stored[column].toString())) << qPrintable(column);
        EXPECT_TRUE(stored[column].toString().startsWith("qv3:")) << qPrintable(column);
    }
    // The second read opens the values that the first one rewrote, so a faulty resealing would
    // show up here.
    row = h.getOwnerViewConfig();
    EXPECT_EQ((*row)["password"].toString(), "s3cret pässword");
    EXPECT_EQ((*row)["device_token"].toString(), "token-abc");
}

TEST_F(OwnerViewStoreTest, SealedSecretsAreAllOneLengthAndUnpaddedOnesStillRead)
{
    // Up to 63 bytes every secret is stored at the same length: the length says nothing of the password's.
    const qsizetype length = SecretProtection::protect("a").size();
    // The second text has 15 characters but 16 bytes in UTF-8, since 'ä' takes two; the limit
    // counts bytes. 63 is the longest that still fits.
    for (const QString& secret : {QString("14 characters!"), QString("s3cret pässword"), QString(63, 'x')}) {
        const QString sealed = SecretProtection::protect(secret);
        EXPECT_EQ(sealed.size(), length) << secret.size();
        EXPECT_EQ(SecretProtection::unprotect(sealed), secret);
    }
    // One byte past the limit the stored text grows, and the value must still come back whole.
    EXPECT_GT(SecretProtection::protect(QString(64, 'x')).size(), length);
    EXPECT_EQ(SecretProtection::unprotect(SecretProtection::protect(QString(64, 'x'))), QString(64, 'x'));

    // A password sealed without padding, as stored before, reads and is sealed anew in the padded form.
    const QByteArray key = QByteArray::fromStdString(std::string(32, '\x07'));
    QFile keyFile(QDir(AppPaths::applicationSupportFolder()).filePath("secret.key"));
    // Opening for writing truncates, so this replaces whatever key the calls above worked with.
    // From here on the test runs under 32 bytes of 0x07, and values sealed earlier in it no longer
    // open.
    ASSERT_TRUE(keyFile.open(QIODevice::WriteOnly));
    keyFile.write(key);
    keyFile.close();
    const QByteArray message = QByteArray("fourteen chars");
    QByteArray nonce(crypto_secretbox_NONCEBYTES, '\x01');
    // crypto_secretbox_easy writes the authentication tag followed by the ciphertext, so the
    // buffer needs 16 bytes more than the message: 16 + 14 = 30.
    QByteArray sealed(int(crypto_secretbox_MACBYTES) + message.size(), Qt::Uninitialized);
    // sodium_init returns 0 on the first call, 1 when the library is already initialised and -1 on
    // failure, so both 0 and 1 are accepted.
    ASSERT_EQ(sodium_init() >= 0, true);
    crypto_secretbox_easy(reinterpret_cast<unsigned char*>(sealed.data()), reinterpret_cast<const unsigned char*>(message.constData()),
                          size_t(message.size()), reinterpret_cast<const unsigned char*>(nonce.constData()),
                          reinterpret_cast<const unsigned char*>(key.constData()));
    DatabaseHelper& h = DatabaseHelper::instance();
    h.saveOwnerViewConfig("d", true, "1", "placeholder");
    // The unpadded form is the prefix and the Base64 of nonce and sealed bytes together: 24 + 30 =
    // 54 bytes, 72 characters. The length thus follows the password's, which the padded form
    // avoids.
    sql::exec(db(), "UPDATE owner_view_config SET password = ?", {"qv2:" + QString::fromLatin1((nonce + sealed).toBase64())});
    EXPECT_EQ((*h.getOwnerViewConfig())["password"].toString(), "fourteen chars");
    const QString resealed = sql::scalar(db(), "SELECT password FROM owner_view_config").toString();
    EXPECT_TRUE(resealed.startsWith("qv3:"));
    // After resealing, 14 characters take as much room as the single letter does.
    EXPECT_EQ(resealed.size(), SecretProtection::protect("a").size());
    EXPECT_EQ((*h.getOwnerViewConfig())["password"].toString(), "fourteen chars");
}

TEST_F(OwnerViewStoreTest, InstallationIdentifierFollowsTheKeyFile)
{
    const QString first = SecretProtection::installationIdentifier();
    EXPECT_EQ(first.size(), 36);
    EXPECT_EQ(SecretProtection::installationIdentifier(), first);
    const QString sealed = SecretProtection::protect("pw");
    // The next call has to manage without a key file and yields a different identifier, which
    // shows that the old one is not remembered apart from the file.
    ASSERT_TRUE(QFile::remove(QDir(AppPaths::applicationSupportFolder()).filePath("secret.key")));
    EXPECT_NE(SecretProtection::installationIdentifier(), first);
    // A value sealed under the lost key does not read.
    EXPECT_EQ(SecretProtection::unprotect(sealed), QString());
}

TEST_F(OwnerViewStoreTest, DailyFigures)
{
    DatabaseHelper& h = DatabaseHelper::instance();
    const QDate day(2025, 3, 7);
    // Returns the id of the new header, which the lines below are attached to.
    auto header = [this](const char* type, const char* date) {
        return sql::insert(db(), "voucher_headers", {{"voucher_type", QString::fromLatin1(type)}, {"voucher_date", QString::fromLatin1(date)}});
    };
    // Amounts are positive and the sign carries the side: 1 and -1 for the two halves of an entry.
    auto line = [this](qint64 header, int account, double amount, int sign) {
        sql::insert(db(), "voucher_lines", {{"header_id", header}, {"account_code", account}, {"amount", amount}, {"account_sign", sign}});
    };
    // Account 2101 is added by the test, while 1001 is expected to be in the company file already:
    // it is merely updated further down.
    sql::insert(db(), "chart_of_accounts", {{"code", 2101}, {"name", "Supplier"}, {"parent_header", "LIABILITIES"},
                                            {"account_type", "SUPPLIER"}, {"current_balance", -700.0}});
    const qint64 payment = header("PAYMENT", "2025-03-07");
    line(payment, 2101, 500, 1);
    line(payment, 1001, 500, -1);
    const qint64 oldReceipt = header("RECEIPT", "2025-03-06");
    line(oldReceipt, 1001, 80, 1);
    // This date carries a time and the payment's does not; both must count for 7 March.
    const qint64 receipt = header("RECEIPT", "2025-03-07T09:15:00.000");
    line(receipt, 1001, 120, 1);
    line(receipt, 2101, 120, -1);
    auto sale = [this](const char* date, const char* type, const char* direction, double total) {
        sql::insert(db(), "inventory_vouchers", {{"voucher_date", QString::fromLatin1(date)}, {"total_amount", total},
                                                 {"payment_mode", "CASH"}, {"voucher_direction", QString::fromLatin1(direction)},
                                                 {"voucher_type", QString::fromLatin1(type)}, {"tax_regime", "INDIAN_GST"}});
    };
    // A millisecond before midnight still belongs to the day before, so these 1000 must not appear
    // in the total.
    sale("2025-03-06T23:59:59.999", "SALES_INVOICE", "OUTWARD", 1000);
    sale("2025-03-07T16:05:00.000", "SALES_INVOICE", "OUTWARD", 250.5);
    sale("2025-03-07", "SERVICE_INVOICE", "OUTWARD", 20);
    sale("2025-03-07", "SALES_RETURN", "INWARD", 40);       // a credit note: taken away
    sale("2025-03-07", "PURCHASE_RETURN", "OUTWARD", 70);   // a debit note: no sale
    sale("2025-03-07", "PURCHASE_BILL", "INWARD", 90);
    sale("2025-03-07", "MATERIAL_ISSUE", "OUT", 60);
    // The payment has two lines of 500, yet the result is 500 and not 1000: one side of the entry
    // is counted. The receipt's 120 works the same way.
    EXPECT_DOUBLE_EQ(h.getTodayPayments(day), 500);
    EXPECT_DOUBLE_EQ(h.getTodayReceipts(day), 120);
    // 250.5 + 20 - 40 = 230.5. The purchase return goes outward like a sale, so the direction
    // alone cannot decide what counts.
    EXPECT_DOUBLE_EQ(h.getTodaySales(day), 250.5 + 20 - 40);
    EXPECT_DOUBLE_EQ(h.getTodaySales(day.addDays(1)), 0.0);
    // The figure is the account's stored balance with its sign. The lines posted to 2101 above do
    // not move it, as they were inserted directly.
    EXPECT_DOUBLE_EQ(h.getPayables(), -700);
    EXPECT_DOUBLE_EQ(h.getReceivables(), 0.0);
    sql::exec(db(), "UPDATE chart_of_accounts SET current_balance = ? WHERE code = 1001", {300.25});
    EXPECT_DOUBLE_EQ(h.getCashBalance(), 300.25);
    EXPECT_DOUBLE_EQ(h.getBankBalance(), 0.0);
}

} // namespace
