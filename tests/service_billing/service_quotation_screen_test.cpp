/*
 * Runs the quotation screen's state against a test company's database, then the history tile and
 * the customer picker. The fixture seeds the tax profile and two customers before the state is
 * bootstrapped; a test then chooses a customer, commits desk lines, and compares the stored row,
 * the reported messages and the figures shown. One test reopens a saved quotation in a second
 * state object, so nothing can come from the first one's memory. Taken over quotations are tried
 * both through the screen state and straight against the store.
 */
#include "support/books_checker.h"
#include "support/trading_company.h"

#include "data/postings/db_job.h"
#include "data/company_file/sql.h"
#include "presentation/service_billing/service_history.h"
#include "presentation/service_billing/service_quotation_screen.h"
#include "presentation/widgets/account_pick_dialog.h"

#include <algorithm>

#include <QLabel>

namespace {

// Gives the tests a state bootstrapped on a known company, and collects its messages in reports in
// the order told, so reports.last() is the latest one.
class ServiceQuotationTest : public TradingCompanyTest {
protected:
    void SetUp() override
    {
        TradingCompanyTest::SetUp();
        sql::exec(db(), "UPDATE company_profile SET tax_enabled = 1, tax_rate = 18, tax_regime = 'INDIAN_GST', state_region = 'TAMIL NADU'");
        // The company sits in TAMIL NADU: the first customer is given no state here, the second is
        // in KERALA, which makes its tax IGST.
        addCustomer(100001, "ACME WORKS");
        addCustomer(100012, "KOCHI MARINE", "KERALA");
        state.setUserReport(&report);
        state._bootstrapServiceQuotationEngine();
    }
    // Looks the customer up in the state's own list, as selectCustomer is given a whole row; an
    // unlisted code gives an empty map.
    QVariantMap customer(int code) const
    {
        for (const QVariantMap& row : state.customers())
            if (row.value("code").toInt() == code)
                return row;
        return {};
    }
    // Fills the desk with text, as a user would type it, and commits it as a line; 2 and 500 give
    // an amount of 1000.
    void addLine(const char* description, const char* quantity, const char* rate)
    {
        state.document().setDescriptionText(description);
        state.document().setQuantityText(quantity);
        state.document().setRateText(rate);
        state.document().commitDeskLine();
    }
    // Without an ORDER BY or an id this is a clear answer only while the test keeps one quotation
    // in the books.
    QVariantMap stored() { return sql::row(db(), "SELECT * FROM inventory_vouchers WHERE voucher_type = 'SERVICE_QUOTATION'").value(); }
    int quotations() { return sql::scalar(db(), "SELECT COUNT(*) FROM inventory_vouchers WHERE voucher_type = 'SERVICE_QUOTATION'").toInt(); }

