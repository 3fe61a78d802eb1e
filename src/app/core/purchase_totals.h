#pragma once

#include "core/tax_accounting_engine.h"

#include <QList>

// The figures of a purchase bill, worked out the same way on the screen, in its posting and in its print (the tax
// engine's lines without a discount), so the bill shown, the balance check, the stored bill, its journal and the
// printout agree: each line's value (cost × quantity) and tax are rounded to the company's minor units, the
// subtotal and the tax are their sums, the tax is split by the regime and the place of supply, and the grand total
// is subtotal plus tax.
struct PurchaseLineFigures {
    double cost = 0;
    double quantity = 0;
    double taxPercent = 0;
};

struct PurchaseTotals {
    double subtotal = 0;
    double totalTax = 0;
    TaxBreakdownResult tax;  // the split of totalTax
    double grandTotal = 0;
    QList<double> lineTax;   // per line, in order (0 when tax does not apply)
};

// Without tax every tax figure is 0 and the grand total is the subtotal.
PurchaseTotals purchaseTotals(const QList<PurchaseLineFigures>& lines, bool taxApplies, bool interState,
                              const QString& taxRegime, int decimals);
