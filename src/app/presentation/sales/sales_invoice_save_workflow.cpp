/*
 * Takes a sale from the desk's draft to a stored invoice, and builds the record from which an
 * invoice prints. The save is guarded so that one workflow object posts at most once: `_running`
 * blocks a second call during a save, `_posted` one after it. `run` copies the draft, then checks
 * stock, party and credit in that order before posting; a failure up to there leaves the sale
 * open, while a later one is reported as a saved invoice with errors. The host is asked whether it
 * is still shown before the save touches the screen, since it may close meanwhile. Printing reads
 * stored figures once the draft has a voucher id.
 */
#include "presentation/sales/sales_invoice_save_workflow.h"

#include "core/app_exception.h"
#include "data/company_file/database_helper.h"
#include "presentation/framework/app_utils.h"
#include "presentation/sales/sales_invoice_history.h"
#include "core/money.h"
#include "core/number_text.h"
#include "core/stored_figure.h"
#include "core/tax_accounting_engine.h"

#include <QDebug>

namespace {

// A text of the company profile, trimmed and upper-cased; the fallback when it is missing or blank.
QString profileText(const std::optional<QVariantMap>& profile, const QString& key, const QString& fallback = {})
{
    const QString value = profile ? profile->value(key).toString().trimmed().toUpper() : QString();
    return value.isEmpty() ? fallback : value;
}

// The failure is logged in every case, but shown only while the screen is there to show it.
void reportFailure(SaleSaveHost& host, const std::exception& error)
{
    const QString text = AppUtils::errorText(error);
    qWarning().noquote() << QStringLiteral("Sales invoice transaction error: ") + text;
    if (host.isShown())
        host.showError(QStringLiteral("Transaction execution error...\n") + text);
}

} // namespace

// Wraps `run` with the guards and the loading state. The empty cart is turned away before
// `_running` is set, so the user can add lines and save again at once.
SalesInvoiceSaveWorkflow::Outcome SalesInvoiceSaveWorkflow::_verifyAndExecuteSaleTransactionSecurityLoop()
{
    if (_running || _posted || _host.isSavedInvoice())
        return Outcome::refused;
    if (_host.draft().cart.isEmpty()) {
        _host.showError(QStringLiteral("Cannot process an empty cart document transaction."));
        return Outcome::emptyCart;
    }
    // Set before `run`, because a question to the user can let other events in, and a second save
    // must then be refused.
    _running = true;
    _host.setLoading(true);
    const Outcome outcome = run();
    _running = false;
    // Asked again after `run`, as the screen can have closed while the save was under way.
    if (_host.isShown())
        _host.setLoading(false);
    return outcome;
}

