#pragma once

#include "presentation/documents/document_history.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

// The OPEN of the sales invoice desk: the stored sales invoices in the document history lookup, and a picked one
// rebuilt for the desk's saved view.
namespace SalesInvoiceHistory {

// "Historical Sales Invoices": "Invoice No", "Customer Name", "Total Amount"; "Walk-In Customer" for no customer, or
// for the cash or a bank account the sale was paid into.
DocumentHistoryOptions options();

// A stored sales invoice as the desk shows it when reopened.
struct ReopenedInvoice {
    QVariantMap header;           // the inventory_vouchers row
    bool taxEnabled = false;
    std::optional<QString> taxRegime; // none: the desk keeps its own
    QString voucherNumber;
    QDateTime voucherDate;
    std::optional<int> partyCode;
    QString partyLabel;
    QString paymentMode;
    QString refDocNumber;
    QDateTime refDocDate;
    QString narration;
    QString discountType;         // as stored ("PERCENT", "AMOUNT"); "AMOUNT" for a discount found only in the totals; else "NONE"
    QString discountPercentText;  // a stored percentage as the field shows it (10 as "10.0"), or empty
    QString discountAmountText;   // the discount with the desk's decimals, or empty
    QList<QVariantMap> cart;      // id, name, qty, unit, price, tax_percent, item_reference, cost_rate
    double gross = 0;             // Σ quantity × rate of the stored lines
    double tax = 0;               // the four stored tax totals
    double discount = 0;          // gross − (total − tax), held within 0 .. gross
    double grandTotal = 0;
};

// Rebuilds an invoice from its stored header and lines; customerAccounts name the customer. A total of the invoice (its
// tax totals, its total), or a line's quantity, rate, cost or (on a taxed invoice) tax rate, that is not stored or
// cannot be read is not made up: AppException names it (StoredFigure::required).
ReopenedInvoice rebuild(const QVariantMap& header, const QList<QVariantMap>& lines,
                        const QList<QVariantMap>& customerAccounts, int decimalPlaces);
// Reads the invoice with that id and rebuilds it; none when there is no such row. Storage failures throw.
std::optional<ReopenedInvoice> reopen(qint64 voucherId, const QList<QVariantMap>& customerAccounts, int decimalPlaces);

// The tax flag of a stored invoice: its tax_enabled_at_creation, or, for older invoices without it, whether
// it carries any tax.
bool storedTaxFlag(const QVariant& taxEnabledAtCreation, double storedTax);

} // namespace SalesInvoiceHistory
