#pragma once

#include "core/company_tax_place.h"
#include "data/company_file/company_file_lock.h"
#include "data/reads/report_rows.h"
#include "model/credit_limit_check_result.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <optional>

class Transaction;
struct VoucherConfigurationModel;

// Where a page of a list read newest first begins: after the row `after` of the page before (by its voucher_date
// and id; at the newest when empty), at most `limit` rows.
struct HistoryPage {
    QVariantMap after;
    int limit = 200;
};

// A saved-document search over every period: the documents of one type (document_vouchers when `documents`, else
// inventory_vouchers) whose number or party name contains the text in any letter case, with `openOnly` only those
// not taken over by another document yet (posted 0).
struct HistoryQuery {
    QString voucherType;
    QString searchText;
    bool documents = false;
    bool openOnly = false;
};

// The one gateway to the database of the company the user is working in. Every read and write of
// company data goes through the connection it holds; query groups (inventory, jobs, finance) use it too.
class DatabaseHelper {
public:
    static constexpr int schemaVersion = 10;

    static DatabaseHelper& instance();

    // The open connection; opens the selected company's file when none is held.
    // Throws AppException("Company database not selected.") before the first openCompanyDatabase.
    QSqlDatabase database();
    // Makes the company current and opens its file (closing the previous one first). A lock left open on the file by
    // `takeOverFrom` (as CompanyFileLock::status found it) is taken over; any other lock refuses the file.
    void openCompanyDatabase(int companyId, const QString& fileName, const std::optional<CompanyLockHolder>& takeOverFrom = {});
    // Closes the connection but keeps the selected company: the next use of database() reopens it. Also done when the
    // application object ends, so that the company is closed while the program is whole, before static objects go.
    void closeCurrentDatabase();

    int openCompanyId() const { return _openCompanyId; }
    QString selectedFileName() const { return _selectedFileName; }
    bool hasOpenConnection() const;

    // Posting guards: read-only checks the screens run before a posting; each returns figures and writes nothing.
    // The customer's limit, balance and projected balance with the new document (zeros for an unknown code).
    CreditLimitCheckResult checkCustomerCreditLimit(int partyCode, double invoiceTotal);
    // Whether a cash or bank account can pay the amount: "isValid", "message", "accountName", "accountType",
    // "availableBalance", "requiredAmount"; and what was read: "found" (the account), "nameRead", "balanceRead" (a
    // balance that is not a number is not valid: 0 stands in for it).
    QVariantMap validatePaymentAccountBalance(int accountCode, double amount);
    // Stock of a product as of a moment (ISO-8601 text, compared as text) from its stock documents' item rows.
    double getHistoricalStockCumulative(qint64 productId, const QString& moment);

    // Product and return-source lists (rows of all columns).
    QList<QVariantMap> getAllProducts();
    // The documents a return can be made against, a page at a time (newest first): a party's outward documents,
    // and the purchase bills whose debit note goes back to an account.
    QList<QVariantMap> getSalesInvoicesForReturns(int partyCode, const HistoryPage& page);
    QList<QVariantMap> getSaleItemsForInvoice(qint64 documentId);
    QList<QVariantMap> getPurchaseInvoicesForReturns(int accountCode, const HistoryPage& page);
    // Saved-document searches, newest first; an invalid date leaves that end of the period open.
    QList<QVariantMap> getDocumentVoucherHistory(const QString& voucherType, const QDateTime& fromDate = {},
                                                 const QDateTime& toDate = {}, const QString& searchText = {});
    QList<QVariantMap> getInventoryVoucherHistory(const QString& voucherType, const QDateTime& fromDate = {},
                                                  const QDateTime& toDate = {}, const QString& searchText = {});
    QList<QVariantMap> getVoucherHistory(const QString& voucherType, const QDateTime& fromDate = {},
                                         const QDateTime& toDate = {}, const QString& searchText = {});
    // A saved-document search a page at a time, and the exact number of documents it finds.
    QList<QVariantMap> getHistoryPage(const HistoryQuery& query, const HistoryPage& page);
    int countHistory(const HistoryQuery& query);

    // Owner-view settings (the one owner_view_config row); password and device token are kept protected.
    std::optional<QVariantMap> getOwnerViewConfig();
    void saveOwnerViewConfig(const QString& deviceHash, bool enabled, const QString& mobileNumber, const QString& password);
    void updateOwnerViewConfig(const QString& deviceHash, bool enabled, const QString& mobileNumber, const QString& password);
    void updateOwnerViewLastSync(const QString& timestamp);
    void updateOwnerViewDeviceToken(const QString& token);
    // Snapshot figures; "today" is the local date unless a day is given.
    double getTodaySales(const QDate& day = QDate::currentDate());
    double getTodayReceipts(const QDate& day = QDate::currentDate());
    double getTodayPayments(const QDate& day = QDate::currentDate());
    double getCashBalance();
    double getBankBalance();
    double getReceivables();
    double getPayables();
    // Sum of current_balance over the accounts of the given types (0 when none).
    double sumAccountBalances(const QStringList& accountTypes);

    // Creation callback: every table of a new company file, then its seed rows.
    static void _createDB(QSqlDatabase& db, int version);
    // Upgrade callback: brings an older company file to the current version.
    static void _onUpgrade(QSqlDatabase& db, int oldVersion, int newVersion);
    // Whether the table has a column of exactly that name.
    static bool columnExists(const QSqlDatabase& db, const QString& table, const QString& column);

