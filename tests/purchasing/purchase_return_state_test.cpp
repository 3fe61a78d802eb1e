/*
 * Drives the purchase return screen's state object against a company database that already holds
 * one credit bill and one cash bill. The path is the same throughout: choosing an account fills
 * the bill list, choosing a bill fills the return lines, quantities are set within their caps, and
 * the commit posts a debit note and locks it. Tests compare what the state shows with what the
 * database holds, and read user messages from a list that the report callback fills. Some tests
 * change rows or rename tables directly, so that a refusal or a failed read happens at a chosen
 * step.
 */
#include "purchasing/purchase_fixture.h"
#include "support/books_checker.h"
#include "support/pdf_text.h"

#include "core/document_file_name.h"
#include "services/trading_print_services.h"
#include "model/purchase_return_model.h"
#include "presentation/purchasing/purchase_return_screen_state.h"

namespace {

// The state is declared after the report it points to, and the report after the message list it
// writes to. Members are destroyed in reverse order, so neither is gone while something still uses
// it.
class PurchaseReturnStateTest : public PurchaseCompanyTest {
protected:
    void SetUp() override
    {
        PurchaseCompanyTest::SetUp();
        // Both products start with no stock, so what is held comes from the bills alone: GEAR 3 +
        // 2 = 5, BELT 2.5 + 4 = 6.5.
        gear = addProduct("GEAR", 0, 50, 70, 18);
        belt = addProduct("BELT", 0, 30, 40, 5);
        // A credit bill with GEAR on two lines (3 + 2) and 2.5 BELT; a cash bill paid from the cash account.
        creditBill = InventoryQueries::executePurchaseAndAddStock(
            bill({line(gear, "GEAR", 3, 60, 18), line(belt, "BELT", 2.5, 30, 5), line(gear, "GEAR", 2, 60, 18)}, "CREDIT",
                 localSupplier, std::nullopt));
        cashBill = InventoryQueries::executePurchaseAndAddStock(bill({line(belt, "BELT", 4, 25, 5)}, "CASH", keralaSupplier, 1001));
        // Set before the directory is loaded, so that a message raised by the load itself also
        // lands in the list.
        state.setUserReport(&bar);
        state._loadCoreReturnDirectoryData();
    }

    QVariantMap account(int code)
    {
        for (const QVariantMap& a : state.allAccounts())
            if (a["code"].toInt() == code)
                return a;
        // An unknown code gives an empty map, not a failure; the checks after the selection have
        // to notice it.
        return {};
    }
    void pick(int code, const QString& number)
    {
        // The account comes first because it decides which bills are listed. A number missing from
        // that list selects nothing and does not fail here.
        state._handleAccountSelection(account(code));
        for (const QVariantMap& row : state.filteredInvoices())
            if (row["voucher_number"] == number)
                state._handleInvoiceSelectionAndPopulate(row);
    }
    QStringList billNumbers()
    {
        QStringList numbers;
        for (const QVariantMap& row : state.filteredInvoices())
            numbers << row["voucher_number"].toString();
        return numbers;
    }
    // Counts in the database rather than asking the state, so a second posting would show even if
    // the state hid it.
    int notes() { return sql::scalar(db(), "SELECT COUNT(*) FROM inventory_vouchers WHERE voucher_type = 'PURCHASE_RETURN'").toInt(); }

