/*
 * Checks how the invoice desk state fills itself from the company file. Each test writes rows to
 * the fixture's database, builds a BillingScreenState and calls _loadBillingScreenData, then reads
 * the results back through its getters. Rows written after a load stay unseen until the next one,
 * which the New command runs as part of clearing the desk. The cases cover a full load, missing
 * settings, a load that fails and is retried, the in-memory product search and the reset done by
 * New.
 */
#include "desk_fixture.h"

#include "data/company_file/sql.h"
#include "presentation/framework/user_report.h"
#include "presentation/sales/invoice_desk_state.h"

using DeskLoadTest = DeskTest;

TEST_F(DeskLoadTest, LoadTakesCustomersSettlementAccountSettingsAndNumberPreview)
{
    addCustomer(100001, "ZETA STORES");
    addCustomer(100002, "ALPHA AGENCIES");
    setProfile({{"tax_enabled", 1}, {"currency_symbol", "AED"}, {"decimal_places", 3}, {"tax_regime", "UAE_VAT"}});
    BillingScreenState state;
    // A state counts as loading from its construction until its first load ends, and shows a
    // prompt in place of a party.
    EXPECT_TRUE(state.isLoading());
    EXPECT_EQ(state.selectedPartyName(), "Select a Customer Account Link...");
    state._loadBillingScreenData();

    EXPECT_FALSE(state.isLoading());
    // ZETA was stored first, so the expected order shows that the list is sorted by name and not
    // by code.
    EXPECT_EQ(names(state.customerAccounts()), QStringList({"ALPHA AGENCIES", "ZETA STORES"}));
    EXPECT_EQ(state.selectedPartyCode(), 1001);
    EXPECT_EQ(state.selectedPartyName(), "Walk-In / Cash in Hand Client");
    EXPECT_EQ(state.paymentMode(), "CASH");
    EXPECT_EQ(state.upiAccountName(), "TEST BANK");
    EXPECT_EQ(state.voucherNumber(), "INV/26-27/0001");
    EXPECT_TRUE(state.isTaxEnabled());
    EXPECT_EQ(state.currencySymbol(), "AED");
    EXPECT_EQ(state.decimalPlaces(), 3);
    EXPECT_EQ(state.taxRegime(), "UAE_VAT");
    EXPECT_EQ(state.money(12.5), "AED 12.500");
}

TEST_F(DeskLoadTest, MissingSettingsAndBankAccountFallBack)
{
    // Account 1002 supplies the bank name shown for UPI; without its row the load must still
    // succeed, with a general label.
    sql::exec(db(), QStringLiteral("DELETE FROM chart_of_accounts WHERE code = 1002"));
    setProfile({{"tax_enabled", QVariant()}, {"decimal_places", QVariant()}, {"currency_symbol", QVariant()}});
    BillingScreenState state;
    state._loadBillingScreenData();
    EXPECT_EQ(state.upiAccountName(), "Default Bank / UPI Settlement Account");
    EXPECT_FALSE(state.isTaxEnabled());
    EXPECT_EQ(state.decimalPlaces(), 2);
    EXPECT_EQ(state.money(3), "3.00"); // no currency the profile does not name
}

