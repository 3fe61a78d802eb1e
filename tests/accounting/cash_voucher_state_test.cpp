/*
 * Tests the logic behind the receipt and payment screens without any widgets: fetching bills,
 * netting splits, checking them and posting the voucher. The fixture opens a state with a fixed
 * clock and collects the messages it reports, and fetch() brings it to the point where bills can
 * be split. From there the tests set the total and the splits, ask whether saving is open, and
 * submit. A submit either posts and resets the form, or returns false and keeps the entry, so the
 * tests look at the state, the reports and the tables together.
 */
#include "cash_voucher_fixture.h"

#include "data/company_file/sql.h"
#include "core/number_text.h"
#include "presentation/accounting/cash_voucher_screen_state.h"

using CashVouchers::Kind;

namespace {

// Each test works on its own state objects over the fixture's database. The states hold a pointer
// to the fixture's report, which is valid because they are locals of the test body and die before
// the fixture.
class CashVoucherState : public CashVoucherTest {
protected:
    // An opened screen state of the kind, its reports collected.
    std::unique_ptr<CashVoucherScreenState> open(Kind kind)
    {
        // Both branches are wrapped in the base pointer type, since the conditional operator needs
        // a common type for the two classes.
        auto state = kind == Kind::Receipt ? std::unique_ptr<CashVoucherScreenState>(new CashReceiptScreenState)
                                           : std::unique_ptr<CashVoucherScreenState>(new CashPaymentScreenState);
        state->setUserReport(&_report);
        // The report and the clock go in before open(), which takes the voucher date from the
        // clock. Default dates are therefore 2026-05-03 on any day the tests run.
        state->setClock([] { return QDateTime(QDate(2026, 5, 3), QTime(10, 15)); });
        state->open();
        return state;
    }
    // Chooses the party of the kind and fetches its open bills.
    void fetch(CashVoucherScreenState& state)
    {
        // The party follows the kind: a receipt comes from the customer, a payment goes to the
        // supplier. Choosing a party empties the grid, so the fetch has to come after it.
        const int code = state.receipt() ? kCustomer : kSupplier;
        for (const auto& account : state.partyAccounts())
            if (account["code"].toInt() == code)
                state.chooseParty(account);
        state._fetchUnsettledInvoices();
    }
    int headers() { return sql::scalar(db(), "SELECT COUNT(*) FROM voucher_headers WHERE voucher_type IN ('RECEIPT', 'PAYMENT')").toInt(); }

