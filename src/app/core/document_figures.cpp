#include "core/document_figures.h"

#include "core/money.h"

#include <algorithm>

DocumentFigures documentFigures(const QList<PricedLine>& lines, bool taxEnabled, TaxCharge charge, const QString& discountType,
                                double discountPercent, double discountAmount, int decimals)
{
    DocumentFigures figures;
    figures.lines.resize(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        // A line's amount is rounded to the currency's minor units, as it is printed.
        figures.lines[i].gross = Money::minor(lines.at(i).price * lines.at(i).qty, decimals);
        figures.subtotal += figures.lines.at(i).gross;
    }
    const double subtotal = Money::fromMinor(figures.subtotal, decimals);

    double discount = 0;
    if (discountType.compare(QLatin1String("PERCENT"), Qt::CaseInsensitive) == 0) {
        figures.discountPercent = std::min(std::max(0.0, discountPercent), 100.0);
        discount = figures.discountPercent / 100 * subtotal;
    } else if (discountType.compare(QLatin1String("AMOUNT"), Qt::CaseInsensitive) == 0) {
        discount = std::min(std::max(0.0, discountAmount), subtotal);
        figures.discountPercent = subtotal > 0 ? discount / subtotal * 100 : 0;
    }
    // The discount is a money amount: whole minor units, spread over the lines with a positive amount in
    // proportion to it, each share between 0 and its line's amount, the shares adding up to the discount.
    if (Money::minor(discount, decimals) > 0) {
        QList<double> grossAmounts;
        grossAmounts.reserve(lines.size());
        for (const DocumentFigures::Line& line : std::as_const(figures.lines))
            grossAmounts.append(Money::fromMinor(line.gross, decimals));
        const QList<double> shares = Money::split(std::max(0.0, std::min(discount, subtotal)), grossAmounts, decimals);
        for (int i = 0; i < shares.size(); ++i) {
            figures.lines[i].discount = Money::minor(shares.at(i), decimals);
            figures.discount += figures.lines.at(i).discount;
        }
    }

    for (int i = 0; i < lines.size(); ++i) {
        DocumentFigures::Line& line = figures.lines[i];
        line.taxable = line.gross - line.discount;
        if (taxEnabled)
            line.tax = Money::minor(TaxAccountingEngine::lineTax(Money::fromMinor(line.taxable, decimals), lines.at(i).taxPercent, charge, decimals), decimals);
        figures.tax += line.tax;
    }
    return figures;
}
