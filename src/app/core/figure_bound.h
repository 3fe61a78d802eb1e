#pragma once

#include "core/company_currency.h"

#include <QString>

// How far and how finely the company's figures are held, and why a figure outside that is refused: the one rule of
// the entry fields that take figures and of the postings that store them.
//
// Amounts are stored as doubles rounded to the company's minor units, and every rounding and comparison in minor
// units reads an amount by its first 15 significant digits: a decimal of up to 15 digits reads into a double and back
// unchanged, one of more does not (…409.93 may come back as …409.90). So a figure is held, to its last unit, while
// it has at most 15 digits in its units: an amount below 10,000,000,000,000 at 2 decimals (1,000,000,000,000 at 3),
// a quantity, kept to six decimals, below 1,000,000,000.
namespace FigureBound {

enum class Kind {
    quantity, // six decimals
    rate,     // a price or rate: the company's decimals, at least three (as many as screens and prints show)
    amount,   // the company's decimals
};

constexpr int quantityDecimals = 6;
constexpr int leastRateDecimals = 3;

// The decimals a figure of the kind keeps.
int decimals(Kind kind, int moneyDecimals);
// Every figure of the kind that is held lies below this in size: 1,000,000,000 for a quantity.
double limit(Kind kind, int moneyDecimals);

enum class Fault { none, notANumber, negative, finer, beyond, belowUnit };

// Why a figure typed or imported for the kind cannot be stored as it is: not a finite number, below zero (unless
// `mayBeNegative`), beyond the limit, or with more decimals than the kind keeps (a sum's binary noise aside).
Fault typedFault(double value, Kind kind, int moneyDecimals, bool mayBeNegative = false);
// Why a rate typed to value units (a stock count's cost rate) cannot be taken: typedFault's reasons, and a positive
// rate that rounds to nothing in the company's minor units (Fault::belowUnit), which would book the units at nothing.
Fault valuingRateFault(double value, int moneyDecimals);
// Why a figure a posting worked out or read (a total, a tax, a stored cost) cannot be stored: not a finite number,
// beyond the limit, or below zero unless `mayBeNegative`.
Fault heldFault(double value, Kind kind, int moneyDecimals, bool mayBeNegative = true);

// The figure as given, never with an exponent: a quantity in its shortest form ("0.0000001", "8901000000028"); an
// amount or rate in the company's form, with more decimals where the figure has them ("₹ 100.00", "₹ 99.9996");
// the figure alone in its shortest form while the currency is not read.
QString text(double value, Kind kind, const CompanyCurrency& currency);

// The refusal of a fault, with `subject` naming the figure: "the quantity 1000000000 is more than the company's
// figures can hold.", "the rate ₹ 99.9996 has more than 3 decimals.", "the amount ₹ -2.00 is below zero.", "the
// total is not a number.", "the cost rate ₹ 0.004 is below the smallest unit, ₹ 0.01." Empty for Fault::none.
QString refusal(Fault fault, Kind kind, double value, const CompanyCurrency& currency, const QString& subject);

// The text with its first letter in capitals, for a refusal that starts a message.
QString sentence(const QString& text);

} // namespace FigureBound
