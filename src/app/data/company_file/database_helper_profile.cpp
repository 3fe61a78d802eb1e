/*
 * Reads and writes the company's profile row, sets up its own accounts with their opening journal,
 * keeps the settlement bank details, looks up the regional masters and reprices products. Profile
 * writes check the column names first, since those are spliced into the SQL while the values are
 * bound. Writes that touch several rows or tables run in one transaction, so a failure part way
 * keeps none of them. In the setup save the order counts: the profile row is replaced first, then
 * the accounts are made, and only then does the journal move their balances.
 */
#include "data/company_file/database_helper.h"
#include "core/company_currency.h"
#include "core/company_tax_place.h"

#include "core/app_date.h"
#include "core/app_exception.h"
#include "data/postings/posting.h"
#include "data/company_file/sql.h"
#include "data/company_file/transaction.h"
#include "core/money.h"
#include "model/company_info_model.h"

#include <QSqlQuery>
#include <cmath>

namespace {

// This fixed number is how a repeated setup save finds the earlier opening journal. With a
// different number the old journal would stay in the balances and the openings would count twice.
const QString kOpeningJournalNumber = QStringLiteral("JV/OP-BAL/0001");

// Column names are built into the statements, so only columns of company_profile are accepted.
void requireProfileColumns(const QSqlDatabase& db, const QVariantMap& fields)
{
    // One unknown key refuses the whole map before anything is written. The comparison is exact,
    // so a name that differs only in letter case is refused too.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        if (!DatabaseHelper::columnExists(db, QStringLiteral("company_profile"), it.key()))
            throw AppException(QStringLiteral("Unknown company profile field: ") + it.key());
}

// Sets the given columns of the profile row (id 1); the number of rows changed.
int updateProfileRow(const QSqlDatabase& db, const QVariantMap& fields)
{
    // An empty map would leave nothing between SET and WHERE, which is not valid SQL.
    if (fields.isEmpty())
        throw AppException(QStringLiteral("No company profile fields to update."));
    // Must come before the loop below, which puts the keys into the statement unquoted.
    requireProfileColumns(db, fields);
    QStringList assignments;
    QVariantList binds;
    // Names and values are collected in the same pass, so the nth placeholder gets the nth value.
    // With two fields a and b the text becomes "a = ?, b = ?" and the binds are the values of a
    // and b.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        assignments << it.key() + QStringLiteral(" = ?");
        binds << it.value();
    }
    return sql::exec(db, QStringLiteral("UPDATE company_profile SET %1 WHERE id = 1").arg(assignments.join(QStringLiteral(", "))),
                     binds);
}

// A financial year must run from a real date to a later real date.
void requireFinancialYear(const QVariantMap& profile)
{
    const QVariant start = profile.value(QStringLiteral("fy_start_date"));
    const QVariant end = profile.value(QStringLiteral("fy_end_date"));
    QDate startDate, endDate;
    try {
        // A missing or null date is not parsed and leaves its QDate invalid; the order check below
        // then does not apply.
        if (!start.isNull())
            startDate = AppDate::parse(start);
        if (!end.isNull())
            endDate = AppDate::parse(end);
    } catch (const AppException&) {
        // The parser's own error is replaced by one that shows both dates as given. Passing both
        // texts to a single arg call keeps a percent sign in the first from being taken as a
        // placeholder.
        throw AppException(QStringLiteral("The financial year dates are not valid dates (%1 to %2).")
                               .arg(start.toString(), end.toString()));
    }
    // Equal dates are refused as well: 2026-04-01 to 2026-04-01 throws, 2026-04-01 to 2027-03-31
    // passes. The length of the year is not checked.
    if (startDate.isValid() && endDate.isValid() && endDate <= startDate)
        throw AppException(QStringLiteral("The financial year must end after it starts (%1 to %2).")
                               .arg(start.toString(), end.toString()));
}

// The account with its name, place and state; a new one starts at 0, an existing one keeps its balance.
void upsertAccount(Transaction& txn, int code, const QString& name, const char* parent, const char* type, const QString& state)
{
    // The update part leaves out current_balance and credit_limit on purpose of the upsert: on an
    // existing account only the journal postings may move the balance.
    sql::exec(txn.db(),
              QStringLiteral("INSERT INTO chart_of_accounts (code, name, parent_header, account_type, current_balance, "
                             "credit_limit, state_region) VALUES (?, ?, ?, ?, 0.0, 0.0, ?) ON CONFLICT(code) DO UPDATE SET "
                             "name = excluded.name, parent_header = excluded.parent_header, "
                             "account_type = excluded.account_type, state_region = excluded.state_region"),
              {code, name, QString::fromLatin1(parent), QString::fromLatin1(type), state});
}

// One opening line moving the account by `amount` (debit when positive, credit when negative); none for 0.
void postOpeningLine(Transaction& txn, qint64 headerId, int accountCode, double amount)
{
    // The sign is turned into a side, because the line takes a positive amount and a direction:
    // -250 is posted as 250 with -1, a credit.
    if (Money::compare(amount, 0, Posting::decimals(txn)) != 0)
        Posting::postJournalLine(txn, headerId, accountCode, std::abs(amount), amount > 0 ? 1 : -1);
}

} // namespace

