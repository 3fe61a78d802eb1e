#include "support/books_checker.h"
#include "support/pdf_text.h"
#include "support/trading_company.h"

#include "core/app_date.h"
#include "data/company_file/sql.h"
#include "services/trading_print_services.h"
#include "model/sales_return_model.h"
#include "presentation/sales/sales_return_screen_state.h"

namespace {

class SalesReturnStateTest : public TradingCompanyTest {
protected:
    void SetUp() override
    {
        TradingCompanyTest::SetUp();
        addCustomer(100001, "LOCAL TRADERS", "TAMIL NADU");
        gear = addProduct("GEAR", 100, 40, 100, 18);
        belt = addProduct("BELT", 50, 10, 25, 5);
        // GEAR on two lines (2 + 1), BELT 4; 30 off.
        invoice = sell({cartLine(gear, "GEAR", 2, 100, 18), cartLine(belt, "BELT", 4, 25, 5), cartLine(gear, "GEAR", 1, 100, 18)}, "CREDIT",
                       100001, "AMOUNT", 30);
        counterSale = sell({cartLine(belt, "BELT", 40, 25, 5)}, "CASH", 1001);
        state.setUserReport(&bar);
        state.setToastReport(&toasts);
        state._loadCoreReturnDirectoryData();
    }

    QVariantMap account(int code)
    {
        for (const QVariantMap& a : state.allAccounts())
            if (a["code"].toInt() == code)
                return a;
        return {};
    }
    // Picks the account and its invoice with that id.
    void pick(int code, const QVariantMap& posted)
    {
        state._handleAccountSelection(account(code));
        for (const QVariantMap& row : state.filteredInvoices())
            if (row["id"] == posted["inventory_voucher_id"])
                state._handleInvoiceSelectionAndPopulate(row);
    }
    int returns() { return sql::scalar(db(), "SELECT COUNT(*) FROM inventory_vouchers WHERE voucher_type = 'SALES_RETURN'").toInt(); }

