#pragma once

#include <QLabel>
#include <QVariantMap>

// What the party master's panes share: their section headings and a column of a party row as text.
namespace PartiesParts {

inline QLabel* heading(const QString& text)
{
    auto* label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("font-weight: bold; color: #37474f; letter-spacing: 0.5px;"));
    return label;
}

// The column's text; "" for a column that holds no value.
inline QString valueText(const QVariantMap& row, const char* column)
{
    const QVariant value = row.value(QLatin1String(column));
    return value.isNull() ? QString() : value.toString();
}

} // namespace PartiesParts
