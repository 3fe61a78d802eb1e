/*
 * Works out discount and tax for the lines of a document and posts the resulting tax to the
 * ledger. calculateTaxBreakdownMetrics spreads the document discount over the lines and taxes what
 * remains of each. Its total then goes through computeBreakdown, which splits it by regime with
 * the answer of isInterState, and the split goes to postTaxLiabilityBalances. The methods keep no
 * state between calls, so the caller carries each result to the next step.
 */
#include "domain/tax_accounting_engine.h"

#include "data/app_exception.h"
#include "data/posting.h"
#include "domain/money.h"

#include <optional>

namespace {

bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::LongLong: case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// A value as a real: numbers as they are, anything else through its text; nothing when it does not read.
std::optional<double> readNumber(const QVariant& value)
{
    if (isNumber(value))
        return value.toDouble();
    bool ok = false;
    const double parsed = value.toString().trimmed().toDouble(&ok);
    return ok ? std::optional<double>(parsed) : std::nullopt;
}

// A quantity: missing counts as 0, anything present must be a number.
double readQuantity(const QVariant& value, int lineIndex)
{
    // A key that is not in the map arrives as an invalid value and counts as null, so it gives 0;
    // an empty text is present and throws.
    if (value.isNull())
        return 0;
    const std::optional<double> quantity = readNumber(value);
    if (!quantity)
        throw AppException(QStringLiteral("The quantity of line %1 is not a number.").arg(lineIndex + 1));
    return *quantity;
}

} // namespace

QVariantMap TaxAccountingEngine::calculateTaxBreakdownMetrics(const QList<QVariantMap>& lines, bool taxEnabled,
                                                              const QString& discountType, double discountPercent,
                                                              double discountAmount)
{
    struct Line { double price, qty, taxPercent, gross; };
    QList<Line> parsed;
    parsed.reserve(lines.size());
    double subtotal = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QVariantMap& input = lines.at(i);
        // An unreadable price or tax rate counts as 0, whereas an unreadable quantity stops the
        // whole calculation.
        const double price = readNumber(input.value(QStringLiteral("price"))).value_or(0);
        const double qty = readQuantity(input.value(QStringLiteral("qty")), i);
        const double taxPercent = readNumber(input.value(QStringLiteral("tax_percent"))).value_or(0);
        parsed.append({price, qty, taxPercent, price * qty});
        subtotal += price * qty;
    }

    // Whichever form the discount is given in, both forms are worked out: on a subtotal of 300, 10
    // percent gives 30, and an amount of 45 gives 15 percent. With another type both stay 0.
    double percent = 0;
    double discount = 0;
    const QString type = discountType.toUpper();
    if (type == QLatin1String("PERCENT")) {
        percent = std::max(0.0, discountPercent);
        discount = percent / 100 * subtotal;
    } else if (type == QLatin1String("AMOUNT")) {
        discount = std::min(std::max(0.0, discountAmount), subtotal);
        percent = subtotal > 0 ? discount / subtotal * 100 : 0;
    }
    // A percentage above 100 is cut back together with its amount, so that the two still match.
    if (percent > 100) {
        percent = 100;
        discount = subtotal;
    }
    if (discount > subtotal)
        discount = subtotal;

    // The last line with a positive gross takes what is left of the discount, so the shares add up to it.
    int remainderLine = -1;
    for (int i = parsed.size() - 1; i >= 0; --i) {
        if (parsed.at(i).gross > 0) {
            remainderLine = i;
            break;
        }
    }

    double remaining = discount;
    double totalTax = 0;
    QVariantList resultLines;
    resultLines.reserve(parsed.size());
    for (int i = 0; i < parsed.size(); ++i) {
        const Line& line = parsed.at(i);
        double share = 0;
        if (discount > 0 && subtotal > 0 && line.gross > 0) {
            if (i == remainderLine) {
                share = remaining;
            } else {
                // Rounding up must not hand out more than is left: 0.03 over five equal lines
                // gives 0.01 three times, then nothing. A discount of 10 over three lines of 100
                // gives 3.33 and 3.33, and the remainder line takes 3.34.
                share = std::min(Money::round(line.gross / subtotal * discount, 2), remaining);
                remaining -= share;
            }
        }
        // The upper bound is kept at 0 or more because std::clamp needs its bounds in order; a
        // line with a negative gross therefore gets no share.
        share = std::clamp(share, 0.0, std::max(0.0, line.gross));
        const double taxable = line.gross - share;
        // The tax is taken after the discount and is not rounded here: 100 less 3.33 at 18 percent
        // gives 17.4006.
        const double tax = taxEnabled && taxable > 0 ? line.taxPercent / 100 * taxable : 0;
        totalTax += tax;
        resultLines.append(QVariantMap{{QStringLiteral("price"), line.price},
                                       {QStringLiteral("qty"), line.qty},
                                       {QStringLiteral("tax_percent"), line.taxPercent},
                                       {QStringLiteral("gross_amount"), line.gross},
                                       {QStringLiteral("discount_amount"), share},
                                       {QStringLiteral("taxable_amount"), taxable},
                                       {QStringLiteral("tax_amount"), tax}});
    }

    // The discount and the tax are each returned under two keys; a change to one value must reach
    // both.
    return {{QStringLiteral("subtotal"), subtotal},
            {QStringLiteral("discount"), discount},
            {QStringLiteral("discount_amount"), discount},
            {QStringLiteral("discount_percent"), percent},
            {QStringLiteral("taxable_amount"), subtotal - discount},
            {QStringLiteral("tax"), totalTax},
            {QStringLiteral("total_tax"), totalTax},
            {QStringLiteral("grand_total"), subtotal - discount + totalTax},
            {QStringLiteral("lines"), resultLines}};
}

