/*
 * Turns a parsed JSON manifest into an UpdateInfo, key by key. Lookups go through valueOf, which
 * treats null like an absent key; texts go on through text, while the list, the number and the
 * flag are checked in fromJson itself. The first value of a wrong kind ends the reading with an
 * exception, so no half-filled record is returned.
 */
#include "model/update_info.h"

#include "core/app_exception.h"

#include <QJsonArray>

#include <cmath>

namespace {

// The value under the first key that is present and not null; an undefined value when there is none.
QJsonValue valueOf(const QJsonObject& json, std::initializer_list<const char*> keys)
{
    // The order of the keys is their priority: latest_version wins over version. An empty text
    // counts as present, so no fallback replaces it.
    for (const char* key : keys) {
        const QJsonValue value = json.value(QLatin1String(key));
        if (!value.isUndefined() && !value.isNull())
            return value;
    }
    return QJsonValue(QJsonValue::Undefined);
}

[[noreturn]] void wrongKind(const char* key, const char* kind)
{
    throw AppException(QStringLiteral("The manifest's %1 is not %2.").arg(QLatin1String(key), QLatin1String(kind)));
}

QString text(const QJsonObject& json, std::initializer_list<const char*> keys, const QString& fallback = QString())
{
    const QJsonValue value = valueOf(json, keys);
    if (value.isUndefined())
        return fallback;
    if (!value.isString())
        wrongKind(*keys.begin(), "a text");
    return value.toString();
}

} // namespace

UpdateInfo UpdateInfo::fromJson(const QJsonObject& json)
{
    UpdateInfo info;
    info.version = text(json, {"latest_version", "version"}, QStringLiteral("1.0.0"));
    info.patchUrl = text(json, {"patch_url", "url"});
    info.title = text(json, {"title"}, QStringLiteral("Quarvo Update"));
    info.announcement = text(json, {"announcement"});
    const QJsonValue changes = valueOf(json, {"changes"});
    if (!changes.isUndefined()) {
        if (!changes.isArray())
            wrongKind("changes", "a list of texts");
        for (const QJsonValue& change : changes.toArray()) {
            if (!change.isString())
                wrongKind("changes", "a list of texts");
            info.changes << change.toString();
        }
    }
    info.changelog = text(json, {"changelog"});
    // The result is dropped; the call stands for its check, since an update_type that is not a
    // text throws here.
    text(json, {"update_type"}, QStringLiteral("GENERAL"));
    const QJsonValue database = valueOf(json, {"database_version"});
    if (!database.isUndefined()) {
        // Past 2^53, a little above 9.0e15, a double no longer holds every whole number. 12
        // passes; 12.5 and the text "12" throw.
        const double number = database.toDouble(0.5);
        if (!database.isDouble() || number != std::floor(number) || std::abs(number) > 9.0e15)
            wrongKind("database_version", "a whole number");
        info.databaseVersion = qint64(number);
    }
    const QJsonValue mandatory = valueOf(json, {"mandatory"});
    if (!mandatory.isUndefined()) {
        if (!mandatory.isBool())
            wrongKind("mandatory", "true or false");
        info.mandatory = mandatory.toBool();
    }
    info.releaseDate = text(json, {"release_date"});
    // Hex digits mean the same in either case, base64 letters do not, so only the hash is
    // lowercased.
    info.integrity.sha256 = text(json, {"package_sha256"}).trimmed().toLower();
    info.integrity.signature = text(json, {"package_signature"}).trimmed();
    return info;
}
