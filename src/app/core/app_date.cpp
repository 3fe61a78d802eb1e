#include "core/app_date.h"

#include "core/app_exception.h"
#include "model/company_info_model.h"

QDate AppDate::parse(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().date();
    case QMetaType::QDate:
        return value.toDate();
    default:
        break;
    }
    if (const auto parsed = parseIsoDateTime(value))
        return parsed->date();
    throw AppException(QStringLiteral("Invalid date format: \"%1\"").arg(value.toString()));
}

QString AppDate::format(const QVariant& value)
{
    if (value.isNull())
        return QString();
    static const QString display = QStringLiteral("dd/MM/yyyy");
    return parse(value).toString(display);
}
