#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// Texts read from stored rows and row maps: a missing entry and a NULL cell both count as absent.

// The value's text; an absent value gives `fallback`.
inline QString textOr(const QVariant& value, const QString& fallback = {})
{
    return value.isNull() ? fallback : value.toString();
}

inline QString textOr(const QVariantMap& row, const char* key, const QString& fallback = {})
{
    return textOr(row.value(QLatin1String(key)), fallback);
}

// The same, an empty text giving `fallback` too.
inline QString filledTextOr(const QVariant& value, const QString& fallback)
{
    const QString text = textOr(value);
    return text.isEmpty() ? fallback : text;
}

// The same, a blank text (spaces only) giving `fallback` too.
inline QString nonBlankTextOr(const QVariant& value, const QString& fallback)
{
    const QString text = textOr(value);
    return text.trimmed().isEmpty() ? fallback : text;
}
