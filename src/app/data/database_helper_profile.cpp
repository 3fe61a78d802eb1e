/*
 * Keeps the company profile and the opening balances that are set up with it, reads the region,
 * currency and tax master tables, and reprices products. saveCompanyProfile() does its checks
 * first, then replaces the profile row, the cash, bank and capital accounts and the opening
 * journal in one transaction. updateCompanyProfileFields() changes single columns of that same
 * row, which has id 1. Both check the column names before building a statement from them.
 */
#include "data/database_helper.h"

#include "data/app_date.h"
#include "data/app_exception.h"
#include "data/sql.h"
#include "data/transaction.h"
#include "model/company_info_model.h"

#include <cmath>

namespace {

// saveCompanyProfile() finds the journal of an earlier save by this number. With a changed number
// the old journal would stay beside the new one, and the openings would be posted twice.
const QString kOpeningJournalNumber = QStringLiteral("JV/OP-BAL/0001");

// Column names are built into the statements, so only columns of company_profile are accepted.
void requireProfileColumns(const QSqlDatabase& db, const QVariantMap& fields)
{
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        if (!DatabaseHelper::columnExists(db, QStringLiteral("company_profile"), it.key()))
            throw AppException(QStringLiteral("Unknown company profile field: ") + it.key());
}

// A financial year must run from a real date to a later real date.
void requireFinancialYear(const QVariantMap& profile)
{
    const QVariant start = profile.value(QStringLiteral("fy_start_date"));
    const QVariant end = profile.value(QStringLiteral("fy_end_date"));
    // A date that is absent or null stays invalid here, which skips the order check below; only
    // given dates are tested.
    QDate startDate, endDate;
    try {
        if (!start.isNull())
            startDate = AppDate::parse(start);
        if (!end.isNull())
            endDate = AppDate::parse(end);
    } catch (const AppException&) {
        // Replaces the parser's own message with one that shows both dates, whichever of them
        // failed.
        throw AppException(QStringLiteral("The financial year dates are not valid dates (%1 to %2).")
                               .arg(start.toString(), end.toString()));
    }
    // An end on the start day is refused as well: 2024-04-01 to 2024-04-01 throws.
    if (startDate.isValid() && endDate.isValid() && endDate <= startDate)
        throw AppException(QStringLiteral("The financial year must end after it starts (%1 to %2).")
                               .arg(start.toString(), end.toString()));
}

// `balance` is signed as in the journal: positive for a debit, negative for a credit.
void insertAccount(const QSqlDatabase& db, int code, const QString& name, const char* parent, const char* type,
                   double balance, const QString& state)
{
    sql::insert(db, QStringLiteral("chart_of_accounts"),
                {{"code", code}, {"name", name}, {"parent_header", QString::fromLatin1(parent)},
                 {"account_type", QString::fromLatin1(type)}, {"current_balance", balance}, {"credit_limit", 0.0},
                 {"state_region", state}});
}

// One journal line moving the account by `amount` (debit when positive, credit when negative).
void insertOpeningLine(const QSqlDatabase& db, qint64 headerId, int accountCode, double amount)
{
    // An account without an opening gets no line; the small threshold also catches rounding
    // remainders of the double arithmetic.
    if (std::abs(amount) < 0.000001)
        return;
    // The stored amount is never negative, the side is in account_sign: -2000 becomes amount 2000
    // with sign -1.
    sql::insert(db, QStringLiteral("voucher_lines"),
                {{"header_id", headerId}, {"account_code", accountCode}, {"amount", std::abs(amount)},
                 {"account_sign", amount > 0 ? 1 : -1}});
}

} // namespace

std::optional<QVariantMap> DatabaseHelper::getCompanyProfile()
{
    return sql::row(database(), QStringLiteral("SELECT * FROM company_profile LIMIT 1"));
}