    qint64 gear = 0, belt = 0;
    QVariantMap invoice, counterSale;
    QStringList messages, toastMessages;
    ToastType lastBarType = ToastType::info;
    FunctionReport bar{[this](ToastType t, const QString& m) { messages << m, lastBarType = t; }};
    QList<ToastType> toastTypes;
    FunctionReport toasts{[this](ToastType t, const QString& m) { toastMessages << m, toastTypes << t; }};
    SalesReturnScreenState state;
};

TEST_F(SalesReturnStateTest, AccountsInvoicesAndCappedQuantities)
{
    // Customers, cash and bank; the search matches names or codes.
    state.setAccountSearchText(" 100");
    QList<int> codes;
    for (const QVariantMap& a : state.filteredAccounts())
        codes << a["code"].toInt();
    EXPECT_EQ(codes, (QList<int>{1001, 100001, 1002})); // by name: Cash-in-Hand, LOCAL TRADERS, TEST BANK

    // The cash account lists its counter sales and refunds from itself; a purchase return is never offered.
    sql::insert(db(), "inventory_vouchers",
                {{"voucher_number", "DN/1"}, {"voucher_type", "PURCHASE_RETURN"}, {"party_code", 1001}, {"voucher_date", "2026-05-11"},
                 {"total_amount", 100}, {"payment_mode", "CASH"}, {"voucher_direction", "OUTWARD"}, {"tax_regime", "INDIAN_GST"}});
    state._loadCoreReturnDirectoryData();
    state._handleAccountSelection(account(1001));
    EXPECT_EQ(state.paymentMode(), "CASH");
    EXPECT_EQ(state.refundAccountCode(), 1001);
    ASSERT_EQ(state.filteredInvoices().size(), 1);
    EXPECT_EQ(state.filteredInvoices()[0]["voucher_number"], counterSale["voucher_number"]);

    // A customer credits; GEAR's two lines make one line with one cap.
    pick(100001, invoice);
    EXPECT_EQ(state.paymentMode(), "CREDIT");
    EXPECT_EQ(state.refundAccountCode(), 1001);
    ASSERT_EQ(state.returnLines().size(), 2);
    EXPECT_EQ(state.returnLines()[0].cap, 3);
    EXPECT_EQ(state.returnLines()[1].cap, 4);
    EXPECT_EQ(state.narration(), "Return Ref Inward: " + invoice["voucher_number"].toString());
    EXPECT_TRUE(state.canPost());
    for (int i = 0; i < 5; ++i)
        state.increaseQuantity(0);
    EXPECT_EQ(state.returnLines()[0].qty, 3);
    EXPECT_FALSE(state.decreaseQuantity(1));
    state.increaseQuantity(1);
    // GEAR 3 of 300 less 22.50 of the discount, BELT 1 of 100 less 7.50 / 4: what was paid, taxed as it was.
    EXPECT_NEAR(state._totalReturnAmount(), 277.50 + 23.13, 1e-9);
    EXPECT_EQ(state.lineValues(), (QList<double>{277.50, 23.13}));
    // The tax as the invoice charged it: CGST and SGST of 185.00 and 92.50 at 9 % (16.65 and 8.325, 8.33 each) for
    // GEAR, a quarter of BELT's 2.31 each.
    EXPECT_NEAR(state._totalTaxAmount(), 49.96 + 1.16, 1e-9);
    EXPECT_NEAR(state._grandTotalWithTax(), 351.75, 1e-9);
}

TEST_F(SalesReturnStateTest, PostLocksTheNoteAndPrintsWhatWasPosted)
{
    BooksChecker books(db());
    pick(100001, invoice);
    const auto before = books.snapshot();
    state._commitSalesReturnToLedger();
    EXPECT_EQ(messages, QStringList{"Verification Error: Returns cart payload count must be greater than zero."});
    EXPECT_TRUE(books.unchangedSince(before));

    state.increaseQuantity(0);
    state._commitSalesReturnToLedger();
    EXPECT_EQ(messages.last(), "Credit Note posted successfully! Actions unlocked below.");
    EXPECT_EQ(state.voucherNumber(), "SRN/26-27/0001");
    EXPECT_TRUE(state.isReadOnly());
    EXPECT_FALSE(state.isLoading());
    EXPECT_FALSE(state.canPost());
    EXPECT_TRUE(state.canPrint());
    EXPECT_FALSE(state.increaseQuantity(0));
    state._commitSalesReturnToLedger(); // a second press posts nothing more
    EXPECT_EQ(returns(), 1);
    EXPECT_TRUE(books.booksAreSound());

    // The printed note carries the posted figures: 92.50 + 16.66 tax (a third of the 24.98 CGST and SGST each).
    const std::optional<SalesReturnVoucher> record = state.printRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->originalInvoiceNumber, invoice["voucher_number"].toString());
    EXPECT_EQ(record->partyName, "LOCAL TRADERS");
    const std::optional<QByteArray> pdf = SalesReturnPrintService().printSalesReturnVoucher(*record);
    ASSERT_TRUE(pdf);
    const QString text = pdfPageTexts(*pdf).join('\n');
    EXPECT_TRUE(text.contains("SRN/26-27/0001"));
    EXPECT_TRUE(text.contains("109.16")) << text.toStdString();
    // An intra-state GST credit note names the invoice it returns, by number and day, as posted and when reopened.
    const QString invoiceDay = AppDate::format(
        sql::scalar(db(), "SELECT voucher_date FROM inventory_vouchers WHERE id = ?", {invoice["inventory_voucher_id"]}));
    const QString against = QStringLiteral("Against Invoice: %1 dated %2").arg(invoice["voucher_number"].toString(), invoiceDay);
    EXPECT_TRUE(pdfLaidOutText(*pdf).contains(against)) << pdfLaidOutText(*pdf).toStdString();
    const qint64 noteId = *state.savedNoteId();
    state._resetSalesReturnScreen();
    ASSERT_TRUE(state.reopenNote(noteId));
    const std::optional<SalesReturnVoucher> reopened = state.printRecord();
    ASSERT_TRUE(reopened);
    const std::optional<QByteArray> reprinted = SalesReturnPrintService().printSalesReturnVoucher(*reopened);
    ASSERT_TRUE(reprinted);
    EXPECT_TRUE(pdfLaidOutText(*reprinted).contains(against)) << against.toStdString() << pdfLaidOutText(*reprinted).toStdString();