std::optional<QVariantMap> DatabaseHelper::getCompanyProfile()
{
    return sql::row(database(), QStringLiteral("SELECT * FROM company_profile LIMIT 1"));
}

// Static and given the connection, so it can be used on a handle the caller already holds without
// going through database().
int DatabaseHelper::companyDecimals(const QSqlDatabase& db)
{
    return decimalsOf(sql::scalar(db, QStringLiteral("SELECT decimal_places FROM company_profile LIMIT 1")));
}

int DatabaseHelper::decimalsOf(const QVariant& decimalPlaces)
{
    return CompanyCurrency::decimalsOf(decimalPlaces);
}

CompanyTaxPlace DatabaseHelper::companyTaxPlace()
{
    return CompanyTaxPlace::fromProfile(getCompanyProfile());
}

void DatabaseHelper::saveCompanyProfile(const QString& bankAccountName, const QVariantMap& profile, double bankOpening,
                                        double cashOpening)
{
    QSqlDatabase db = database();
    // Both checks run before the transaction starts, so a refused profile has changed nothing.
    requireProfileColumns(db, profile);
    requireFinancialYear(profile);
    // Only a missing or null state takes the default; the result goes to the accounts, not into
    // the profile row.
    const QVariant stateValue = profile.value(QStringLiteral("state_region"));
    const QString state = stateValue.isNull() ? QStringLiteral("TAMIL NADU") : stateValue.toString();
    const QString journalDate = isoDateTimeText(QDateTime::currentDateTime());
    // " city bank " is stored as "CITY BANK"; a name of blanks only becomes empty and takes the
    // default name below.
    const QString bankName = bankAccountName.trimmed().toUpper();

    Posting::run([&](Transaction& txn) {
        QVariantMap row = profile;
        // The key is forced to 1, over any id in the given map, because updateProfileRow looks for
        // the row under that id.
        row.insert(QStringLiteral("id"), 1);
        // The old row is deleted rather than updated, so a column absent from the new profile does
        // not keep its earlier value.
        sql::exec(txn.db(), QStringLiteral("DELETE FROM company_profile"));
        sql::insert(txn.db(), QStringLiteral("company_profile"), row);

        // The three accounts must exist before the opening lines are posted to them further down.
        upsertAccount(txn, 1001, QStringLiteral("Cash-in-Hand"), "ASSETS", "CASH", state);
        upsertAccount(txn, setupBankAccount, bankName.isEmpty() ? QStringLiteral("DEFAULT BANK ACCOUNT") : bankName, "ASSETS", "BANK", state);
        upsertAccount(txn, 3001, QStringLiteral("OWNER'S CAPITAL EQUITY"), "EQUITY", "CAPITAL", state);
        // The company's own accounts carry its state (they were made with the one the wizard offered before any was
        // picked); a customer or supplier keeps its own.
        sql::exec(txn.db(),
                  QStringLiteral("UPDATE chart_of_accounts SET state_region = ? WHERE state_region IS NOT NULL "
                                 "AND account_type NOT IN ('CUSTOMER', 'SUPPLIER')"),
                  {state});

        // A repeated save replaces the earlier opening journal: reversing it takes exactly its amounts back out of
        // the balances, so every other posting stays in them.
        for (const sql::Row& earlier : sql::rows(txn.db(),
                                                 QStringLiteral("SELECT id FROM voucher_headers WHERE voucher_number = ? "
                                                                "AND voucher_type = 'JOURNAL'"),
                                                 {kOpeningJournalNumber}))
            Posting::reverseJournal(txn, earlier.value(QStringLiteral("id")).toLongLong());
        // The header is written even when both openings are 0; the journal then has no lines.
        const qint64 headerId = Posting::insertJournalHeader(
            txn, kOpeningJournalNumber, journalDate, QStringLiteral("JOURNAL"),
            QStringLiteral("Opening balances injected via System Initialization Wizard configuration."));
        // The capital carries the credit that balances the cash and bank openings.
        const int decimals = Posting::decimals(txn);
        // Each opening is rounded first and the capital is built from the rounded figures in whole
        // minor units, so both sides agree exactly. With 2 decimals, cash 100.50 and bank 250.25
        // give -10050 - 25025 = -35075, a credit of 350.75. An overdrawn bank can turn it round:
        // cash 100 and bank -300 give a debit of 200.
        const double cash = Money::round(cashOpening, decimals);
        const double bank = Money::round(bankOpening, decimals);
        postOpeningLine(txn, headerId, 1001, cash);
        postOpeningLine(txn, headerId, setupBankAccount, bank);
        postOpeningLine(txn, headerId, 3001, Money::fromMinor(-Money::minor(cash, decimals) - Money::minor(bank, decimals), decimals));
    });
}

