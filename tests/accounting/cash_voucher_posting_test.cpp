/*
 * Posts receipts and payments with CashVouchers::post and follows them into the voucher header and
 * lines, the account balances, the party's open bills, the history and the printed PDF. A sign of
 * +1 is a debit and -1 a credit. Customer invoices stand at +1 and supplier bills at -1, so a
 * settlement carries the opposite sign of the bill it clears. Tests usually take a valid voucher
 * from the fixture and change only what the case needs. Refused vouchers are checked by comparing
 * the books before and after.
 */
#include "cash_voucher_fixture.h"

#include "core/app_exception.h"
#include "data/reads/party_ledger.h"
#include "data/company_file/sql.h"
#include "services/voucher_print_service.h"
#include "support/pdf_text.h"

using CashVouchers::Kind;

namespace {

using CashVoucherPosting = CashVoucherTest;

TEST_F(CashVoucherPosting, ReceiptWritesHeaderLinesBalancesAndSettlementsAndLowersTheOutstanding)
{
    addBill(kCustomer, "A", "2026-04-10", 100, 1);
    addBill(kCustomer, "B", "2026-04-20", 80, 1);
    BooksChecker books(db());
    const double bankBefore = balance(kBank);

    // The bills total 180 and 150 is received: 100 clears A and the other 50 goes to B, leaving 30
    // of its 80 open. The settlements must add up to the voucher amount.
    const auto posted = CashVouchers::post(voucher(Kind::Receipt, 150, {{"A", "2026-04-10", 100, -1}, {"B", "2026-04-20", 50, -1}}));

    EXPECT_EQ(posted.voucherNumber, "REC/26-27/0001");
    const auto header = sql::row(db(), "SELECT * FROM voucher_headers WHERE id = ?", {posted.headerId}).value();
    EXPECT_EQ(header["voucher_type"].toString(), "RECEIPT");
    EXPECT_EQ(header["voucher_date"].toString(), "2026-05-03");
    // The fixture passes the narration, cheque number and bank padded with spaces; the header
    // holds them trimmed.
    EXPECT_EQ(header["narration"].toString(), "May settlement");
    EXPECT_EQ(header["instrument_type"].toString(), "CHEQUE");
    EXPECT_EQ(header["instrument_no"].toString(), "77");
    EXPECT_EQ(header["instrument_date"].toString(), "2026-05-02");
    EXPECT_EQ(header["instrument_bank"].toString(), "HDFC");

    const auto lines = sql::rows(db(), "SELECT * FROM voucher_lines WHERE header_id = ? ORDER BY id", {posted.headerId});
    // Stops the test here if a line is missing, since the checks below index into the list.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0]["account_code"].toInt(), kBank);
    EXPECT_EQ(lines[0]["amount"].toDouble(), 150);
    EXPECT_EQ(lines[0]["account_sign"].toInt(), 1);
    // Only the party's line carries a party link; the bank's line leaves it null.
    EXPECT_TRUE(lines[0]["party_link_code"].isNull());
    EXPECT_EQ(lines[1]["account_code"].toInt(), kCustomer);
    EXPECT_EQ(lines[1]["account_sign"].toInt(), -1);
    EXPECT_EQ(lines[1]["party_link_code"].toInt(), kCustomer);
    EXPECT_EQ(balance(kBank), bankBefore + 150);
    // The bills were added to the ledger without touching the account, so this balance shows the
    // receipt alone.
    EXPECT_EQ(balance(kCustomer), -150);

    const auto settled = sql::rows(db(), "SELECT * FROM party_outstanding_ledger WHERE clearing_voucher_id = ? ORDER BY id",
                                   {posted.headerId});
    ASSERT_EQ(settled.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(settled[i]["voucher_number"].toString(), "REC/26-27/0001");
        EXPECT_EQ(settled[i]["party_code"].toInt(), kCustomer);
        EXPECT_EQ(settled[i]["account_sign"].toInt(), -1);
        // Both settlement rows hang on the customer's line, the second one, and not on the bank's.
        EXPECT_EQ(settled[i]["voucher_line_id"].toLongLong(), lines[1]["id"].toLongLong());
        EXPECT_EQ(settled[i]["cleared_amount"].toDouble(), settled[i]["amount"].toDouble());
    }
    EXPECT_EQ(settled[0]["bill_no"].toString(), "A");
    EXPECT_EQ(settled[0]["amount"].toDouble(), 100);
    EXPECT_EQ(settled[1]["bill_no"].toString(), "B");
    EXPECT_EQ(settled[1]["amount"].toDouble(), 50);

    // A is settled; B stays open with 30.
    const auto open = PartyLedger::openBills(kCustomer);
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open[0].billNo, "B");
    EXPECT_EQ(open[0].balance, 30);
    // The counter is kept under CASH_RECEIPT, although the header's voucher type is RECEIPT.
    EXPECT_EQ(sql::scalar(db(), "SELECT last_counter FROM voucher_sequences WHERE voucher_type = 'CASH_RECEIPT'").toInt(), 1);
    EXPECT_TRUE(books.booksAreSound());
}

