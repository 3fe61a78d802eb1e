/*
 * Tests the steps that postings are built from: journal headers and lines, stock taken out, tax
 * lines, and the mark on a converted source document. Steps run inside Posting::run, which hands
 * them a Transaction; the header comes first because its id ties the lines to it, and an exception
 * from a step undoes the whole run. BooksChecker judges the result, and one test damages the books
 * on purpose to show that the checker reports it.
 */
#include "support/books_checker.h"
#include "support/trading_company.h"

#include "core/app_exception.h"
#include "data/postings/posting.h"
#include "data/company_file/sql.h"
#include "data/postings/stock_cost.h"
#include "core/tax_accounting_engine.h"

#include <cmath>

namespace {

using PostingKernel = TradingCompanyTest;

// Reads the running balance kept on the account, not a sum over voucher_lines; debits raise it and
// credits lower it, so income shows as a negative number.
double balance(const QSqlDatabase& db, int code)
{
    return sql::scalar(db, "SELECT current_balance FROM chart_of_accounts WHERE code = ?", {code}).toDouble();
}

TEST_F(PostingKernel, LinesMoveTheBalanceOfTheirOwnAccountAndAFailureLeavesNothing)
{
    BooksChecker books(db());
    const qint64 product = addProduct("BOLT", 10, 2, 3);
    // The product was added after the checker was made, so its 10 pieces must be declared as
    // opening stock or the books would count as unsound.
    books.rememberOpeningStock();
    Posting::run([&](Transaction& txn) {
        const qint64 header = Posting::insertJournalHeader(txn, "JV/1", "2026-05-01", "JOURNAL", "test");
        Posting::postJournalLine(txn, header, 1001, 250, +1);
        Posting::postJournalLine(txn, header, 4001, 250, -1);
    });
    EXPECT_DOUBLE_EQ(balance(db(), 1001), 5000 + 250); // on top of the opening cash
    EXPECT_DOUBLE_EQ(balance(db(), 4001), -250);
    EXPECT_TRUE(books.booksAreSound());

    // Amounts are stored in the company's minor units, and the balances move by the stored amount.
    Posting::run([&](Transaction& txn) {
        const qint64 header = Posting::insertJournalHeader(txn, "JV/R", "2026-05-01", "JOURNAL", "rounding");
        // Both sides round to 0.13, one up from exactly half a paisa and the other from just above
        // it. Moving the balances by the raw figures would leave them apart from the stored lines
        // and the two sides 0.0001 apart.
        Posting::postJournalLine(txn, header, 1001, 0.125, +1);
        Posting::postJournalLine(txn, header, 4001, 0.1251, -1);
    });
    EXPECT_EQ(sql::scalar(db(), "SELECT group_concat(amount, ' ') FROM voucher_lines WHERE header_id = "
                                "(SELECT id FROM voucher_headers WHERE voucher_number = 'JV/R')").toString(), "0.13 0.13");
    EXPECT_DOUBLE_EQ(balance(db(), 1001), 5250.13);
    EXPECT_TRUE(books.booksAreSound());

    // Taken after the successful postings; every failure below has to return the books to this
    // state.
    const auto before = books.snapshot();
    struct Failure { const char* what; std::function<void(Transaction&, qint64)> step; QString message; };
    // Amounts that are not finite share one message without a figure, while a negative amount is
    // written out with the currency. A sign other than +1 or -1 is refused because it would scale
    // or cancel the movement.
    const QList<Failure> failures = {
        {"unknown account", [](Transaction& txn, qint64 h) { Posting::postJournalLine(txn, h, 9999, 5, -1); },
         "Account 9999 does not exist in the chart of accounts."},
        {"unknown product", [](Transaction& txn, qint64) { StockCost::takeOut(txn, 4242, 1, "GHOST"); },
         "Product 4242 (GHOST) does not exist."},
        {"negative amount", [](Transaction& txn, qint64 h) { Posting::postJournalLine(txn, h, 4001, -5, -1); },
         "Journal line for account 4001: amount ₹ -5.00 is not a valid amount."},
        {"amount not a number", [](Transaction& txn, qint64 h) { Posting::postJournalLine(txn, h, 4001, std::nan(""), -1); },
         "Journal line for account 4001: the amount is not a number."},
        {"infinite amount", [](Transaction& txn, qint64 h) { Posting::postJournalLine(txn, h, 4001, HUGE_VAL, -1); },
         "Journal line for account 4001: the amount is not a number."},
        {"sign 0", [](Transaction& txn, qint64 h) { Posting::postJournalLine(txn, h, 4001, 5, 0); },
         "Journal line for account 4001: sign 0 must be +1 or -1."},
        {"sign 2", [](Transaction& txn, qint64 h) { Posting::postJournalLine(txn, h, 4001, 5, 2); },
         "Journal line for account 4001: sign 2 must be +1 or -1."},
    };
    for (const Failure& f : failures) {
        try {
            Posting::run([&](Transaction& txn) {
                const qint64 header = Posting::insertJournalHeader(txn, "JV/2", "2026-05-02", "JOURNAL", "test");
                // Valid work comes before the failing step, a debit of 5 and one BOLT taken out,
                // so the rollback has a header, a balance and stock to undo.
                Posting::postJournalLine(txn, header, 1001, 5, +1);
                StockCost::takeOut(txn, product, 1, "BOLT");
                f.step(txn, header);
            });
            ADD_FAILURE() << f.what << ": no failure";
        } catch (const AppException& e) {
            EXPECT_EQ(e.message(), f.message) << f.what;
        }
        // Checked once the exception has left Posting::run, when the rollback is complete.
        EXPECT_TRUE(books.unchangedSince(before)) << f.what;
    }

    // The refusal writes the amount as the company writes amounts: an Omani company's rial with 3 decimals, and
    // a profile without a symbol the figure alone.
    const struct { const char* profile; const char* amount; } companies[] = {
        {"UPDATE company_profile SET currency_symbol = 'RO', decimal_places = 3", "RO -1.500"},
        {"UPDATE company_profile SET currency_symbol = '', decimal_places = 3", "-1.500"},
    };
    for (const auto& c : companies) {
        // The profile changes between two postings, and the refusal must follow it at once: -1.5
        // is written with three decimals as -1.500.
        sql::exec(db(), c.profile);
        try {
            Posting::run([&](Transaction& txn) {
                const qint64 header = Posting::insertJournalHeader(txn, "JV/3", "2026-05-02", "JOURNAL", "test");
                Posting::postJournalLine(txn, header, 4001, -1.5, -1);
            });
            ADD_FAILURE() << c.amount << ": no failure";
        } catch (const AppException& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Journal line for account 4001: amount %1 is not a valid amount.").arg(QString::fromUtf8(c.amount)));
        }
    }
}

TEST_F(PostingKernel, TheBooksCheckerNamesEveryKindOfFault)
{
    BooksChecker books(db());
    const qint64 product = addProduct("NUT", 5, 1, 2);
    // NUT came with 5 pieces that no item row explains, which the checker treats as a fault until
    // the opening stock is remembered.
    EXPECT_FALSE(books.booksAreSound()); // opening stock not remembered
    books.rememberOpeningStock();
    EXPECT_TRUE(books.booksAreSound());

    // A balance moved without a line, stock moved without an item row, a journal that does not balance.
    sql::exec(db(), "UPDATE chart_of_accounts SET current_balance = 10 WHERE code = 1003");
    sql::exec(db(), "UPDATE products SET stock_quantity = 4 WHERE id = ?", {product});
    // Posting::run commits this journal although 7 is debited and only 6 credited: balancing the
    // lines is up to the code that posts them.
    Posting::run([&](Transaction& txn) {
        const qint64 header = Posting::insertJournalHeader(txn, "X/1", "2026-05-01", "ODD", "");
        Posting::postJournalLine(txn, header, 1001, 7, +1);
        Posting::postJournalLine(txn, header, 4001, 6, -1);
    });
    const auto result = books.booksAreSound();
    const std::string text = result.message();
    EXPECT_FALSE(result);
    // The three faults are present together and all must appear in one message, so the checker may
    // not stop at the first.
    EXPECT_NE(text.find("account 1003"), std::string::npos) << text;
    EXPECT_NE(text.find("product " + std::to_string(product)), std::string::npos) << text;
    EXPECT_NE(text.find("debits exceed credits by 1.0"), std::string::npos) << text;

    sql::exec(db(), "UPDATE chart_of_accounts SET current_balance = 0 WHERE code = 1003");
    sql::exec(db(), "UPDATE products SET stock_quantity = 5 WHERE id = ?", {product});
    // The two direct edits are undone, but the lopsided journal stays. Naming its voucher type
    // excuses it from the balance check, while accounts and stock must still agree with their
    // rows.
    EXPECT_TRUE(books.booksAreSound({"ODD"}));
}

// A source is marked only if table, id and voucher type all match and it has not been posted yet.
// Otherwise the call throws the message it was given, which lets a conversion roll back instead of
// using the same source twice.
TEST_F(PostingKernel, ConversionMarkChangesExactlyOneRow)
{
    const auto addSource = [&](const char* table, const char* type, int posted) {
        return sql::insert(db(), table,
                           {{"voucher_number", "SRC"}, {"voucher_type", type}, {"voucher_date", "2026-05-01"}, {"total_amount", 1.0},
                            {"payment_mode", "CREDIT"}, {"voucher_direction", "OUTWARD"}, {"tax_regime", "INDIAN_GST"},
                            {"posted", posted}});
    };
    const qint64 order = addSource("document_vouchers", "DELIVERY_ORDER", 0);
    const qint64 posted = addSource("document_vouchers", "DELIVERY_ORDER", 1);
    const qint64 otherType = addSource("document_vouchers", "PURCHASE_ORDER", 0);
    const qint64 serviceOrder = addSource("inventory_vouchers", "SERVICE_DELIVERY_ORDER", 0);

    struct Case { Posting::SourceTable table; qint64 id; const char* type; bool marks; };
    // The order matters: the first case marks the delivery order, and the second relies on that to
    // be refused. In the last case no row of document_vouchers has the service type, so the id
    // cannot match there whatever it is.
    const QList<Case> cases = {
        {Posting::SourceTable::DocumentVouchers, order, "DELIVERY_ORDER", true},
        {Posting::SourceTable::DocumentVouchers, order, "DELIVERY_ORDER", false}, // now already posted
        {Posting::SourceTable::DocumentVouchers, posted, "DELIVERY_ORDER", false},
        {Posting::SourceTable::DocumentVouchers, otherType, "DELIVERY_ORDER", false},
        {Posting::SourceTable::DocumentVouchers, 999, "DELIVERY_ORDER", false},
        {Posting::SourceTable::InventoryVouchers, serviceOrder, "SERVICE_DELIVERY_ORDER", true},
        {Posting::SourceTable::DocumentVouchers, serviceOrder, "SERVICE_DELIVERY_ORDER", false}, // wrong table
    };
    for (int i = 0; i < cases.size(); ++i) {
        const Case& c = cases.at(i);
        const QString message = QStringLiteral("Source #%1 could not be marked.").arg(c.id);
        try {
            Posting::run([&](Transaction& txn) {
                Posting::markSourceConverted(txn, c.table, c.id, c.type, Posting::NotYetPosted::NullOrZero, "SALES_INVOICE",
                                             "INV/26-27/0001", message);
            });
            // Reached only when the mark went through, just as the catch block is reached only
            // when it was refused; each outcome is held against the expected one.
            EXPECT_TRUE(c.marks) << "case " << i;
        } catch (const AppException& e) {
            EXPECT_FALSE(c.marks) << "case " << i;
            EXPECT_EQ(e.message(), message);
        }
    }
    const auto marked = sql::row(db(), "SELECT posted, posted_document_type, posted_document_number FROM document_vouchers WHERE id = ?", {order});
    EXPECT_EQ(marked->value("posted").toInt(), 1);
    EXPECT_EQ(marked->value("posted_document_type").toString(), "SALES_INVOICE");
    EXPECT_EQ(marked->value("posted_document_number").toString(), "INV/26-27/0001");
    // The two are the order marked above and the one inserted as posted, so no refused case
    // touched another row.
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM document_vouchers WHERE posted = 1").toInt(), 2);
}

struct TaxLinesCase {
    int sign;
    bool input;
    TaxBreakdownResult breakdown;
    double total;
    QStringList lines; // "account amount sign"
};

// The input flag chooses the accounts: the third component goes to 1006 as input tax, the fourth
// to 1007 as input and 2004 as output. A line needs both a component above zero and a total above
// zero, so the last two cases write a header and nothing under it.
TEST_F(PostingKernel, TaxComponentsAboveZeroBecomeLinesOnTheirAccounts)
{
    const QList<TaxLinesCase> cases = {
        {-1, false, {9, 9, 0, 0}, 18, {"2001 9 -1", "2002 9 -1"}},
        {+1, true, {0, 0, 18, 0}, 18, {"1006 18 1"}},
        {+1, true, {0, 0, 0, 5}, 5, {"1007 5 1"}},
        {-1, false, {0, 0, 0, 5}, 5, {"2004 5 -1"}},
        {-1, false, {0, 0, 0, 0}, 18, {}},   // a total but no components
        {-1, false, {9, 9, 0, 0}, 0, {}},    // components but no total
    };
    for (int i = 0; i < cases.size(); ++i) {
        const TaxLinesCase& c = cases.at(i);
        // Posting::run passes on what the lambda returns, which gives the test the header id after
        // the transaction has ended.
        const qint64 header = Posting::run([&](Transaction& txn) {
            const qint64 h = Posting::insertJournalHeader(txn, QString::number(i), "2026-05-01", "TAX", "");
            Posting::postTaxLiabilityBalances(c.sign, h, c.input, c.breakdown, txn, c.total);
            return h;
        });
        QStringList written;
        for (const auto& r : sql::rows(db(), "SELECT account_code, amount, account_sign FROM voucher_lines WHERE header_id = ? ORDER BY id", {header}))
            written << QStringLiteral("%1 %2 %3").arg(r["account_code"].toInt()).arg(r["amount"].toDouble()).arg(r["account_sign"].toInt());
        EXPECT_EQ(written, c.lines) << "case " << i;
    }
    // Only the first case posts to 2001, so its balance is that one credit of 9.
    EXPECT_DOUBLE_EQ(balance(db(), 2001), -9);
    EXPECT_DOUBLE_EQ(balance(db(), 1006), 18);
    // These journals hold tax lines without a counterpart, so their type is exempt from balancing;
    // the account balances must still equal the sum of their lines.
    EXPECT_TRUE(BooksChecker(db()).booksAreSound({"TAX"}));
}

} // namespace
