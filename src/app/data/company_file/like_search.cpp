/*
 * Builds LIKE patterns from typed text: `5%_a` becomes `%5\%\_a%`, and an empty text becomes `%%`,
 * matching any non-null text.
 */
#include "data/company_file/like_search.h"

namespace sql {

QString containsPattern(const QString& text)
{
    QString pattern;
    pattern.reserve(text.size() + 2);
    pattern += QLatin1Char('%');
    for (const QChar c : text) {
        if (c == u'%' || c == u'_' || c == u'\\')
            pattern += QLatin1Char('\\');
        pattern += c;
    }
    pattern += QLatin1Char('%');
    return pattern;
}

} // namespace sql