TEST_F(CashVoucherPosting, PaymentDebitsTheSupplierAndKeepsThePayingAccountAsInstrumentBank)
{
    addBill(kSupplier, "P-9", "2026-04-01", 400, -1);
    BooksChecker books(db());
    const double cashBefore = balance(kCash);
    // The supplier's bill stands at -1, so the payment settles it with +1. The fixture's voucher
    // goes through the bank; the next line moves it to cash while its cheque details stay filled
    // in.
    auto v = voucher(Kind::Payment, 250, {{"P-9", "2026-04-01", 250, 1}});
    v.accountCode = kCash;

    const auto posted = CashVouchers::post(v);

    EXPECT_EQ(posted.voucherNumber, "PAY/26-27/0001");
    const auto header = sql::row(db(), "SELECT * FROM voucher_headers WHERE id = ?", {posted.headerId}).value();
    EXPECT_EQ(header["voucher_type"].toString(), "PAYMENT");
    // A cash account stores "CASH" and none of the instrument typed; a payment keeps its paying account's code as the
    // instrument bank.
    EXPECT_EQ(header["instrument_type"].toString(), "CASH");
    // The number is stored as an empty text, not as null, while the date becomes null. Code
    // reading these columns has to expect both forms.
    EXPECT_EQ(header["instrument_no"].toString(), "");
    EXPECT_FALSE(header["instrument_no"].isNull());
    EXPECT_TRUE(header["instrument_date"].isNull());
    EXPECT_EQ(header["instrument_bank"].toString(), "1001");
    EXPECT_EQ(balance(kCash), cashBefore - 250);
    EXPECT_EQ(balance(kSupplier), 250);
    const auto open = PartyLedger::openBills(kSupplier);
    ASSERT_EQ(open.size(), 1);
    // The bill of -400 and the settlement of +250 leave -150; the negative balance is what the
    // company still owes.
    EXPECT_EQ(open[0].balance, -150);
    EXPECT_TRUE(books.booksAreSound());
}

TEST_F(CashVoucherPosting, ReceiptIntoCashStoresCashAndNoneOfTheInstrumentTyped)
{
    // The empty bill number makes this an advance, so no open bill is needed for the 40.
    auto v = voucher(Kind::Receipt, 40, {{"", "2026-05-03", 40, -1}});
    v.accountCode = kCash;
    const auto posted = CashVouchers::post(v);
    const auto header = sql::row(db(), "SELECT * FROM voucher_headers WHERE id = ?", {posted.headerId}).value();
    EXPECT_EQ(header["instrument_type"].toString(), "CASH");
    EXPECT_TRUE(header["instrument_date"].isNull());
    EXPECT_EQ(header["instrument_no"].toString(), "");
    // Unlike a payment, a receipt into cash leaves the instrument bank empty instead of storing
    // the account's code.
    EXPECT_EQ(header["instrument_bank"].toString(), "");
}