    QStringList reports;

private:
    // Declared after the list it writes to, so the list is built first and destroyed last.
    FunctionReport _report{[this](ToastType, const QString& text) { reports << text; }};
};

// The remaining amount is the total less the splits on the settling side, plus those on the other
// side. A receipt settles on Cr and a payment on Dr. Saving opens when the remaining amount is 0
// and the total is above 0.
TEST_F(CashVoucherState, RemainingNetsTheSplitsBySideAndOpensSave)
{
    // A sign of 1 puts the bill on the Dr side of the party's account, -1 on the Cr side.
    struct Bill { const char* no; double amount; int sign; };
    struct Case {
        const char* name;
        Kind kind;
        QList<Bill> bills;
        QString total;
        QStringList splits;   // per fetched bill, in date order
        QList<int> sides;     // per fetched bill; empty: the sides the fetch gave
        double remaining;
        bool canSave;
    };
    // Worked through: the credit note on Dr gives 70 - 100 + 30 = 0, and the payment with its side
    // swapped to Cr gives 250 + 250 = 500. The zero total and the unreadable one both leave 0
    // remaining, yet saving stays closed because there is no amount to post.
    const QList<Case> cases = {
        {"receipt settles invoices on Cr", Kind::Receipt, {{"A", 100, 1}, {"B", 80, 1}}, "150", {"100", "50"}, {}, 0, true},
        {"receipt short", Kind::Receipt, {{"A", 100, 1}, {"B", 80, 1}}, "150", {"100", "20"}, {}, 30, false},
        {"receipt nets a credit note on Dr", Kind::Receipt, {{"INV", 100, 1}, {"CN", 30, -1}}, "70", {"100", "30"}, {}, 0, true},
        {"payment settles a bill on Dr", Kind::Payment, {{"P", 400, -1}}, "250", {"250"}, {}, 0, true},
        {"payment: a Cr split raises the remaining", Kind::Payment, {{"P", 400, -1}, {"D", 50, 1}}, "250", {"250", "50"}, {}, 50, false},
        {"payment with sides swapped", Kind::Payment, {{"P", 400, -1}}, "250", {"250"}, {-1}, 500, false},
        {"tenths add up in minor units", Kind::Receipt, {{"A", 0.1, 1}, {"B", 0.2, 1}}, "0.3", {"0.1", "0.2"}, {}, 0, true},
        {"grouped total", Kind::Receipt, {{"A", 5000, 1}}, "5,000", {"5000"}, {}, 0, true},
        {"zero total", Kind::Receipt, {{"A", 100, 1}}, "0", {"0"}, {}, 0, false},
        {"negative total", Kind::Receipt, {{"A", 100, 1}}, "-10", {"0"}, {}, -10, false},
        {"unreadable total and split count as 0", Kind::Receipt, {{"A", 100, 1}}, "abc", {"x"}, {}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so bills of the previous case would appear as extra rows.
        sql::exec(db(), "DELETE FROM party_outstanding_ledger");
        // The dates rise with the index (10, 11, ...), so the fetched rows come in the order of
        // the list and split i belongs to bill i.
        for (int i = 0; i < c.bills.size(); ++i)
            addBill(c.kind == Kind::Receipt ? kCustomer : kSupplier, c.bills[i].no, QStringLiteral("2026-04-%1").arg(10 + i),
                    c.bills[i].amount, c.bills[i].sign);
        auto state = open(c.kind);
        fetch(*state);
        ASSERT_EQ(state->allocationRows().size(), c.splits.size());
        state->setAmountText(c.total);
        for (int i = 0; i < c.splits.size(); ++i) {
            state->setSplit(i, c.splits[i]);
            if (!c.sides.isEmpty())
                state->setSide(i, c.sides[i]);
        }
        // The comparison is exact on purpose of the tenths case: in binary floating point 0.1 +
        // 0.2 is not 0.3, so a plain sum of doubles would leave a tiny remainder and keep saving
        // closed.
        EXPECT_EQ(state->_unallocatedRemainingPool(), c.remaining);
        EXPECT_EQ(state->canSave(), c.canSave);
    }
}

TEST_F(CashVoucherState, FetchedBillsCarryTheirOutstandingAndTheOppositeSide)
{
    addBill(kCustomer, "INV-2", "2026-04-12", 100, 1);
    addBill(kCustomer, "CN-1", "2026-04-11", 30, -1);
    // The second entry for INV-2 has the opposite sign, so the two merge into one row of 100 - 40
    // = 60 that carries the earlier date.
    addBill(kCustomer, "INV-2", "2026-04-20", 40, -1);
    auto state = open(Kind::Receipt);
    EXPECT_FALSE(state->allocationOpen());
    // Without a party the fetch reports what is needed and leaves the grid closed.
    state->_fetchUnsettledInvoices();
    EXPECT_EQ(reports, QStringList({"Please select a Customer Account"}));
    fetch(*state);
    EXPECT_TRUE(state->allocationOpen());
    const auto& rows = state->allocationRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].billNo, "CN-1");
    EXPECT_EQ(rows[0].amount, 30);
    EXPECT_EQ(rows[0].accountSign, -1);
    // The suggested side is the opposite of the bill's own sign: a credit note standing at -1 is
    // settled with 1, an invoice at 1 with -1.
    EXPECT_EQ(rows[0].side, 1);
    EXPECT_EQ(rows[1].billNo, "INV-2");
    EXPECT_EQ(rows[1].billDate, "2026-04-12");
    EXPECT_EQ(rows[1].amount, 60);
    EXPECT_EQ(rows[1].side, -1);