    qint64 gear = 0, belt = 0;
    QString creditBill, cashBill;
    QStringList messages;
    FunctionReport bar{[this](ToastType, const QString& m) { messages << m; }};
    PurchaseReturnScreenState state;
};

// Suppliers list their credit bills and return on credit; a cash account lists the bills it paid and takes the
// refund. One line per product, capped by what is left of it on the bill; quantities step by 1 or are typed.
TEST_F(PurchaseReturnStateTest, AccountsBillsAndCappedQuantities)
{
    QList<int> codes;
    for (const QVariantMap& a : state.allAccounts())
        codes << a["code"].toInt();
    EXPECT_TRUE(codes.contains(1001) && codes.contains(1002) && codes.contains(localSupplier));
    // The number is already shown before anything is posted.
    EXPECT_EQ(state.voucherNumber(), "PRN/26-27/0001");

    state._handleAccountSelection(account(1001));
    EXPECT_EQ(state.paymentMode(), "CASH");
    EXPECT_EQ(state.refundAccountCode(), 1001);
    EXPECT_EQ(billNumbers(), QStringList{cashBill});
    // This supplier's only bill was paid from account 1001, so it is listed there and not under
    // the supplier.
    state._handleAccountSelection(account(keralaSupplier));
    EXPECT_TRUE(state.filteredInvoices().isEmpty());

    pick(localSupplier, creditBill);
    EXPECT_EQ(state.paymentMode(), "CREDIT");
    EXPECT_EQ(state.narration(), "Return Ref Inward: " + creditBill);
    ASSERT_EQ(state.returnLines().size(), 2);
    // The two GEAR lines become one row, 3 + 2 = 5, in the place of the first; BELT follows as row
    // 1.
    EXPECT_EQ(state.returnLines()[0].cap, 5);
    EXPECT_EQ(state.returnLines()[1].cap, 2.5);
    EXPECT_FALSE(state.canAuthorize());

    // Seven presses against a cap of 5: the last two must change nothing. The decrease then leaves
    // 4, the quantity the totals below use.
    for (int i = 0; i < 7; ++i)
        state.increaseQuantity(0);
    EXPECT_EQ(state.returnLines()[0].qty, 5);
    EXPECT_TRUE(state.decreaseQuantity(0));
    state.increaseQuantity(1);
    state.increaseQuantity(1);
    EXPECT_EQ(state.returnLines()[1].qty, 2); // 3 would pass the 2.5 left
    // Typed text may have spaces around it and may equal the cap exactly, a fraction that steps of
    // 1 do not reach.
    EXPECT_TRUE(state.setQuantityText(1, " 2.5 "));
    // Each pair holds the typed text and how the refusal names it: a number as it stands, anything
    // else in quotes.
    for (const auto& [refused, named] : {std::pair("3", "3"), std::pair("-1", "-1"), std::pair("two", "\"two\"")}) {
        EXPECT_FALSE(state.setQuantityText(1, refused));
        EXPECT_EQ(state.quantityRefusal(), QStringLiteral("Return quantity of BELT must be a number from 0 to 2.5; %1 was typed.")
                                               .arg(QString::fromUtf8(named)));
    }
    // The refused entries left the last accepted quantity in place.
    EXPECT_EQ(state.returnLines()[1].qty, 2.5);
    EXPECT_TRUE(state.canAuthorize());
    // GEAR 4 × 60 = 240 + 43.20; BELT 2.5 × 30 = 75 + 3.76 (within the state: CGST and SGST of 1.875 are 1.88 each).
    EXPECT_EQ(state.lineValues(), (QList<double>{240, 75}));
    EXPECT_NEAR(state._totalReturnAmount(), 315, 1e-9);
    EXPECT_NEAR(state._totalTaxAmount(), 46.96, 1e-9);
    EXPECT_NEAR(state._grandTotalWithTax(), 361.96, 1e-9);
    EXPECT_TRUE(state.showsTax());

    // Another account empties the lines and the bill.
    state._handleAccountSelection(account(1001));
    EXPECT_TRUE(state.returnLines().isEmpty());
    EXPECT_FALSE(state.selectedInvoice());
}

// AUTHORIZE posts once and locks the note under the number taken; what it printed is what was posted. NEW RETURN
// shows the next number and what is left on the bill.
TEST_F(PurchaseReturnStateTest, AuthorizeLocksAndPrintsWhatWasPosted)
{
    BooksChecker books(db());
    pick(localSupplier, creditBill);
    const auto before = books.snapshot();
    state._commitPurchaseReturnToLedger();
    // The whole list is compared, so this also shows that loading and picking reported nothing.
    EXPECT_EQ(messages, QStringList{"Verification Error: Returns cart payload count must be greater than zero."});
    EXPECT_TRUE(books.unchangedSince(before));

    state.increaseQuantity(0);
    state.increaseQuantity(0);
    state.setQuantityText(1, "1.5");
    state._commitPurchaseReturnToLedger();
    EXPECT_EQ(messages.last(), "Debit Note authorized and logged safely to ledger!");
    EXPECT_EQ(state.voucherNumber(), "PRN/26-27/0001");
    EXPECT_EQ(state.narration(), "Doc: PRN/26-27/0001 | Ref Inward: " + creditBill);
    EXPECT_TRUE(state.isCommitted());
    EXPECT_FALSE(state.canAuthorize());
    EXPECT_TRUE(state.canPrint());
    // GEAR stands at 2 of 5, so it is the lock that refuses the step, not the cap.
    EXPECT_FALSE(state.increaseQuantity(0));
    state._commitPurchaseReturnToLedger(); // a second press posts nothing more
    EXPECT_EQ(notes(), 1);
    EXPECT_TRUE(books.booksAreSound());

    const std::optional<PurchaseReturnVoucher> record = state.printRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->originalBillNumber, creditBill);
    EXPECT_EQ(record->partyName, "CHENNAI WHOLESALE");
    ASSERT_EQ(record->lines.size(), 2);
    EXPECT_EQ(record->lines[1].quantity, 1.5);
    // The slashes of the voucher number become underscores, as they would otherwise read as
    // folders in a path.
    EXPECT_EQ(documentFileName("PurchaseReturn_", record->voucherNumber), "PurchaseReturn_PRN_26-27_0001.pdf");
    const std::optional<QByteArray> pdf = PurchaseReturnPrintService().printPurchaseReturnVoucher(*record);
    ASSERT_TRUE(pdf);
    const QString text = pdfPageTexts(*pdf).join('\n');
    // GEAR 120 + 21.60, BELT 45 + 1.13 + 1.13: 188.86.
    EXPECT_TRUE(text.contains("PRN/26-27/0001"));
    EXPECT_TRUE(text.contains("1.5")) << text.toStdString();
    // Each half of BELT's tax is 45 × 2.5% = 1.125 and is rounded to 1.13 by itself. Rounding the
    // whole 2.25 once would give 188.85.
    EXPECT_TRUE(text.contains("188.86")) << text.toStdString();

