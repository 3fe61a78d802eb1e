#pragma once

#include "core/tax_accounting_engine.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

// What a customer gets back for goods returned against a sales document: what they paid for the returned
// quantity (its amount less its share of the document discount, and its tax as the document charged it), in the
// company's minor units. A debit note against a purchase bill is worked out the same way, with the supplier's
// bill in the place of the sale. The paid figures of a product are shared out by quantity with the rounding carried
// over from one credit note to the next, so the credit notes of a document never return more than was paid,
// and returning everything gives back exactly what was paid.
namespace SalesReturnRefund {

// Quantities closer than this count as equal (a sale of 1.1 less a return of 0.3 leaves 0.8).
constexpr double kQuantityTolerance = 1e-9;

// One product of a sales document, its lines taken together.
struct ReturnableProduct {
    qint64 productId = 0;
    QString name;             // the name on its first line
    double rate = 0;          // price per unit before the discount (the average when its lines differ)
    double taxPercent = 0;    // the tax rate of its first line
    double soldQty = 0;
    double returnedQty = 0;   // by earlier credit notes of the document
    double paidTaxable = 0;   // its amounts less their discount shares
    double paidTax = 0;       // 0 when the document charged no tax
    // What is left to return with its fraction, not below 0.
    double left() const;
};

// A sales document as a return sees it.
struct ReturnableSale {
    QVariantMap voucher;      // its inventory_vouchers row
    bool taxEnabled = false;  // the document's own tax flag
    bool interState = false;  // its tax was IGST
    QString taxRegime;
    QList<ReturnableProduct> products; // in the order they first appear on it
};

// The refund of one returned product.
struct LineRefund {
    qint64 productId = 0;
    QString name;
    double quantity = 0;
    double rate = 0;
    double taxPercent = 0;
    double gross = 0;         // quantity × rate, rounded
    double taxable = 0;       // what was paid for the quantity before tax
    double tax = 0;
    double discount() const { return gross - taxable; } // the discount share returned with it
};

struct Refund {
    QList<LineRefund> lines;  // the products with a quantity, in the sale's order
    double netReturned = 0;   // sum of the lines' taxable amounts
    double tax = 0;
    double total = 0;         // netReturned + tax
    TaxBreakdownResult split; // the tax split as the sale's was
};

// The refund of `qty` more units of the product after its earlier returns. A tax paid as CGST and SGST halves
// (`halves`, an even number of minor units) is given back half by half, so the two stay equal.
LineRefund refundFor(const ReturnableProduct& product, double qty, int decimals, TaxCharge charge = TaxCharge::wholeRate);
// The refund of the quantities (product id → units; products not on the sale or at 0 are left out).
Refund refund(const ReturnableSale& sale, const QHash<qint64, double>& quantities, int decimals);

} // namespace SalesReturnRefund