SalesInvoiceSaveWorkflow::Outcome SalesInvoiceSaveWorkflow::run()
{
    // One copy serves the whole save, so edits made on the desk while a question is open do not
    // reach the posting.
    const SaleDraft draft = _host.draft();
    QVariantList postedMetricLines;
    try {
        const double tax = draft.metrics.value(QStringLiteral("tax")).toDouble();
        const double grandTotal = draft.metrics.value(QStringLiteral("grand_total")).toDouble();
        const QString voucherDate = storedVoucherDate(draft.invoiceDate.date(), QTime::currentTime());
        const std::optional<QVariantMap> party = partyRow(draft);

        const CompanyTaxPlace place = DatabaseHelper::instance().companyTaxPlace();
        const QString& regime = place.regime;
        const QString& companyState = place.state;
        // A party that is missing or has no state counts as being in the company's own state.
        const QString partyState = profileText(party, QStringLiteral("state_region"), companyState);
        // Split in the company's minor units, as the desk figured the tax: the posting reads the place of supply
        // from it (IGST or halves) and works the figures out again under the same charge.
        const TaxBreakdownResult breakdown = TaxAccountingEngine::computeBreakdown(
            TaxAccountingEngine::isInterState(regime, companyState, partyState), regime, tax,
            DatabaseHelper::companyDecimals(DatabaseHelper::instance().database()));

        // Stock comes before the credit question, so nobody is asked to authorise a sale that
        // cannot be supplied. The checked lines in `stock.cartItems`, not the draft's cart, are
        // what is posted below.
        const InventoryQueries::InvoiceCostAndStock stock = InventoryQueries::prepareInvoiceCostAndStock(draft.cart);
        if (!stock.success) {
            if (_host.isShown())
                _host.showInsufficientStock(InventoryQueries::shortageMessage(stock.insufficientStockItems));
            return Outcome::stockShort;
        }

        // This and the next check throw inside the try, so their text reaches the user through
        // `reportFailure` and the outcome is `failed`.
        if (!draft.partyCode)
            throw AppException(QStringLiteral("No customer account is selected for this invoice."));
        // A credit sale is accepted only for codes from 1003 up; other payment modes skip this
        // test.
        if (draft.paymentMode == QLatin1String("CREDIT") && *draft.partyCode <= 1002)
            throw AppException(QStringLiteral("A credit sale needs a customer account: select the customer before saving."));
        const CreditLimitCheckResult credit = DatabaseHelper::instance().checkCustomerCreditLimit(*draft.partyCode, grandTotal);
        // A limit of 0 or less means no limit is applied. A projection equal to the limit passes:
        // with a limit of 5,000 the question comes only above 5,000, compared at the company's
        // decimals. With the screen gone nobody can answer, so the sale is refused.
        if (credit.creditLimit > 0
            && Money::compare(credit.projectedBalance, credit.creditLimit, DatabaseHelper::companyDecimals(DatabaseHelper::instance().database())) > 0)
            if (!_host.isShown() || !_host.authoriseCreditLimit(credit))
                return Outcome::creditRefused;

        // The figures' lines pair with the posted lines by position: lines left out of the posting (quantity
        // 0 or below) leave their figures out too.
        const QVariantList metricLines = draft.metrics.value(QStringLiteral("lines")).toList();
        // With quantities 2, 0 and 5 the figures at positions 0 and 2 are kept, and so become the
        // first and second posted line. The second bound guards against fewer figures than cart
        // lines.
        for (int i = 0; i < draft.cart.size() && i < metricLines.size(); ++i)
            if (draft.cart.at(i).value(QStringLiteral("qty")).toDouble() > 0)
                postedMetricLines << metricLines.at(i);
        // Only the lines are replaced; the totals in the metrics stay as the desk figured them.
        QVariantMap postedMetrics = draft.metrics;
        postedMetrics.insert(QStringLiteral("lines"), postedMetricLines);

        InventoryQueries::SalesInvoicePosting posting;
        posting.cartLines = stock.cartItems;
        posting.metrics = postedMetrics;
        posting.narration = draft.narration.trimmed();
        posting.partyCode = draft.partyCode;
        posting.partyName = draft.partyLabel;
        posting.discountAmount = draft.discountAmount;
        posting.paymentMode = draft.paymentMode;
        // A reference date that was never set becomes an empty text here.
        posting.refDocDate = draft.refDocDate.date().toString(Qt::ISODate);
        posting.refDocNumber = draft.refDocNumber.trimmed();
        posting.taxBreakdown = breakdown;
        posting.taxRegime = regime;
        posting.voucherDate = voucherDate;
        posting.voucherNumber = draft.voucherNumber;
        posting.deliveryOrderIds = draft.importedDeliveryOrderIds;
        posting.taxEnabled = draft.taxEnabled;
        posting.discountType = draft.discountType;
        // Taken from the figured metrics and not from the text typed on the desk, so it belongs to
        // the same calculation as the other figures.
        posting.discountPercent = postedMetrics.value(QStringLiteral("discount_percent")).toDouble();
        // Nothing is stored before this call. The checks that can refuse the sale stand above it,
        // so that a refusal has nothing to undo.
        const QVariantMap result = InventoryQueries::saveSalesInvoiceTransaction(posting);

        PostedSale sale;
        sale.invoice = draft;
        // From here the sale describes what was posted: the checked lines, their figures and the
        // number the posting returned, which replaces the draft's number.
        sale.invoice.cart = stock.cartItems;
        sale.invoice.metrics = postedMetrics;
        sale.invoice.voucherNumber = result.value(QStringLiteral("voucher_number")).toString();
        sale.inventoryVoucherId = result.value(QStringLiteral("inventory_voucher_id")).toLongLong();
        sale.invoice.inventoryVoucherId = sale.inventoryVoucherId;
        sale.soldLines = stock.cartItems;
        sale.totalCost = stock.totalCost;
        sale.partyRow = party;
        // The totals come from the posting's result, since it works the figures out again; the
        // draft's own could differ from what is stored.
        sale.completedSale = {{QStringLiteral("voucher_number"), sale.invoice.voucherNumber},
                              {QStringLiteral("voucher_date"), voucherDate},
                              {QStringLiteral("total_amount"), result.value(QStringLiteral("grand_total"))},
                              {QStringLiteral("payment_mode"), draft.paymentMode},
                              {QStringLiteral("cgst_total"), result.value(QStringLiteral("cgst_total"))},
                              {QStringLiteral("sgst_total"), result.value(QStringLiteral("sgst_total"))},
                              {QStringLiteral("igst_total"), result.value(QStringLiteral("igst_total"))},
                              {QStringLiteral("vat_total"), result.value(QStringLiteral("vat_total"))},
                              {QStringLiteral("subtotal"), result.value(QStringLiteral("net_revenue"))},
                              {QStringLiteral("discount_amount"), result.value(QStringLiteral("discount_amount"))}};
        // Set last, when the sale is complete. From now on the guard refuses another save, and the
        // code below relies on it holding a value.
        _posted = sale;
    } catch (const std::exception& error) {
        reportFailure(_host, error);
        return Outcome::failed;
    }

    // The invoice is stored: the screen leaves its editable state before anything else can fail.
    if (_host.isShown())
        _host.enterSavedState(*_posted);
    // A separate try, because an error here must not be reported as a failed transaction.
    try {
        if (!_host.isShown())
            return Outcome::saved;
        const auto profile = DatabaseHelper::instance().getCompanyProfile();
        const QVariant printMode = profile ? profile->value(QStringLiteral("invoice_print_mode")) : QVariant();
        // A missing profile or a null mode counts as "PREVIEW". Only the exact text "POS" skips
        // the completed-sale window; any other text, an empty one included, opens it.
        if ((printMode.isNull() ? QStringLiteral("PREVIEW") : printMode.toString()) != QLatin1String("POS"))
            _host.showCompletedSale(*_posted);
    } catch (const std::exception& error) {
        // The invoice stands: told as saved, with what failed after it, so that nobody enters the sale again.
        const QString text = AppUtils::errorText(error);
        qWarning().noquote() << QStringLiteral("Sales invoice saved, then: ") + text;
        if (_host.isShown())
            _host.showError(QStringLiteral("Invoice %1 is saved; the completed-sale window could not open: %2")
                                .arg(_posted->invoice.voucherNumber, text));
        return Outcome::savedWithErrors;
    }
    return Outcome::saved;
}