    // + ADD ROW appends; FETCH BILLS drops the manual rows again; choosing a party empties the grid.
    state->_addNewBlankManualBillRow();
    state->_addNewBlankManualBillRow();
    ASSERT_EQ(state->allocationRows().size(), 4);
    EXPECT_TRUE(state->allocationRows()[2].manual);
    // A manual row has no balance to oppose, so it takes the settling side of the voucher, Cr for
    // a receipt and Dr for a payment, and today's date from the clock.
    EXPECT_EQ(state->allocationRows()[2].side, -1);
    EXPECT_EQ(state->allocationRows()[2].manualBillDate, "2026-05-03");
    // Two blank rows have the same contents, so the key is what tells them apart.
    EXPECT_NE(state->allocationRows()[2].key, state->allocationRows()[3].key);
    state->_fetchUnsettledInvoices();
    EXPECT_EQ(state->allocationRows().size(), 2);
    state->chooseParty(state->partyAccounts().first());
    EXPECT_TRUE(state->allocationRows().isEmpty());
    EXPECT_FALSE(state->allocationOpen());

    auto payment = open(Kind::Payment);
    payment->_fetchUnsettledInvoices();
    EXPECT_EQ(reports.last(), "Please select a Supplier Account to Proceed");
    fetch(*payment);
    payment->_addNewBlankManualBillRow();
    EXPECT_EQ(payment->allocationRows().last().side, 1);
}

TEST_F(CashVoucherState, AllocateFullTakesTheOutstandingUpToWhatIsLeft)
{
    addBill(kCustomer, "A", "2026-04-10", 100, 1);
    addBill(kCustomer, "B", "2026-04-11", 80, 1);
    auto state = open(Kind::Receipt);
    fetch(*state);
    state->_addNewBlankManualBillRow();
    state->setAmountText("150");
    state->_allocateFullAmount(2);
    // A manual row has no outstanding amount, so there is nothing to allocate in full and it stays
    // at 0.00 although 150 is free.
    EXPECT_EQ(state->allocationRows()[2].split, "0.00");
    state->_allocateFullAmount(0);
    // Order matters here: row 0 has taken 100, so row 1 gets the smaller of its 80 and the 50 that
    // is left.
    state->_allocateFullAmount(1);
    EXPECT_EQ(state->allocationRows()[0].split, "100.00");
    EXPECT_EQ(state->allocationRows()[1].split, "50.00");
    EXPECT_EQ(state->_unallocatedRemainingPool(), 0);
    state->setSplit(0, "0");
    state->_allocateFullAmount(1); // the row's own split is part of the pool: 100 left, capped at 80
    EXPECT_EQ(state->allocationRows()[1].split, "80.00");
    // 70 and the 80 already in row 1 use up the 150 exactly.
    state->setSplit(0, "70");
    state->_allocateFullAmount(1); // nothing left: unchanged
    EXPECT_EQ(state->allocationRows()[1].split, "80.00");
}