void DatabaseHelper::saveCompanyProfile(const QString& bankAccountName, const QVariantMap& profile, double bankOpening,
                                        double cashOpening)
{
    QSqlDatabase db = database();
    requireProfileColumns(db, profile);
    requireFinancialYear(profile);
    const QVariant stateValue = profile.value(QStringLiteral("state_region"));
    // The default applies only to a missing or null state; an empty text is kept as it is.
    const QString state = stateValue.isNull() ? QStringLiteral("TAMIL NADU") : stateValue.toString();
    const QString journalDate = isoDateTimeText(QDateTime::currentDateTime());
    const QString bankName = bankAccountName.trimmed().toUpper();

    // The old rows are deleted before the new ones are written, so a failure in between must not
    // be committed: every step up to commit() belongs together.
    Transaction txn(db);
    QVariantMap row = profile;
    // Overrides any id in the given profile, because updateCompanyProfileFields() addresses the
    // row by id 1.
    row.insert(QStringLiteral("id"), 1);
    sql::exec(db, QStringLiteral("DELETE FROM company_profile"));
    sql::insert(db, QStringLiteral("company_profile"), row);

    // Only these three accounts are made anew; all others in the chart stay.
    sql::exec(db, QStringLiteral("DELETE FROM chart_of_accounts WHERE code IN (1001, 1002, 3001)"));
    // The capital carries the credit that balances the cash and bank openings.
    const double capital = 0.0 - (cashOpening + bankOpening);
    insertAccount(db, 1001, QStringLiteral("Cash-in-Hand"), "ASSETS", "CASH", cashOpening, state);
    // The name is trimmed and in upper case, so " City Bank " is stored as "CITY BANK" and a blank
    // one gets the default.
    insertAccount(db, 1002, bankName.isEmpty() ? QStringLiteral("DEFAULT BANK ACCOUNT") : bankName, "ASSETS", "BANK",
                  bankOpening, state);
    // Cash 500 and bank 1500 give a capital of -2000, so the three balances add up to zero.
    insertAccount(db, 3001, QStringLiteral("OWNER'S CAPITAL EQUITY"), "EQUITY", "CAPITAL", capital, state);

    // A repeated save replaces the earlier opening journal.
    const QString earlierJournal = QStringLiteral("SELECT id FROM voucher_headers WHERE voucher_number = ? AND voucher_type = 'JOURNAL'");
    // The lines go first, since they are found through their header; once the header is deleted
    // the subquery would no longer match them.
    sql::exec(db, QStringLiteral("DELETE FROM voucher_lines WHERE header_id IN (%1)").arg(earlierJournal), {kOpeningJournalNumber});
    sql::exec(db, QStringLiteral("DELETE FROM voucher_headers WHERE id IN (%1)").arg(earlierJournal), {kOpeningJournalNumber});
    const qint64 headerId = sql::insert(
        db, QStringLiteral("voucher_headers"),
        {{"voucher_number", kOpeningJournalNumber}, {"voucher_date", journalDate}, {"voucher_type", QStringLiteral("JOURNAL")},
         {"narration", QStringLiteral("Opening balances injected via System Initialization Wizard configuration.")}});
    // The lines repeat the account balances, so the journal balances too: debits of 500 and 1500
    // against a credit of 2000.
    insertOpeningLine(db, headerId, 1001, cashOpening);
    insertOpeningLine(db, headerId, 1002, bankOpening);
    insertOpeningLine(db, headerId, 3001, capital);
    txn.commit();
}

int DatabaseHelper::updateCompanyProfileFields(const QVariantMap& fields)
{
    // Without fields the SET clause would be empty and the statement invalid.
    if (fields.isEmpty())
        throw AppException(QStringLiteral("No company profile fields to update."));
    QSqlDatabase db = database();
    requireProfileColumns(db, fields);
    QStringList assignments;
    QVariantList binds;
    // One pass fills both lists, which keeps each placeholder in step with its value.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        assignments << it.key() + QStringLiteral(" = ?");
        binds << it.value();
    }
    // Returns the number of rows changed; 0 means there is no profile row, which
    // CompanyLogo::replace() relies on to stop before touching files.
    return sql::exec(db, QStringLiteral("UPDATE company_profile SET %1 WHERE id = 1").arg(assignments.join(QStringLiteral(", "))),
                     binds);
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
    // An invalid or null value converts to 0.0, so a zero may also mean that no rate was found.
    return sql::scalar(database(), QStringLiteral("SELECT standard_rate FROM region_master WHERE tax_regime = ? LIMIT 1"),
                       {taxRegime}).toDouble();
}

QString DatabaseHelper::getTaxLabel(const QString& taxRegime)
{
    const QVariant label = sql::scalar(database(), QStringLiteral("SELECT tax_label FROM region_master WHERE tax_regime = ? LIMIT 1"),
                                       {taxRegime});
    // The fallback covers a missing row and a null label; an empty label is returned as it is.
    return label.isValid() && !label.isNull() ? label.toString() : QStringLiteral("Tax ID");
}

int DatabaseHelper::executeGlobalRetailPriceRecalculation(double markupPercent)
{
    // A markup of 10 turns a purchase price of 19.99 into 21.989, stored as 21.99. Existing
    // selling prices are overwritten, except on products without a positive purchase price.
    return sql::exec(database(), QStringLiteral("UPDATE products SET selling_price = ROUND(purchase_price * (1 + ? / 100.0), 2) "
                                                "WHERE purchase_price IS NOT NULL AND purchase_price > 0"),
                     {markupPercent});
}
