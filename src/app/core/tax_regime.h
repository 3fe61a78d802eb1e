#pragma once

#include <QString>
#include <QStringView>

// What differs between the tax regimes a company works under ("INDIAN_GST", "UAE_VAT", "OMAN_VAT"): the name of
// the tax registration number and its shape, the payment chip of a bank settlement, the bank's branch code.
// Regime codes compare trimmed and in any case; a code that is neither UAE nor Oman VAT reads as Indian GST
// unless said otherwise below.
namespace TaxRegime {

bool isUae(const QString& regime);
bool isOman(const QString& regime);
// Indian GST: "INDIAN_GST", and a blank code (a profile that names none).
bool isIndia(const QString& regime);

// "GSTIN", "TRN" or "VATIN"; "Tax ID" for a regime of none of the three.
QString taxNumberLabel(const QString& regime);
// The heading of the tax number in the VAT and GST returns: "GSTIN", "Tax Registration Number (TRN)" (UAE),
// "VAT Identification Number (VATIN)" (Oman).
QString taxNumberHeading(const QString& regime);
// A valid example of the regime's number: "33AAAAA0000A1Z5", "100123456700003", "OM1100012345" (blank for
// other regimes).
QString taxNumberExample(const QString& regime);
// Why a tax number (already trimmed and in capitals) does not have its regime's shape, or an empty text when it
// does: a GSTIN is 15 characters, a state code from 01 to 38 (or 97), the ten characters of a PAN (five letters,
// four digits, a letter), an entity character, "Z" and a check character; a TRN 15 digits; an Oman VATIN "OM"
// and 10 digits. Other regimes take any text. A blank number is for the caller to judge.
QString taxNumberProblem(const QString& regime, const QString& number);

// The text of a settlement chip: the stored payment code "UPI" reads "BANK" outside India; every other code
// reads as itself.
QString paymentModeText(const QString& mode, const QString& regime);
// The label of a bank's branch code: "IFSC Code" in India, "Bank / SWIFT Code" elsewhere.
QString bankCodeLabel(const QString& regime);
// The bank a new company is offered: "STATE BANK OF INDIA" in India, blank elsewhere.
QString defaultBankName(const QString& regime);

} // namespace TaxRegime

namespace PhoneNumber {

// A phone number as people write it: digits, blanks, hyphens and brackets, with one "+" allowed only in front,
// holding 7 to 15 digits ("+971 4 123 4567", "(0471) 255-0123"). Blanks around it do not count.
bool isValid(QStringView text);

} // namespace PhoneNumber