TEST_F(CashVoucherState, SplitRulesBlockTheSaveWithEachFieldsMessage)
{
    struct Case { const char* split; int decimals; QString error; };
    // 100.004 is above the outstanding 100 as well, but the message about decimals comes first.
    // With 3 decimals allowed, 100.001 passes that check and is then refused as exceeding the bill
    // by the smallest unit.
    const QList<Case> cases = {
        {"2o000", 2, "Not a number"},
        {"", 2, "Enter an amount"},
        {"-1", 2, "Amount must be greater than zero"},
        {"100.004", 2, "Amount ₹ 100.004 has more than 2 decimals."}, // never taken as 100.00
        {"100.006", 2, "Amount ₹ 100.006 has more than 2 decimals."},
        {"100.01", 2, "Exceeds O/S"},
        {"100.0004", 3, "Amount ₹ 100.0004 has more than 3 decimals."},
        {"100.001", 3, "Exceeds O/S"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.split);
        sql::exec(db(), "DELETE FROM party_outstanding_ledger");
        addBill(kCustomer, "A", "2026-04-10", 100, 1);
        // The number of decimals is set before the state opens, because the state takes its
        // company settings on opening.
        setCompanyTax("INDIAN_GST", "TAMIL NADU", c.decimals);
        auto state = open(Kind::Receipt);
        fetch(*state);
        state->_addNewBlankManualBillRow();
        state->setAmountText("200");
        state->setSplit(0, c.split);
        // The manual row carries the rest so that the remaining is 0 whatever the bill's split counts.
        const double first = NumberText::read(QString::fromUtf8(c.split)).value_or(0);
        // An unreadable "2o000" counts as 0, so the manual row gets 200.00; for "-1" it gets
        // 201.00.
        state->setSplit(1, NumberText::fixed(200 - first, c.decimals));
        // Saving has to be open here, which shows that the refusal below comes from the split's
        // own rule and not from an amount left over.
        ASSERT_TRUE(state->canSave()) << state->_unallocatedRemainingPool();
        EXPECT_EQ(state->_submitItemizedAllocation(), c.error.isEmpty());
        // A successful save empties the rows, so the first one is read only if it exists.
        EXPECT_EQ(state->allocationRows().isEmpty() ? QString() : state->allocationRows()[0].error, c.error);
    }
}

TEST_F(CashVoucherState, ManualRowsNeedARealBillDateAndAreStoredTrimmed)
{
    auto state = open(Kind::Receipt);
    // The customer has no bills, so the fetch adds no rows and the manual row becomes row 0.
    fetch(*state);
    state->_addNewBlankManualBillRow();
    state->setAmountText("75");
    state->setSplit(0, "75");
    state->setManualBillNo(0, "  OLD-12 ");
    // The text has the right form but names a day that does not exist, so checking the pattern
    // alone would let it through.
    state->setManualBillDate(0, "2026-02-30");
    EXPECT_FALSE(state->_submitItemizedAllocation());
    EXPECT_EQ(state->allocationRows()[0].error, "Enter the bill date as YYYY-MM-DD");
    EXPECT_EQ(headers(), 0);
    state->setManualBillDate(0, "2026-02-28");
    EXPECT_TRUE(state->_submitItemizedAllocation());
    const auto bill = sql::row(db(), "SELECT bill_no, bill_date FROM party_outstanding_ledger").value();
    EXPECT_EQ(bill["bill_no"].toString(), "OLD-12");
    EXPECT_EQ(bill["bill_date"].toString(), "2026-02-28");
}