int DatabaseHelper::updateCompanyProfileFields(const QVariantMap& fields)
{
    // Without a profile row this returns 0 and does not throw, unlike saveConfiguredProfile.
    return updateProfileRow(database(), fields);
}

void DatabaseHelper::saveConfiguredProfile(const QVariantMap& fields, const std::optional<SettlementBank>& defaultBank)
{
    Transaction txn(database());
    // Throwing here leaves before the commit, so the bank rows are not touched for a company that
    // was never set up.
    if (updateProfileRow(txn.db(), fields) == 0)
        throw AppException(QStringLiteral("Company profile not found."));
    if (defaultBank) {
        // The code is stored as its decimal digits.
        const QString code = QString::number(defaultBank->accountCode);
        // The order must match the column order of both statements below. Each has the account
        // code as its last placeholder, so the same list serves the update and the insert.
        const QVariantList details = {defaultBank->bankName, defaultBank->branchName, defaultBank->accountNumber,
                                      defaultBank->ifscCode, defaultBank->accountHolderName, defaultBank->upiId};
        // Clears the flag everywhere first; otherwise the account that was the default before
        // would stay one beside the new one.
        sql::exec(txn.db(), QStringLiteral("UPDATE company_bank_accounts SET is_default = 0"));
        const int updated = sql::exec(txn.db(), QStringLiteral("UPDATE company_bank_accounts SET bank_name = ?, branch_name = ?, "
                                                               "account_number = ?, ifsc_code = ?, account_holder_name = ?, "
                                                               "upi_id = ?, is_default = 1 WHERE account_code = ?"),
                                      details + QVariantList{code});
        // No row carried this account code, so the details go in as a new row, already marked as
        // the default.
        if (updated == 0)
            sql::insertRow(txn.db(), QStringLiteral("INSERT INTO company_bank_accounts (bank_name, branch_name, account_number, "
                                                    "ifsc_code, account_holder_name, upi_id, is_default, account_code) "
                                                    "VALUES (?, ?, ?, ?, ?, ?, 1, ?)"),
                           details + QVariantList{code});
    }
    txn.commit();
}

QList<QVariantMap> DatabaseHelper::getRegionMasterList()
{
    return sql::rows(database(), QStringLiteral("SELECT * FROM region_master ORDER BY country_name ASC"));
}

QList<QVariantMap> DatabaseHelper::getCurrencyMasterList()
{
    return sql::rows(database(), QStringLiteral("SELECT * FROM currency_master ORDER BY name ASC"));
}

QList<QVariantMap> DatabaseHelper::getTaxComponentsByRegion(qint64 regionId)
{
    return sql::rows(database(), QStringLiteral("SELECT * FROM tax_component_master WHERE region_id = ?"), {regionId});
}

double DatabaseHelper::getStandardTaxRate(const QString& taxRegime)
{
    // A regime without a row gives 0, which a caller cannot tell from a stored rate of 0.
    return sql::scalar(database(), QStringLiteral("SELECT standard_rate FROM region_master WHERE tax_regime = ? LIMIT 1"),
                       {taxRegime}).toDouble();
}

QString DatabaseHelper::getTaxLabel(const QString& taxRegime)
{
    const QVariant label = sql::scalar(database(), QStringLiteral("SELECT tax_label FROM region_master WHERE tax_regime = ? LIMIT 1"),
                                       {taxRegime});
    // The fallback covers a missing row and a null label; a label stored as empty text is returned
    // as it is.
    return label.isValid() && !label.isNull() ? label.toString() : QStringLiteral("Tax ID");
}

int DatabaseHelper::executeGlobalRetailPriceRecalculation(double markupPercent)
{
    // Prices are rounded to the company's decimals (3 for the rial) as every amount is rounded (Money::round), which
    // SQLite's ROUND does not do: it rounds the binary value and would give 12.82 for a price standing for 12.825.
    const int decimals = CompanyCurrency::fromProfile(getCompanyProfile().value_or(QVariantMap())).decimals;
    Transaction txn(database());
    QList<std::pair<qint64, double>> costs;
    // The costs are gathered before any update, so products is not changed while the query is
    // still reading it.
    sql::each(txn.db(), QStringLiteral("SELECT id, purchase_price FROM products WHERE purchase_price IS NOT NULL AND purchase_price > 0"),
              {}, [&](const QSqlQuery& row) { costs.append({row.value(0).toLongLong(), row.value(1).toDouble()}); });
    // The price is worked out from the purchase price, not the old selling price, so repeating a
    // run does not add the markup twice. A cost of 10.26 with 25 percent is 12.825: kept at 3
    // decimals, 12.83 at 2.
    for (const auto& [id, cost] : std::as_const(costs))
        sql::exec(txn.db(), QStringLiteral("UPDATE products SET selling_price = ? WHERE id = ?"),
                  {Money::round(cost * (1 + markupPercent / 100.0), decimals), id});
    txn.commit();
    // Counts the products with a positive purchase price, including those whose selling price came
    // out unchanged.
    return int(costs.size());
}
