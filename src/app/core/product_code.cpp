/*
 * Gives product codes their comparison form and words the refusals shown when a code or a stored
 * price cannot be taken. The functions keep no state and only return text, so acting on a refusal
 * is up to the caller.
 */
#include "core/product_code.h"

#include "core/figure_bound.h"

namespace ProductCode {

QString key(QStringView code)
{
    return code.trimmed().toString().toUpper();
}

QString sharedRefusal(const QString& code, const QStringList& names)
{
    QStringList quoted;
    for (const QString& name : names)
        quoted << QLatin1Char('"') + name + QLatin1Char('"');
    return QStringLiteral("Code \"%1\" not taken: it names %2 products, %3. Give each its own code in the product form "
                          "(PRODUCTS / ITEMS).")
        .arg(code.trimmed())
        .arg(names.size())
        .arg(quoted.join(QStringLiteral(", ")));
}

QString finerPriceRefusal(const QString& product, const QString& priceName, const std::optional<double>& value,
                          const CompanyCurrency& currency)
{
    // Only the finer fault produces a message. A missing value or a different fault also returns
    // empty text, so an empty result does not prove the figure valid.
    if (!value
        || FigureBound::typedFault(*value, FigureBound::Kind::rate, currency.decimals, true) != FigureBound::Fault::finer)
        return {};
    return QStringLiteral("\"%1\" not taken: its %2 is stored as %3, with more than %4 decimals. Correct it in the "
                          "product form (PRODUCTS / ITEMS).")
        .arg(product, priceName, FigureBound::text(*value, FigureBound::Kind::rate, currency))
        .arg(FigureBound::decimals(FigureBound::Kind::rate, currency.decimals));
}

} // namespace ProductCode