TEST_F(CashVoucherState, SavePostsOnceResetsTheFormAndTheNextFetchShowsTheReducedOutstanding)
{
    addBill(kCustomer, "A", "2026-04-10", 100, 1);
    addBill(kCustomer, "B", "2026-04-20", 80, 1);
    BooksChecker books(db());
    auto state = open(Kind::Receipt);
    state->selectAccount(kBank);
    // A day after the clock's date, so a date typed by the user can be told from the default in
    // the checks after the save.
    state->setVoucherDate(QDate(2026, 5, 4));
    state->setInstrumentNo("881");
    state->setNarration("part payment");
    fetch(*state);
    state->setAmountText("150");
    state->_allocateFullAmount(0);
    state->_allocateFullAmount(1);
    ASSERT_TRUE(state->canSave());
    EXPECT_TRUE(state->_submitItemizedAllocation());
    // The first submit has reset the form, so a repeated one finds nothing to save. It returns
    // false without a message: the report list below holds just the one success.
    EXPECT_FALSE(state->_submitItemizedAllocation());
    EXPECT_EQ(headers(), 1);
    EXPECT_EQ(reports, QStringList({"Receipt Voucher Saved Successfully!"}));

    EXPECT_EQ(state->selectedPartyName(), "Select a Customer Account...");
    EXPECT_FALSE(state->selectedPartyCode());
    EXPECT_FALSE(state->allocationOpen());
    EXPECT_EQ(state->amountText(), "0.00");
    EXPECT_EQ(state->narration(), "");
    EXPECT_EQ(state->instrumentNo(), "");
    EXPECT_EQ(state->instrumentType(), "CHEQUE");
    // The account and the voucher date survive the reset for the next entry. The instrument date
    // restarts from the voucher date, 4 May, not from the clock's 3 May.
    EXPECT_EQ(state->instrumentDate(), QDate(2026, 5, 4));
    EXPECT_EQ(state->voucherDate(), QDate(2026, 5, 4));
    EXPECT_EQ(state->cashBankCode(), kBank);
    ASSERT_EQ(state->pastVouchers().size(), 1);
    EXPECT_EQ(state->pastVouchers()[0]["voucher_date"].toString(), "2026-05-04");
    EXPECT_EQ(state->pastVouchers()[0]["instrument_no"].toString(), "881");
    EXPECT_EQ(state->settledBills(state->pastVouchers()[0]["id"].toLongLong()).size(), 2);

    fetch(*state);
    // Bill A was paid in full and is gone; B keeps 80 - 50 = 30.
    ASSERT_EQ(state->allocationRows().size(), 1);
    EXPECT_EQ(state->allocationRows()[0].billNo, "B");
    EXPECT_EQ(state->allocationRows()[0].amount, 30);
    EXPECT_TRUE(books.booksAreSound());
}

TEST_F(CashVoucherState, FailuresKeepTheEntryAndWriteNothing)
{
    BooksChecker books(db());
    auto state = open(Kind::Receipt);
    fetch(*state);
    state->_addNewBlankManualBillRow();
    state->setAmountText("100");
    state->setSplit(0, "90");
    EXPECT_FALSE(state->_submitItemizedAllocation()); // SAVE closed: 10 left
    state->setSplit(0, "100");
    // With its numbering removed, the voucher passes the form's checks and fails only during
    // posting.
    sql::exec(db(), "DELETE FROM voucher_sequences WHERE voucher_type = 'CASH_RECEIPT'");
    // The snapshot is taken after the delete, which would otherwise count as a change itself.
    const auto before = books.snapshot();
    EXPECT_FALSE(state->_submitItemizedAllocation());
    // The list holds one message, so the earlier refusal with 10 left was silent.
    EXPECT_EQ(reports, QStringList({"Receipt not saved.\nVoucher sequence not configured for CASH_RECEIPT"}));
    EXPECT_TRUE(books.unchangedSince(before));
    // The entry is still there and saving is still open, so the user can try again without typing
    // it anew.
    EXPECT_EQ(state->amountText(), "100");
    EXPECT_EQ(state->allocationRows().size(), 1);
    EXPECT_TRUE(state->canSave());

    // A payment the paying account cannot cover: named, with both amounts.
    auto payment = open(Kind::Payment);
    payment->selectAccount(kCash);
    fetch(*payment);
    payment->_addNewBlankManualBillRow();
    payment->setAmountText("6000");
    payment->setSplit(0, "6000");
    EXPECT_FALSE(payment->_submitItemizedAllocation());
    EXPECT_EQ(reports.last(), "Insufficient balance in Cash-in-Hand. Available: ₹ 5000.00 | Required: ₹ 6000.00");
    // The first snapshot still serves, since neither refused voucher has written anything.
    EXPECT_TRUE(books.unchangedSince(before));
    sql::exec(db(), "DELETE FROM voucher_sequences WHERE voucher_type = 'CASH_PAYMENT'");
    // Deleting the second sequence changes the database, so a new snapshot is needed. The amount
    // then drops to 60, well within the 5000 available, so the balance check passes and the
    // missing numbering is what stops the payment.
    const auto withoutNumbering = books.snapshot();
    payment->setAmountText("60");
    payment->setSplit(0, "60");
    EXPECT_FALSE(payment->_submitItemizedAllocation());
    EXPECT_EQ(reports.last(), "Payment not saved.\nVoucher sequence not configured for CASH_PAYMENT");
    EXPECT_TRUE(books.unchangedSince(withoutNumbering));
}

