#include "purchasing/purchase_fixture.h"
#include "support/books_checker.h"

#include "core/app_exception.h"
#include "data/company_file/database_helper.h"

#include <QDate>

namespace {

using InventoryQueries::executePurchaseAndAddStock;
using InventoryQueries::executePurchaseReturnAndSubtractStock;

class PurchaseReturnPostingTest : public PurchaseCompanyTest {
protected:
    void SetUp() override
    {
        PurchaseCompanyTest::SetUp();
        gear = addProduct("GEAR", 10, 50, 70, 18);
        belt = addProduct("BELT", 0, 30, 40, 5);
    }

    // Posts the bill and returns its id.
    qint64 buy(const QList<QVariantMap>& lines, const QString& mode, std::optional<int> party,
               std::optional<int> payingAccount, bool taxApplies = true)
    {
        const QString number = executePurchaseAndAddStock(bill(lines, mode, party, payingAccount, taxApplies));
        return sql::scalar(db(), "SELECT id FROM inventory_vouchers WHERE voucher_number = ?", {number}).toLongLong();
    }

    QVariantMap giveBack(qint64 billId, const QHash<qint64, double>& quantities, const QString& mode,
                         std::optional<int> party, int refundAccount = 1001)
    {
        InventoryQueries::PurchaseReturnPosting r;
        r.billId = billId;
        r.paymentMode = mode;
        r.narration = "short supply";
        r.quantities = quantities;
        r.refundAccountCode = refundAccount;
        r.partyCode = party;
        return executePurchaseReturnAndSubtractStock(r);
    }

    QStringList journal(const QVariant& headerId)
    {
        QStringList lines;
        for (const QVariantMap& l : sql::rows(db(), "SELECT account_code, amount, account_sign FROM voucher_lines "
                                                    "WHERE header_id = ? ORDER BY id", {headerId}))
            lines << QStringLiteral("%1 %2 %3").arg(l["account_code"].toString(), l["amount"].toString(), l["account_sign"].toString());
        return lines;
    }

    qint64 gear = 0, belt = 0;
};

// A debit note against a bill paid at once brings the money back into the paying account; against a supplier's
// credit bill it lowers what is owed to the supplier and is recorded in the supplier's bill-wise ledger. The tax
// goes back to the output tax accounts either way.
TEST_F(PurchaseReturnPostingTest, CashAndCreditDebitNotes)
{
    struct Case {
        const char* what;
        const char* mode;
        std::optional<int> party;
        std::optional<int> payingAccount;
        int debited;
        int partyRows;
        QString instrument; // how the refund came back; "-" (none) for the supplier's credit
    };
    const QList<Case> cases = {
        {"bill paid in cash", "CASH", localSupplier, 1001, 1001, 0, "CASH"},
        {"bill paid through the bank", "UPI", std::nullopt, 1002, 1002, 0, "BANK"},
        {"supplier's credit bill", "CREDIT", localSupplier, std::nullopt, localSupplier, 1, "-"},
    };
    // GEAR is held at the bills' rate, so the goods leave stock at what the bills paid for them.
    sql::exec(db(), "UPDATE products SET purchase_price = 25 WHERE id = ?", {gear});
    BooksChecker books(db());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 billId = buy({line(gear, "GEAR", 4, 25, 18)}, c.mode, c.party, c.payingAccount);
        const double debitedBefore = balance(c.debited);
        const double stockBefore = balance(1003);
        const int ledgerBefore = sql::scalar(db(), "SELECT COUNT(*) FROM party_outstanding_ledger").toInt();
        const bool credit = QString(c.mode) == "CREDIT";
        // Value 4 × 25 = 100, tax 18 within the state.
        const QVariantMap r = giveBack(billId, {{gear, 4}}, credit ? "CREDIT" : "CASH",
                                       credit ? c.party : std::optional<int>(c.debited), c.debited);
        ASSERT_TRUE(books.booksAreSound());

        const QString number = r["voucher_number"].toString();
        EXPECT_TRUE(number.startsWith("PRN/26-27/"));
        EXPECT_DOUBLE_EQ(r["total_amount"].toDouble(), 118);
        const QVariantMap doc = sql::row(db(), "SELECT * FROM inventory_vouchers WHERE id = ?", {r["inventory_voucher_id"]}).value();
        EXPECT_EQ(doc["voucher_type"].toString(), "PURCHASE_RETURN");
        EXPECT_EQ(doc["voucher_direction"].toString(), "OUTWARD");
        EXPECT_EQ(doc["parent_voucher_id"].toLongLong(), billId);
        EXPECT_EQ(doc["party_code"].toInt(), credit ? *c.party : c.debited);
        EXPECT_EQ(doc["voucher_date"].toString(), QDate::currentDate().toString(Qt::ISODate));
        EXPECT_DOUBLE_EQ(doc["cgst_total"].toDouble(), 9);
        EXPECT_DOUBLE_EQ(doc["sgst_total"].toDouble(), 9);

        const QVariantMap header = sql::row(db(), "SELECT * FROM voucher_headers WHERE id = ?", {r["voucher_header_id"]}).value();
        EXPECT_EQ(header["voucher_type"].toString(), "PURCHASE_RETURN");
        EXPECT_EQ(header["narration"].toString(), "Purchase Return Debit Note Ref " + number + " | Notes: short supply");
        EXPECT_EQ(header["instrument_type"].isNull() ? QString("-") : header["instrument_type"].toString(), c.instrument);
        EXPECT_EQ(journal(header["id"]), QStringList({QString::number(c.debited) + " 118 1", "1003 100 -1", "1004 9 -1", "1005 9 -1"}));
        EXPECT_DOUBLE_EQ(balance(c.debited), debitedBefore + 118);
        EXPECT_DOUBLE_EQ(balance(1003), stockBefore - 100);

        EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM party_outstanding_ledger").toInt() - ledgerBefore, c.partyRows);
        if (c.partyRows) {
            const QVariantMap row = sql::row(db(), "SELECT * FROM party_outstanding_ledger WHERE voucher_number = ?", {number}).value();
            EXPECT_EQ(row["party_code"].toInt(), *c.party);
            EXPECT_EQ(row["bill_no"].toString(), "SB-77");
            EXPECT_DOUBLE_EQ(row["amount"].toDouble(), 118);
            EXPECT_EQ(row["account_sign"].toInt(), 1);
            EXPECT_DOUBLE_EQ(row["cleared_amount"].toDouble(), 118);
        }
    }
}

