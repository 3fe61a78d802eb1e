/*
 * Hands out codes for new accounts in chart_of_accounts and creates, renames and looks up account
 * heads. createHead runs its duplicate check, code allocation, insert and opening journal inside
 * one Posting::run transaction, so a throw at any step leaves neither a head nor half a journal.
 * Its code comes from codeRange and nextCode, the latter reading through the transaction's own
 * connection. Creating, renaming and finding compare names the same way, trimmed and in upper
 * case, and must stay in step.
 */
#include "data/postings/account_heads.h"

#include "core/app_exception.h"
#include "data/postings/posting.h"
#include "data/company_file/sql.h"

#include <cmath>

namespace AccountHeads {
namespace {

// Credited by opening journals. It lies below the EQUITY range, which starts at 3100, so nextCode
// cannot hand it out there; createHead requires it to exist and does not create it.
constexpr int capitalAccount = 3001;

} // namespace

CodeRange codeRange(const QString& parentHeader)
{
    // The order is the numbering: a header's position gives its thousand, so inserting or moving
    // an entry would shift the ranges of the others.
    static const QStringList headers{QStringLiteral("ASSETS"), QStringLiteral("LIABILITIES"), QStringLiteral("EQUITY"),
                                     QStringLiteral("INCOME"), QStringLiteral("EXPENSES")};
    const int index = headers.indexOf(parentHeader);
    if (index < 0)
        throw AppException(QStringLiteral("Accounts cannot be created under %1.").arg(parentHeader));
    // INCOME has index 3, so thousand is 4000 and the result is {4099, 4999}. The first bound is
    // exclusive, which makes 4100 the first code handed out.
    const int thousand = (index + 1) * 1000;
    return {thousand + 99, thousand + 999};
}

int nextCode(const QSqlDatabase& db, const CodeRange& range)
{
    // MAX over no rows still returns one row, holding NULL, hence the isNull test below.
    const QVariant highest = sql::scalar(
        db, QStringLiteral("SELECT MAX(code) FROM chart_of_accounts WHERE code > ? AND code <= ?"), {range.after, range.last});
    // For {3099, 3999}, no code in use gives 3100 and a highest of 3250 gives 3251. A highest of
    // 3999 gives 4000, which the next check refuses even when lower codes are free.
    const int code = highest.isNull() ? range.after + 1 : highest.toInt() + 1;
    if (code > range.last)
        throw AppException(QStringLiteral("No account code is left in the range %1 to %2.").arg(range.after + 1).arg(range.last));
    return code;
}

QVariant companyState(const QSqlDatabase& db)
{
    // No row gives an invalid value, bound as null like a stored null.
    return sql::scalar(db, QStringLiteral("SELECT state_region FROM company_profile LIMIT 1"));
}

QString defaultAccountType(const QString& parentHeader)
{
    if (parentHeader == QLatin1String("ASSETS"))
        return QStringLiteral("BANK");
    if (parentHeader == QLatin1String("EQUITY"))
        return QStringLiteral("EQUITY");
    if (parentHeader == QLatin1String("INCOME"))
        return QStringLiteral("REVENUE");
    if (parentHeader == QLatin1String("EXPENSES"))
        return QStringLiteral("GENERAL_EXPENSE");
    // LIABILITIES ends here, and so does an unknown header: unlike codeRange, this function does
    // not throw.
    return QStringLiteral("PAYABLE");
}

int createHead(const NewHead& head)
{
    const QString name = head.name.trimmed();
    if (name.isEmpty())
        throw AppException(QStringLiteral("Account Name Required"));
    // NaN compares false with everything, so the sign test alone would let it through.
    if (!std::isfinite(head.opening) || head.opening < 0)
        throw AppException(QStringLiteral("Opening balance cannot be negative."));
    return Posting::run([&](Transaction& txn) {
        if (sql::scalar(txn.db(), QStringLiteral("SELECT code FROM chart_of_accounts WHERE UPPER(TRIM(name)) = ? LIMIT 1"),
                        {name.toUpper()})
                .isValid())
            throw AppException(QStringLiteral("An account with this name already exists."));
        const int code = nextCode(txn.db(), codeRange(head.parentHeader));
        // The opening journal below moves the running balance, as every posting does.
        sql::insert(txn.db(), QStringLiteral("chart_of_accounts"),
                    {{"code", code}, {"name", name}, {"parent_header", head.parentHeader}, {"account_type", head.accountType},
                     {"opening_balance", head.opening}, {"current_balance", 0.0}, {"state_region", companyState(txn.db())}});
        // A zero opening skips the journal, so such a head can be created even when account 3001
        // is missing.
        if (head.opening > 0) {
            if (!sql::scalar(txn.db(), QStringLiteral("SELECT code FROM chart_of_accounts WHERE code = ?"), {capitalAccount}).isValid())
                throw AppException(QStringLiteral("Owner's Capital account missing."));
            const qint64 headerId = Posting::insertJournalHeader(
                txn, QStringLiteral("OPJV-%1").arg(code), head.postedOn.toString(Qt::ISODate), QStringLiteral("JOURNAL"),
                QStringLiteral("System auto-generated opening balance adjustment ledger entry for Asset Head: %1.").arg(name));
            // The head was inserted with a balance of 0. An opening of 500 moves it to +500 and
            // moves 3001 by -500, so the two lines cancel out.
            Posting::postJournalLine(txn, headerId, code, head.opening, +1);
            Posting::postJournalLine(txn, headerId, capitalAccount, head.opening, -1);
        }
        return code;
    });
}

void renameHead(int code, const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        throw AppException(QStringLiteral("Account Name Required"));
    Posting::run([&](Transaction& txn) {
        if (sql::scalar(txn.db(), QStringLiteral("SELECT code FROM chart_of_accounts WHERE UPPER(TRIM(name)) = ? AND code <> ? LIMIT 1"),
                        {trimmed.toUpper(), code})
                .isValid())
            throw AppException(QStringLiteral("An account with this name already exists."));
        // The number of changed rows doubles as the existence check, so no separate lookup of the
        // code is needed.
        if (sql::exec(txn.db(), QStringLiteral("UPDATE chart_of_accounts SET name = ? WHERE code = ?"), {trimmed, code}) != 1)
            throw AppException(QStringLiteral("Account %1 does not exist.").arg(code));
    });
}

std::optional<QVariantMap> findByName(const QString& name, const QString& parentHeader)
{
    QString statement = QStringLiteral("SELECT code, name FROM chart_of_accounts WHERE UPPER(TRIM(name)) = ?");
    QVariantList binds{name.trimmed().toUpper()};
    if (!parentHeader.isEmpty()) {
        statement += QStringLiteral(" AND parent_header = ?");
        binds << parentHeader;
    }
    // When several accounts match, the lowest code wins.
    return sql::row(DatabaseHelper::instance().database(), statement + QStringLiteral(" ORDER BY code LIMIT 1"), binds);
}

} // namespace AccountHeads
