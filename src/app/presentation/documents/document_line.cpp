/*
 * Turns document lines into row maps and back, singly or as whole lists in the same order. The
 * trip is not complete: sourceDocumentId has no key, so a line rebuilt from its row has 0 there. A
 * new field that must survive the trip needs the same key in toRow() and fromRow().
 */
#include "presentation/documents/document_line.h"

#include "core/number_text.h"

QVariantMap DocumentLine::toRow() const
{
    // A productId of 0 or less goes out as a null value, which fromRow() reads back as 0, so -3
    // comes back as 0 while 42 stays 42.
    return {{QStringLiteral("id"), productId > 0 ? QVariant(productId) : QVariant()},
            {QStringLiteral("name"), name},
            {QStringLiteral("qty"), quantity},
            {QStringLiteral("unit"), unit},
            {QStringLiteral("price"), price},
            {QStringLiteral("cost_rate"), cost},
            {QStringLiteral("tax_percent"), taxPercent},
            {QStringLiteral("discount_amount"), discountShare},
            {QStringLiteral("item_reference"), reference}};
}

DocumentLine DocumentLine::fromRow(const QVariantMap& row)
{
    DocumentLine line;
    line.productId = row.value(QStringLiteral("id")).toLongLong();
    line.name = row.value(QStringLiteral("name")).toString();
    line.quantity = NumberText::lenient(row.value(QStringLiteral("qty")));
    const QVariant unit = row.value(QStringLiteral("unit"));
    // A missing or null unit keeps the "PCS" the line was built with; an empty text that is
    // present replaces it.
    if (!unit.isNull())
        line.unit = unit.toString();
    line.price = NumberText::lenient(row.value(QStringLiteral("price")));
    line.cost = NumberText::lenient(row.value(QStringLiteral("cost_rate")));
    line.taxPercent = NumberText::lenient(row.value(QStringLiteral("tax_percent")));
    line.discountShare = NumberText::lenient(row.value(QStringLiteral("discount_amount")));
    line.reference = row.value(QStringLiteral("item_reference")).toString();
    return line;
}

QList<QVariantMap> DocumentLine::rows(const QList<DocumentLine>& lines)
{
    QList<QVariantMap> result;
    result.reserve(lines.size());
    for (const DocumentLine& line : lines)
        result.append(line.toRow());
    return result;
}

QList<DocumentLine> DocumentLine::fromRows(const QList<QVariantMap>& rows)
{
    QList<DocumentLine> result;
    result.reserve(rows.size());
    for (const QVariantMap& row : rows)
        result.append(fromRow(row));
    return result;
}