// Joins the chosen invoice day to the present clock time, so a back-dated invoice keeps its day
// but carries the time of saving. Milliseconds are dropped: 14:07:09.512 is written as
// 14:07:09.000, which gives texts of one fixed form.
QString SalesInvoiceSaveWorkflow::storedVoucherDate(const QDate& invoiceDay, const QTime& now)
{
    return QDateTime(invoiceDay, QTime(now.hour(), now.minute(), now.second())).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.000"));
}

// Gives a copy of the account row, or none when no party is chosen or its code is not among the
// draft's customer accounts. Codes are compared as text, so a row may hold its code as a number or
// a string. Callers must handle none: a sale into a cash or bank account can have a code without a
// customer row.
std::optional<QVariantMap> SalesInvoiceSaveWorkflow::partyRow(const SaleDraft& draft)
{
    if (!draft.partyCode)
        return std::nullopt;
    for (const QVariantMap& account : draft.customerAccounts)
        if (account.value(QStringLiteral("code")).toString() == QString::number(*draft.partyCode))
            return account;
    return std::nullopt;
}

// Fills the heading from the draft and its party row, then takes one of two ways for the figures:
// a draft with a voucher id reads them from storage, one without uses its own cart. Throws when
// the stored invoice has gone or a needed figure is unreadable, so no partial record is returned.
SalesInvoice salesInvoicePrintRecord(const SaleDraft& draft)
{
    const QVariantMap party = SalesInvoiceSaveWorkflow::partyRow(draft).value_or(QVariantMap());
    const auto text = [&party](const char* key) { return party.value(QLatin1String(key)).toString(); };
    SalesInvoice invoice;
    invoice.voucherNumber = draft.voucherNumber;
    invoice.voucherDate = draft.invoiceDate;
    if (draft.partyCode)
        invoice.partyCode = *draft.partyCode;
    // A sale to no customer account (paid into the cash or a bank account) names its buyer as every print of it
    // does, the first one included.
    invoice.customerName = party.contains(QStringLiteral("name")) ? text("name") : walkInBuyer;
    invoice.address = text("address");
    invoice.phone = text("phone");
    invoice.taxNumber = text("gstin");
    const QString state = text("state_region").trimmed();
    // Neither the customer's nor the company's state: left blank rather than guessed.
    invoice.placeOfSupply = state.isEmpty()
        ? profileText(DatabaseHelper::instance().getCompanyProfile(), QStringLiteral("state_region"))
        : state.toUpper();
    invoice.paymentMode = draft.paymentMode;
    invoice.taxEnabled = draft.taxEnabled;
    invoice.taxRegime = draft.taxRegime;
    invoice.discountType = draft.discountType;
    invoice.discountPercent = NumberText::lenient(draft.discountPercentText.trimmed());
    invoice.discountAmount = draft.discountAmount;
    invoice.referenceDocumentNumber = draft.refDocNumber;
    invoice.narration = draft.narration;

    // Defaults apply to null values only: a missing quantity becomes 1 and a missing unit "PCS",
    // while a stored 0 or an empty unit stays as it is.
    const auto lineOf = [](const QVariant& id, const QVariant& name, const QVariant& price, const QVariant& qty,
                           const QVariant& unit, const QVariant& taxPercent, const QVariant& discount) {
        InvoiceItem item;
        if (!id.isNull())
            item.productId = id.toLongLong();
        item.name = name.isNull() ? QStringLiteral("Item") : name.toString();
        item.sellingPrice = NumberText::lenient(price);
        item.quantity = qty.isNull() ? 1 : qty.toDouble();
        item.unit = unit.isNull() ? QStringLiteral("PCS") : unit.toString();
        item.taxPercent = NumberText::lenient(taxPercent);
        item.discountAmount = NumberText::lenient(discount);
        return item;
    };
    if (draft.inventoryVoucherId > 0) {
        const auto header = InventoryQueries::getInventoryVoucher(draft.inventoryVoucherId);
        if (!header)
            throw AppException(QStringLiteral("Sales invoice %1 is no longer stored.").arg(draft.voucherNumber));
        // What the invoice stores is what prints: a figure it does not hold in a readable form stops the print, naming
        // it, as it stops the reopening.
        const QString invoiceNamed = QStringLiteral("Invoice %1").arg(draft.voucherNumber);
        const auto stored = [&](const char* key, const char* what) {
            return StoredFigure::required(header->value(QLatin1String(key)), invoiceNamed, QLatin1String(what));
        };
        // Replaces the draft's discount set above, so the stored discount and the stored taxes
        // print together.
        invoice.discountAmount = stored("discount_amount", "discount");
        // Filled on this path only, so a record built from an unsaved draft leaves it as
        // constructed.
        invoice.storedTax = StoredInvoiceTax{stored("cgst_total", "CGST total"), stored("sgst_total", "SGST total"),
                                             stored("igst_total", "IGST total"), stored("vat_total", "VAT total")};
        const QList<QVariantMap> rows = InventoryQueries::getInventoryVoucherItemsWithProducts(draft.inventoryVoucherId);
        for (int i = 0; i < rows.size(); ++i) {
            const QVariantMap& row = rows.at(i);
            InvoiceItem item;
            if (const QVariant id = row.value(QStringLiteral("product_id")); !id.isNull())
                item.productId = id.toLongLong();
            item.name = row.value(QStringLiteral("item_name")).toString();
            // Same order as on reopening: the line's own name, then the product's.
            if (item.name.isEmpty())
                item.name = row.value(QStringLiteral("item_prod_name")).toString();
            const QString lineNamed = QStringLiteral("Line %1 (%2) of invoice %3").arg(i + 1).arg(item.name, draft.voucherNumber);
            const auto figure = [&](const char* key, const char* what) {
                return StoredFigure::required(row.value(QLatin1String(key)), lineNamed, QLatin1String(what));
            };
            item.quantity = figure("quantity", "quantity");
            item.sellingPrice = figure("rate", "rate");
            item.unit = row.value(QStringLiteral("item_prod_unit")).toString();
            // An untaxed invoice charged no rate: a rate its lines do not hold prints as none.
            const QVariant taxRate = row.value(QStringLiteral("tax_rate"));
            // The condition covers both tests before the `?`. On a taxed invoice the rate is
            // required and a missing one throws; on an untaxed one a readable rate is still
            // printed, and only an unreadable one becomes 0.
            item.taxPercent = draft.taxEnabled || NumberText::stored(taxRate) ? figure("tax_rate", "tax rate") : 0.0;
            item.discountAmount = figure("discount_amount", "discount");
            item.taxAmount = figure("tax_amount", "tax");
            invoice.lines.append(item);
        }
        return invoice;
    }
    // An unsaved draft has no stored rows, so its cart lines are converted leniently; their
    // `taxAmount` is not set here.
    for (const QVariantMap& line : draft.cart)
        invoice.lines.append(lineOf(line.value(QStringLiteral("id")), line.value(QStringLiteral("name")),
                                    line.value(QStringLiteral("price")), line.value(QStringLiteral("qty")),
                                    line.value(QStringLiteral("unit")), line.value(QStringLiteral("tax_percent")),
                                    line.value(QStringLiteral("discount_amount"))));
    return invoice;
}