    // NEW RETURN unlocks and shows the next number; the GEAR left is 2.
    state._resetSalesReturnScreen();
    EXPECT_FALSE(state.isReadOnly());
    EXPECT_EQ(state.voucherNumber(), "SRN/26-27/0002");
    pick(100001, invoice);
    EXPECT_EQ(state.returnLines()[0].cap, 2);
}

// Leaving asks only for what would be lost: the quantities given and a narration typed, not the customer and the
// invoice picked (nor the narration the pick writes); a posted note holds nothing to lose.
TEST_F(SalesReturnStateTest, OnlyQuantitiesAndATypedNarrationAreUnsaved)
{
    EXPECT_EQ(state.unsavedEntries(), QString());
    pick(100001, invoice);
    EXPECT_EQ(state.unsavedEntries(), QString()) << "a customer and an invoice picked, every quantity 0";
    state.increaseQuantity(1);
    EXPECT_EQ(state.unsavedEntries(), "1 line");
    state.decreaseQuantity(1);
    state.setNarration("Damaged in transit");
    EXPECT_EQ(state.unsavedEntries(), "the typed details");
    state.setNarration("Return Ref Inward: " + invoice["voucher_number"].toString());
    EXPECT_EQ(state.unsavedEntries(), QString());
    state.increaseQuantity(0);
    state._commitSalesReturnToLedger();
    ASSERT_TRUE(state.isReadOnly());
    EXPECT_EQ(state.unsavedEntries(), QString());
    state._resetSalesReturnScreen();
    state.setNarration("Typed on a new note");
    EXPECT_EQ(state.unsavedEntries(), "the typed details");
}

// A refund of a sale paid into the bank goes from the bank: the note names no ledger as its buyer and says how the
// money went back, when posted, printed and reopened.
TEST_F(SalesReturnStateTest, RefundThroughTheBankIsAWalkInReturnByBank)
{
    const QVariantMap upiSale = sell({cartLine(belt, "BELT", 2, 25, 5)}, "UPI", 1002);
    pick(1002, upiSale);
    EXPECT_EQ(state.paymentMode(), "BANK");
    EXPECT_EQ(state.refundAccountCode(), 1002);
    EXPECT_EQ(state.partyName(), "Walk-In Customer");
    state.increaseQuantity(0);
    state._commitSalesReturnToLedger();
    ASSERT_EQ(messages.last(), "Credit Note posted successfully! Actions unlocked below.");
    const std::optional<SalesReturnVoucher> record = state.printRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->partyName, "Walk-In Customer");
    EXPECT_EQ(record->paymentMode, "BANK");

    // A note stored as a cash refund from the bank, as notes of old were, reopens as what it was.
    const qint64 noteId = *state.savedNoteId();
    sql::exec(db(), "UPDATE inventory_vouchers SET payment_mode = 'CASH' WHERE id = ?", {noteId});
    state._resetSalesReturnScreen();
    ASSERT_TRUE(state.reopenNote(noteId));
    EXPECT_EQ(state.paymentMode(), "BANK");
    EXPECT_EQ(state.partyName(), "Walk-In Customer");
}