TEST_F(CashVoucherPosting, AdvancesGetNumbersOfTheirVoucherAndLineAndNettedBillsBalance)
{
    // On a receipt credits add to the settled total and debits reduce it: 100 - 30 + 5 + 5 - 10 =
    // 70, the voucher amount.
    addBill(kCustomer, "INV-1", "2026-04-10", 100, 1);
    addBill(kCustomer, "CN-1", "2026-04-11", 30, -1);
    BooksChecker books(db());
    // 70 received: invoice 100 settled on Cr, the credit note 30 netted on Dr, and two advances of 5 that are
    // taken back by a Dr row of 10.
    CashVouchers::post(voucher(Kind::Receipt, 70,
                               {{"INV-1", "2026-04-10", 100, -1}, {"CN-1", "2026-04-11", 30, 1}, {"", "2026-05-03", 5, -1},
                                {"", "2026-05-03", 5, -1}, {"OLD-7", "2026-01-01", 10, 1}}));
    const auto advances = sql::rows(db(), "SELECT bill_no FROM party_outstanding_ledger WHERE bill_no LIKE 'ADVANCE-%' ORDER BY id");
    ASSERT_EQ(advances.size(), 2);
    // The suffix is the row's position among the voucher's settlements, counted from 1. The
    // advances are rows 3 and 4, so two advances of one voucher never share a number.
    EXPECT_EQ(advances[0]["bill_no"].toString(), "ADVANCE-REC/26-27/0001-3");
    EXPECT_EQ(advances[1]["bill_no"].toString(), "ADVANCE-REC/26-27/0001-4");
    QStringList open;
    for (const auto& bill : PartyLedger::openBills(kCustomer))
        open << QStringLiteral("%1 %2").arg(bill.billNo).arg(bill.balance);
    // INV-1 and CN-1 come to zero and drop out. The debit row names OLD-7 and not the advances, so
    // all three stay open although together they make zero. OLD-7 has the earliest date and comes
    // first, though its row was written last.
    EXPECT_EQ(open, QStringList({"OLD-7 10", "ADVANCE-REC/26-27/0001-3 -5", "ADVANCE-REC/26-27/0001-4 -5"}));
    EXPECT_TRUE(books.booksAreSound());
}

