/*
 * Converts a company of the registry between its database row and the CompanyInfo struct, and
 * prepares texts for display. fromMap fills in defaults for missing columns, and toMap writes
 * absent optionals as null, so they are read back as absent. The text methods only read the struct
 * and accept missing values.
 */
#include "model/company_info_model.h"

#include "core/app_date.h"

CompanyInfo CompanyInfo::fromMap(const QVariantMap& row)
{
    CompanyInfo info;
    const QVariant id = row.value(QStringLiteral("id"));
    if (!id.isNull() && id.isValid())
        info.id = id.toLongLong();
    info.companyUuid = row.value(QStringLiteral("company_uuid")).toString();
    info.companyName = row.value(QStringLiteral("company_name")).toString();
    info.databaseFile = row.value(QStringLiteral("database_file")).toString();
    info.createdAt = parseIsoDateTime(row.value(QStringLiteral("created_at")));
    info.lastOpened = parseIsoDateTime(row.value(QStringLiteral("last_opened")));
    // The two flags differ when the column is missing: a company is then not the default one, but
    // it is active. A present value must be 1 to count as true.
    const QVariant isDefault = row.value(QStringLiteral("is_default"));
    info.isDefault = !isDefault.isNull() && isDefault.toInt() == 1;
    const QVariant isActive = row.value(QStringLiteral("is_active"));
    info.isActive = isActive.isNull() || !isActive.isValid() || isActive.toInt() == 1;
    const QVariant status = row.value(QStringLiteral("setup_status"));
    info.setupStatus = status.isNull() || !status.isValid() ? QStringLiteral("PENDING") : status.toString();
    return info;
}

QVariantMap CompanyInfo::toMap() const
{
    return {
        {"id", id ? QVariant(*id) : QVariant()},
        {"company_uuid", companyUuid},
        {"company_name", companyName},
        {"database_file", databaseFile},
        {"created_at", createdAt ? QVariant(isoDateTimeText(*createdAt)) : QVariant()},
        {"last_opened", lastOpened ? QVariant(isoDateTimeText(*lastOpened)) : QVariant()},
        {"is_default", isDefault ? 1 : 0},
        {"is_active", isActive ? 1 : 0},
        {"setup_status", setupStatus},
    };
}

QString CompanyInfo::lastOpenedText(const QDateTime& now) const
{
    if (!lastOpened)
        return QStringLiteral("Never");
    // Counts full periods of 24 hours and drops the rest: 47 hours give 1, "Yesterday". From 30
    // days on the date is shown.
    const qint64 days = lastOpened->msecsTo(now) / (24LL * 60 * 60 * 1000);
    // Also covers a last opening that lies after `now`.
    if (days <= 0)
        return QStringLiteral("Today");
    if (days == 1)
        return QStringLiteral("Yesterday");
    if (days < 30)
        return QStringLiteral("%1 days ago").arg(days);
    return lastOpened->toString(QStringLiteral("dd-MM-yyyy"));
}

QString CompanyInfo::databaseName() const
{
    const int slash = databaseFile.lastIndexOf(QLatin1Char('/'));
    // "data/acme.db" gives "acme.db"; a path that ends in a slash gives an empty name.
    return slash < 0 ? databaseFile : databaseFile.mid(slash + 1);
}

QString CompanyInfo::toString() const
{
    // The three texts go into one arg call, so a "%2" within a company name is not taken for a
    // placeholder.
    return QStringLiteral("CompanyInfo(id: %1, name: %2, db: %3)")
        .arg(id ? QString::number(*id) : QStringLiteral("null"), companyName, databaseFile);
}
