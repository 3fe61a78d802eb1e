#pragma once

#include "core/company_currency.h"
#include "core/figure_bound.h"

#include <QString>

#include <optional>

// The largest quantity a line may take is below this: more than any shop counts, so a number at or above it is a
// code scanned into the field (8901000000028) or a slip of the keys, never a quantity anybody meant; and the
// postings hold no quantity beyond it (FigureBound).
inline const double largestQuantity = FigureBound::limit(FigureBound::Kind::quantity, 0);

// Why a typed quantity that gave no whole number above 0 is refused, in plain words: "Quantity "abc" is not a
// number.", a number too large or not whole said so, and `notAboveZero` for blank text, 0 and below. A number above
// 0 is never told to be above 0 (a code scanned into the field reads as a number far too large).
QString quantityRefusal(const QString& typed, const QString& notAboveZero);

// Why a typed figure that reads as a number cannot be taken as the postings would take it, in the words shown under
// its field: "Rate ₹ 99.9996 has more than 3 decimals.", "Qty/Hours 8901000000028 is more than the company's figures
// can hold.", "Rate ₹ -5.00 is below zero."; nothing when it can. `caption` names the field.
std::optional<QString> figureRefusal(double value, FigureBound::Kind kind, const CompanyCurrency& currency,
                                     const QString& caption);
// The same for a line's total as the posting stores it: quantity × rate in the company's minor units, and its tax at
// `taxPercent` when tax is charged on it: "Line total ₹ 10503180000033.04 is more than the company's figures can hold."
std::optional<QString> lineTotalRefusal(double quantity, double rate, const CompanyCurrency& currency, double taxPercent = 0);
// A document's total with a line's taxed total added (`added`, which may be below zero where a line is replaced):
// "Grand total ₹ 10000000000000.50 is more than the company's figures can hold.", or nothing while it is held, so that
// the GRAND TOTAL a desk shows is always the figure its posting stores.
std::optional<QString> documentTotalRefusal(double documentTotal, double added, const CompanyCurrency& currency);
// A line's taxed total as the posting works it out: its amount in the company's minor units plus the tax at the rate.
double taxedLineTotal(double quantity, double rate, const CompanyCurrency& currency, double taxPercent);