TEST_F(CashVoucherPosting, RefusalsAndNumberingFailuresLeaveNothingWritten)
{
    addBill(kCustomer, "A", "2026-04-10", 100, 1);
    BooksChecker books(db());
    struct Case {
        const char* name;
        // Applied to a voucher that would otherwise be accepted, so that each case breaks a single
        // rule.
        std::function<void(CashVouchers::CashVoucher&)> change;
        QString message;
    };
    // Some cases hinge on the sum: 99.99 misses 100 by 0.01, and 100 on the debit side counts as
    // -100. The zero settlement leaves the sum right, so the row itself must be refused. The last
    // case changes the database and not the voucher; it stays last because the deleted sequence is
    // not put back.
    const QList<Case> cases = {
        {"settlements short of the amount", [](auto& v) { v.settlements = {{"A", "2026-04-10", 99.99, -1}}; },
         "The bills settled do not add up to the voucher amount."},
        {"settlement on the wrong side", [](auto& v) { v.settlements = {{"A", "2026-04-10", 100, 1}}; },
         "The bills settled do not add up to the voucher amount."},
        {"zero amount", [](auto& v) { v.amount = 0; v.settlements = {}; }, "The voucher amount must be greater than zero."},
        {"finer than the minor unit", [](auto& v) { v.amount = 0.004; v.settlements = {}; },
         "The voucher amount ₹ 0.004 has more than 2 decimals."},
        {"zero settlement", [](auto& v) { v.settlements << CashVouchers::Settlement{"", "2026-05-03", 0, -1}; },
         "Bill : ₹ 0.00 on side -1 cannot be settled."},
        {"not a cash or bank account", [](auto& v) { v.accountCode = 4001; }, "Account 4001 is not a cash or bank account."},
        {"a supplier on a receipt", [&](auto& v) { v.partyCode = kSupplier; }, "Account 200001 is not a customer account."},
        {"no sequence", [&](auto&) { sql::exec(db(), "DELETE FROM voucher_sequences WHERE voucher_type = 'CASH_RECEIPT'"); },
         "Voucher sequence not configured for CASH_RECEIPT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto v = voucher(Kind::Receipt, 100, {{"A", "2026-04-10", 100, -1}});
        c.change(v);
        // Taken after the change, because the last case deletes a row itself and that must not be
        // mistaken for something the posting wrote.
        const auto before = books.snapshot();
        try {
            CashVouchers::post(v);
            ADD_FAILURE() << "not refused";
        } catch (const AppException& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_TRUE(books.unchangedSince(before));
    }
}

TEST_F(CashVoucherPosting, AmountsCountInTheCompanysMinorUnits)
{
    // The company now counts three decimals, where the fixture's other tests work with two.
    setCompanyTax("OMAN_VAT", "MUSCAT", 3);
    addBill(kCustomer, "A", "2026-04-10", 0.3, 1);
    BooksChecker books(db());
    // 0.1 + 0.2 settles 0.3 exactly, and a bill whose rows leave a residue below the minor unit is not open.
    CashVouchers::post(voucher(Kind::Receipt, 0.3, {{"A", "2026-04-10", 0.1, -1}, {"A", "2026-04-10", 0.2, -1}}));
    EXPECT_TRUE(PartyLedger::openBills(kCustomer).isEmpty());
    // As doubles, 0.3 - 0.1 - 0.2 leaves about -2.8e-17. This line proves that the residue is
    // really there, so the empty list above shows that open bills are judged in minor units.
    EXPECT_NE(sql::scalar(db(), "SELECT SUM(amount * account_sign) FROM party_outstanding_ledger WHERE bill_no = 'A'").toDouble(), 0.0);
    // Held in thousandths: 1.2346 is refused, never stored as 1.235; 1.235 is stored as typed on both lines.
    expectRefused(books, [&] { CashVouchers::post(voucher(Kind::Receipt, 1.2346, {{"", "2026-05-03", 1.2346, -1}})); },
                  "The voucher amount ₹ 1.2346 has more than 3 decimals.");
    CashVouchers::post(voucher(Kind::Receipt, 1.235, {{"", "2026-05-03", 1.235, -1}}));
    // Only one advance can match: the first voucher settled bill A and the refused one wrote
    // nothing.
    EXPECT_EQ(sql::scalar(db(), "SELECT amount FROM party_outstanding_ledger WHERE bill_no LIKE 'ADVANCE-%'").toDouble(), 1.235);
    EXPECT_TRUE(books.booksAreSound());
}

TEST_F(CashVoucherPosting, HistoryListsEachVoucherOnceNewestFirstWithItsSettledBills)
{
    addBill(kCustomer, "A", "2026-04-10", 100, 1);
    const auto first = CashVouchers::post(voucher(Kind::Receipt, 60, {{"A", "2026-04-10", 60, -1}}));
    const auto second = CashVouchers::post(voucher(Kind::Receipt, 25, {{"", "2026-05-03", 25, -1}}));
    // A payment among the receipts, which must not turn up in their history.
    CashVouchers::post(voucher(Kind::Payment, 10, {{"", "2026-05-03", 10, 1}}));

    const auto receipts = CashVouchers::history(Kind::Receipt);
    ASSERT_EQ(receipts.size(), 2);
    // The vouchers share one date, so the order here rests on which was posted later.
    EXPECT_EQ(receipts[0]["id"].toLongLong(), second.headerId);
    EXPECT_EQ(receipts[1]["id"].toLongLong(), first.headerId);
    EXPECT_EQ(receipts[1]["voucher_number"].toString(), "REC/26-27/0001");
    EXPECT_EQ(receipts[1]["total_received"].toDouble(), 60);
    EXPECT_EQ(receipts[1]["customer_name"].toString(), "RAVI STORES");
    EXPECT_EQ(receipts[1]["asset_name"].toString(), "TEST BANK");
    EXPECT_EQ(receipts[1]["instrument_bank"].toString(), "HDFC");
    const auto payments = CashVouchers::history(Kind::Payment);
    ASSERT_EQ(payments.size(), 1);
    EXPECT_EQ(payments[0]["supplier_name"].toString(), "METRO SUPPLY");
    // The stored instrument bank of a payment is the code of the paying account and not a bank's
    // name; the payment history leaves the column out.
    EXPECT_FALSE(payments[0].contains("instrument_bank"));
    EXPECT_TRUE(payments[0].contains("id"));

    const auto bills = CashVouchers::settledBills(first.headerId);
    ASSERT_EQ(bills.size(), 1);
    EXPECT_EQ(bills[0]["bill_no"].toString(), "A");
    EXPECT_EQ(bills[0]["amount"].toDouble(), 60);
    EXPECT_EQ(bills[0]["account_sign"].toInt(), -1);
}

// The side history is read a page at a time after the last voucher read, and counts every voucher of its kind.
TEST_F(CashVoucherPosting, HistoryPagesFollowOneAnotherAndCountTheKind)
{
    // New ids are prepended, which gives the newest-first order that the history is expected to
    // return.
    QList<qint64> ids;
    for (int i = 0; i < 5; ++i)
        ids.prepend(CashVouchers::post(voucher(Kind::Receipt, 10 + i, {{"", "2026-05-03", 10.0 + i, -1}})).headerId);
    CashVouchers::post(voucher(Kind::Payment, 10, {{"", "2026-05-03", 10, 1}}));
    QList<qint64> read;
    HistoryPage page{{}, 2};
    // The whole last row of a page serves as the position to continue after. Five receipts with a
    // limit of 2 come as pages of 2, 2 and 1, and the empty fourth page ends the loop.
    for (QList<QVariantMap> rows; !(rows = CashVouchers::history(Kind::Receipt, page)).isEmpty(); page.after = rows.last()) {
        EXPECT_LE(rows.size(), 2);
        for (const QVariantMap& row : rows)
            read << row["id"].toLongLong();
    }
    // Comparing the full lists shows that no voucher is repeated or skipped where one page meets
    // the next.
    EXPECT_EQ(read, ids);
    EXPECT_EQ(CashVouchers::historyCount(Kind::Receipt), 5);
    EXPECT_EQ(CashVouchers::historyCount(Kind::Payment), 1);
}

} // namespace

namespace {

TEST_F(CashVoucherPosting, PostedPaymentPrintsItsPartyAndTheBillsItSettled)
{
    addBill(kSupplier, "P-9", "2026-04-01", 400, -1);
    const auto posted = CashVouchers::post(voucher(Kind::Payment, 250, {{"P-9", "2026-04-01", 250, 1}}));
    const auto pdf = VoucherPrintService::generateVoucherPdfById(posted.headerId);
    // The result is dereferenced below, so the test must stop here if no PDF was made.
    ASSERT_TRUE(pdf);
    const QString text = pdfPageTexts(*pdf).join('\n');
    // The bill date 2026-04-01 is printed day first, and the amount with two decimals. The page
    // texts are joined, so it does not matter on which page a text stands.
    for (const char* expected : {"PAY/26-27/0001", "METRO SUPPLY", "P-9", "01/04/2026", "250.00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

} // namespace
