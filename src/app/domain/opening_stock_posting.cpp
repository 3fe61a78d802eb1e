/*
 * Posts the opening stock of a new product as one inward inventory voucher with a single item and
 * one journal of two lines. postNewProduct() first gets a free pair of numbers from
 * clockNumbers(), then writes the voucher and the journal, which also moves the account balances.
 * Everything runs on the caller's Transaction and nothing here commits, so the caller must commit
 * to keep the posting; until then a failure part way can be rolled back as a whole.
 */
#include "domain/opening_stock_posting.h"

#include "data/sql.h"

namespace OpeningStockPosting {
namespace {

bool numberTaken(const QSqlDatabase& db, const QString& table, const QString& number)
{
    return sql::scalar(db, QStringLiteral("SELECT 1 FROM %1 WHERE voucher_number = ? LIMIT 1").arg(table), {number}).isValid();
}

// One line of a journal. The amount is stored apart from its sign, 1 or -1, which decides whether
// a positive amount raises or lowers the account's balance.
struct JournalLine {
    int accountCode;
    double amount;
    int sign;
    double quantity;
};

// Writes a journal header and its lines and moves each account's running balance by amount × sign.
void postJournal(Transaction& txn, const QString& number, const QString& date, const QString& narration,
                 const QList<JournalLine>& lines)
{
    const qint64 headerId = sql::insert(txn.db(), QStringLiteral("voucher_headers"),
                                        {{"voucher_number", number}, {"voucher_date", date},
                                         {"voucher_type", QStringLiteral("JOURNAL")}, {"narration", narration}});
    for (const JournalLine& line : lines) {
        sql::insert(txn.db(), QStringLiteral("voucher_lines"),
                    {{"header_id", headerId}, {"account_code", line.accountCode}, {"amount", line.amount},
                     {"account_sign", line.sign}, {"quantity", line.quantity}});
        // COALESCE counts a balance not set yet as 0; without it NULL plus the amount would stay
        // NULL.
        sql::exec(txn.db(), QStringLiteral("UPDATE chart_of_accounts SET current_balance = COALESCE(current_balance, 0) + ? WHERE code = ?"),
                  {line.amount * line.sign, line.accountCode});
    }
}

} // namespace

Numbers clockNumbers(const QSqlDatabase& db, const QString& inventoryPrefix, const QString& journalPrefix, qint64 epochMs)
{
    for (qint64 ms = epochMs;; ++ms) {
        // A 13-digit time loses its first seven digits: 1700000123456 gives "123456". The suffix
        // comes round again after 1,000,000 ms, about 17 minutes, so it has to be looked up in
        // both tables. If either number is taken, the next millisecond is tried for both, which
        // keeps one suffix for the pair.
        const QString suffix = QString::number(ms).mid(7);
        Numbers numbers{inventoryPrefix + suffix, journalPrefix + suffix};
        if (!numberTaken(db, QStringLiteral("inventory_vouchers"), numbers.inventoryVoucher)
            && !numberTaken(db, QStringLiteral("voucher_headers"), numbers.journal))
            return numbers;
    }
}

void postNewProduct(Transaction& txn, const Line& line, const QDate& date, qint64 epochMs)
{
    const Numbers numbers = clockNumbers(txn.db(), QStringLiteral("IV-OP-"), QStringLiteral("JV/OP-"), epochMs);
    const QString postingDate = date.toString(QStringLiteral("yyyy-MM-dd"));
    const double value = line.cost * line.quantity;

    const qint64 voucherId = sql::insert(txn.db(), QStringLiteral("inventory_vouchers"),
                                         {{"voucher_number", numbers.inventoryVoucher}, {"party_code", QVariant()},
                                          {"voucher_date", postingDate}, {"total_amount", value},
                                          {"payment_mode", QStringLiteral("CASH")}, {"voucher_direction", QStringLiteral("INWARD")},
                                          {"tax_regime", QStringLiteral("INDIAN_GST")}, {"cgst_total", 0.0},
                                          {"sgst_total", 0.0}, {"igst_total", 0.0}, {"vat_total", 0.0}});
    sql::insert(txn.db(), QStringLiteral("inventory_voucher_items"),
                {{"voucher_id", voucherId}, {"product_id", line.productId}, {"item_name", line.itemName},
                 {"quantity", line.quantity}, {"rate", line.cost}, {"stock_multiplier", 1}, {"tax_rate", 0.0},
                 {"tax_amount", 0.0}, {"cost_rate", line.cost}});
    // Signs 1 and -1 on the same value balance the journal: 10 pieces at 50 add 500 to the stock
    // account and take 500 from the capital account. Only the stock line carries the quantity.
    postJournal(txn, numbers.journal, postingDate,
                QStringLiteral("Opening stock valuation assigned for new single catalog listing: ") + line.itemName,
                {{stockAccount, value, 1, line.quantity}, {capitalAccount, value, -1, 0.0}});
}

} // namespace OpeningStockPosting
