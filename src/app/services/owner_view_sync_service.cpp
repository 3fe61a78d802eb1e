/*
 * Sends a snapshot of the company's figures to the owner-view server and stores what comes back.
 * sync() reads the stored configuration, stops at the first missing setting, builds the request
 * body and posts it; readAnswer() later judges the reply and writes the device token and last-sync
 * time to the database. Failures found before sending go through finish(), so they arrive by way
 * of the event loop, as a message to show and a failure flag.
 */
#include "services/owner_view_sync_service.h"

#include "data/company_file/database_helper.h"
#include "services/owner_view_snapshot_builder.h"
#include "services/service_endpoints.h"
#include "services/web_request.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace {

constexpr int kTimeLimitMs = 15000;

// A null column, a missing one and one holding only spaces all come out empty, so callers need a
// single isEmpty() test.
QString trimmedText(const QVariantMap& row, const char* column)
{
    const QVariant value = row.value(QLatin1String(column));
    return value.isNull() ? QString() : value.toString().trimmed();
}

QString textOf(const QJsonValue& value)
{
    return WebRequest::jsonText(value.toVariant());
}

// Puts the callback on the event loop, so that it does not run before sync() has returned. The
// timer is bound to the context: if that object is destroyed first, the callback is not called.
void finish(QObject* context, const std::function<void(const OwnerViewSyncResult&)>& done, const QString& message,
            bool failed = true)
{
    QTimer::singleShot(0, context, [done, message, failed] { done({message, failed}); });
}

// Turns the server's answer into one result, with each path calling done once. A timeout is tested
// before the general no-answer case because it has a message of its own.
void readAnswer(const WebAnswer& answer, const std::function<void(const OwnerViewSyncResult&)>& done)
{
    if (answer.failure == WebAnswer::Failure::TimedOut) {
        qDebug().noquote() << QStringLiteral("Owner View sync error: %1").arg(answer.error);
        return done({QStringLiteral("Unable to synchronize Owner View: the server did not answer in time."), true});
    }
    if (!answer.answered()) {
        qDebug().noquote() << QStringLiteral("Owner View network error: %1").arg(answer.error);
        return done({QStringLiteral("Unable to connect to Owner View server."), true});
    }
    qDebug().noquote() << QStringLiteral("Owner View VPS response: %1").arg(answer.status);
    // Stays empty for an empty body, broken JSON or JSON that is not an object. Such a reply has
    // no success field and so ends as a failure below, even with status 200.
    QJsonObject reply;
    if (!answer.body.trimmed().isEmpty()) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(answer.body, &error);
        if (error.error != QJsonParseError::NoError)
            qDebug().noquote() << QStringLiteral("Owner View response JSON error: %1").arg(error.errorString());
        else if (document.isObject())
            reply = document.object();
    }
    const QString message = textOf(reply.value(QStringLiteral("message")));
    // Both the status and the body must agree, and success must be the JSON value true:
    // {"success": "true"} or {"success": 1} counts as a failure.
    if (answer.status >= 200 && answer.status <= 299 && reply.value(QStringLiteral("success")) == QJsonValue(true)) {
        try {
            DatabaseHelper& database = DatabaseHelper::instance();
            const QString token = textOf(reply.value(QStringLiteral("device_token"))).trimmed();
            // A reply without a token leaves the stored one in place, so a later sync can still
            // send it.
            if (!token.isEmpty()) {
                database.updateOwnerViewDeviceToken(token);
                qDebug().noquote() << QStringLiteral("Owner View device token saved.");
            }
            const QJsonValue owner = reply.value(QStringLiteral("owner"));
            // Two kinds of absence need handling: without an owner object this is a null value,
            // and an owner without last_sync gives an undefined one. In both cases the present UTC
            // time is stored instead of the server's.
            const QJsonValue lastSync = owner.isObject() ? owner.toObject().value(QStringLiteral("last_sync")) : QJsonValue();
            database.updateOwnerViewLastSync(lastSync.isUndefined() || lastSync.isNull()
                                                 ? OwnerViewSnapshotBuilder::isoUtc(QDateTime::currentDateTimeUtc())
                                                 : textOf(lastSync));
        } catch (const std::exception& e) {
            const QString reason = QString::fromUtf8(e.what());
            qDebug().noquote() << QStringLiteral("Owner View sync error: %1").arg(reason);
            // The server has accepted the data by now, so the message says that only the local
            // storing went wrong, though the result is still flagged as failed.
            return done({QStringLiteral("Synchronized, but the last-sync time could not be stored: ") + reason, true});
        }
        qDebug().noquote() << QStringLiteral("Owner View synchronization successful.");
        return done({message.isEmpty() ? QStringLiteral("Owner View synchronized successfully.") : message, false});
    }
    const QString failure = message.isEmpty() ? QStringLiteral("Owner View synchronization failed.") : message;
    qDebug().noquote() << QStringLiteral("Owner View VPS error: %1").arg(failure);
    done({failure, true});
}

} // namespace

