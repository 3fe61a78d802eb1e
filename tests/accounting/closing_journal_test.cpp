#include "support/books_checker.h"
#include "support/trading_company.h"

#include "data/app_exception.h"
#include "data/db_finance.h"
#include "data/posting.h"
#include "data/sql.h"

using namespace FinanceQueries;

namespace {

// A trading company with sales (4001) and stock adjustment (5003) as the nominal accounts that move.
class ClosingJournalTest : public TradingCompanyTest {
protected:
    static constexpr int kCash = 1001;
    static constexpr int kSales = 4001;
    static constexpr int kExpense = 5003;
    static constexpr int kRetained = 3002;

    // A two-line journal through the posting kernel: debit one account, credit the other.
    void journal(const QString& date, int debit, int credit, double amount)
    {
        Posting::run([&](Transaction& txn) {
            const qint64 header = Posting::insertJournalHeader(txn, "T-" + date, date, "JOURNAL_ENTRY", "");
            Posting::postJournalLine(txn, header, debit, amount, 1);
            Posting::postJournalLine(txn, header, credit, amount, -1);
        });
    }
    // The balances as of the day as the screen turns them into lines to close.
    QList<ClosingLine> closingLines(const QDate& day)
    {
        QList<ClosingLine> lines;
        for (const NominalBalance& b : getNominalBalancesForClosing(day))
            lines.push_back({b.code, b.name, qAbs(b.netBalance), b.netBalance >= 0 ? 1 : -1});
        return lines;
    }
    double balance(int code)
    {
        return sql::scalar(db(), "SELECT current_balance FROM chart_of_accounts WHERE code = ?", {code}).toDouble();
    }
    sql::Rows linesOf(qint64 header)
    {
        return sql::rows(db(), "SELECT account_code, amount, account_sign FROM voucher_lines WHERE header_id = ? ORDER BY id", {header});
    }
    const QDate yearEnd{2027, 3, 31};
};

TEST_F(ClosingJournalTest, ProfitIsClosedToRetainedEarningsAndDeletingReopensTheBalances)
{
    journal("2027-01-10", kCash, kSales, 9000);
    journal("2027-03-31T18:30:00", kCash, kSales, 1000); // a time of day on the closing date counts
    journal("2027-02-01", kExpense, kCash, 6000);
    journal("2027-04-01", kCash, kSales, 500);           // the day after does not
    BooksChecker books(db());

    const QList<NominalBalance> balances = getNominalBalancesForClosing(yearEnd);
    ASSERT_EQ(balances.size(), 2);
    EXPECT_EQ(balances[0].code, kSales);
    EXPECT_EQ(balances[0].netBalance, -10000);
    EXPECT_EQ(balances[1].code, kExpense);
    EXPECT_EQ(balances[1].netBalance, 6000);

    const PostedClosing posted = postClosingJournalVoucher(closingLines(yearEnd), "Year end", yearEnd);
    EXPECT_EQ(posted.voucherNumber, "CJV/26-27/0001");
    const auto header = sql::row(db(), "SELECT * FROM voucher_headers WHERE id = ?", {posted.headerId}).value();
    EXPECT_EQ(header["voucher_type"].toString(), "CLOSING_ENTRY");
    EXPECT_EQ(header["instrument_type"].toString(), "SYSTEM");
    EXPECT_EQ(header["voucher_date"].toString(), "2027-03-31");
    const sql::Rows lines = linesOf(posted.headerId);
    ASSERT_EQ(lines.size(), 3);
    const QList<QList<double>> expected{{kSales, 10000, 1}, {kExpense, 6000, -1}, {kRetained, 4000, -1}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i]["account_code"].toInt(), expected[i][0]);
        EXPECT_EQ(lines[i]["amount"].toDouble(), expected[i][1]);
        EXPECT_EQ(lines[i]["account_sign"].toInt(), expected[i][2]);
    }
    EXPECT_TRUE(books.booksAreSound());
    EXPECT_EQ(balance(kSales), -500); // only April's sale is left
    EXPECT_EQ(balance(kRetained), -4000);
    EXPECT_TRUE(getNominalBalancesForClosing(yearEnd).isEmpty()); // retrieving again yields nothing

    const QList<PastClosing> past = getPastClosingVouchersLog();
    ASSERT_EQ(past.size(), 1);
    EXPECT_EQ(past[0].totalAmount, 20000);
    const QList<ClosingSlipLine> slip = closingSlipLines(posted.headerId);
    ASSERT_EQ(slip.size(), 3);
    EXPECT_EQ(slip[2].accountName.toString(), "Retained Earnings");

    deleteClosingJournalVoucher(posted.headerId);
    EXPECT_TRUE(books.booksAreSound());
    EXPECT_EQ(balance(kSales), -10500);
    EXPECT_EQ(balance(kRetained), 0);
    EXPECT_EQ(getNominalBalancesForClosing(yearEnd).size(), 2);
    EXPECT_TRUE(getPastClosingVouchersLog().isEmpty());
    // The number is not given again.
    EXPECT_EQ(postClosingJournalVoucher(closingLines(yearEnd), "", yearEnd).voucherNumber, "CJV/26-27/0002");
}

