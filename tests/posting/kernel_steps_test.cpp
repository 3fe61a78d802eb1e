/*
 * The single steps that postings are built from are run here one at a time, each inside
 * Posting::run, which supplies the transaction. The tests write a voucher, job ledger row, bill or
 * reversal and read the stored row or balance back. Amounts must come out rounded to two decimals,
 * and an input that a step rejects must raise an AppException with an exact message and leave the
 * file unchanged.
 */
#include "support/books_checker.h"
#include "support/trading_company.h"

#include "core/app_exception.h"
#include "data/postings/posting.h"
#include "data/company_file/sql.h"

namespace {

// Adds a balance reader and a refusal check that takes a step needing a transaction, rather than a
// complete posting.
class KernelSteps : public TradingCompanyTest {
protected:
    double balance(int code) { return sql::scalar(db(), "SELECT current_balance FROM chart_of_accounts WHERE code = ?", {code}).toDouble(); }
    // Runs the step in a posting of its own; a refusal must leave the file as it was.
    void expectRefused(const BooksChecker& books, const std::function<void(Transaction&)>& step, const QString& message)
    {
        // The snapshot is taken before the transaction begins, so the comparison at the end also
        // covers anything the step wrote before it refused.
        const auto before = books.snapshot();
        try {
            Posting::run(step);
            ADD_FAILURE() << "not refused: " << message.toStdString();
        } catch (const AppException& e) {
            // Only AppException is caught; another exception type escapes and fails the test by
            // itself.
            EXPECT_EQ(e.message(), message);
        }
        EXPECT_TRUE(books.unchangedSince(before)) << message.toStdString();
    }
};

TEST_F(KernelSteps, DocumentRowsStoreTheirAmountsInMinorUnits)
{
    BooksChecker books(db());
    // The row leaves the document status unset, and the stored document is expected to be OPEN.
    Posting::VoucherRow row;
    row.voucherNumber = "DOC/1";
    row.voucherType = "PURCHASE_ORDER";
    row.partyCode = 200001;
    row.voucherDate = "2026-05-01";
    // More decimals than can be stored, so rounding is visible: 118.004 becomes 118.00, each
    // 9.0049 becomes 9.00 and the discount of 2.506 becomes 2.51.
    row.totalAmount = 118.004;
    row.paymentMode = "CREDIT";
    row.direction = "INWARD";
    row.taxRegime = "INDIAN_GST";
    row.tax = {9.0049, 9.0049, 0, 0};
    row.discountType = "AMOUNT";
    row.discountAmount = 2.506;
    row.validUntil = "2026-06-01";
    // One row structure serves both tables. The two inserts share a transaction, and Posting::run
    // passes the pair of new ids back out.
    const auto ids = Posting::run([&](Transaction& txn) {
        return std::pair(Posting::insertDocumentVoucher(txn, row), Posting::insertInventoryVoucher(txn, row));
    });
    const auto document = sql::row(db(), "SELECT * FROM document_vouchers WHERE id = ?", {ids.first}).value();
    // Compared exactly, without a tolerance: a rounded amount must be the very double that 118.0
    // is.
    EXPECT_EQ(document["total_amount"].toDouble(), 118.0);
    EXPECT_EQ(document["cgst_total"].toDouble(), 9.0);
    EXPECT_EQ(document["discount_amount"].toDouble(), 2.51);
    EXPECT_EQ(document["document_status"].toString(), "OPEN");
    EXPECT_EQ(document["valid_until"].toString(), "2026-06-01");
    EXPECT_EQ(document["posted"].toInt(), 0);
    const auto stock = sql::row(db(), "SELECT * FROM inventory_vouchers WHERE id = ?", {ids.second}).value();
    EXPECT_EQ(stock["voucher_type"].toString(), "PURCHASE_ORDER");
    EXPECT_EQ(stock["party_code"].toInt(), 200001);
    EXPECT_EQ(stock["sgst_total"].toDouble(), 9.0);
    EXPECT_TRUE(books.booksAreSound());
}

TEST_F(KernelSteps, JobLedgerRowsTakeAPositiveAmountAndASide)
{
    BooksChecker books(db());
    // 250.555 lies on a half at two decimals and must be stored as 250.56.
    Posting::JobLedgerEntry entry{7, "2026-05-01", "LABOUR", 3, QVariant(), "LABOUR", "Labour operations logged via LB/1", 250.555, 1};
    const qint64 id = Posting::run([&](Transaction& txn) { return Posting::insertJobLedgerEntry(txn, entry); });
    const auto row = sql::row(db(), "SELECT * FROM job_ledger WHERE id = ?", {id}).value();
    EXPECT_EQ(row["amount"].toDouble(), 250.56);
    EXPECT_EQ(row["account_sign"].toInt(), 1);
    EXPECT_EQ(row["job_head"].toString(), "LABOUR");
    // The author and creation time are not given in the entry; the stored row has them all the
    // same.
    EXPECT_EQ(row["created_by"].toString(), "ADMIN");
    EXPECT_FALSE(row["created_on"].toString().isEmpty());

    // The side is carried by the sign alone, so a credit is a positive amount with sign -1 and a
    // negative amount is refused.
    entry.amount = -1;
    expectRefused(books, [&](Transaction& txn) { Posting::insertJobLedgerEntry(txn, entry); },
                  "Job ledger entry: amount ₹ -1.00 is not a valid amount.");
    // The amount is made valid again, so the sign of 0 is the only thing left to refuse.
    entry.amount = 1;
    entry.accountSign = 0;
    expectRefused(books, [&](Transaction& txn) { Posting::insertJobLedgerEntry(txn, entry); },
                  "Job ledger entry: sign 0 must be +1 or -1.");
}

TEST_F(KernelSteps, BillsAreSettledUpToWhatIsOpen)
{
    addCustomer(100001, "ACME");
    BooksChecker books(db());
    // Opens a bill of 100.30 with nothing cleared; its id is used by each settlement below.
    const qint64 bill = Posting::run([&](Transaction& txn) {
        return Posting::insertPartyBill(txn, {QVariant(), 100001, "INV/1", "2026-05-01", 100.30, +1, 0.0, QVariant()});
    });
    const auto cleared = [&] { return sql::scalar(db(), "SELECT cleared_amount FROM party_outstanding_ledger WHERE id = ?", {bill}).toDouble(); };
    // Two parts that are awkward as doubles clear the bill exactly.
    Posting::run([&](Transaction& txn) { Posting::settleBill(txn, bill, 0.1, 41); });
    // In minor units 10 + 10020 = 10030, the whole bill, so nothing is left over from binary
    // fractions.
    Posting::run([&](Transaction& txn) { Posting::settleBill(txn, bill, 100.2, 42); });
    EXPECT_DOUBLE_EQ(cleared(), 100.3);
    // The bill keeps the voucher of its latest settlement: 42 has replaced 41.
    EXPECT_EQ(sql::scalar(db(), "SELECT clearing_voucher_id FROM party_outstanding_ledger WHERE id = ?", {bill}).toInt(), 42);

    // Even the smallest amount is too much once 10030 of 10030 minor units are cleared.
    expectRefused(books, [&](Transaction& txn) { Posting::settleBill(txn, bill, 0.01, 43); },
                  "Bill " + QString::number(bill) + " has only ₹ 0.00 open; ₹ 0.01 cannot be cleared.");
    // The message concerns the amount, not what is open: a negative settlement would otherwise
    // reopen a cleared bill.
    expectRefused(books, [&](Transaction& txn) { Posting::settleBill(txn, bill, -1, 43); },
                  "Settlement of bill " + QString::number(bill) + ": amount ₹ -1.00 is not a valid amount.");
    expectRefused(books, [&](Transaction& txn) { Posting::settleBill(txn, 999, 1, 43); }, "Bill 999 does not exist.");
}

TEST_F(KernelSteps, ReversingAJournalRestoresEveryBalanceItNamed)
{
    addCustomer(100001, "ACME");
    const qint64 gear = addProduct("GEAR", 10, 40, 100);
    BooksChecker books(db());
    // A first sale gives the accounts earlier figures, so the reversal has to return to those and
    // not merely to zero.
    sell({{{"id", gear}, {"name", "GEAR"}, {"qty", 1}, {"price", 100}, {"tax_percent", 18}, {"cost_rate", 40}}}, "CASH", std::nullopt);
    QHash<int, double> before;
    for (const int code : {1001, 1003, 2001, 2002, 4001, 5001, 100001})
        before.insert(code, balance(code));
    // A credit sale with a price of 99.99 and a discount of 0.03 moves the balances by uneven
    // amounts, where a careless subtraction would leave a remainder.
    const QVariantMap sale = sell({{{"id", gear}, {"name", "GEAR"}, {"qty", 2}, {"price", 99.99}, {"tax_percent", 18}, {"cost_rate", 40}}},
                                  "CREDIT", 100001, "AMOUNT", 0.03);
    // Shows that the sale did move the customer's balance; without this, the comparison after the
    // reversal could pass with nothing undone.
    EXPECT_NE(balance(100001), before.value(100001));

    Posting::run([&](Transaction& txn) { Posting::reverseJournal(txn, sale["voucher_header_id"].toLongLong()); });
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_DOUBLE_EQ(balance(it.key()), it.value()) << it.key();
    // The journal's lines are removed as well as taken off the balances; no opposite entry is left
    // under this header.
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM voucher_lines WHERE header_id = ?", {sale["voucher_header_id"]}).toInt(), 0);
    EXPECT_TRUE(books.booksAreSound());

    // A second reversal finds no journal, so the same amounts cannot be taken off the balances
    // twice.
    expectRefused(books, [&](Transaction& txn) { Posting::reverseJournal(txn, sale["voucher_header_id"].toLongLong()); },
                  "Journal " + sale["voucher_header_id"].toString() + " does not exist.");
}

} // namespace
