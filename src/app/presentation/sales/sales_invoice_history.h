#pragma once

#include "presentation/framework/lookup/lookup_column.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStyledItemDelegate>
#include <QVariantMap>
#include <optional>

// The OPEN of the sales invoice desk: the stored sales invoices in a lookup window, and a picked one rebuilt
// for the desk's saved view.
namespace SalesInvoiceHistory {

// Every stored sales invoice, newest first; a failing read is logged and gives no rows.
QList<QVariantMap> fetchRows();
// "Invoice No", "Customer Name", "Total Amount".
QList<LookupColumn> columns();
// The rows whose voucher_number or party_name contains the text, in any letter case, in their order.
QList<QVariantMap> search(const QList<QVariantMap>& rows, const QString& text);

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
    QString discountType;         // "AMOUNT" when a discount is found, else "NONE"
    QString discountAmountText;   // the discount with the desk's decimals, or empty
    QList<QVariantMap> cart;      // id, name, qty, unit, price, tax_percent, item_reference, cost_rate
    double gross = 0;             // Σ quantity × rate of the stored lines
    double tax = 0;               // the four stored tax totals
    double discount = 0;          // gross − (total − tax), held within 0 .. gross
    double grandTotal = 0;
};

// Rebuilds an invoice from its stored header and lines; customerAccounts name the customer.
ReopenedInvoice rebuild(const QVariantMap& header, const QList<QVariantMap>& lines,
                        const QList<QVariantMap>& customerAccounts, int decimalPlaces);
// Reads the invoice with that id and rebuilds it; none when there is no such row. Storage failures throw.
std::optional<ReopenedInvoice> reopen(qint64 voucherId, const QList<QVariantMap>& customerAccounts, int decimalPlaces);

// The tax flag of a stored invoice: its tax_enabled_at_creation, or, for older invoices without it, whether
// it carries any tax.
bool storedTaxFlag(const QVariant& taxEnabledAtCreation, double storedTax);

} // namespace SalesInvoiceHistory

// The history row of the lookup window: a receipt mark and the number in bold monospace, the customer
// ("Walk-In Customer" when none), the total as the desk writes amounts.
class SalesInvoiceHistoryTile : public QStyledItemDelegate {
    Q_OBJECT
public:
    SalesInvoiceHistoryTile(QString currencySymbol, int decimalPlaces, QObject* parent = nullptr);
    // The text a cell of a row shows.
    QString cellText(const QVariantMap& row, int column) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QString _currencySymbol;
    int _decimalPlaces;
};