TEST_F(ClosingJournalTest, LossAndZeroResultAndSkippedLines)
{
    struct Case {
        double income, expense;
        std::optional<std::pair<double, int>> retained; // the 3002 line: amount and side
    };
    for (const Case& c : {Case{1000, 1250, std::pair{250.0, 1}}, Case{1000, 1000, std::nullopt}, Case{1000, 999.99, std::pair{0.01, -1}}}) {
        SCOPED_TRACE(c.expense);
        sql::exec(db(), "DELETE FROM voucher_lines WHERE header_id IN (SELECT id FROM voucher_headers WHERE voucher_date >= '2027')");
        sql::exec(db(), "DELETE FROM voucher_headers WHERE voucher_date >= '2027'");
        sql::exec(db(), "UPDATE chart_of_accounts SET current_balance = (SELECT TOTAL(amount * account_sign) FROM voucher_lines "
                        "WHERE account_code = code)");
        journal("2027-03-01", kCash, kSales, c.income);
        journal("2027-03-02", kExpense, kCash, c.expense);
        QList<ClosingLine> lines = closingLines(yearEnd);
        lines.push_back({0, "no account", 50, 1});     // skipped: no account
        lines.push_back({kCash, "tiny", 0.0000001, 1}); // skipped: nothing in minor units
        const PostedClosing posted = postClosingJournalVoucher(lines, "", yearEnd);
        const sql::Rows written = linesOf(posted.headerId);
        ASSERT_EQ(written.size(), c.retained ? 3 : 2);
        if (c.retained) {
            EXPECT_EQ(written[2]["account_code"].toInt(), kRetained);
            EXPECT_DOUBLE_EQ(written[2]["amount"].toDouble(), c.retained->first);
            EXPECT_EQ(written[2]["account_sign"].toInt(), c.retained->second);
        }
        EXPECT_TRUE(BooksChecker(db()).booksAreSound());
    }
}

TEST_F(ClosingJournalTest, RefusalsLeaveTheFileAsItWas)
{
    journal("2027-03-01", kCash, kSales, 1000);
    BooksChecker books(db());
    const auto before = books.snapshot();
    const qint64 sale = sql::scalar(db(), "SELECT id FROM voucher_headers WHERE voucher_type = 'JOURNAL_ENTRY'").toLongLong();
    try {
        deleteClosingJournalVoucher(sale);
        ADD_FAILURE() << "a sales journal was deleted";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), "Closing Voucher not found or invalid type.");
    }
    EXPECT_TRUE(books.unchangedSince(before));

    sql::exec(db(), "DELETE FROM voucher_sequences WHERE voucher_type = 'CLOSING_JV'");
    const auto withoutSequence = books.snapshot();
    EXPECT_THROW(postClosingJournalVoucher(closingLines(yearEnd), "", yearEnd), AppException);
    EXPECT_TRUE(books.unchangedSince(withoutSequence));
}

} // namespace
