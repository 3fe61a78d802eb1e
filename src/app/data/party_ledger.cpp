/*
 * Opens the account of a new customer or supplier in the chart of accounts and books what is owed
 * at the start. createParty picks the block of codes from the party type, takes the next code
 * there, inserts the row with a zero balance, then posts a two-line journal against the capital
 * account and adds the bills. The order matters because the journal and the bills refer to the new
 * code. Everything is written through the caller's transaction, so a rollback there takes back the
 * whole party.
 */
#include "data/party_ledger.h"

#include "data/app_exception.h"
#include "data/posting.h"
#include "data/sql.h"

#include <cmath>

namespace PartyLedger {
namespace {

constexpr int capitalAccount = 3001;

// The block of codes, the parent header and the sign of the opening balance of each party type.
struct PartyBlock {
    int lowest;
    QString parentHeader;
    int sign;
};

PartyBlock blockOf(const QString& partyType)
{
    // Only the exact text SUPPLIER selects the 200000 block; any other text gets the asset block
    // with sign +1.
    if (partyType == QLatin1String("SUPPLIER"))
        return {200000, QStringLiteral("LIABILITIES"), -1};
    return {100000, QStringLiteral("ASSETS"), +1};
}

// The next code of the block: one above the highest code in use (gaps below it are never reused).
int nextPartyCode(Transaction& txn, const PartyBlock& block)
{
    const QVariant highest = sql::scalar(txn.db(),
                                         QStringLiteral("SELECT MAX(code) as max_code FROM chart_of_accounts "
                                                        "WHERE code >= ? AND code < ?"),
                                         {block.lowest, block.lowest + 100000});
    // An empty block gives a null maximum, so its first code is 100001 or 200001.
    const int code = highest.isNull() ? block.lowest + 1 : highest.toInt() + 1;
    // The block must end before the next one starts: after 199999 the next code would be 200000,
    // which lies in the supplier block, so it is refused.
    if (code >= block.lowest + 100000)
        throw AppException(QStringLiteral("No account code is left in the block %1 to %2.")
                               .arg(block.lowest)
                               .arg(block.lowest + 99999));
    return code;
}

void ensureCapitalAccount(Transaction& txn)
{
    if (sql::scalar(txn.db(), QStringLiteral("SELECT code FROM chart_of_accounts WHERE code = ?"), {capitalAccount})
            .isValid())
        return;
    sql::insert(txn.db(), QStringLiteral("chart_of_accounts"),
                {{"code", capitalAccount},
                 {"name", QStringLiteral("Owner's Capital Contribution / Equity")},
                 {"parent_header", QStringLiteral("EQUITY")},
                 {"account_type", QStringLiteral("EQUITY")},
                 {"opening_balance", 0.0},
                 {"current_balance", 0.0}});
}

} // namespace

int createParty(Transaction& txn, const NewParty& party)
{
    // NaN compares false with everything, so the sign test alone would let it through.
    if (!std::isfinite(party.opening) || party.opening < 0)
        throw AppException(QStringLiteral("Opening balance cannot be negative."));
    const PartyBlock block = blockOf(party.partyType);
    const int code = nextPartyCode(txn, block);
    QVariantMap row = party.values;
    // These inserts follow the copy of the caller's values, so they win over entries with the same
    // keys.
    row.insert(QStringLiteral("code"), code);
    row.insert(QStringLiteral("parent_header"), block.parentHeader);
    row.insert(QStringLiteral("account_type"), party.partyType);
    row.insert(QStringLiteral("opening_balance"), party.opening);
    // The opening journal below moves the balance to opening × sign, as every posting moves balances.
    row.insert(QStringLiteral("current_balance"), 0.0);
    sql::insert(txn.db(), QStringLiteral("chart_of_accounts"), row);
    if (!(party.opening > 0))
        return code;

    ensureCapitalAccount(txn);
    const QString voucherNumber = QStringLiteral("JV/OP/%1").arg(code);
    const qint64 headerId = Posting::insertJournalHeader(
        txn, voucherNumber, party.postedAt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")), QStringLiteral("JOURNAL"),
        QStringLiteral("Opening Balance assigned for %1: %2").arg(party.partyType, party.values.value("name").toString()));
    // The two lines cancel out: an opening of 500 posts 500 with +1 to a customer and with -1 to
    // capital, or with +1 to capital and with -1 to a supplier.
    Posting::postJournalLine(txn, headerId, block.sign > 0 ? code : capitalAccount, party.opening, +1);
    Posting::postJournalLine(txn, headerId, block.sign > 0 ? capitalAccount : code, party.opening, -1);
    for (const OpeningBill& bill : party.bills) {
        Posting::PartyBill row;
        row.voucherNumber = voucherNumber;
        row.partyCode = code;
        row.billNo = bill.billNo;
        row.billDate = bill.billDate;
        row.amount = bill.amount;
        row.accountSign = block.sign;
        Posting::insertPartyBill(txn, row);
    }
    return code;
}

} // namespace PartyLedger