TEST_F(SalesReturnStateTest, RefusedAndFailedCommitsWriteNothing)
{
    BooksChecker books(db());
    // Cash refund above what the cash account holds (5,000 + the counter sale 1,050).
    pick(1001, counterSale);
    for (int i = 0; i < 40; ++i)
        state.increaseQuantity(0);
    sql::exec(db(), "UPDATE chart_of_accounts SET current_balance = 1000 WHERE code = 1001");
    const auto lowCash = books.snapshot();
    state._commitSalesReturnToLedger();
    EXPECT_EQ(toastMessages, QStringList{"Insufficient balance in Cash-in-Hand for this refund. Available: ₹ 1000.00 | Refund: ₹ 1050.00"});
    EXPECT_EQ(toastTypes, QList<ToastType>{ToastType::error}) << "a refusal of the save stays until it is read";
    EXPECT_TRUE(books.unchangedSince(lowCash));
    EXPECT_FALSE(state.isSaved());

    // What could not be read is said, never stood in for by a made-up name or a balance of 0.00.
    const struct {
        const char* update;
        const char* said;
    } unread[] = {
        {"UPDATE chart_of_accounts SET current_balance = 'n/a' WHERE code = 1001",
         "The balance of Cash-in-Hand could not be read, so it cannot be checked for this refund. Refund: ₹ 1050.00"},
        {"UPDATE chart_of_accounts SET current_balance = 1000, name = ' ' WHERE code = 1001",
         "Insufficient balance in the account with code 1001 (its name could not be read) for this refund. "
         "Available: ₹ 1000.00 | Refund: ₹ 1050.00"},
    };
    for (const auto& [update, said] : unread) {
        toastMessages.clear();
        sql::exec(db(), update);
        state._commitSalesReturnToLedger();
        EXPECT_EQ(toastMessages, QStringList{said});
        EXPECT_FALSE(state.isSaved());
    }
    sql::exec(db(), "UPDATE chart_of_accounts SET name = 'Cash-in-Hand' WHERE code = 1001");
    EXPECT_TRUE(sql::rows(db(), "SELECT id FROM inventory_vouchers WHERE voucher_type = 'SALES_RETURN'").isEmpty());

    // A posting that fails inside its transaction, after its journal: the red bar, nothing written.
    sql::exec(db(), "UPDATE chart_of_accounts SET current_balance = 6050 WHERE code = 1001");
    sql::exec(db(), "CREATE TRIGGER full_disk BEFORE INSERT ON inventory_voucher_items BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    const auto failing = books.snapshot();
    state._commitSalesReturnToLedger();
    EXPECT_EQ(messages.join("|").toStdString(), "Threshold Guard Failure: disk full");
    EXPECT_TRUE(books.unchangedSince(failing));
    EXPECT_FALSE(state.isSaved());
    EXPECT_FALSE(state.isLoading());
    EXPECT_TRUE(state.canPost());
}

TEST_F(SalesReturnStateTest, ReopenedNoteShowsItsStoredFigures)
{
    pick(100001, invoice);
    state.increaseQuantity(0);
    state.increaseQuantity(1);
    state.setReason("broken teeth");
    state._commitSalesReturnToLedger();
    const qint64 id = state.savedNoteId().value();
    const double total = state._grandTotalWithTax();

    state._resetSalesReturnScreen();
    // The product has been renamed since; the note keeps its own line name.
    sql::exec(db(), "UPDATE products SET name = 'GEAR MK2' WHERE id = ?", {gear});
    ASSERT_TRUE(state._loadHistoricalCreditNoteToWorkspace(id));
    EXPECT_EQ(messages.last(), "Credit Note SRN/26-27/0001 loaded successfully into cart view.");
    EXPECT_TRUE(state.isReadOnly());
    EXPECT_EQ(state.voucherNumber(), "SRN/26-27/0001");
    EXPECT_EQ(state.narration(), "broken teeth");
    EXPECT_EQ(state.accountSearchText(), "LOCAL TRADERS");
    ASSERT_EQ(state.returnLines().size(), 2);
    EXPECT_EQ(state.returnLines()[0].name, "GEAR");
    EXPECT_FALSE(state.returnLines()[0].cap.has_value());
    EXPECT_NEAR(state._grandTotalWithTax(), total, 1e-9);
    EXPECT_NEAR(state._totalReturnAmount() + state._totalTaxAmount(), total, 1e-9);
    EXPECT_EQ(state.lineValues(), (QList<double>{92.50, 23.13}));
    EXPECT_TRUE(state.canPrint());
    EXPECT_EQ(state.printRecord()->originalInvoiceNumber, invoice["voucher_number"].toString());

    // An id that is no credit note changes nothing.
    EXPECT_FALSE(state._loadHistoricalCreditNoteToWorkspace(invoice["inventory_voucher_id"].toLongLong()));
    EXPECT_EQ(state.voucherNumber(), "SRN/26-27/0001");
}

} // namespace