    ServiceQuotationScreenState state;
    QList<std::pair<ToastType, QString>> reports;
    FunctionReport report{[this](ToastType type, const QString& message) { reports << std::pair{type, message}; }};
};

TEST_F(ServiceQuotationTest, SaveStoresTheEstimateThenUpdatesItUnderItsNumber)
{
    BooksChecker books(db());
    addLine("Hull survey", "2", "500");
    EXPECT_FALSE(state._commitServiceQuotationTransaction());
    EXPECT_EQ(reports.last(), std::pair(ToastType::error, ServiceQuotationScreenState::refusal));

    // A customer in another state: the estimate's tax is IGST.
    state.selectCustomer(customer(100012));
    EXPECT_EQ(state.customerText(), "100012 | KOCHI MARINE");
    EXPECT_EQ(state.document().totals().igst, 180);
    // Text that is no number is accepted here and ends as 0 in validity_days; the blank narration
    // below is replaced by a sentence naming the customer's code.
    state.setValidityText("two weeks");
    state.document().setNarration("   ");
    state.setRefDocDate(QDate(2026, 5, 2));
    ASSERT_TRUE(state._commitServiceQuotationTransaction());
    const QString number = state.document().savedNumber();
    EXPECT_EQ(reports.last(), std::pair(ToastType::success, QString("Service Quotation %1 successfully saved!").arg(number)));
    EXPECT_EQ(state.numberDisplay(), number);
    EXPECT_EQ(rowsAsText({stored()}, {"party_code", "total_amount", "igst_total", "validity_days", "tax_enabled_at_creation",
                                      "ref_doc_date", "narration"}),
              QStringList({"100012 1180 180 0 1 2026-05-02 Service Quotation estimated for Customer Account: 100012"}));

    // Saved again: the same row, the same number, the tax flag of its creation kept.
    sql::exec(db(), "UPDATE company_profile SET tax_enabled = 0");
    // The second line brings the subtotal to 1100, and 18 % on it gives 1298: the quotation goes
    // on being taxed though the company's flag is now 0.
    addLine("Report", "1", "100");
    ASSERT_TRUE(state._commitServiceQuotationTransaction());
    EXPECT_EQ(reports.last().second, QString("Service Quotation %1 successfully updated!").arg(number));
    EXPECT_EQ(quotations(), 1);
    EXPECT_EQ(rowsAsText({stored()}, {"voucher_number", "total_amount", "tax_enabled_at_creation"}),
              QStringList({number + " 1298 1"}));
    EXPECT_TRUE(books.booksAreSound());

    // NEW: an empty quotation with the discount back at "PERCENT", 0 and "0.00"; PRINT needs a saved one again.
    state.document().setDiscountType("AMOUNT");
    state.startNew();
    EXPECT_FALSE(state.document().savedId());
    EXPECT_EQ(state.customerText(), ServiceQuotationScreenState::customerPrompt);
    EXPECT_EQ(state.document().discountType(), "PERCENT");
    EXPECT_EQ(state.document().discountAmountText(), "0.00");
    EXPECT_FALSE(state.refDocDate());
    EXPECT_EQ(state.validityText(), "");
    EXPECT_NE(state.numberDisplay(), number);
}

TEST_F(ServiceQuotationTest, ReopenShowsTheStoredFiguresAndATakenOverQuotationStaysAsItWas)
{
    state.selectCustomer(customer(100001));
    addLine("Hull survey", "2", "500");
    state.setContactPerson("Ravi");
    ASSERT_TRUE(state._commitServiceQuotationTransaction());
    const qint64 id = *state.document().savedId();
    // Stored figures that differ from a fresh computation, a quotation already taken over, no creation flag.
    sql::exec(db(), "UPDATE inventory_vouchers SET total_amount = 1150, cgst_total = 75, sgst_total = 75, posted = 1, "
                    "posted_document_type = 'SERVICE_DELIVERY_ORDER', posted_document_number = 'SDO/1', tax_enabled_at_creation = NULL, "
                    "ref_doc_date = 'later' WHERE id = ?", {id});
    sql::exec(db(), "UPDATE company_profile SET tax_enabled = 0");

    ServiceQuotationScreenState reopened;
    reopened.setUserReport(&report);
    reopened._bootstrapServiceQuotationEngine();
    ASSERT_TRUE(reopened._loadHistoricalServiceQuotation(id));
    // The notice about the takeover comes last, after the date error, so that error is looked for
    // in the whole list.
    EXPECT_EQ(reports.last(), std::pair(ToastType::info, ServiceQuotationScreenState::postedNotice));
    // The unreadable reference date is told, and stays until seen.
    const auto unreadable = std::find_if(reports.cbegin(), reports.cend(), [](const auto& told) {
        return told.second.startsWith("The reference date of this document could not be read: ");
    });
    ASSERT_NE(unreadable, reports.cend());
    EXPECT_EQ(unreadable->first, ToastType::error);
    EXPECT_EQ(reopened.customerText(), "100001 | ACME WORKS");
    EXPECT_EQ(reopened.contactPerson(), "Ravi");
    EXPECT_EQ(reopened.validityText(), "0");
    EXPECT_FALSE(reopened.refDocDate());
    // The creation flag is NULL and the company's tax is off, yet the document counts as taxed;
    // its row holds 75 of CGST and 75 of SGST.
    EXPECT_TRUE(reopened.document().taxFlagInForce());
    // 1000 + 75 + 75 as stored; a fresh computation at 18 % would give 1180.
    EXPECT_EQ(reopened.document().totals().grandTotal, 1150);

    // Taken over by a delivery order: read-only, and the store refuses a change too.
    BooksChecker books(db());
    const auto before = books.snapshot();
    EXPECT_TRUE(reopened.document().isDeskLocked());
    EXPECT_FALSE(reopened.document().removeLine(0));
    EXPECT_FALSE(reopened.document().setDiscountPercentText("50"));
    EXPECT_FALSE(reopened._commitServiceQuotationTransaction());
    // The fields go straight to the update query, past the screen's lock, to show that the
    // database layer refuses by itself.
    JobQueries::ServiceDocumentFields fields;
    fields.partyCode = 100001;
    fields.voucherDate = QDateTime(QDate(2026, 5, 3), QTime(10, 0));
    fields.lines = {{{"cost_head", "LABOUR"}, {"description", "Other"}, {"quantity", 1}, {"rate", 1}, {"amount", 1}}};
    expectRefused(books, [&] { JobQueries::updateServiceQuotationTransaction(id, fields); },
                  QString("Service Quotation %1 has been taken over by SERVICE_DELIVERY_ORDER SDO/1 and can no longer be changed.")
                      .arg(state.document().savedNumber()));
    EXPECT_TRUE(books.unchangedSince(before));
    EXPECT_EQ(reopened.document().lines().size(), 1);

    // One not taken over shows its stored figures until its lines change.
    sql::exec(db(), "UPDATE inventory_vouchers SET posted = 0 WHERE id = ?", {id});
    // The row still names SDO/1, but posted is back at 0 and the lock is gone: the flag decides,
    // not the document number.
    ASSERT_TRUE(reopened._loadHistoricalServiceQuotation(id));
    EXPECT_FALSE(reopened.document().isDeskLocked());
    EXPECT_EQ(reopened.document().totals().grandTotal, 1150);
    reopened.document().removeLine(0);
    reopened.document().setDescriptionText("Survey only");
    // No quantity is typed, so the desk's 1 applies: 1 × 100 plus 18 % is 118, now computed
    // because the stored figures went with the removed line.
    reopened.document().setRateText("100");
    reopened.document().commitDeskLine();
    EXPECT_EQ(reopened.document().totals().grandTotal, 118);

    // No row has this id: loading fails with a message and the quotation already open stays in
    // place.
    EXPECT_FALSE(reopened._loadHistoricalServiceQuotation(id + 50));
    EXPECT_TRUE(reports.last().second.startsWith("Failed to reload Service Quotation.\n"));
    EXPECT_EQ(reopened.document().savedId(), id);
}

TEST_F(ServiceQuotationTest, HistoryAndPickerShowWhatIsStored)
{
    const QList<LookupColumn> columns{{"Quotation No", "voucher_number", 2}, {"Quote Date", "voucher_date", 2},
                                      {"Customer", "party_name", 4}, {"Amount", "total_amount", 2}};
    const ServiceHistoryTile tile(columns, "AED", 3, true);
    const QVariantMap open{{"voucher_number", "SQU/1"}, {"voucher_date", "2026-05-07"}, {"total_amount", 1180}, {"posted", 0}};
    QVariantMap taken = open;
    // Given as text here and as the number 0 above; the tile reads both.
    taken["posted"] = "1";
    EXPECT_EQ(tile.cellText(open, 0), "SQU/1\nNOT POSTED");
    EXPECT_EQ(tile.cellText(taken, 0), "SQU/1\nPOSTED");
    // The blanks around the number are trimmed before it is joined to the status.
    taken["posted_document_number"] = " SDO/4 ";
    EXPECT_EQ(tile.cellText(taken, 0), "SQU/1\nPOSTED → SDO/4");
    EXPECT_EQ(tile.cellText(open, 1), "07/05/2026");
    EXPECT_EQ(tile.cellText(open, 2), "");
    EXPECT_EQ(tile.cellText(open, 3), "AED 1180.000");

    ServiceQuotationScreen screen;
    screen.show();
    AccountPickDialog* picker = screen._openCustomerSearchSelectionModal();
    ASSERT_EQ(picker->listed().size(), 2);
    picker->pick(1);
    EXPECT_EQ(screen.customerValue()->text(), "100012 | KOCHI MARINE");
}

} // namespace
