/*
 * Turns trading documents already held in memory into A4 PDFs along one shared path. Each print
 * method gives runPrint a function that gathers a TradingInputs, and runPrint passes the result to
 * PdfInvoiceHelper. The values travel in maps keyed by text, so a key renamed here must be renamed
 * where the layout reads it. Sales invoices and return notes that hold stored tax carry their
 * stored figures, while delivery orders, quotations and unposted invoices have their discount
 * spread here first. A failure while gathering or laying out is not thrown to the caller: the
 * method returns no value and leaves the reason in `_failure`.
 */
#include "services/trading_print_services.h"

#include "core/app_exception.h"
#include "data/company_file/database_helper.h"
#include "data/documents_out/pdf_invoice_helper.h"
#include "data/postings/posting.h"
#include "data/company_file/sql.h"
#include "core/number_text.h"
#include "core/tax_accounting_engine.h"
#include "core/tax_regime.h"
#include "model/delivery_order_model.h"
#include "model/purchase_invoice_model.h"
#include "model/purchase_order_model.h"
#include "model/purchase_return_model.h"
#include "model/quotation_model.h"
#include "model/sales_invoice_model.h"
#include "model/sales_return_model.h"
#include "model/voucher_configuration_model.h"

#include <QDebug>
#include <QHash>
#include <functional>