void OwnerViewSyncService::sync(const QString& companyName, bool taxEnabled, QObject* context,
                                std::function<void(const OwnerViewSyncResult&)> done)
{
    if (!ServiceEndpoints::hasOwnerViewServer())
        return finish(context, done, ServiceEndpoints::noOwnerViewService() + QStringLiteral(" Nothing was synchronized."));
    // Declared outside the try block because the request is sent after it. The block covers the
    // reading of settings and the snapshot queries, so a database exception becomes a failure
    // message and nothing is sent.
    QByteArray body;
    try {
        DatabaseHelper& database = DatabaseHelper::instance();
        const auto config = database.getOwnerViewConfig();
        if (!config)
            return finish(context, done, QStringLiteral("Owner View is not configured."));
        // Only the number 1 enables the sync; a null or non-numeric value converts to 0 and counts
        // as disabled.
        if (config->value(QStringLiteral("enabled")).toInt() != 1)
            return finish(context, done, QStringLiteral("Owner View is disabled."));
        const QString mobile = trimmedText(*config, "mobile_number");
        const QString deviceHash = trimmedText(*config, "device_hash");
        const QString token = trimmedText(*config, "device_token");
        // Unlike the other settings the password is not trimmed, because spaces at its ends may
        // belong to it.
        const QVariant storedPassword = config->value(QStringLiteral("password"));
        const QString password = storedPassword.isNull() ? QString() : storedPassword.toString();
        const bool registered = config->value(QStringLiteral("registered")).toInt() == 1;
        if (mobile.isEmpty())
            return finish(context, done, QStringLiteral("Owner mobile number is not configured."));
        if (password.isEmpty())
            return finish(context, done, QStringLiteral("Owner View password is not configured."));
        if (deviceHash.isEmpty())
            return finish(context, done, QStringLiteral("Owner View device identity is not configured."));
        const QJsonObject snapshot = OwnerViewSnapshotBuilder(database).build();
        qDebug().noquote() << QStringLiteral("Owner View snapshot generated: ")
                                  + QString::fromUtf8(QJsonDocument(snapshot).toJson(QJsonDocument::Compact));
        QJsonObject request{
            {QStringLiteral("device_hash"), deviceHash},
            {QStringLiteral("mobile_number"), mobile},
            {QStringLiteral("password"), password},
            {QStringLiteral("company_name"), companyName},
            {QStringLiteral("tax_enabled"), taxEnabled},
            {QStringLiteral("snapshot"), snapshot},
        };
        // Only a registered device must present its token. An unregistered one sends the request
        // without it, and a token in the reply is then stored by readAnswer().
        if (registered) {
            if (token.isEmpty())
                return finish(context, done, QStringLiteral("Owner View device token is missing. Please register again."));
            request.insert(QStringLiteral("device_token"), token);
        }
        body = QJsonDocument(request).toJson(QJsonDocument::Compact);
        qDebug().noquote() << QStringLiteral("Owner View sync started. Registered: %1").arg(registered ? "true" : "false");
    } catch (const std::exception& e) {
        const QString reason = QString::fromUtf8(e.what());
        qDebug().noquote() << QStringLiteral("Owner View sync error: %1").arg(reason);
        return finish(context, done, QStringLiteral("Unable to synchronize Owner View: ") + reason);
    }
    QNetworkRequest request(ServiceEndpoints::resolve(ServiceEndpoints::ownerViewServer(), QStringLiteral("/owner/sync")));
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("Accept", "application/json");
    // The callback is copied into the handler because the answer arrives after sync() has
    // returned.
    WebRequest::send(request, QByteArrayLiteral("POST"), body, ServiceEndpoints::timeLimit(kTimeLimitMs), context,
                     [done](const WebAnswer& answer) { readAnswer(answer, done); });
}
