/*
 * Cleans prefix and number together, one character for one, so the name grows only by the four of
 * ".pdf".
 */
#include "core/document_file_name.h"

QString documentFileName(const QString& prefix, const QString& voucherNumber)
{
    static const QString reserved = QStringLiteral("/\\:*?\"<>|");
    QString name = prefix + voucherNumber;
    for (QChar& c : name) {
        if (reserved.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('_');
    }
    return name + QStringLiteral(".pdf");
}