TEST_F(DeskLoadTest, AFailingLoadIsReportedAndLeavesNothingToSaveUntilALoadSucceeds)
{
    addCustomer(100001, "ZETA STORES");
    addProduct("Oil Filter", 10, 20);
    // The number preview needs this row. Without it the load fails as a whole, even though the
    // customer and the product can be read.
    sql::exec(db(), QStringLiteral("DELETE FROM voucher_sequences WHERE voucher_type = 'SALES_INVOICE'"));
    QStringList errors;
    FunctionReport report([&](ToastType, const QString& message) { errors << message; });
    BillingScreenState state;
    state.setUserReport(&report);
    state._loadBillingScreenData();
    EXPECT_FALSE(state.isLoading());
    EXPECT_TRUE(state.loadFailed());
    // Nothing read before the failure may stay on the desk: the stored customer and product are
    // both absent.
    EXPECT_TRUE(state.customerAccounts().isEmpty());
    EXPECT_TRUE(state.listedProducts().empty());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("Unable to load the invoice desk.\n")) << errors[0].toStdString();

    sql::exec(db(), QStringLiteral("INSERT INTO voucher_sequences (voucher_type, prefix, last_counter, padding_length) "
                                   "VALUES ('SALES_INVOICE', 'INV', 0, 4)"));
    // New is also the way to retry: it runs the load again, and a load that succeeds lifts the
    // failed mark without a further report.
    state._handleManualClearAndNewSession();
    EXPECT_FALSE(state.loadFailed());
    EXPECT_EQ(state.customerAccounts().size(), 1);
    EXPECT_EQ(state.listedProducts().size(), 1u);
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(DeskLoadTest, GeneralSearchFiltersTheCatalogueInMemory)
{
    addProduct("Oil Filter", 10, 20, {{"unit", QVariant()}, {"item_code", "OF-7"}});
    addProduct("Brake Pad", 10, 20, {{"barcode", "8901234"}, {"item_code", "BP-1"}, {"unit", "SET"}});
    addProduct("Air Filter", 10, 20, {{"unit", "Pcs"}});
    BillingScreenState state;
    state._loadBillingScreenData();

    // The text is trimmed and compared without regard to case, then looked for as one unbroken
    // piece in the name, barcode, item code or unit. "filter a" finds nothing because no single
    // text holds it, although both of its words occur.
    const struct {
        const char* text;
        QStringList expected;
    } cases[] = {
        {"", {"Air Filter", "Brake Pad", "Oil Filter"}},
        {"   ", {"Air Filter", "Brake Pad", "Oil Filter"}},
        {" FILTER ", {"Air Filter", "Oil Filter"}},
        {"filt", {"Air Filter", "Oil Filter"}},
        {"filter a", {}},
        {"pcs", {"Air Filter", "Oil Filter"}}, // a product without a unit counts as PCS
        {"8901", {"Brake Pad"}},
        {"of-", {"Oil Filter"}},
        {"set", {"Brake Pad"}},
        {"pad8901", {}}, // never across two of the searched texts
        {"e", {"Air Filter", "Brake Pad", "Oil Filter"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        state.setSearchText(QString::fromUtf8(c.text));
        EXPECT_EQ(names(state), c.expected);
    }
}

TEST_F(DeskLoadTest, NewClearsTheInvoiceAndReloads)
{
    const qint64 id = addProduct("Oil Filter", 10, 20);
    receive(id, 5, "2026-04-02T10:00:00.000");
    BillingScreenState state;
    state._loadBillingScreenData();
    state.setSearchText("zzz");
    // The search "zzz" matches no product, yet row 0 is still there: the catalogue itself is not
    // narrowed by the search.
    const QVariantMap product = state.catalogue()->row(0);
    state._commitItemToCartTray(product, -1, 2, "S1", 20);
    state.addImportedDeliveryOrder(7);
    // Added after the load, so the desk's list does not hold this customer yet. The count of 1
    // after New shows that the list was read again.
    addCustomer(100001, "ALPHA AGENCIES");
    state.pickCustomer({{"code", 100001}, {"name", "ALPHA AGENCIES"}});
    state.setDiscountType("AMOUNT");
    state.setDiscountAmountText("5");
    state.setNarration("note");
    state.setReferenceNumber("PO-1");
    // A stored header and the saved mark put the desk in the state of a reopened invoice, which
    // New must leave as well.
    state.setHistoricalHeader(QVariantMap{{"total_amount", 1.0}});
    state.setSaved(true);

    state._handleManualClearAndNewSession();
    EXPECT_TRUE(state.lines().isEmpty());
    EXPECT_TRUE(state.importedDeliveryOrderIds().isEmpty());
    EXPECT_FALSE(state.historicalHeader().has_value());
    EXPECT_FALSE(state.isSaved());
    EXPECT_EQ(state.selectedPartyCode(), 1001);
    EXPECT_EQ(state.selectedPartyName(), "Walk-In / Cash in Hand Client");
    EXPECT_EQ(state.paymentMode(), "CASH");
    EXPECT_EQ(state.discountType(), "NONE");
    EXPECT_TRUE(state.discountAmountText().isEmpty());
    EXPECT_TRUE(state.narration().isEmpty());
    EXPECT_TRUE(state.refDocNumber().isEmpty());
    EXPECT_EQ(state.customerAccounts().size(), 1);
    // The reloaded catalogue lists every product, and the search is emptied to match.
    EXPECT_TRUE(state.searchText().isEmpty());
    EXPECT_EQ(state.listedProducts().size(), 1);
}