TEST_F(CashVoucherState, OpeningLoadsAccountsDefaultsAndInstrumentRules)
{
    sql::exec(db(), "UPDATE company_profile SET default_bank_code = ?, currency_symbol = 'OMR', decimal_places = 3", {kBank});
    auto receipt = open(Kind::Receipt);
    EXPECT_FALSE(receipt->isLoading());
    EXPECT_EQ(receipt->voucherDateText(), "03/05/2026");
    EXPECT_EQ(receipt->instrumentDate(), QDate(2026, 5, 3));
    // The initial amount is rewritten with the company's 3 decimals.
    EXPECT_EQ(receipt->amountText(), "0.000");
    EXPECT_EQ(receipt->currencySymbol(), "OMR");
    // The receipt starts on the company's default bank; the payment opened below does not follow
    // that setting.
    EXPECT_EQ(receipt->cashBankCode(), kBank);
    ASSERT_EQ(receipt->partyAccounts().size(), 1);
    EXPECT_EQ(receipt->partyAccounts()[0]["name"].toString(), "RAVI STORES");

    // The payment takes the first account by name, the cash account: no instrument in cash mode, and what was
    // not cleared comes back on a bank account.
    auto payment = open(Kind::Payment);
    EXPECT_EQ(payment->cashBankCode(), kCash);
    EXPECT_TRUE(payment->_isCashPaymentMode());
    EXPECT_EQ(payment->partyAccounts()[0]["name"].toString(), "METRO SUPPLY");
    payment->selectAccount(kBank);
    EXPECT_EQ(payment->instrumentType(), "CHEQUE");
    payment->setInstrumentType("NEFT");
    payment->setInstrumentNo("UTR1");
    payment->selectAccount(kCash);
    // Moving to cash clears the instrument. On the way back to the bank the type is CHEQUE again,
    // not the NEFT chosen before, and the date is that of the voucher.
    EXPECT_FALSE(payment->instrumentType());
    EXPECT_FALSE(payment->instrumentDate());
    EXPECT_EQ(payment->instrumentNo(), "");
    payment->selectAccount(kBank);
    EXPECT_EQ(payment->instrumentType(), "CHEQUE");
    EXPECT_EQ(payment->instrumentDate(), QDate(2026, 5, 3));

    payment->setPartySearch("  metro ");
    // Surrounding spaces and letter case do not count in the search, so "  metro " finds METRO
    // SUPPLY.
    EXPECT_EQ(payment->filteredPartyAccounts().size(), 1);
    payment->setPartySearch("zz");
    EXPECT_TRUE(payment->filteredPartyAccounts().isEmpty());
    payment->setPartySearch("supp");
    EXPECT_EQ(payment->filteredPartyAccounts().size(), 1);
}

// Without a company profile the amount fields keep their first text.
class CashVoucherStateWithoutProfile : public CompanyTest {};

TEST_F(CashVoucherStateWithoutProfile, AmountFieldsKeepTheirInitialText)
{
    // No clock or report is set on these states, so open() has to get through without them as
    // well.
    CashReceiptScreenState receipt;
    receipt.open();
    EXPECT_EQ(receipt.amountText(), "0.00");
    EXPECT_EQ(receipt.decimalPlaces(), 2);
    CashPaymentScreenState payment;
    payment.open();
    EXPECT_EQ(payment.amountText(), "0.00");
    // Loading has to end even when there is no profile to read, or the screen would stay in its
    // loading state.
    EXPECT_FALSE(payment.isLoading());
}

} // namespace
