/*
 * The purchase order's own rules sit here on top of the shared desk state: choosing a supplier,
 * setting the delivery date, saving, starting anew, reopening and preparing the print record.
 * Changes go into the base class or the two members for supplier label and delivery date, and
 * notify() then tells listeners which parts to redraw. Saving passes a row of checks before
 * anything is posted, then takes over the number the order was stored under. Reopening gathers the
 * stored order in a local document before it touches the current one.
 */
#include "presentation/purchasing/purchase_order_screen_state.h"

#include "core/stored_text.h"
#include "data/company_file/database_helper.h"
#include "data/postings/db_inventory.h"
#include "data/company_file/sql.h"

namespace {

// The label while no supplier is chosen. It also stays in place for a reopened order whose
// supplier account cannot be found.
const QString kNoSupplier = QStringLiteral("Select Supplier for Purchase Order");

} // namespace

PurchaseOrderScreenState::PurchaseOrderScreenState(QObject* parent)
    : PurchaseDeskState(QStringLiteral("PURCHASE_ORDER"), true, parent), _supplierLabel(kNoSupplier)
{
}

bool PurchaseOrderScreenState::_loadPurchaseOrderDependencies()
{
    return loadDeskReporting(QStringLiteral("purchase order entry"));
}

bool PurchaseOrderScreenState::_addItemToOrderCart(const CatalogueProduct& product, const QString& quantityText,
                                                   const QString& rateText)
{
    // These captions must match the ones the screen gives its dialog, which compares the start of
    // a refusal with the cost caption to decide which field to mark.
    return putProductLine(product, quantityText, rateText, QStringLiteral("Ordered Quantity (Units)"),
                          QStringLiteral("Estimated Rate Per Unit"), 0.0);
}

// The party is set first, and a refusal there leaves the old label standing. Totals are reported
// along with Party because the tax is worked out from the supplier's state.
void PurchaseOrderScreenState::chooseSupplier(const QVariantMap& account)
{
    if (!setParty(account.value(QStringLiteral("code")).toInt(), textOr(account, "name"), textOr(account, "state_region")))
        return;
    _supplierLabel = textOr(account, "name") + QStringLiteral(" [Supplier]");
    notify(Party | Totals);
}

// The code becomes empty rather than 0, which is what makes _submitPurchaseOrder() ask for a
// supplier again.
void PurchaseOrderScreenState::clearSupplier()
{
    if (!setParty(std::nullopt, QString(), QString()))
        return;
    _supplierLabel = kNoSupplier;
    notify(Party | Totals);
}

// A read-only order or an invalid day is refused without a message. startOfDay() gives the first
// moment that exists on that day, even where the clocks skip midnight; saving uses only the date
// part.
bool PurchaseOrderScreenState::setExpectedDelivery(const QDate& day)
{
    if (isReadOnly() || !day.isValid())
        return false;
    _expectedDelivery = day.startOfDay();
    notify(Header);
    return true;
}

// The checks stop at the first failure, so at most one error is reported. canSave() refuses
// without a message from here; the others say why. The supplier check also has to come before the
// posting, which reads the code without testing it again.
bool PurchaseOrderScreenState::_submitPurchaseOrder()
{
    if (!canSave())
        return false;
    if (!yearRefusal().isEmpty()) {
        userReport().error(yearRefusal());
        return false;
    }
    if (lines().isEmpty()) {
        userReport().error(QStringLiteral("Cannot process an empty order cart."));
        return false;
    }
    if (!selectedPartyCode()) {
        userReport().error(QStringLiteral("Please select a supplier for the purchase order."));
        return false;
    }
    // Declared outside the try block, so it lasts through the catch branch too and ends on
    // whichever return is taken.
    const SaveRunning saving(*this);
    try {
        const CompanyTaxPlace place = companyTaxPlace(); // refused with the reason when it cannot be read
        const PurchaseTotals totals = purchaseFigures();
        // The first argument is the opposite of taxApplies(), in line with the is_non_tax column
        // read on reopening. The taxes go in as CGST, IGST, SGST, with VAT after the grand total,
        // which is not the order they are shown in.
        const qint64 orderId = InventoryQueries::executeDocumentVoucher(
            !taxApplies(), postingLines(), *selectedPartyCode(), place.regime, voucherDate().date().toString(Qt::ISODate),
            totals.tax.cgst, totals.tax.igst, totals.tax.sgst, totals.grandTotal, totals.tax.vat,
            _expectedDelivery.date().toString(Qt::ISODate));
        // The number the order was stored under (another order saved since the preview moves it on).
        const QString number = sql::scalar(DatabaseHelper::instance().database(),
                                           QStringLiteral("SELECT voucher_number FROM document_vouchers WHERE id = ?"), {orderId})
                                   .toString();
        setVoucherNumber(number);
        setSaved(true);
        userReport().success(QStringLiteral("Purchase Order posted successfully saved!"));
        return true;
    } catch (const std::exception& error) {
        return reportFailure(QStringLiteral("PO Submission Exception: "), error, QStringLiteral("Failed to save purchase order."));
    }
}