// What is left to return counts every line of the product on the bill and every earlier debit note; quantities
// keep their fractions.
TEST_F(PurchaseReturnPostingTest, CapCountsEveryLineAndEveryEarlierReturn)
{
    BooksChecker books(db());
    // GEAR 5 on two lines (3 at 60, 2 at 60), BELT 2.5.
    const qint64 billId = buy({line(gear, "GEAR", 3, 60, 18), line(belt, "BELT", 2.5, 30, 5), line(gear, "GEAR", 2, 60, 18)},
                              "CREDIT", keralaSupplier, std::nullopt);
    const auto left = [&] {
        QList<double> result;
        for (const auto& product : InventoryQueries::getReturnableBill(billId).products)
            result << product.left();
        return result;
    };
    EXPECT_EQ(left(), QList<double>({5, 2.5}));

    giveBack(billId, {{gear, 3}, {belt, 1.5}}, "CREDIT", keralaSupplier);
    EXPECT_EQ(left(), QList<double>({2, 1}));
    ASSERT_TRUE(books.booksAreSound());

    struct Refusal {
        const char* what;
        QHash<qint64, double> quantities;
        const char* message;
    };
    const QList<Refusal> refusals = {
        {"one more than is left", {{gear, 3}}, "Debit Note Guard Constraint Breach: Attempted to return more than purchased (2 max)."},
        {"a fraction more than is left", {{gear, 2.5}}, "Debit Note Guard Constraint Breach: Attempted to return more than purchased (2 max)."},
        {"nothing", {{gear, 0}}, "Verification Error: Returns cart payload count must be greater than zero."},
        {"a negative quantity", {{gear, -1}}, nullptr},
        {"a product not on the bill", {{addProduct("NUT", 9, 1, 2), 1}}, nullptr},
    };
    books.rememberOpeningStock();
    const auto before = books.snapshot();
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        try {
            giveBack(billId, r.quantities, "CREDIT", keralaSupplier);
            ADD_FAILURE() << "posted";
        } catch (const AppException& e) {
            if (r.message) {
                EXPECT_EQ(e.message().toStdString(), r.message);
            }
        }
        EXPECT_TRUE(books.unchangedSince(before));
    }

    // The rest goes back; the next number is the one after the first note.
    const QVariantMap last = giveBack(billId, {{gear, 2}, {belt, 1}}, "CREDIT", keralaSupplier);
    EXPECT_EQ(last["voucher_number"].toString(), "PRN/26-27/0002");
    EXPECT_EQ(left(), QList<double>({0, 0}));
    EXPECT_TRUE(books.booksAreSound());
    // Returning everything gives back exactly what the bill charged: 300 + 75, IGST 54 + 3.75.
    EXPECT_DOUBLE_EQ(sql::scalar(db(), "SELECT SUM(total_amount) FROM inventory_vouchers WHERE voucher_type = 'PURCHASE_RETURN'").toDouble(),
                     sql::scalar(db(), "SELECT total_amount FROM inventory_vouchers WHERE id = ?", {billId}).toDouble());
}

