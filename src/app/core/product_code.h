#pragma once

#include "core/company_currency.h"

#include <QString>
#include <QStringList>
#include <optional>

// An item code or barcode names one product: codes are compared in any letter case, and an item code against the
// barcodes as well as the item codes. The form of comparison, and what is said when a product cannot be taken as
// it is stored, are written here once for the product form, the import and every desk that takes scans.
namespace ProductCode {

// The form in which codes are compared: blanks at the ends dropped, upper-cased as QString::toUpper does it.
QString key(QStringView code);

// The refusal of a code that several products carry (a file from before codes were kept apart): names the code and
// every product it fits, and the product form as the place where they are given codes of their own.
QString sharedRefusal(const QString& code, const QStringList& names);

// Why a product's stored price or rate cannot be taken at a desk as it stands: held with more decimals than prices are
// kept (a file from before that rule). The refusal names the product, the figure and the product form where it is
// mended; empty when the figure can be taken (a figure that could not be read is each desk's own refusal).
QString finerPriceRefusal(const QString& product, const QString& priceName, const std::optional<double>& value,
                          const CompanyCurrency& currency);

} // namespace ProductCode
