#pragma once

#include "core/tax_accounting_engine.h"

#include <QList>
#include <QString>

// A trading line as the tax engine prices it.
struct PricedLine {
    double price = 0;
    double qty = 0;
    double taxPercent = 0;
};

// A document's figures in the currency's minor units, worked out once: each line's in the order given, and the sums.
struct DocumentFigures {
    struct Line {
        qint64 gross = 0;    // price × qty rounded
        qint64 discount = 0; // its share of the header discount
        qint64 taxable = 0;  // gross less discount
        qint64 tax = 0;
    };
    QList<Line> lines;
    qint64 subtotal = 0;
    qint64 discount = 0;
    qint64 tax = 0;
    double discountPercent = 0;
    qint64 taxable() const { return subtotal - discount; }
    qint64 grandTotal() const { return subtotal - discount + tax; }
};

// The figures of typed lines as TaxAccountingEngine::calculateTaxBreakdownMetrics works them out (it reads its lines
// into these), in minor units and without a map per line: what a posting checks and writes.
DocumentFigures documentFigures(const QList<PricedLine>& lines, bool taxEnabled, TaxCharge charge, const QString& discountType,
                                double discountPercent, double discountAmount, int decimals);
