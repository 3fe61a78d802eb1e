/*
 * Runs the sale at a point-of-sale counter. A load brings in the catalogue, company profile,
 * settings and next number; a scan becomes a catalogue index and then one unit on a basket line;
 * completing posts the basket, empties it, reloads and prints. The steps that fill the basket
 * return a refusal text, empty meaning success, and leave the reporting to their callers. A failed
 * load sets a flag that blocks sales until a later load clears it. The basket, number and loading
 * state live in the base class, so each early exit from a sale must lift the loading state itself.
 */
#include "presentation/sales/fast_pos_billing_screen_state.h"

#include "data/company_file/database_helper.h"
#include "data/postings/db_inventory.h"
#include "core/number_text.h"
#include "core/product_code.h"
#include "core/tax_regime.h"
#include "presentation/framework/app_utils.h"
#include "presentation/sales/sales_invoice_save_workflow.h"

#include <QPointer>
#include <QDebug>

namespace {

const QString kSalesInvoice = QStringLiteral("SALES_INVOICE");
// Absorbs rounding in quantities held as doubles: a stock of 2.9999999999 still covers a third
// unit, since 3 is not more than 2.9999999999 + 1e-9.
constexpr double kStockTolerance = 1e-9;

} // namespace

// The catalogue starts empty rather than null, because products() and takeCode dereference the
// pointer without a test, even before the first load.
FastPosBillingScreenState::FastPosBillingScreenState(QObject* parent)
    : DocumentDeskCore(kSalesInvoice, false, parent), _allProducts(std::make_shared<const ProductCatalogue>())
{
}

void FastPosBillingScreenState::_loadPosData()
{
    setLoading(true);
    // Standard exceptions are caught inside readPosData, so the loading state is lifted and the
    // scan field focused after a failed load too.
    readPosData();
    setLoading(false);
    _requestFocus();
}

void FastPosBillingScreenState::readPosData()
{
    try {
        DatabaseHelper& helper = DatabaseHelper::instance();
        // Products, profile and number are read into locals before the members are set, so a throw
        // from a later read cannot leave new products beside an old number.
        ProductCatalogue::Shared products = ProductCatalogue::load(helper.database());
        const std::optional<QVariantMap> profile = helper.getCompanyProfile();
        // Without a readable financial year the counter opens with its products and no number; no sale is made.
        const QString number = readOpeningNumber();
        setCatalogue(std::move(products));
        _companyProfile = profile.value_or(QVariantMap());
        applyCompanySettings(profile);
        setVoucherNumber(number);
        // A refused financial year is not a failed load: the flag stays false, products can be
        // scanned, and _executePosSaveAndPrint stops the sale on yearRefusal() instead.
        _loadFailed = false;
        _loadFailure.clear();
        if (!yearRefusal().isEmpty())
            userReport().error(yearRefusal());
    } catch (const std::exception& error) {
        // Nothing read is kept: no product to scan, no number, and no sale until a load succeeds.
        const QString reason = AppUtils::errorText(error);
        qWarning().noquote() << QStringLiteral("POS load error: ") + reason;
        _loadFailed = true;
        _loadFailure = reason;
        setCatalogue(std::make_shared<const ProductCatalogue>());
        setVoucherNumber(QString());
        userReport().error(QStringLiteral("Unable to load the point-of-sale counter.\n") + reason);
    }
}

void FastPosBillingScreenState::setCatalogue(ProductCatalogue::Shared products)
{
    // Indexes and references taken from the previous catalogue must not be used after this: an
    // index may now name another product, and the old catalogue is freed once nobody shares it.
    _allProducts = std::move(products);
    notify(Catalogue);
}

// True means that the text was handled, not that a product went in: a refused code also returns
// true and clears the field, so the next scan starts clean.
bool FastPosBillingScreenState::_handleBarcodeSubmitted(const QString& submitted)
{
    if (submitted.trimmed().isEmpty())
        return false;
    if (const QString refusal = takeCode(submitted); !refusal.isEmpty())
        userReport().error(refusal);
    emit scanCleared();
    _requestFocus();
    return true;
}

QString FastPosBillingScreenState::takeCode(const QString& code)
{
    QString refusal;
    // There are two ways to get no product: a filled refusal says why the code cannot be used,
    // while an empty result without a refusal means that it is unknown. The refusal is tested
    // first so that its more exact message wins.
    const std::optional<int> product = _allProducts->productOfCode(code, refusal);
    if (!refusal.isEmpty())
        return refusal;
    if (!product)
        return QStringLiteral("Barcode not found: \"%1\"").arg(code);
    return addToCart(*product);
}

