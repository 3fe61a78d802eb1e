/*
 * Fills the first two rows of a sheet from the company's stored fields and tells the caller where
 * its own rows may begin.
 */
#include "presentation/reports/tax_return_workbook.h"

#include "core/stored_text.h"
#include "core/tax_regime.h"
#include "data/documents_out/xlsx_writer.h"

int writeTaxReturnTitle(XlsxWriter& book, int sheet, const QVariantMap& company, const QString& title)
{
    const QString name = textOr(company, "company_name").trimmed();
    book.setText(sheet, 0, 0, name.isEmpty() ? title : name + QStringLiteral(" - ") + title);
    book.setText(sheet, 1, 0, TaxRegime::taxNumberLabel(textOr(company, "tax_regime", QStringLiteral("INDIAN_GST"))));
    book.setText(sheet, 1, 1, nonBlankTextOr(company.value(QStringLiteral("gstin")), QStringLiteral("NOT APPLICABLE")));
    // Rows count from 0, so with rows 0 and 1 written the next free one is 2.
    return 2;
}
