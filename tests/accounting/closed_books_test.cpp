/*
 * Tests two limits on posting: no voucher may be dated on or before the latest closing journal,
 * and a journal may not take cash below zero. The fixture adds a cash sale and an expense head to
 * the cash voucher company, and its helpers build journal lines, post them and close the nominal
 * balances of a day. The tests compare the text of the AppException and use a BooksChecker
 * snapshot to show that a refused posting changed nothing. The last part runs the contra screen's
 * state object to see the same refusal reach the user.
 */
#include "cash_voucher_fixture.h"

#include "core/app_exception.h"
#include "data/reads/db_finance.h"
#include "data/postings/multi_journals.h"
#include "data/postings/posting.h"
#include "data/company_file/sql.h"
#include "presentation/accounting/journal_voucher_screen_state.h"

#include <functional>

namespace {

using namespace FinanceQueries;

// The cash voucher company with a sale of 9,000 in cash on 10/12/2026 (cash then holds 14,000), an expense head 5100
// and a closing journal dated 15/12/2026.
class ClosedBooksTest : public CashVoucherTest {
protected:
    static constexpr int kSales = 4001;
    static constexpr int kRent = 5100;

    // The base set-up has to run first, since the insert and the sale both need its company file.
    // The sale also gives a closing dated 15/12/2026 something to close.
    void SetUp() override
    {
        CashVoucherTest::SetUp();
        sql::insert(db(), "chart_of_accounts",
                    {{"code", kRent}, {"name", "Office Rent"}, {"parent_header", "EXPENSES"}, {"account_type", "GENERAL_EXPENSE"}});
        post("2026-12-10", {line(kCash, 9000, 1), line(kSales, 9000, -1)});
    }
    // The amount stays positive and the sign gives the side: 1 debits the account, -1 credits it.
    static MultiJournals::Line line(int code, double amount, int sign)
    {
        MultiJournals::Line l;
        l.accountCode = code;
        l.amount = amount;
        l.accountSign = sign;
        return l;
    }
    MultiJournals::Posted post(const QString& date, const QList<MultiJournals::Line>& lines)
    {
        return MultiJournals::post({date, "", lines});
    }
    // Net balances count debits as positive, so sales of -9,000 become a line of 9,000 with sign
    // -1. The sign is the side the balance stands on; the posted journal writes the opposite side
    // to bring it to zero.
    PostedClosing close(const QDate& day)
    {
        QList<ClosingLine> lines;
        for (const NominalBalance& b : getNominalBalancesForClosing(day))
            lines.push_back({b.code, b.name, qAbs(b.netBalance), b.netBalance >= 0 ? 1 : -1});
        return postClosingJournalVoucher(lines, "Year end", day);
    }
};

TEST_F(ClosedBooksTest, NoVoucherIsDatedOnOrBeforeTheLatestClosingUntilThatClosingIsDeleted)
{
    const PostedClosing closing = close(QDate(2026, 12, 15));
    BooksChecker books(db());
    // Taken after the closing, so that the closing itself does not count as a change.
    const auto before = books.snapshot();
    // Each entry posts on the given day by a different route. All of them must be refused with the
    // same text, so the date rule cannot sit in one voucher type alone.
    const std::vector<std::pair<std::string, std::function<void(const QString&)>>> vouchers{
        {"journal", [&](const QString& day) { post(day, {line(kRent, 100, 1), line(kCash, 100, -1)}); }},
        {"receipt", [&](const QString& day) {
             CashVouchers::CashVoucher v = voucher(CashVouchers::Kind::Receipt, 100, {{"", day, 100, -1}});
             v.voucherDate = day;
             CashVouchers::post(v);
         }},
        {"expense", [&](const QString& day) {
             // This route and the stock document carry a time of day. 9:00 on 15/12/2026 is still
             // refused, because the rule goes by the calendar day.
             executeExpensePayment(kRent, "", "CASH", kCash, std::nullopt, 100, "", QDateTime(QDate::fromString(day, Qt::ISODate), QTime(9, 0)));
         }},
        {"stock document", [&](const QString& day) {
             Posting::run([&](Transaction& txn) {
                 Posting::VoucherRow row;
                 row.voucherNumber = "ADJ-1";
                 row.voucherType = "STOCK_ADJUSTMENT";
                 row.voucherDate = day + "T10:00:00";
                 Posting::insertInventoryVoucher(txn, row);
             });
         }},
        {"closing", [&](const QString& day) { close(QDate::fromString(day, Qt::ISODate)); }},
    };
    for (const auto& [kind, postOn] : vouchers) {
        // One day before the closing and the closing day itself: the bar includes its own date.
        for (const QString day : {"2026-12-14", "2026-12-15"}) {
            SCOPED_TRACE(kind + " on " + day.toStdString());
            try {
                postOn(day);
                // Records the failure without leaving the loop, so the snapshot is still compared
                // and the other routes are still tried.
                ADD_FAILURE() << "posted";
            } catch (const AppException& e) {
                EXPECT_EQ(e.message(), QStringLiteral("The books are closed up to 15/12/2026 by the closing journal %1: a voucher dated %2 "
                                                      "cannot be posted. Date it after 15/12/2026, or delete that closing journal first.")
                                           .arg(closing.voucherNumber, QDate::fromString(day, Qt::ISODate).toString("dd/MM/yyyy")));
            }
            EXPECT_TRUE(books.unchangedSince(before));
        }
    }
    // The last minute of the closing day is still closed, and the next day is open.
    EXPECT_EQ(Posting::closedDateRefusal(db(), "2026-12-15T23:59:00").has_value(), true);
    EXPECT_FALSE(Posting::closedDateRefusal(db(), "2026-12-16"));
    post("2026-12-16", {line(kRent, 100, 1), line(kCash, 100, -1)}); // the day after is open

    // A later closing moves the bar; deleting it brings back the one before; deleting that lifts it.
    const PostedClosing later = close(QDate(2026, 12, 20));
    // The closing of 20/12 is allowed because it is dated after 15/12, and it has the rent of the
    // 16th to close.
    EXPECT_EQ(Posting::latestClosing(db())->headerId, later.headerId);
    deleteClosingJournalVoucher(later.headerId);
    EXPECT_EQ(Posting::latestClosing(db())->date, QDate(2026, 12, 15));
    // Still refused, as the closing of 15/12 stands. The same posting passes below once that one
    // is deleted too.
    EXPECT_THROW(post("2026-12-14", {line(kRent, 100, 1), line(kCash, 100, -1)}), AppException);
    deleteClosingJournalVoucher(closing.headerId);
    EXPECT_FALSE(Posting::latestClosing(db()));
    post("2026-12-14", {line(kRent, 100, 1), line(kCash, 100, -1)});
    EXPECT_TRUE(books.booksAreSound());
}

TEST_F(ClosedBooksTest, ACashContraOrJournalCannotTakeCashBelowZero)
{
    BooksChecker books(db());
    const auto before = books.snapshot();
    // Cash holds 14,000: a contra of 14,000.01 to the bank is refused, with what it holds.
    try {
        post("2026-12-11", {line(kBank, 14000.01, 1), line(kCash, 14000.01, -1)});
        ADD_FAILURE() << "cash went below zero";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), "Transaction Blocked: ₹ 14000.01 out of Cash-in-Hand exceeds its available balance (₹ 14000.00). "
                               "Cash in hand cannot go below zero.");
    }
    // So is a journal whose cash lines net to more than it holds, however they are split.
    EXPECT_THROW(post("2026-12-11", {line(kRent, 15000, 1), line(kCash, 9000, -1), line(kCash, 6000, -1)}), AppException);
    // Both refusals are covered here. In the second, 9,000 or 6,000 alone would fit into 14,000,
    // but together they take out 15,000.
    EXPECT_TRUE(books.unchangedSince(before));
    // Cash in and out in one journal counts by its net; the bank may be overdrawn; exactly the balance passes.
    post("2026-12-11", {line(kCash, 1000, 1), line(kCash, 15000, -1), line(kBank, 14000, 1)});
    // The bank had 20,000 and received 14,000, so paying 40,000 leaves it at -6,000, which is
    // allowed.
    post("2026-12-11", {line(kRent, 40000, 1), line(kBank, 40000, -1)});
    // The first journal took out 15,000 - 1,000 = 14,000 net, which is exactly what cash held.
    EXPECT_EQ(balance(kCash), 0);
    EXPECT_LT(balance(kBank), 0);
    EXPECT_TRUE(books.booksAreSound());

    // The contra screen says why.
    JournalVoucherScreenState contra;
    QStringList reports;
    FunctionReport report([&](ToastType, const QString& message) { reports << message; });
    contra.setUserReport(&report);
    // Has to come before the lookup below, which searches the accounts loaded here.
    contra._loadJournalCoreDependencies();
    const auto account = [&](int code) {
        for (const JournalVoucherScreenState::Account& a : contra.accounts())
            if (a.code == code)
                return a;
        return JournalVoucherScreenState::Account{};
    };
    // True picks the debit side and false the credit side, so this moves money from cash to the
    // bank.
    contra.chooseAccount(true, account(kBank));
    contra.chooseAccount(false, account(kCash));
    contra.setAmountText("100000");
    // Cash is at zero by now. The state object catches the refusal, returns false and reports the
    // reason under a line of its own.
    EXPECT_FALSE(contra._submitJournalVoucherTransaction());
    EXPECT_EQ(reports.last(), "Journal entry not saved.\nTransaction Blocked: ₹ 100000.00 out of Cash-in-Hand exceeds its "
                              "available balance (₹ 0.00). Cash in hand cannot go below zero.");
    // The loading flag must also be cleared when a post fails.
    EXPECT_FALSE(contra.isLoading());
}

} // namespace