namespace {

// Everything the trading layout is built from.
struct TradingInputs {
    // Stays empty for purchase orders, purchase bills and both kinds of return note, whose methods
    // do not fill it.
    std::optional<QVariantMap> bank;
    QList<QVariantMap> items;
    QVariantMap company;
    QVariantMap header;
    QVariantMap party;
    // runPrint dereferences this without a check, so every gathering function must call
    // readCompanyAndConfiguration, which either fills it or throws.
    std::optional<VoucherConfigurationModel> configuration;
};

// Runs one print: gathers the inputs and builds the document; any failure becomes one console line.
std::optional<QByteArray> runPrint(QString& failure, const QString& failureLine, const std::function<TradingInputs()>& gather)
{
    // Cleared first so that the reason of an earlier failed print does not remain after a
    // successful one.
    failure.clear();
    try {
        // Gathering runs inside the try block, so a missing profile, a failed bank read and a
        // layout error all end in the handlers below.
        const TradingInputs in = gather();
        return PdfInvoiceHelper::generateAndPrintA4Invoice(in.bank, in.items, in.company, in.header, in.party,
                                                           *in.configuration);
    } catch (const AppException& error) {
        // This handler stands before the std::exception one so that an AppException is reported
        // through its own message().
        failure = error.message();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    // An exception may carry an empty text. The reason is filled in then, because an empty
    // `failure` is what a successful print leaves behind.
    if (failure.isEmpty())
        failure = QStringLiteral("unknown error");
    qDebug().noquote() << failureLine + failure;
    return std::nullopt;
}

// Throws rather than returning an empty profile; when called from a gathering function, runPrint
// turns the exception into the failure reason.
QVariantMap requireProfile()
{
    const std::optional<QVariantMap> profile = DatabaseHelper::instance().getCompanyProfile();
    if (!profile)
        throw AppException(QStringLiteral("Company profile not configured."));
    return *profile;
}

// `missing` is the complete error message, not a name to be put into one.
VoucherConfigurationModel requireConfiguration(const QString& voucherType, const QString& missing)
{
    std::optional<VoucherConfigurationModel> configuration = DatabaseHelper::instance().getVoucherConfiguration(voucherType);
    if (!configuration)
        throw AppException(missing);
    return *configuration;
}

// Reads the profile and the print configuration of the kind.
void readCompanyAndConfiguration(TradingInputs& in, const char* voucherType, const char* missingName)
{
    // The company is stored in `in` before later steps run, since putGstSupplyDetails takes the
    // tax regime from it.
    in.company = requireProfile();
    // `voucherType` is the lookup key and `missingName` only wording for the message; they may
    // differ, as with "PURCHASE_ORDER" and "PURCHASE ORDER".
    in.configuration = requireConfiguration(QLatin1String(voucherType),
                                            QStringLiteral("Voucher configuration not found for ") + QLatin1String(missingName));
}

// An invalid date becomes a null value, so the layout receives "no date" rather than an empty
// text.
QVariant isoDate(const QDateTime& date)
{
    return date.isValid() ? QVariant(date.toString(Qt::ISODateWithMs)) : QVariant();
}

// A missing id becomes a null QVariant and not 0. putGstSupplyDetails relies on this to skip lines
// that have no product.
QVariant optionalId(const std::optional<qint64>& id)
{
    return id ? QVariant(*id) : QVariant();
}

// Builds the line map shared by all the document kinds. With tax off the rate is forced to zero,
// so a line kept at 18 percent goes out as 0.0 and neither the discount spreading nor the layout
// sees the unused rate.
QVariantMap item(const QVariant& productId, const QString& name, double price, double qty, const QString& unit,
                 double taxPercent, bool taxOn)
{
    return {{"product_id", productId}, {"name", name}, {"price", price}, {"qty", qty}, {"unit", unit},
            {"tax_percent", taxOn ? taxPercent : 0.0}};
}

// Gives every line its share of the document discount as the posting spreads it, so that the printed taxes and
// totals are the ones stored for the document even when the lines came from the screen without their shares.
// Returns the discount applied.
double spreadDocumentDiscount(QList<QVariantMap>& items, bool taxOn, const QString& type, double percent, double amount)
{
    // Only the discount shares are taken, which do not depend on how the tax is charged.
    const QVariantMap metrics = TaxAccountingEngine::calculateTaxBreakdownMetrics(
        items, taxOn, TaxCharge::wholeRate, type, percent, amount, DatabaseHelper::companyDecimals(DatabaseHelper::instance().database()));
    // The result is matched to the items by position, so the engine must return one entry per item
    // in the same order; a shorter list would make the at(i) below read out of range.
    const QVariantList lines = metrics.value(QStringLiteral("lines")).toList();
    for (qsizetype i = 0; i < items.size(); ++i)
        items[i].insert(QStringLiteral("discount_amount"), lines.at(i).toMap().value(QStringLiteral("discount_amount")));
    // Callers put this figure in the header in place of the document's own amount, so that the
    // header and the line shares come from the same calculation.
    return metrics.value(QStringLiteral("discount")).toDouble();
}

// The header keys of the three kinds that carry a document discount.
void putDiscountHeader(QVariantMap& header, const QString& type, double percent, double discount, const QString& regime,
                       bool taxOn, const QString& narration, const QString& reference)
{
    // Merges into the header and overwrites equal keys. It must follow the assignment that creates
    // the header, which would otherwise discard these entries.
    header.insert({{"discount_type", type}, {"discount_percent", percent}, {"discount_amount", discount},
                   {"tax_regime", regime}, {"tax_enabled", taxOn}, {"narration", narration},
                   {"ref_doc_number", reference}});
}

// `id` is a QVariant because some documents have an optional party code, which arrives here as
// null through optionalId.
QVariantMap partyMap(const QVariant& id, const QString& name, const QString& address, const QString& phone,
                     const QString& taxNumber)
{
    return {{"id", id}, {"name", name}, {"address", address}, {"phone", phone}, {"gstin", taxNumber}};
}

// A GST tax invoice, and the credit note that reverses one, prints each line's HSN code (the product's, as the
// product master holds it) and the place of supply with its state code: the header says so when tax is charged
// under GST. Reads the company first.
void putGstSupplyDetails(TradingInputs& in, bool taxOn)
{
    // Returning here leaves the gst_supply_details key out altogether; it is not set to false.
    if (!taxOn || !TaxRegime::isIndia(in.company.value(QStringLiteral("tax_regime")).toString()))
        return;
    // The header and the items must already be complete: a header assigned later would drop this
    // flag, and lines added later would get no HSN code.
    in.header.insert(QStringLiteral("gst_supply_details"), true);
    QList<qint64> ids;
    // Collects the ids first so that one call reads the products for the whole document. Lines
    // without a product are passed over.
    for (const QVariantMap& line : std::as_const(in.items))
        if (!line.value(QStringLiteral("product_id")).isNull())
            ids << line.value(QStringLiteral("product_id")).toLongLong();
    const QHash<qint64, QVariantMap> products =
        Posting::productRows(DatabaseHelper::instance().database(), ids, QStringLiteral("hsn_code"));
    for (QVariantMap& line : in.items) {
        const QVariant id = line.value(QStringLiteral("product_id"));
        // A product that was not found yields an empty map and so an empty code, whereas a line
        // without a product gets no hsn_code key at all.
        if (!id.isNull())
            line.insert(QStringLiteral("hsn_code"),
                        products.value(id.toLongLong()).value(QStringLiteral("hsn_code")).toString().trimmed());
    }
}

// The lines of a return note and, for a stored note, its stored figures: each line's discount share and tax, the
// discount and the tax split of the note.
template <typename Note>
void putReturnLines(TradingInputs& in, const Note& note)
{
    // Serves both return notes, whose types share these field names. The header must be assigned
    // before the call, because the stored totals are merged into it at the end.
    for (const auto& line : note.lines) {
        in.items << item(optionalId(line.productId), line.name, line.rate, line.quantity, line.unit, line.taxPercent,
                         note.taxEnabled);
        // last() is the line just appended, so its stored figures must be added before the next
        // one. A line with no stored tax amount counts as 0.
        if (note.storedTax)
            in.items.last().insert({{"discount_amount", line.discountAmount}, {"tax_amount", line.taxAmount.value_or(0)}});
    }
    // A note without stored tax gets no discount or tax totals in its header, and nothing is
    // calculated in their place.
    if (note.storedTax)
        in.header.insert({{"discount_amount", note.discountAmount}, {"cgst_total", note.storedTax->cgst},
                          {"sgst_total", note.storedTax->sgst}, {"igst_total", note.storedTax->igst},
                          {"vat_total", note.storedTax->vat}});
}

} // namespace

// Finding no bank is a normal result and lets the print go on; only a failed read stops it.
std::optional<QVariantMap> defaultBankForPrinting()
{
    // A failed read throws: the print is refused with the reason rather than made without the bank block.
    const std::optional<QVariantMap> profile = DatabaseHelper::instance().getCompanyProfile();
    const QVariant code = profile ? profile->value(QStringLiteral("default_bank_code")) : QVariant();
    // Null, 0 and text that is not a number all mean that no default bank is chosen, since
    // toLongLong gives 0 for unreadable text.
    if (code.isNull() || code.toLongLong() == 0)
        return std::nullopt;
    // The profile's code is not enough: the account must also be marked as default. Where several
    // rows qualify, the lowest id wins, so repeated prints show the same account.
    return sql::row(DatabaseHelper::instance().database(),
                    QStringLiteral("SELECT * FROM company_bank_accounts WHERE account_code = ? AND is_default = 1 "
                                   "ORDER BY id LIMIT 1"),
                    {code.toString()});
}

std::optional<QByteArray> InvoicePrintService::printSalesInvoice(const SalesInvoice& invoice)
{
    // The lambda captures by reference, which holds because runPrint calls it before returning and
    // does not keep it.
    return runPrint(_failure, QStringLiteral("ERR: Print handling failed inside Domain printing layers: "), [&] {
        TradingInputs in;
        // The lines come first because an unposted invoice's discount is spread over the finished
        // list. A stored invoice skips that step and keeps the share and tax saved with each line.
        for (const InvoiceItem& line : invoice.lines) {
            in.items << item(optionalId(line.productId), line.name, line.sellingPrice, line.quantity, line.unit,
                             line.taxPercent, invoice.taxEnabled);
            if (invoice.storedTax)
                in.items.last().insert({{"discount_amount", line.discountAmount}, {"tax_amount", line.taxAmount.value_or(0)}});
        }
        // A stored invoice prints what was posted; the discount of one not yet posted is spread as the posting would.
        const double discount = invoice.storedTax ? invoice.discountAmount
                                                  : spreadDocumentDiscount(in.items, invoice.taxEnabled, invoice.discountType,
                                                                           invoice.discountPercent, invoice.discountAmount);
        in.bank = getDefaultBankForPrinting();
        readCompanyAndConfiguration(in, "SALES_INVOICE", "SALES_INVOICE");
        // Assigns the whole header, so the totals, discount keys and GST flag have to be added
        // after it.
        in.header = {{"voucher_number", invoice.voucherNumber}, {"voucher_date", isoDate(invoice.voucherDate)},
                     {"payment_mode", invoice.paymentMode}, {"placeOfSupply", invoice.placeOfSupply}};
        // An unposted invoice has no tax split to pass on, so these keys are absent from its
        // header instead of being zero.
        if (invoice.storedTax)
            in.header.insert({{"cgst_total", invoice.storedTax->cgst}, {"sgst_total", invoice.storedTax->sgst},
                              {"igst_total", invoice.storedTax->igst}, {"vat_total", invoice.storedTax->vat}});
        // `discount` is the stored amount for a posted invoice and the spread amount otherwise.
        putDiscountHeader(in.header, invoice.discountType, invoice.discountPercent, discount, invoice.taxRegime,
                          invoice.taxEnabled, invoice.narration, invoice.referenceDocumentNumber);
        // The party code is optional here, so a sale without one passes a null id together with
        // the name and address typed on the invoice.
        in.party = partyMap(optionalId(invoice.partyCode), invoice.customerName, invoice.address, invoice.phone,
                            invoice.taxNumber);
        in.party.insert(QStringLiteral("placeOfSupply"), invoice.placeOfSupply);
        // Comes last because it reads the company and changes both the header and the lines.
        putGstSupplyDetails(in, invoice.taxEnabled);
        return in;
    });
}

std::optional<QByteArray> DeliveryOrderPrintService::printCommercialDeliveryOrder(const DeliveryOrder& order)
{
    return runPrint(_failure, QStringLiteral("ERR: Print handling failed inside Domain deliveryorder printing layers: "), [&] {
        TradingInputs in;
        // Read before the lines are built, so a missing profile or configuration ends the print at
        // once.
        readCompanyAndConfiguration(in, "DELIVERY_ORDER", "DELIVERY_ORDER");
        // The quantity keeps its fraction: a delivery of 2.75 units prints 2.75 units and their amount.
        for (const DeliveryOrderItem& line : order.lines)
            in.items << item(optionalId(line.productId), line.name, line.rate, line.quantity, line.unit,
                             line.taxPercent, order.taxEnabled);
        // A delivery order has no branch for stored figures: its discount is spread on every
        // print, after the last line is in the list.
        const double discount = spreadDocumentDiscount(in.items, order.taxEnabled, order.discountType,
                                                       order.discountPercent, order.discountAmount);
        in.bank = getDefaultBankForPrinting();
        // The payment mode slot carries a fixed text naming the document, since no payment mode is
        // taken from the order.
        in.header = {{"voucher_number", order.voucherNumber}, {"voucher_date", isoDate(order.voucherDate)},
                     {"payment_mode", QStringLiteral("DELIVERY ORDER")}, {"placeOfSupply", order.placeOfSupply}};
        putDiscountHeader(in.header, order.discountType, order.discountPercent, discount, order.taxRegime,
                          order.taxEnabled, order.narration, order.referenceDocumentNumber);
        in.party = partyMap(order.partyCode, order.customerName, order.address, order.phone, order.taxNumber);
        in.party.insert(QStringLiteral("email"), order.email);
        return in;
    });
}

std::optional<QByteArray> QuotationPrintService::printCommercialQuotation(const CommercialQuotation& quotation)
{
    return runPrint(_failure, QStringLiteral("ERR: Print handling failed inside Domain quotation printing layers: "), [&] {
        TradingInputs in;
        readCompanyAndConfiguration(in, "QUOTATION", "QUOTATION");
        for (const QuotationItem& line : quotation.lines) {
            in.items << item(optionalId(line.productId), line.name, line.rate, line.quantity, line.unit,
                             line.taxPercent, quotation.taxEnabled);
            // The reference is specific to quotations, so it is added to the line just appended
            // instead of widening the shared item().
            in.items.last().insert(QStringLiteral("reference"), line.itemReference);
        }
        // Spread on every print, as for a delivery order; the lines must be complete because each
        // share depends on the whole list.
        const double discount = spreadDocumentDiscount(in.items, quotation.taxEnabled, quotation.discountType,
                                                       quotation.discountPercent, quotation.discountAmount);
        in.bank = getDefaultBankForPrinting();
        // A quotation without a valid expiry date passes null for valid_until.
        in.header = {{"voucher_number", quotation.voucherNumber}, {"voucher_date", isoDate(quotation.voucherDate)},
                     {"payment_mode", QStringLiteral("QUOTATION")}, {"valid_until", isoDate(quotation.validUntil)},
                     {"placeOfSupply", quotation.placeOfSupply}};
        putDiscountHeader(in.header, quotation.discountType, quotation.discountPercent, discount, quotation.taxRegime,
                          quotation.taxEnabled, quotation.narration, quotation.referenceDocumentNumber);
        in.party = partyMap(quotation.partyCode, quotation.customerName, quotation.address, quotation.phone,
                            quotation.taxNumber);
        in.party.insert(QStringLiteral("email"), quotation.email);
        return in;
    });
}

std::optional<QByteArray> PurchaseOrderPrintService::printPurchaseOrder(const PurchaseOrder& order)
{
    return runPrint(_failure, QStringLiteral("ERR: Print handling failed inside Domain purchase order printing layers: "), [&] {
        TradingInputs in;
        readCompanyAndConfiguration(in, "PURCHASE_ORDER", "PURCHASE ORDER");
        // The quantity keeps its fraction, as on the delivery order.
        for (const PurchaseOrderItem& line : order.lines)
            in.items << item(optionalId(line.productId), line.name, line.rate, line.quantity, line.unit,
                             line.taxPercent, order.taxApplicable);
        // This header has no tax_enabled or discount keys. Switching tax off takes effect through
        // item(), which sets the line rates to zero.
        in.header = {{"voucher_number", order.voucherNumber}, {"voucher_date", isoDate(order.voucherDate)},
                     {"payment_mode", QStringLiteral("AS PER AGREEMENT")}, {"placeOfSupply", order.state},
                     {"expected_delivery", isoDate(order.expectedDelivery)}};
        in.party = partyMap(order.partyCode, order.partyName, order.address, order.phone, order.taxNumber);
        in.party.insert(QStringLiteral("email"), order.email);
        // The state goes into both maps as placeOfSupply, so a change to one entry needs the same
        // change in the other.
        in.party.insert(QStringLiteral("placeOfSupply"), order.state);
        return in;
    });
}

std::optional<QByteArray> PurchasePrintService::printPurchaseInvoice(const PurchaseInvoice& bill)
{
    // Logged before the work starts, so the bill number appears in the console even when the print
    // then fails.
    qDebug().noquote() << QStringLiteral("Domain executing print pipeline for Purchase Bill: ") + bill.voucherNumber;
    return runPrint(_failure, QStringLiteral("ERR: Purchase print pipeline crashed inside Domain layer: "), [&] {
        TradingInputs in;
        readCompanyAndConfiguration(in, "PURCHASE_BILL", "PURCHASE BILL");
        // The cost rate serves as the line price. As on a purchase order, no discount is spread
        // and no stored tax figures are added.
        for (const PurchaseItem& line : bill.lines)
            in.items << item(optionalId(line.productId), line.name, line.costRate, line.quantity, line.unit,
                             line.taxPercent, bill.taxApplicable);
        in.header = {{"voucher_number", bill.voucherNumber}, {"voucher_date", isoDate(bill.voucherDate)},
                     {"payment_mode", bill.paymentMode}, {"placeOfSupply", bill.state}};
        in.party = partyMap(bill.partyCode, bill.partyName, bill.address, bill.phone, bill.taxNumber);
        in.party.insert(QStringLiteral("placeOfSupply"), bill.state);
        return in;
    });
}

std::optional<QByteArray> PurchaseReturnPrintService::printPurchaseReturnVoucher(const PurchaseReturnVoucher& note)
{
    return runPrint(_failure, QStringLiteral("ERR: Purchase return print pipeline failed: "), [&] {
        TradingInputs in;
        readCompanyAndConfiguration(in, "PURCHASE_RETURN", "PURCHASE RETURN");
        // Must precede putReturnLines, which merges a stored note's discount and tax totals into
        // this header.
        in.header = {{"voucher_number", note.voucherNumber}, {"voucher_date", isoDate(note.voucherDate)},
                     {"payment_mode", note.paymentMode}, {"original_bill_ref", note.originalBillNumber},
                     {"placeOfSupply", note.state}};
        putReturnLines(in, note);
        // The party code is optional on a return note, unlike on purchase orders and bills, where
        // it is passed directly.
        in.party = partyMap(optionalId(note.partyCode), note.partyName, note.address, note.phone, note.taxNumber);
        in.party.insert(QStringLiteral("placeOfSupply"), note.state);
        return in;
    });
}

std::optional<QByteArray> SalesReturnPrintService::printSalesReturnVoucher(const SalesReturnVoucher& note)
{
    qDebug().noquote() << QStringLiteral("Domain processing pipeline for Credit Note: ") + note.voucherNumber;
    return runPrint(_failure, QStringLiteral("ERR: Sales return print pipeline failed: "), [&] {
        TradingInputs in;
        readCompanyAndConfiguration(in, "SALES_RETURN", "SALES RETURN");
        // The original invoice date is passed on as the note holds it, without the isoDate
        // conversion used for the voucher date.
        in.header = {{"voucher_number", note.voucherNumber}, {"voucher_date", isoDate(note.voucherDate)},
                     {"payment_mode", note.paymentMode}, {"original_invoice_ref", note.originalInvoiceNumber},
                     {"original_invoice_date", note.originalInvoiceDate}, {"placeOfSupply", note.state}};
        putReturnLines(in, note);
        in.party = partyMap(optionalId(note.partyCode), note.partyName, note.address, note.phone, note.taxNumber);
        in.party.insert(QStringLiteral("placeOfSupply"), note.state);
        // Follows putReturnLines because the HSN codes are written into lines that must already
        // exist. The purchase return makes no such call, so its lines carry no HSN code.
        putGstSupplyDetails(in, note.taxEnabled);
        return in;
    });
}