    state._resetPurchaseReturnScreen();
    EXPECT_FALSE(state.isCommitted());
    EXPECT_EQ(state.voucherNumber(), "PRN/26-27/0002");
    pick(localSupplier, creditBill);
    // Picking the bill again takes the posted note off the caps: 5 - 2 = 3 for GEAR and 2.5 - 1.5
    // = 1 for BELT.
    EXPECT_EQ(state.returnLines()[0].cap, 3);
    EXPECT_EQ(state.returnLines()[1].cap, 1);
}

// A refused posting (the stock guard) shows the red bar and leaves the note editable; nothing is written.
TEST_F(PurchaseReturnStateTest, RefusedAuthorizationWritesNothing)
{
    BooksChecker books(db());
    pick(1001, cashBill);
    for (int i = 0; i < 4; ++i)
        state.increaseQuantity(0);
    // Lowered after the bill was picked: the bill still allows 4, so only the stock check at
    // posting can refuse. The snapshot comes after this change, so the change does not count as a
    // write of the commit.
    sql::exec(db(), "UPDATE products SET stock_quantity = 3 WHERE id = ?", {belt});
    books.rememberOpeningStock();
    const auto before = books.snapshot();
    state._commitPurchaseReturnToLedger();
    EXPECT_EQ(messages.last(), "Threshold Guard Failure: Insufficient stock for \"BELT\".\n\n"
                               "Available Stock : 3\nRequested Return : 4");
    EXPECT_TRUE(books.unchangedSince(before));
    EXPECT_FALSE(state.isCommitted());
    EXPECT_FALSE(state.isLoading());
    // The quantities and the selection survive the refusal, so the user can correct them and
    // authorize again.
    EXPECT_TRUE(state.canAuthorize());
}

