/*
 * Runs one posting of each kind listed in a table and checks the instrument_type stored on the
 * journal header it wrote. Each case is a function that posts and returns the header's id, found
 * from the posting's result, from its voucher number or as the newest header. The loop then
 * compares the stored value with the expected instrument, or requires NULL where none is expected.
 * The cases share one set of books and run in order, because some build on earlier ones. The books
 * are checked once, after the last case.
 */
#include "support/books_checker.h"
#include "stock_moves.h"

#include "data/postings/cash_vouchers.h"
#include "data/files_in/csv_reader.h"
#include "data/reads/db_finance.h"
#include "data/postings/db_inventory.h"
#include "data/postings/db_job.h"
#include "data/postings/multi_journals.h"
#include "data/company_file/sql.h"
#include "data/company_file/transaction.h"
#include "services/product_import.h"
#include "services/product_import_posting.h"
#include "services/product_master_service.h"

#include <functional>

namespace {

constexpr int kCash = 1001;
constexpr int kBank = 1002;
constexpr int kCapital = 3001;
constexpr int kAdjustment = 5003;
constexpr int kSupplier = 200001;

// instrument_type says how money moved and nothing else: the instrument of money that went through a cash or bank
// account ("CASH" for the cash account), none where no money moved.
class InstrumentTypeTest : public StockMovesTest {
protected:
    void SetUp() override
    {
        StockMovesTest::SetUp();
        sql::insert(db(), "chart_of_accounts", {{"code", kSupplier}, {"name", "METRO SUPPLY"}, {"parent_header", "LIABILITIES"},
                                                {"account_type", "SUPPLIER"}, {"current_balance", 0.0}});
    }
    // If several headers share the number, the newest is taken. If none has it, MAX gives NULL,
    // which turns into 0 and is caught by the loop's check for an id above 0.
    qint64 headerOf(const QString& number)
    {
        return sql::scalar(db(), "SELECT MAX(id) FROM voucher_headers WHERE voucher_number = ?", {number}).toLongLong();
    }
    // Gives the right header only when called directly after the posting in question, before
    // anything else writes one.
    qint64 latestHeader() { return sql::scalar(db(), "SELECT MAX(id) FROM voucher_headers").toLongLong(); }