// Goods that are no longer in stock cannot go back; the goods that go back leave stock at its moving-average cost,
// what stays keeps that cost, and what the supplier refunds beyond it is a gain of the stock adjustment.
TEST_F(PurchaseReturnPostingTest, StockGuardAndCostOfWhatStays)
{
    BooksChecker books(db());
    // GEAR: 10 in stock at 50, 10 more at 60 → 20 at 55.
    const qint64 billId = buy({line(gear, "GEAR", 10, 60, 18), line(belt, "BELT", 3, 30, 5)}, "CASH", localSupplier, 1001);
    addCustomer(100001, "LOCAL TRADERS");
    sell({cartLine(belt, "BELT", 1, 40, 5, 30)}, "CASH", std::nullopt);
    books.rememberOpeningStock();
    const auto before = books.snapshot();
    try {
        giveBack(billId, {{gear, 5}, {belt, 3}}, "CASH", 1001);
        ADD_FAILURE() << "posted";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), "Insufficient stock for \"BELT\".\n\nAvailable Stock : 2\nRequested Return : 3");
    }
    EXPECT_TRUE(books.unchangedSince(before));

    const double stockBefore = balance(1003);
    const double adjustedBefore = balance(5003);
    const QVariantMap r = giveBack(billId, {{gear, 5}, {belt, 2}}, "CASH", 1001);
    EXPECT_TRUE(books.booksAreSound());
    // GEAR leaves at 55 (275) though refunded at 60 (300); BELT leaves at 30 and is refunded at 30; nothing of BELT
    // stays, and it keeps its cost.
    EXPECT_NEAR(balance(1003), stockBefore - 275 - 60, 1e-9);
    EXPECT_NEAR(balance(5003), adjustedBefore - 25, 1e-9);
    EXPECT_DOUBLE_EQ(productRow(gear)["stock_quantity"].toDouble(), 15);
    EXPECT_DOUBLE_EQ(productRow(gear)["purchase_price"].toDouble(), 55);
    EXPECT_DOUBLE_EQ(productRow(gear)["selling_price"].toDouble(), 66);
    EXPECT_DOUBLE_EQ(productRow(belt)["stock_quantity"].toDouble(), 0);
    EXPECT_DOUBLE_EQ(productRow(belt)["purchase_price"].toDouble(), 30);
    const auto items = sql::rows(db(), "SELECT quantity, rate, stock_multiplier, cost_rate FROM inventory_voucher_items "
                                       "WHERE voucher_id = ? ORDER BY id", {r["inventory_voucher_id"]});
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]["stock_multiplier"].toInt(), -1);
    EXPECT_DOUBLE_EQ(items[0]["cost_rate"].toDouble(), 55);
    EXPECT_DOUBLE_EQ(items[1]["cost_rate"].toDouble(), 30);
}

// A "CREDIT" debit note goes to the bill's own supplier only; a document that is not a purchase bill is never
// returned against.
TEST_F(PurchaseReturnPostingTest, RefusesAnotherSupplierOrDocument)
{
    const qint64 billId = buy({line(gear, "GEAR", 4, 25, 18)}, "CREDIT", localSupplier, std::nullopt);
    addCustomer(100001, "LOCAL TRADERS");
    const qint64 saleId = sell({cartLine(gear, "GEAR", 1, 70, 18, 50)}, "CREDIT", 100001)["inventory_voucher_id"].toLongLong();
    BooksChecker books(db());
    const auto before = books.snapshot();
    EXPECT_THROW(giveBack(billId, {{gear, 1}}, "CREDIT", keralaSupplier), AppException);
    EXPECT_THROW(giveBack(saleId, {{gear, 1}}, "CASH", 1001), AppException);
    EXPECT_TRUE(books.unchangedSince(before));
}

// The bills a debit note can be raised against, each with the account it goes back to: the supplier of a credit
// bill, else the account that paid it. Opening stock is booked in as a cash document and is never offered.
TEST_F(PurchaseReturnPostingTest, ReturnSourcesCarryTheirAccount)
{
    buy({line(gear, "GEAR", 1, 25)}, "CASH", localSupplier, 1001);
    buy({line(gear, "GEAR", 1, 25)}, "UPI", keralaSupplier, 1002);
    buy({line(gear, "GEAR", 1, 25)}, "CREDIT", keralaSupplier, std::nullopt);
    buy({line(gear, "GEAR", 1, 25)}, "CREDIT", std::nullopt, std::nullopt);
    sql::insert(db(), "inventory_vouchers", {{"voucher_number", "OPEN-1"}, {"voucher_type", "OPENING_STOCK"},
                                             {"voucher_date", "2026-06-01"}, {"payment_mode", "CASH"},
                                             {"voucher_direction", "INWARD"}, {"total_amount", 10.0},
                                             {"tax_regime", "INDIAN_GST"}});
    const auto sources = [](int account, const HistoryPage& page) {
        QStringList numbers;
        for (const QVariantMap& row : DatabaseHelper::instance().getPurchaseInvoicesForReturns(account, page))
            numbers << row["voucher_number"].toString() + " " + row["return_account_code"].toString();
        return numbers;
    };
    EXPECT_EQ(sources(1001, {}), QStringList({"PUR/26-27/0004 1001", "PUR/26-27/0001 1001"}));
    EXPECT_EQ(sources(200002, {}), QStringList({"PUR/26-27/0003 200002"}));
    EXPECT_EQ(sources(1002, {}), QStringList({"PUR/26-27/0002 1002"}));
    // The next page starts after the last bill read.
    const auto newest = DatabaseHelper::instance().getPurchaseInvoicesForReturns(1001, {{}, 1});
    ASSERT_EQ(newest.size(), 1);
    EXPECT_EQ(sources(1001, {newest[0], 1}), QStringList({"PUR/26-27/0001 1001"}));
}

} // namespace