void FastPosBillingScreenState::completeWithScanText(const QString& scanText)
{
    // While loading, or after a failed load, the text stays in the field and the basket is
    // untouched; _executePosSaveAndPrint then makes its own tests and tells the user where needed.
    if (!scanText.trimmed().isEmpty() && !isLoading() && !_loadFailed) {
        const QString refusal = takeCode(scanText);
        // The text is gone from the field either way: taken into the basket, or named in the refusal.
        emit scanCleared();
        if (!refusal.isEmpty()) {
            userReport().error(QStringLiteral("Sale not completed: \"%1\" in the scan field was not taken. %2")
                                   .arg(scanText.trimmed(), refusal));
            _requestFocus();
            return;
        }
    }
    _executePosSaveAndPrint();
}

bool FastPosBillingScreenState::_addItemToCart(int catalogueIndex)
{
    const QString refusal = addToCart(catalogueIndex);
    if (!refusal.isEmpty())
        userReport().error(refusal);
    return refusal.isEmpty();
}

// Every test comes before the first change to the basket, so a refusal leaves it as it was. The
// index must belong to the current catalogue.
QString FastPosBillingScreenState::addToCart(int catalogueIndex)
{
    const CatalogueProduct& product = _allProducts->at(catalogueIndex);
    if (!product.sellingPrice)
        return QStringLiteral("The selling price of %1 could not be read: set it in the product master first.").arg(product.name);
    if (QString finer = ProductCode::finerPriceRefusal(product.name, QStringLiteral("selling price"), product.sellingPrice, currency());
        !finer.isEmpty())
        return finer;
    if (!product.taxPercent)
        return QStringLiteral("The tax rate of %1 could not be read: set it in the product master first.").arg(product.name);
    const int existing = lineOfProduct(product.id);
    // As at the sales desk, no more is sold than the stock holds.
    const double inBasket = existing >= 0 ? lines().at(existing).quantity : 0;
    // Tests the quantity after adding one. With 3 in stock and 2 in the basket, 3 is within the
    // limit and goes in; with 3 in the basket, 4 is refused.
    if (inBasket + 1 > product.stockQuantity + kStockTolerance)
        return inBasket > 0 ? QStringLiteral("Insufficient stock for %1: %2 in stock, all of it in the basket.")
                                  .arg(product.name, NumberText::quantity(product.stockQuantity))
                            : QStringLiteral("Insufficient stock for %1: %2 in stock.")
                                  .arg(product.name, NumberText::quantity(product.stockQuantity));
    if (existing >= 0) {
        // The line is copied, raised and put back whole, so it keeps the price and tax rate it got
        // when the product was first added, even if the catalogue was reloaded since.
        DocumentLine line = lines().at(existing);
        line.quantity += 1;
        replaceLine(existing, line);
        return {};
    }
    DocumentLine line;
    line.productId = product.id;
    line.name = product.name;
    line.quantity = 1;
    line.unit = product.unit.isEmpty() ? QStringLiteral("PCS") : product.unit;
    line.price = *product.sellingPrice;
    // Unlike the selling price and tax rate, a missing purchase price does not stop the sale; the
    // line's cost is then 0.
    line.cost = product.purchasePrice.value_or(0);
    line.taxPercent = *product.taxPercent;
    addLine(line);
    return {};
}

void FastPosBillingScreenState::_removeLastEnteredItem()
{
    if (lines().isEmpty()) {
        userReport().info(QStringLiteral("Cart is already empty."));
    } else {
        // The name is copied before the removal because the message needs it after the line is
        // gone.
        const QString name = lines().constLast().name;
        removeLine(int(lines().size()) - 1);
        userReport().info(QStringLiteral("Removed: ") + name);
    }
    _requestFocus();
}

void FastPosBillingScreenState::setPaymentMode(const QString& mode)
{
    // Unknown modes are ignored without a message, so _paymentMode holds only the two accepted
    // values; an unchanged mode sends no notification.
    if (mode == _paymentMode || (mode != QLatin1String("CASH") && mode != QLatin1String("UPI")))
        return;
    _paymentMode = mode;
    notify(Party);
}