bool TaxAccountingEngine::isInterState(const QString& taxRegime, const QString& companyState, const QString& partyState)
{
    if (taxRegime.trimmed().compare(QLatin1String("INDIAN_GST"), Qt::CaseInsensitive) != 0)
        return false;
    const QString party = partyState.trimmed();
    // A party without a state counts as being in the company's own state.
    return !party.isEmpty() && party.compare(companyState.trimmed(), Qt::CaseInsensitive) != 0;
}

TaxBreakdownResult TaxAccountingEngine::computeBreakdown(bool isInterState, const QString& taxRegime, double totalTax)
{
    TaxBreakdownResult result;
    if (totalTax <= 0)
        return result;
    // Under GST a tax of 36 becomes 18 and 18 within a state or 36 as igst between states; under
    // another regime all of it is vat.
    if (taxRegime.toUpper() == QLatin1String("INDIAN_GST")) {
        if (isInterState) {
            result.igst = totalTax;
        } else {
            result.cgst = totalTax / 2;
            result.sgst = totalTax / 2;
        }
    } else {
        result.vat = totalTax;
    }
    return result;
}

void TaxAccountingEngine::postTaxLiabilityBalances(int sign, qint64 headerId, bool isInput,
                                                   const TaxBreakdownResult& breakdown, Transaction& txn, double totalTax)
{
    // totalTax only decides whether anything is posted; the amounts come from the breakdown.
    // isInput picks the first or the second account code of each pair.
    if (totalTax <= 0)
        return;
    insertLineAndAdjustLedger(txn, headerId, sign, isInput ? 1004 : 2001, breakdown.cgst);
    insertLineAndAdjustLedger(txn, headerId, sign, isInput ? 1005 : 2002, breakdown.sgst);
    insertLineAndAdjustLedger(txn, headerId, sign, isInput ? 1006 : 2003, breakdown.igst);
    insertLineAndAdjustLedger(txn, headerId, sign, isInput ? 1007 : 2004, breakdown.vat);
}

void TaxAccountingEngine::insertLineAndAdjustLedger(Transaction& txn, qint64 headerId, int sign, int accountCode,
                                                    double amount)
{
    // Parts of the breakdown that are 0 leave no journal line, so an inter-state document posts
    // igst alone.
    if (amount > 0)
        Posting::postJournalLine(txn, headerId, accountCode, amount, sign);
}
