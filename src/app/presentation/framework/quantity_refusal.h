#pragma once

#include <QString>

// Why a typed quantity that gave no whole number above 0 is refused, in plain words: "Quantity "abc" is not a
// number.", a number too large or not whole said so, and `notAboveZero` for blank text, 0 and below. A number above
// 0 is never told to be above 0 (a code scanned into the field reads as a number far too large).
QString quantityRefusal(const QString& typed, const QString& notAboveZero);