// A reloaded debit note shows its stored number, date, mode, narration, account and lines, locked.
TEST_F(PurchaseReturnStateTest, ReloadedNoteShowsItsStoredFigures)
{
    pick(1001, cashBill);
    state.setQuantityText(0, "1.5");
    state.setNarration("wrong size");
    state._commitPurchaseReturnToLedger();
    // Kept before the reset clears the lines, to compare with the total worked out from the
    // reloaded note.
    const double total = state._grandTotalWithTax();
    const qint64 id = sql::scalar(db(), "SELECT id FROM inventory_vouchers WHERE voucher_type = 'PURCHASE_RETURN'").toLongLong();
    // The stored text now differs from what the state was given, so the reload has to read the
    // row. Its bar must come through as plain text and not split the narration.
    sql::exec(db(), "UPDATE inventory_vouchers SET narration = 'wrong size | short' WHERE id = ?", {id});

    state._resetPurchaseReturnScreen();
    ASSERT_TRUE(state._loadHistoricalDebitNoteToWorkspace(id));
    EXPECT_TRUE(state.isCommitted());
    EXPECT_EQ(state.voucherNumber(), "PRN/26-27/0001");
    EXPECT_EQ(state.paymentMode(), "CASH");
    EXPECT_EQ(state.narration(), "wrong size | short");
    EXPECT_EQ(state.selectedAccount()->value("code").toInt(), 1001);
    EXPECT_EQ(state.selectedInvoice()->value("voucher_number").toString(), cashBill);
    EXPECT_EQ(state.accountSearchText(), state.selectedAccount()->value("name").toString());
    ASSERT_EQ(state.returnLines().size(), 1);
    EXPECT_EQ(state.returnLines()[0].qty, 1.5);
    // On a reloaded note the cap is the quantity returned, not the 4 on the bill or the 2.5 still
    // left.
    EXPECT_EQ(state.returnLines()[0].cap, 1.5);
    EXPECT_NEAR(state._grandTotalWithTax(), total, 1e-9);
    EXPECT_TRUE(state.canPrint());
    EXPECT_EQ(state.printRecord()->voucherNumber, "PRN/26-27/0001");

    // An id that is no debit note changes nothing.
    EXPECT_FALSE(state._loadHistoricalDebitNoteToWorkspace(sql::scalar(db(), "SELECT MIN(id) FROM inventory_vouchers").toLongLong()));
    EXPECT_EQ(state.voucherNumber(), "PRN/26-27/0001");
}

// A read that fails is told, and what did not load offers nothing to return: the screen's accounts, an account's
// bills, a bill's lines.
TEST_F(PurchaseReturnStateTest, FailedReadsAreToldAndLeaveNothingToReturn)
{
    // Hides a table under another name while the read runs, then puts it back. The read has to
    // report its failure and return: an exception would skip the second rename. With no message
    // the result is empty and fails the caller's prefix check.
    const auto failing = [this](const char* table, const std::function<void()>& read) {
        messages.clear();
        sql::exec(db(), QStringLiteral("ALTER TABLE %1 RENAME TO away").arg(table));
        read();
        sql::exec(db(), QStringLiteral("ALTER TABLE away RENAME TO %1").arg(table));
        EXPECT_FALSE(state.isLoading());
        return messages.size() == 1 ? messages[0] : messages.join(" | ");
    };

    // Selected while all tables are in place, because the first read below takes the first bill of
    // this list.
    state._handleAccountSelection(account(localSupplier));
    EXPECT_TRUE(failing("inventory_voucher_items", [this] { state._handleInvoiceSelectionAndPopulate(state.filteredInvoices().at(0)); })
                    .startsWith("Unable to load the lines of this bill.\n"));
    EXPECT_TRUE(state.returnLines().isEmpty());

    EXPECT_TRUE(failing("inventory_vouchers", [this] { state._handleAccountSelection(account(1001)); })
                    .startsWith("Unable to load the bills of this account.\n"));
    // The supplier's bill listed before must not stay on show under the newly chosen account.
    EXPECT_TRUE(state.filteredInvoices().isEmpty());

    // A new state is needed because the fixture's one already loaded its accounts during set-up.
    PurchaseReturnScreenState fresh;
    fresh.setUserReport(&bar);
    EXPECT_TRUE(failing("chart_of_accounts", [&fresh] { fresh._loadCoreReturnDirectoryData(); })
                    .startsWith("Unable to load the purchase return screen.\n"));
    EXPECT_TRUE(fresh.allAccounts().isEmpty());
    EXPECT_FALSE(fresh.canAuthorize());
}

} // namespace