// The document, label and tax setting are all reset before the single notify(), so listeners do
// not see a half-cleared order. The success message depends on the reload that follows; the order
// is already cleared if that fails.
void PurchaseOrderScreenState::newOrder()
{
    clearDocument();
    _supplierLabel = kNoSupplier;
    setTaxAppliesQuietly(false);
    notify(Everything);
    if (_loadPurchaseOrderDependencies())
        userReport().success(QStringLiteral("New purchase order session enabled."));
}

bool PurchaseOrderScreenState::_loadHistoricalPurchaseOrderToWorkspace(qint64 orderId)
{
    // Runs on the stored order's row. The items, supplier and dates go into a local document
    // first, so an exception in those reads leaves the current label, tax setting and delivery
    // date untouched.
    const auto read = [this, orderId](const QVariantMap& order) {
        StoredDocument document = storedDocument(InventoryQueries::getDocumentVoucherItemsWithProducts(orderId),
                                                 QStringLiteral("Purchase Order ") + textOr(order, "voucher_number"));
        QString label = kNoSupplier;
        // A code without a matching account is still kept on the document, but its name and state
        // are not filled in and the label stays at the "select" text.
        if (const std::optional<int> partyCode = storedPartyCode(order)) {
            document.partyCode = *partyCode;
            if (const std::optional<QVariantMap> account = accountRow(*partyCode)) {
                label = textOr(*account, "name") + QStringLiteral(" [Supplier]");
                document.partyName = textOr(*account, "name");
                document.partyState = textOr(*account, "state_region");
            }
        }
        // An order stored without a number keeps the number the desk currently shows.
        document.voucherNumber = order.value(QStringLiteral("voucher_number")).isNull() ? voucherNumber()
                                                                                        : textOr(order, "voucher_number");
        document.voucherDate = requiredDay(order, "voucher_date", QStringLiteral("Purchase Order ") + textOr(order, "voucher_number"),
                                           QStringLiteral("date"));
        document.refDocDate = document.voucherDate;

        // The column says "no tax", so it is turned round: 0 gives true (tax applies), 1 gives
        // false.
        setTaxAppliesQuietly(storedWhole(order.value(QStringLiteral("is_non_tax"))) == 0);
        _supplierLabel = label;
        _expectedDelivery = storedDay(order, "valid_until"); // only shown: "—" when it names no day
        return showReopened(document, QStringLiteral("Purchase Order loaded successfully!"));
    };
    return readStoredOrder(orderId, QStringLiteral("Purchase order record not found."),
                           QStringLiteral("Failed workspace mapping sequence trace: "),
                           QStringLiteral("Failed to map historical record to purchase order cart."), read);
}

// Builds the record from the current document without changing it. The supplier's stored row comes
// back from fillPrintedSupplier() and is used here for the email.
PurchaseOrder PurchaseOrderScreenState::printRecord() const
{
    PurchaseOrder record;
    record.voucherNumber = voucherNumber();
    record.voucherDate = voucherDate();
    const QVariantMap supplier = fillPrintedSupplier(record, _supplierLabel);
    record.email = textOr(supplier, "email");
    // The place of supply the totals used: the supplier's state, the company's own when it has none.
    record.state = printedState(partyState());
    record.expectedDelivery = _expectedDelivery;
    record.lines = printedLines(&PurchaseOrderItem::rate, QString());
    record.taxApplicable = taxApplies();
    return record;
}