void FastPosBillingScreenState::_executePosSaveAndPrint()
{
    if (isLoading())
        return;
    if (_loadFailed) {
        userReport().error(QStringLiteral("The counter did not load, so no sale can be made. Close it and open it again."));
        return;
    }
    if (!yearRefusal().isEmpty()) {
        userReport().error(yearRefusal());
        return;
    }
    if (lines().isEmpty()) {
        // Told, not refused: a second F2 just after a sale leaves no error standing.
        userReport().info(QStringLiteral("Cart tray is empty! Scan items to begin checkout."));
        return;
    }
    setLoading(true);
    // The receipt needs its own copy, since the basket is emptied before printing.
    const QList<DocumentLine> receiptLines = lines();
    QVariantMap sale;
    try {
        // Read inside the try, so a failure here is reported like a failed posting and keeps the
        // basket.
        const QString regime = DatabaseHelper::instance().companyTaxPlace().regime;
        InventoryQueries::PosSalePosting posting;
        posting.basket = DocumentLine::rows(receiptLines);
        // The stock may have moved since the scans (another desk sold meanwhile): checked again as the desk checks.
        // The posting checks it once more and takes the goods out at their cost inside its own transaction.
        const InventoryQueries::InvoiceCostAndStock stock = InventoryQueries::prepareInvoiceCostAndStock(posting.basket);
        if (!stock.success) {
            userReport().error(InventoryQueries::shortageMessage(stock.insufficientStockItems));
            setLoading(false);
            _requestFocus();
            return;
        }
        posting.metrics = totals();
        posting.paymentMode = _paymentMode;
        posting.taxEnabled = isTaxEnabled();
        posting.taxRegime = regime;
        posting.voucherDate = QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
        sale = InventoryQueries::savePosSaleTransaction(posting);
    } catch (const std::exception& error) {
        // Nothing was stored: the basket, the number and the payment mode stay for another try.
        userReport().error(QStringLiteral("POS Transaction error: ") + AppUtils::errorText(error));
        setLoading(false);
        _requestFocus();
        return;
    }

    // The sale is stored: the basket goes at once, so it cannot be posted a second time, and the counter shows
    // the next number and the new stock before the receipt is printed.
    const QString number = sale.value(QStringLiteral("voucher_number")).toString();
    userReport().success(QStringLiteral("POS Invoice ") + number + QStringLiteral(" completed!"));
    setLines({});
    // Runs outside the try above and handles its own failures, so a reload that fails after the
    // sale is stored cannot be reported as a failed sale.
    readPosData();
    // The counter takes the next sale's scans while the receipt is being printed; it may even be left meanwhile.
    setLoading(false);
    _requestFocus();
    // The counter can be destroyed while the receipt prints, so members are touched afterwards
    // only if this pointer is still set; the sale, lines and number are locals and outlive it.
    const QPointer<FastPosBillingScreenState> counter(this);
    try {
        _printDirectToThermalPrinter(sale, receiptLines);
    } catch (const std::exception& error) {
        if (counter)
            userReport().error(QStringLiteral("POS Invoice %1: sale saved, receipt failed: %2").arg(number, AppUtils::errorText(error)));
    }
    if (counter)
        _requestFocus();
}

void FastPosBillingScreenState::_printDirectToThermalPrinter(const QVariantMap& sale, const QList<DocumentLine>& lines)
{
    // A key missing from the posting's result gives 0 rather than an error.
    const auto figure = [&sale](const char* key) { return sale.value(QString::fromLatin1(key)).toDouble(); };
    PosReceipt receipt;
    receipt.companyName = _companyProfile.value(QStringLiteral("company_name")).toString();
    receipt.phone = _companyProfile.value(QStringLiteral("phone")).toString();
    receipt.taxNumber = _companyProfile.value(QStringLiteral("gstin")).toString();
    receipt.taxLabel = TaxRegime::taxNumberLabel(taxRegime());
    receipt.voucherNumber = sale.value(QStringLiteral("voucher_number")).toString();
    receipt.printedAt = QDateTime::currentDateTime();
    for (const DocumentLine& line : lines)
        receipt.lines.append({line.name, line.quantity, line.price});
    receipt.subtotal = figure("subtotal");
    receipt.tax = figure("tax");
    receipt.taxSplit = {figure("cgst_total"), figure("sgst_total"), figure("igst_total"), figure("vat_total")};
    receipt.grandTotal = figure("grand_total");
    receipt.currencySymbol = currencySymbol();
    receipt.decimals = decimalPlaces();
    receipt.taxEnabled = isTaxEnabled();
    receipt.paymentMode = _paymentMode;
    const QByteArray pdf = PdfPosReceipt::generateReceiptPdf(receipt);
    // Without a printer set, the PDF is built and then dropped, with no message.
    if (_printer)
        _printer(pdf, receipt.voucherNumber);
}