    // Posts two lines of equal amount, 1 marking the debit and -1 the credit, so the journal
    // balances. The accounts alone decide the expected instrument: none without cash or bank, CASH
    // when cash is credited against an expense, and BANK when cash is moved into the bank,
    // although that journal touches the cash account too.
    qint64 journal(int debit, int credit, double amount)
    {
        MultiJournals::Journal j;
        j.voucherDate = "2026-05-15";
        j.lines = {{debit, {}, amount, 1, {}, {}, {}}, {credit, {}, amount, -1, {}, {}, {}}};
        return MultiJournals::post(j).headerId;
    }
    qint64 cashVoucher(CashVouchers::Kind kind, int account, int party, const QVariant& instrument)
    {
        CashVouchers::CashVoucher v;
        v.kind = kind;
        v.accountCode = account;
        v.partyCode = party;
        v.amount = 120;
        v.voucherDate = "2026-05-16";
        // A request, not necessarily what is stored. The receipt into the bank keeps its CHEQUE,
        // while the payment out of cash also passes CHEQUE and must end up as CASH, because the
        // account takes precedence.
        v.instrumentType = instrument;
        v.instrumentNo = "77";
        // One settlement covers the whole 120, so nothing of the voucher is left unallocated. Its
        // side comes from the kind, which lets the same helper serve both receipts and payments.
        v.settlements = {{"", "2026-05-16", 120, CashVouchers::partySide(kind)}};
        return CashVouchers::post(v).headerId;
    }
};

TEST_F(InstrumentTypeTest, EachPostingStoresHowItsMoneyMoved)
{
    const qint64 part = addProduct("PART", 0, 0, 320, 5);
    buy(part, 20, 50);
    BooksChecker books(db());
    books.assumeNoOpeningStock(); // the products added below bring their stock by their opening-stock vouchers
    // Set by the material issue case and read by the material return case, so those two must stay
    // in that order.
    qint64 issued = 0;
    struct Case {
        const char* posting;
        std::function<qint64()> post; // the journal header it wrote
        const char* instrument;       // nullptr: none
    };
    // Order matters for the stock cases: 20 bought, 4 issued and 1 returned leave 17, so a count
    // of 16 gives the adjustment a difference of one to post. Changing an earlier quantity means
    // checking that the count still differs.
    const QList<Case> cases = {
        {"the setup wizard's opening balances of cash and bank", [&] { return headerOf("JV/OP-BAL/0001"); }, nullptr},
        {"material issue", [&] { issued = issue(part, 4); return latestHeader(); }, nullptr},
        {"material return", [&] { giveBackFromJob(issued, part, 1); return latestHeader(); }, nullptr},
        {"stock adjustment", [&] { count(part, 16, cost(part)); return latestHeader(); }, nullptr},
        {"labour", [&] {
             const QVariantMap work{{"cost_head", "LABOUR"}, {"description", "Fit"}, {"quantity", 2}, {"rate", 300}, {"amount", 600}};
             return headerOf(JobQueries::commitLabourChargeTransaction("", {work}, "JC-101", QDate(2026, 5, 13)));
         }, nullptr},
        {"service invoice on credit", [&] {
             JobQueries::ServiceInvoicePosting invoice;
             invoice.document.partyCode = 100001;
             invoice.document.voucherDate = QDateTime(QDate(2026, 5, 14), QTime(11, 0));
             invoice.document.lines = {{{"cost_head", "LABOUR"}, {"description", "Work"}, {"quantity", 1}, {"rate", 500}, {"amount", 500}}};
             invoice.document.grandTotal = 500;
             invoice.jobNumber = "JC-101";
             invoice.subtotal = 500;
             return headerOf(JobQueries::commitServiceInvoiceTransaction(invoice));
         }, nullptr},
        {"journal without cash or bank", [&] { return journal(kAdjustment, kCapital, 75); }, nullptr},
        {"journal paying out of cash", [&] { return journal(kAdjustment, kCash, 75); }, "CASH"},
        {"journal moving cash into the bank", [&] { return journal(kBank, kCash, 500); }, "BANK"},
        {"bulk opening stock", [&] {
             const auto rows = ProductImport::convertPositionalRows(CsvReader::parse("Cement,C1,,,,5,3,10\n"), 0);
             // The import posts inside the transaction it is handed and leaves committing to the
             // caller, so the case commits before returning the id that the loop looks up.
             Transaction txn(db());
             const qint64 id = ProductImport::post(txn, ProductImport::validateRows(db(), rows),
                                                   QDateTime(QDate(2026, 5, 15), QTime(9, 0))).journalId;
             txn.commit();
             return id;
         }, nullptr},
        {"a new product's opening stock", [&] {
             ProductDraft draft;
             draft.name = "VALVE";
             draft.itemCode = "V-1";
             // A stock of 3 at a cost of 40 gives the new product an opening value of 120, so
             // there is an opening-stock voucher for latestHeader to find.
             draft.stock = 3;
             draft.cost = 40;
             ProductMasterService::createProduct(db(), draft, QDate(2026, 5, 15), 1778800000000);
             return latestHeader();
         }, nullptr},
        {"receipt into the bank by cheque", [&] { return cashVoucher(CashVouchers::Kind::Receipt, kBank, 100001, "CHEQUE"); }, "CHEQUE"},
        {"payment in cash", [&] { return cashVoucher(CashVouchers::Kind::Payment, kCash, kSupplier, "CHEQUE"); }, "CASH"},
        {"purchase on credit", [&] {
             InventoryQueries::PurchaseBillPosting bill;
             bill.lines = {{{"id", part}, {"name", "PART"}, {"qty", 2}, {"cost", 50}, {"tax_percent", 5}}};
             // The credit mode is what makes the expected instrument none: the bill creates a debt
             // to the supplier and no cash or bank account is touched.
             bill.paymentMode = "CREDIT";
             bill.partyCode = kSupplier;
             bill.billDate = bill.voucherDate = "2026-05-17";
             bill.taxApplies = true;
             return headerOf(InventoryQueries::executePurchaseAndAddStock(bill));
         }, nullptr},
        {"closing journal", [&] {
             const QDate day(2026, 5, 31);
             QList<FinanceQueries::ClosingLine> lines;
             // The balances are read when the case runs, so they include what the earlier cases
             // posted; this is why it comes last. Each signed balance is split into a positive
             // amount and a direction: 120 becomes 120 with 1, and -500 becomes 500 with -1.
             for (const FinanceQueries::NominalBalance& b : FinanceQueries::getNominalBalancesForClosing(day))
                 lines.push_back({b.code, b.name, qAbs(b.netBalance), b.netBalance >= 0 ? 1 : -1});
             return FinanceQueries::postClosingJournalVoucher(lines, "Month end", day).headerId;
         }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.posting);
        const qint64 header = c.post();
        // Stops the test here, because an id of 0 belongs to no header and a missing row could
        // otherwise pass for a posting with no instrument.
        ASSERT_GT(header, 0);
        const QVariant stored = sql::scalar(db(), "SELECT instrument_type FROM voucher_headers WHERE id = ?", {header});
        if (c.instrument)
            EXPECT_EQ(stored.toString().toStdString(), c.instrument);
        else
            EXPECT_TRUE(stored.isNull()) << "stored " << stored.toString().toStdString();
    }
    EXPECT_TRUE(books.booksAreSound());
}

} // namespace