namespace {

// Goods sold by weight come back by weight: 2.5 KGS can be credited in full, typed or stepped.
TEST_F(SalesReturnStateTest, FractionalQuantitiesUpToWhatIsLeft)
{
    const qint64 rice = addProduct("RICE", 20, 60, 80, 5);
    sql::exec(db(), "UPDATE products SET unit = 'KGS' WHERE id = ?", {rice});
    const QVariantMap weighed = sell({cartLine(rice, "RICE", 2.5, 80, 5)}, "CREDIT", 100001);
    pick(100001, weighed);
    ASSERT_EQ(state.returnLines().size(), 1);
    EXPECT_EQ(state.returnLines()[0].cap, 2.5);

    // Stepping up stops at the cap, half a unit included; stepping down goes to 0.
    EXPECT_TRUE(state.increaseQuantity(0));
    EXPECT_TRUE(state.increaseQuantity(0));
    EXPECT_TRUE(state.increaseQuantity(0));
    EXPECT_EQ(state.returnLines()[0].qty, 2.5);
    EXPECT_FALSE(state.increaseQuantity(0));
    EXPECT_TRUE(state.decreaseQuantity(0));
    EXPECT_EQ(state.returnLines()[0].qty, 1.5);

    // Typed: above the cap or not a number is refused, naming the product and what was typed, and keeps the quantity;
    // 2.5 is taken.
    const struct {
        const char* typed;
        const char* named;
    } refused[] = {{"2.6", "2.6"}, {"2.60", "2.6"}, {"-1", "-1"}, {" two ", "\"two\""}};
    for (const auto& bad : refused) {
        EXPECT_FALSE(state.setQuantityText(0, bad.typed)) << bad.typed;
        EXPECT_EQ(state.quantityRefusal(), QStringLiteral("Return quantity of RICE must be a number from 0 to 2.5; %1 was typed.")
                                               .arg(QString::fromUtf8(bad.named)));
    }
    EXPECT_EQ(state.returnLines()[0].qty, 1.5);
    EXPECT_TRUE(state.setQuantityText(0, "2.5"));
    EXPECT_EQ(state.quantityRefusal(), "") << "gone once a quantity is taken";
    EXPECT_NEAR(state._grandTotalWithTax(), weighed["grand_total"].toDouble(), 1e-9);

    BooksChecker books(db());
    state._commitSalesReturnToLedger();
    EXPECT_EQ(messages.last(), "Credit Note posted successfully! Actions unlocked below.");
    EXPECT_DOUBLE_EQ(sql::scalar(db(), "SELECT stock_quantity FROM products WHERE id = ?", {rice}).toDouble(), 20);
    EXPECT_DOUBLE_EQ(sql::scalar(db(), "SELECT quantity FROM inventory_voucher_items i JOIN inventory_vouchers v ON v.id = i.voucher_id "
                                       "WHERE v.voucher_type = 'SALES_RETURN'").toDouble(), 2.5);
    EXPECT_TRUE(books.booksAreSound());
    EXPECT_FALSE(state.setQuantityText(0, "1"));

    // Nothing is left of the line, so the invoice offers no line any more.
    state._resetSalesReturnScreen();
    pick(100001, weighed);
    EXPECT_TRUE(state.returnLines().isEmpty());
}

} // namespace

namespace {

// A further page of an account's invoices that cannot be read is told, not shown as the end of the list.
TEST_F(SalesReturnStateTest, AFurtherPageThatCannotBeReadIsTold)
{
    for (int i = 0; i < 200; ++i)
        sql::insert(db(), "inventory_vouchers", {{"voucher_type", "SALES_INVOICE"}, {"voucher_direction", "OUTWARD"},
                                                 {"voucher_number", QStringLiteral("OLD/%1").arg(i)}, {"party_code", 100001},
                                                 {"voucher_date", "2026-01-01"}, {"total_amount", 10.0}, {"payment_mode", "CREDIT"},
                                                 {"tax_regime", "INDIAN_GST"}});
    state._handleAccountSelection(account(100001));
    ASSERT_EQ(state.filteredInvoices().size(), 200);
    ASSERT_TRUE(state.hasMoreInvoices());
    messages.clear();
    sql::exec(db(), "ALTER TABLE inventory_vouchers RENAME TO away");
    EXPECT_FALSE(state._loadMoreInvoices());
    sql::exec(db(), "ALTER TABLE away RENAME TO inventory_vouchers");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Unable to read more invoices of this account.\n")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("no such table: inventory_vouchers")) << messages[0].toStdString();
    EXPECT_EQ(state.filteredInvoices().size(), 200);
}

} // namespace
