/*
 * Chooses labels, examples and checks by regime code, and tests phone numbers by shape and digit
 * count. The regime functions all ask isUae, isOman and isIndia, so how a code is compared is
 * settled in one place. taxNumberProblem builds its message from the label and example functions,
 * which keeps the example shown in line with the pattern only as long as both are changed
 * together.
 */
#include "core/tax_regime.h"

#include <QRegularExpression>

namespace TaxRegime {

namespace {

bool is(const QString& regime, QLatin1String code)
{
    return regime.trimmed().compare(code, Qt::CaseInsensitive) == 0;
}

bool matchesWhole(const QRegularExpression& pattern, const QString& text)
{
    return pattern.match(text).hasMatch();
}

} // namespace

bool isUae(const QString& regime)
{
    return is(regime, QLatin1String("UAE_VAT"));
}

bool isOman(const QString& regime)
{
    return is(regime, QLatin1String("OMAN_VAT"));
}

bool isIndia(const QString& regime)
{
    // A blank code counts as Indian, so a profile without a regime gets the GSTIN label and is
    // held to the GSTIN shape.
    return regime.trimmed().isEmpty() || is(regime, QLatin1String("INDIAN_GST"));
}

QString taxNumberLabel(const QString& regime)
{
    if (isUae(regime))
        return QStringLiteral("TRN");
    if (isOman(regime))
        return QStringLiteral("VATIN");
    if (isIndia(regime))
        return QStringLiteral("GSTIN");
    return QStringLiteral("Tax ID");
}

QString taxNumberHeading(const QString& regime)
{
    if (isUae(regime))
        return QStringLiteral("Tax Registration Number (TRN)");
    if (isOman(regime))
        return QStringLiteral("VAT Identification Number (VATIN)");
    return taxNumberLabel(regime);
}

QString taxNumberExample(const QString& regime)
{
    if (isUae(regime))
        return QStringLiteral("100123456700003");
    if (isOman(regime))
        return QStringLiteral("OM1100012345");
    if (isIndia(regime))
        return QStringLiteral("33AAAAA0000A1Z5");
    return QString();
}

QString taxNumberProblem(const QString& regime, const QString& number)
{
    // Anchored so that the whole text must match, not a part of it, and static so that each
    // pattern is built once. Matching is case-sensitive: a number in small letters is refused.
    static const QRegularExpression gstin(QRegularExpression::anchoredPattern(
        QStringLiteral("(0[1-9]|[12][0-9]|3[0-8]|97)[A-Z]{5}[0-9]{4}[A-Z][1-9A-Z]Z[0-9A-Z]")));
    static const QRegularExpression trn(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{15}")));
    static const QRegularExpression vatin(QRegularExpression::anchoredPattern(QStringLiteral("OM[0-9]{10}")));
    // A regime that is none of the three has no shape, and the null pointer lets any text through.
    // For the others only the shape is tested; the last GSTIN character may be any digit or
    // capital and is not calculated.
    const QRegularExpression* shape = isUae(regime) ? &trn : isOman(regime) ? &vatin : isIndia(regime) ? &gstin : nullptr;
    if (!shape || matchesWhole(*shape, number))
        return QString();
    QString rule;
    if (isUae(regime))
        rule = QStringLiteral("15 digits");
    else if (isOman(regime))
        rule = QStringLiteral("OM followed by 10 digits");
    else
        rule = QStringLiteral("15 characters starting with the state code");
    return QStringLiteral("Enter a valid %1: %2, e.g. %3.").arg(taxNumberLabel(regime), rule, taxNumberExample(regime));
}

QString paymentModeText(const QString& mode, const QString& regime)
{
    // The mode is compared exactly, unlike regime codes, so "upi" or " UPI" is returned unchanged.
    if (mode == QLatin1String("UPI") && !isIndia(regime))
        return QStringLiteral("BANK");
    return mode;
}

QString bankCodeLabel(const QString& regime)
{
    return isIndia(regime) ? QStringLiteral("IFSC Code") : QStringLiteral("Bank / SWIFT Code");
}

QString defaultBankName(const QString& regime)
{
    return isIndia(regime) ? QStringLiteral("STATE BANK OF INDIA") : QString();
}

} // namespace TaxRegime

namespace PhoneNumber {

bool isValid(QStringView text)
{
    // The shape alone would accept "12-34" or a lone bracket, so the digits are counted separately
    // below. "(0471) 255-0123" has the shape and 11 digits, and passes.
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(QStringLiteral("\\+?[0-9() -]+")));
    const QString trimmed = text.trimmed().toString();
    if (!shape.match(trimmed).hasMatch())
        return false;
    qsizetype digits = 0;
    for (const QChar c : trimmed)
        digits += c.isDigit() ? 1 : 0;
    return digits >= 7 && digits <= 15;
}

} // namespace PhoneNumber
