// Loading, the product shelves and NEW of the quotation and delivery-order desks.
#include "quotations/commercial_desk_fixture.h"
#include "support/console_capture.h"
#include "support/widget_helpers.h"

#include <QDate>
#include <QTimer>

namespace {

using Loading = CommercialDeskTest;

// The loading flag is on from construction until the load ends, whether it succeeds or fails. A
// failing load returns false and leaves the lists empty, so a desk never shows half of the
// company's data.
TEST_F(Loading, SettingsComeFromAProfileWithDecimalsAndAFailingLoadOnlyEndsTheLoading)
{
    // Values unlike the fixture's, so that a desk falling back on defaults would be noticed.
    sql::exec(db(), "UPDATE company_profile SET decimal_places = 3, currency_symbol = '$', tax_regime = 'OMAN_VAT'");
    QuotationScreenState quote;
    EXPECT_TRUE(quote.isLoading());
    open(quote);
    EXPECT_FALSE(quote.isLoading());
    EXPECT_EQ(quote.decimalPlaces(), 3);
    EXPECT_EQ(quote.currencySymbol(), "$");
    EXPECT_EQ(quote.taxRegime(), "OMAN_VAT");
    EXPECT_TRUE(quote.isTaxEnabled());
    EXPECT_EQ(quote.customers().size(), 2);
    EXPECT_EQ(quote.catalogue()->size(), 2);
    EXPECT_FALSE(quote.voucherNumber().isEmpty());

    // A profile without decimal places is read as every desk reads it: 2 decimals, and the rest as it holds it.
    sql::exec(db(), "UPDATE company_profile SET decimal_places = NULL");
    // A fresh desk is opened so that the changed profile is read by a load of its own.
    QuotationScreenState defaults;
    open(defaults);
    EXPECT_EQ(defaults.decimalPlaces(), 2);
    EXPECT_EQ(defaults.currencySymbol(), "$");
    EXPECT_EQ(defaults.taxRegime(), "OMAN_VAT");
    EXPECT_TRUE(defaults.isTaxEnabled());

    // No numbering for quotations: the desk opens empty and the console says why.
    sql::exec(db(), "DELETE FROM voucher_sequences WHERE voucher_type = 'QUOTATION'");
    // Has to exist before the failing load, whose message goes to the console.
    ConsoleCapture console;
    QuotationScreenState broken;
    // Called directly, because the fixture's open() asserts that the load succeeds.
    EXPECT_FALSE(broken._loadMasterAndHistoryData());
    EXPECT_FALSE(broken.isLoading());
    EXPECT_TRUE(broken.customers().isEmpty());
    EXPECT_EQ(broken.catalogue()->size(), 0);
    ASSERT_FALSE(console.lines().isEmpty());
    EXPECT_TRUE(console.lines().last().startsWith("❌ Failure initializing quotation states: "));
}

// The general shelf narrows the loaded catalogue at once with each change of the text. The
// spare-parts shelf waits for a pause in typing and then queries the products, with a minimum
// length and a limit on the rows it returns.
TEST_F(Loading, GeneralShelfFiltersInMemoryAndSparePartsShelfQueriesAfterAPause)
{
    DeliveryOrderGeneralScreenState general;
    open(general);
    general.setSearchText("GE");
    ASSERT_EQ(general.listedProducts().size(), 1u);
    // The list holds positions in the catalogue, not products or ids, so it has to be resolved
    // through catalogue().
    EXPECT_EQ(general.catalogue()->at(general.listedProducts()[0]).id, gear);
    general.setSearchText(" gear"); // blanks are searched as typed
    EXPECT_TRUE(general.listedProducts().empty());
    general.setSearchText("");
    EXPECT_EQ(general.listedProducts().size(), 2u);

    // More matching products than the 30 the search returns, so the limit shows.
    for (int i = 0; i < 45; ++i)
        addProduct(QStringLiteral("PART %1").arg(i), 1, 1, 2);
    QuotationScreenAutoState parts;
    open(parts);
    parts.selectShelfProduct(product(gear));
    EXPECT_EQ(parts.selectedItemName(), "GEAR");
    // The second text is four characters long but two without its blanks; the length that counts
    // is the trimmed one.
    for (const char* shortText : {"pa", " pa "}) {
        parts.setSearchText(shortText);
        EXPECT_FALSE(parts.searchDebounce()->isActive()) << shortText;
        EXPECT_TRUE(parts.searchResults().isEmpty());
    }
    EXPECT_TRUE(parts.selectedItemName().isEmpty()); // a search drops the picked product
    // Two changes in a row leave one timer running; firing it by hand spares the test the 300 ms
    // wait.
    parts.setSearchText("par");
    parts.setSearchText("part");
    ASSERT_TRUE(parts.searchDebounce()->isActive());
    EXPECT_EQ(parts.searchDebounce()->interval(), 300);
    fireTimer(parts.searchDebounce());
    // All 45 parts match "part", and the result is cut at 30.
    EXPECT_EQ(parts.searchResults().size(), 30);
    // NEW empties the search, and a search still pending is dropped with it.
    parts.setSearchText("gear");
    // A timer left running would fill the results of the new, empty document with matches for the
    // old text.
    parts._handleManualClearAndNewQuotation();
    EXPECT_FALSE(parts.searchDebounce()->isActive());
    EXPECT_TRUE(parts.searchText().isEmpty());
    EXPECT_TRUE(parts.searchResults().isEmpty());
}

// NEW is run through the common base class on three desks that have each saved a filled document.
// The loop checks what they have in common; the lines after it check where they differ in
// reference date and contact.
TEST_F(Loading, NewClearsTheDocumentAndEachDeskKeepsWhatItKeeps)
{
    QuotationScreenState quote;
    QuotationScreenAutoState partsQuote;
    DeliveryOrderScreenState partsOrder;
    // A date other than today, so that keeping it and resetting it to today can be told apart.
    const QDate earlier = QDate::currentDate().addDays(-5);
    for (CommercialDeskState* desk : std::initializer_list<CommercialDeskState*>{&quote, &partsQuote, &partsOrder}) {
        open(*desk);
        desk->linkCustomer(customer(localCustomer));
        desk->_addCapturedLine(product(gear), "1", "100");
        desk->setContactPerson("RAVI");
        desk->setContactNumber("98400");
        desk->setReferenceDate(earlier);
        desk->setReferenceNumber("PO-1");
        desk->setDiscountType("PERCENT");
        desk->setDiscountPercentText("5");
        // Saving locks the document, so the canSave() after NEW proves that the lock is lifted.
        ASSERT_TRUE(desk->saveDocument());
        desk->startNewDocument();
        EXPECT_TRUE(desk->canSave());
        EXPECT_TRUE(desk->lines().isEmpty());
        EXPECT_FALSE(desk->editingDocumentId());
        EXPECT_FALSE(desk->selectedPartyCode());
        EXPECT_EQ(desk->customerLabel(), desk->kind().customerPrompt);
        EXPECT_EQ(desk->discountType(), "NONE");
        EXPECT_TRUE(desk->refDocNumber().isEmpty());
        EXPECT_EQ(desk->validUntil().date(), QDate::currentDate().addDays(30));
        // The number shown must agree with a new reading of the preview, not remain that of the
        // saved document.
        EXPECT_EQ(desk->voucherNumber(), desk->readNumberPreview());
    }
    // The delivery-order desk is last in the list, so the last report is its own.
    EXPECT_EQ(reports.last(), "Ready to create a new Delivery Order.");
    EXPECT_EQ(reportTypes.last(), ToastType::info);
    // The general quotation desk starts from today without contact; the spare-parts one keeps them.
    EXPECT_EQ(quote.refDocDate().date(), QDate::currentDate());
    EXPECT_TRUE(quote.contactPerson().isEmpty());
    EXPECT_EQ(partsQuote.refDocDate().date(), earlier);
    EXPECT_EQ(partsQuote.contactPerson(), "RAVI");
    EXPECT_EQ(partsQuote.contactNumber(), "98400");
    // This desk neither keeps the earlier date nor starts from today: it has no reference date
    // until one is chosen.
    EXPECT_FALSE(partsOrder.refDocDate().isValid());
    EXPECT_TRUE(partsOrder.contactNumber().isEmpty());
}

} // namespace
