/*
 * Turns a stored sales invoice back into what the desk shows when it is reopened. Control enters
 * at `reopen`, which reads the header row and then the joined lines, and hands both to `rebuild`,
 * which touches no storage. There the tax comes first, because the tax flag may depend on it; the
 * lines then give the gross, and only with gross, tax and total known can the discount be worked
 * out. Required figures throw when unreadable, while texts, dates and the party code are left
 * blank or unset. `options` only sets up the lookup in which an invoice is picked.
 */
#include "presentation/sales/sales_invoice_history.h"

#include "core/app_exception.h"
#include "data/postings/db_inventory.h"
#include "core/number_text.h"
#include "core/stored_figure.h"

#include <QDebug>
#include <algorithm>
#include <cmath>

namespace SalesInvoiceHistory {
namespace {

// The fallback is for a null value, which includes a key missing from the map; an empty text that
// is stored comes back empty.
QString textOr(const QVariant& value, const QString& fallback)
{
    return value.isNull() ? fallback : value.toString();
}

// The stored date-time; none (an invalid one, shown blank) when nothing readable is stored, never today.
QDateTime storedDateTime(const QVariant& value)
{
    QDateTime parsed = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    // A text that does not parse as a date-time is tried once more as a date alone, set at
    // midnight. If that fails too, the invalid QDate makes the result invalid.
    if (!parsed.isValid())
        parsed = QDateTime(QDate::fromString(value.toString(), Qt::ISODate), QTime(0, 0));
    return parsed;
}

} // namespace

DocumentHistoryOptions options()
{
    DocumentHistoryOptions options;
    options.voucherType = QStringLiteral("SALES_INVOICE");
    options.title = QStringLiteral("Historical Sales Invoices");
    options.emptyMessage = QStringLiteral("No Sales records available to List!");
    options.numberCaption = QStringLiteral("Invoice No");
    options.partyCaption = QStringLiteral("Customer Name");
    options.noPartyName = QStringLiteral("Walk-In Customer");
    options.moneyAccountIsNoParty = true;
    return options;
}

// A flag that is present wins over the tax, so a stored 0 means untaxed even when tax totals are
// there. The tolerance on the null path keeps a rounding residue in the summed totals from
// counting as tax.
bool storedTaxFlag(const QVariant& taxEnabledAtCreation, double storedTax)
{
    if (taxEnabledAtCreation.isNull())
        return storedTax > 0.000001;
    switch (taxEnabledAtCreation.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        // Numbers are cut to a whole before the test, so 1 and 1.0 mean taxed while 0 and 2 do
        // not.
        return static_cast<qint64>(taxEnabledAtCreation.toDouble()) == 1;
    default: {
        const QString text = taxEnabledAtCreation.toString();
        // A bool arrives here as well and reads as "true" or "false". The text is not trimmed, and
        // "1.0" as text does not count as taxed.
        return text == QLatin1String("1") || text.toLower() == QLatin1String("true");
    }
    }
}

// Works in one pass with no partial result: the first required figure that cannot be read throws,
// and the caller gets no invoice at all. `decimalPlaces` affects the discount amount text only;
// the numeric fields keep their full precision.
ReopenedInvoice rebuild(const QVariantMap& header, const QList<QVariantMap>& lines,
                        const QList<QVariantMap>& customerAccounts, int decimalPlaces)
{
    ReopenedInvoice invoice;
    invoice.header = header;
    const QString number = textOr(header.value(QStringLiteral("voucher_number")), QString());
    // A total the invoice does not hold in a readable form is not taken as 0: the invoice is not reopened.
    const QString invoiceNamed = QStringLiteral("Invoice %1").arg(number);
    // Binds the header and the invoice's name, so that a failure tells which total of which
    // invoice is unreadable.
    const auto figure = [&](const char* key, const char* what) {
        return StoredFigure::required(header.value(QLatin1String(key)), invoiceNamed, QLatin1String(what));
    };
    invoice.tax = figure("cgst_total", "CGST total") + figure("sgst_total", "SGST total") + figure("igst_total", "IGST total")
                + figure("vat_total", "VAT total");
    // Must follow the sum above, which is the evidence for an invoice that stores no flag.
    invoice.taxEnabled = storedTaxFlag(header.value(QStringLiteral("tax_enabled_at_creation")), invoice.tax);

    const QString partyText = header.value(QStringLiteral("party_code")).toString();
    invoice.partyLabel = QStringLiteral("Walk-In Customer"); // a sale to no customer account: cash, bank or UPI
    // Codes are compared as text, so it does not matter whether either side holds a number or a
    // string. The search ends at the first matching code even if that account has no name, in
    // which case the walk-in label stays.
    for (const QVariantMap& account : customerAccounts)
        if (account.value(QStringLiteral("code")).toString() == partyText) {
            const QString name = account.value(QStringLiteral("name")).toString();
            if (!name.isEmpty())
                invoice.partyLabel = name;
            break;
        }

    for (int i = 0; i < lines.size(); ++i) {
        const QVariantMap& line = lines.at(i);
        QString name = line.value(QStringLiteral("item_name")).toString();
        // The name stored on the line goes first, so the product's own name is used only when the
        // line has none.
        if (name.isEmpty())
            name = line.value(QStringLiteral("item_prod_name")).toString();
        // A figure the line does not hold in a readable form is not shown as 0: the invoice is not reopened.
        const QString lineNamed = QStringLiteral("Line %1 (%2) of invoice %3").arg(i + 1).arg(name, number);
        // Declared inside the loop because its message carries this line's position, counted from
        // 1, and its name.
        const auto stored = [&](const char* key, const char* what) {
            return StoredFigure::required(line.value(QLatin1String(key)), lineNamed, QLatin1String(what));
        };
        const double quantity = stored("quantity", "quantity");
        const double rate = stored("rate", "rate");
        invoice.gross += quantity * rate;
        // An untaxed invoice charged no rate: its lines' rate is 0 whatever is stored.
        const double taxRate = invoice.taxEnabled ? stored("tax_rate", "tax rate") : 0.0;
        invoice.cart.append({{QStringLiteral("id"), line.value(QStringLiteral("product_id"))},
                             {QStringLiteral("name"), name},
                             {QStringLiteral("qty"), quantity},
                             {QStringLiteral("unit"), textOr(line.value(QStringLiteral("item_prod_unit")), QString())},
                             {QStringLiteral("price"), rate},
                             {QStringLiteral("tax_percent"), taxRate},
                             {QStringLiteral("item_reference"), textOr(line.value(QStringLiteral("item_reference")), QString())},
                             {QStringLiteral("cost_rate"), stored("cost_rate", "cost")}});
    }

    invoice.grandTotal = figure("total_amount", "total");
    // Example: gross 100, tax 18 and total 108 give net 90 and so a discount of 10. A tax above
    // the total gives net 0 instead of a negative one.
    const double net = std::max(0.0, invoice.grandTotal - invoice.tax);
    // std::clamp needs its upper bound to be no less than its lower one, hence the max: a negative
    // gross yields the range 0 to 0.
    invoice.discount = std::clamp(invoice.gross - net, 0.0, std::max(0.0, invoice.gross));

    const QVariant regime = header.value(QStringLiteral("tax_regime"));
    if (!regime.isNull())
        invoice.taxRegime = regime.toString();
    invoice.voucherNumber = textOr(header.value(QStringLiteral("voucher_number")), QString());
    // What the invoice stores, and nothing in place of what it does not: no date of today, no party, no mode.
    invoice.voucherDate = storedDateTime(header.value(QStringLiteral("voucher_date")));
    bool partyOk = false;
    const int partyCode = header.value(QStringLiteral("party_code")).toString().toInt(&partyOk);
    // An empty or non-numeric code leaves `partyCode` unset, which keeps it distinct from a code
    // of 0.
    if (partyOk)
        invoice.partyCode = partyCode;
    invoice.paymentMode = textOr(header.value(QStringLiteral("payment_mode")), QString());
    invoice.refDocNumber = textOr(header.value(QStringLiteral("ref_doc_number")), QString());
    invoice.refDocDate = storedDateTime(header.value(QStringLiteral("ref_doc_date")));
    invoice.narration = textOr(header.value(QStringLiteral("narration")), QString());
    // The discount as the invoice stored it: a percentage stays a percentage. An invoice that stores none, but whose
    // totals say it was given one, shows that amount.
    const QString storedType = header.value(QStringLiteral("discount_type")).toString().trimmed().toUpper();
    const std::optional<double> storedPercent = NumberText::stored(header.value(QStringLiteral("discount_percent")));
    const std::optional<double> storedAmount = NumberText::stored(header.value(QStringLiteral("discount_amount")));
    // A type counts only together with its own readable figure. "PERCENT" with no readable
    // percentage skips the "AMOUNT" branch too and falls to the difference found in the totals.
    if (storedType == QLatin1String("PERCENT") && storedPercent) {
        invoice.discountType = storedType;
        invoice.discountPercentText = NumberText::real(*storedPercent);
        // A stored amount is preferred to the derived one, as the latter can carry rounding from
        // the totals.
        invoice.discountAmountText = NumberText::fixed(storedAmount.value_or(invoice.discount), decimalPlaces);
    } else if (storedType == QLatin1String("AMOUNT") && storedAmount) {
        invoice.discountType = storedType;
        invoice.discountAmountText = NumberText::fixed(*storedAmount, decimalPlaces);
    } else if (invoice.discount > 0.000001) {
        invoice.discountType = QStringLiteral("AMOUNT");
        invoice.discountAmountText = NumberText::fixed(invoice.discount, decimalPlaces);
    } else {
        invoice.discountType = QStringLiteral("NONE");
    }
    qDebug().noquote() << QStringLiteral("Historical Invoice Loaded: %1 | Gross: %2 | Tax: %3 | Discount: %4 | Grand Total: %5")
                              .arg(invoice.voucherNumber, NumberText::real(invoice.gross), NumberText::real(invoice.tax),
                                   NumberText::real(invoice.discount), NumberText::real(invoice.grandTotal));
    return invoice;
}

std::optional<ReopenedInvoice> reopen(qint64 voucherId, const QList<QVariantMap>& customerAccounts, int decimalPlaces)
{
    const std::optional<QVariantMap> header = InventoryQueries::getInventoryVoucher(voucherId);
    if (!header)
        return std::nullopt;
    // The lines are read only once the header is known to exist. An invoice without lines is still
    // rebuilt, with an empty cart and gross 0.
    return rebuild(*header, InventoryQueries::getInventoryVoucherItemsWithProducts(voucherId), customerAccounts, decimalPlaces);
}

} // namespace SalesInvoiceHistory
