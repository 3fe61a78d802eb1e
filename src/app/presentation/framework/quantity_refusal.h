#pragma once

#include <QString>

#include <limits>

// The largest quantity a line may take: more than any shop counts, so a number above it is a code scanned into the
// field (8901000000028) or a slip of the keys, never a quantity anybody meant.
inline constexpr double largestQuantity = std::numeric_limits<int>::max();

// Why a typed quantity that gave no whole number above 0 is refused, in plain words: "Quantity "abc" is not a
// number.", a number too large or not whole said so, and `notAboveZero` for blank text, 0 and below. A number above
// 0 is never told to be above 0 (a code scanned into the field reads as a number far too large).
QString quantityRefusal(const QString& typed, const QString& notAboveZero);