    // Voucher numbering: prefix/year label/zero-padded counter from the type's voucher_sequences row, one rule
    // for every voucher (VoucherNumber::compose). last_counter is the counter of the last number issued.
    // The number the next document of the type will get, exactly as it will be stored; reads only (never call
    // inside a transaction). Every entry screen shows this as its number preview.
    QString getNextVoucherNumberPlaceholder(const QString& voucherType);
    // Takes the next number inside the posting's transaction and advances the counter there. Throws, leaving the
    // counter as it was, when that number is already stored (the counter was set back below a number in use).
    static QString getAndIncrementNextVoucherSerialNumber(Transaction& txn, const QString& voucherType);
    // The number a sequence with this prefix, padding and next counter issues now, with the company's year label.
    QString composeVoucherNumber(const QString& prefix, int paddingLength, qint64 nextCounter);
    // Whether a document of any kind is stored under this number (documents, journals, job cards).
    static bool voucherNumberInUse(const QSqlDatabase& db, const QString& voucherNumber);
    // Print options and counter of a document type; nothing when the type has no row.
    std::optional<VoucherConfigurationModel> getVoucherConfiguration(const QString& voucherType);
    // "2026" for a 1 January - 31 December year, else "26-27" (two-digit start and end years).
    static QString voucherYearLabel(const QDate& fyStart, const QDate& fyEnd);

    // Company profile: the single company_profile row, or nothing before setup saved one.
    std::optional<QVariantMap> getCompanyProfile();
    // The company's money decimals: its profile's decimal places, 2 without a profile.
    static int companyDecimals(const QSqlDatabase& db);
    // The money decimals a profile's stored decimal places stand for (CompanyCurrency::decimalsOf).
    static int decimalsOf(const QVariant& decimalPlaces);
    // The company's tax regime and state as its profile holds them; throws with the reason when they cannot be read
    // (CompanyTaxPlace::fromProfile).
    CompanyTaxPlace companyTaxPlace();
    // The bank account saveCompanyProfile writes (the setup wizard's bank).
    static constexpr int setupBankAccount = 1002;
    // Writes the profile row (key 1), the cash, bank and capital accounts with their opening balances and
    // the opening journal, all in one transaction; a repeated save replaces the earlier opening journal. Every
    // account of the company's own that carries a state takes the profile's (customers and suppliers keep theirs).
    void saveCompanyProfile(const QString& bankAccountName, const QVariantMap& profile, double bankOpening,
                            double cashOpening);
    // Sets the given columns of the profile row; returns the number of rows changed.
    int updateCompanyProfileFields(const QVariantMap& fields);
    // The bank details printed documents carry for a settlement account (company_bank_accounts).
    struct SettlementBank {
        qint64 accountCode = 0;
        QString bankName, branchName, accountNumber, ifscCode, accountHolderName, upiId;
    };
    // The configuration screen's commit, in one transaction: the given profile columns and, when a settlement bank
    // is given, that account's bank rows take its details as the one default (a new row when the account has none).
    // Throws "Company profile not found." when the company has no profile row.
    void saveConfiguredProfile(const QVariantMap& fields, const std::optional<SettlementBank>& defaultBank);
    // Regional masters.
    QList<QVariantMap> getRegionMasterList();
    QList<QVariantMap> getCurrencyMasterList();
    QList<QVariantMap> getTaxComponentsByRegion(qint64 regionId);
    double getStandardTaxRate(const QString& taxRegime);
    QString getTaxLabel(const QString& taxRegime);
    // Selling price = purchase price + markup for every product with a positive purchase price.
    int executeGlobalRetailPriceRecalculation(double markupPercent);

    // Accounts: every account (by parent_header, then name), and the cash and bank accounts by name.
    QList<QVariantMap> getAllChartOfAccounts();
    QList<QVariantMap> getCashAndBankAccounts();
    // The finance accounts (codes below 100000: no customer or supplier), by parent_header, then name.
    QList<QVariantMap> getAllFinanceChartOfAccounts();

    // Report reads. Periods run over calendar days, both ends included: a document stored as a bare day and one
    // stored with a time of day fall on their day alike, and a stored date that is no date falls in no period.
    // The stock movements of one product (by id: another product of the same name is not its), oldest first
    // (stored date text, then document, then line), each with the running stock after it.
    QList<ProductMovementRow> getProductMovementLedger(qint64 productId);
    // Every outward stock document of the period, newest first.
    QList<SalesReportRow> getInventorySalesReport(const QDate& from, const QDate& to);
    // Sales and service invoices of the period, oldest first; an invoice whose party has no state (or that has no
    // party) takes the company's own state as place of supply, as its posting did.
    QList<Gstr1Row> getGstr1Report(const QDate& from, const QDate& to);
    // Output GST of the period's sales and service invoices, input GST and VAT of its purchase bills.
    Gstr3bSummary getGstr3bSummary(const QDate& from, const QDate& to);

    // Factory reset: empties every table of the open company and writes the seed rows again, in one
    // transaction (a failing step leaves the data as it was and throws). The profile stays empty.
    void wipeAndReinitializeDatabase();

private:
    DatabaseHelper() = default;
    // The upgrade steps, each bringing a file of the version below it up to its own version.
    static void _upgradeToV2(const QSqlDatabase& db);
    static void _upgradeToV3(const QSqlDatabase& db);
    static void _upgradeToV4(const QSqlDatabase& db);
    static void _upgradeToV5(const QSqlDatabase& db);
    static void _upgradeToV6(const QSqlDatabase& db);
    static void _upgradeToV7(const QSqlDatabase& db);
    static void _upgradeToV8(const QSqlDatabase& db);
    static void _upgradeToV9(const QSqlDatabase& db);
    static void _upgradeToV10(const QSqlDatabase& db);
    QSqlDatabase _initDB(const std::optional<CompanyLockHolder>& takeOverFrom = {});
    void dropConnection();

    QString _selectedFileName;
    int _openCompanyId = 0;
    bool _connected = false;
};
