/*
 * Sends HTTP requests through one shared network manager and turns each outcome into a single
 * WebAnswer. A request is refused, or runs until its reply finishes or its timer aborts it; both
 * endings pass through the same finished handler.
 */
#include "services/web_request.h"

#include "services/service_endpoints.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <cmath>

namespace WebRequest {

QNetworkAccessManager& network()
{
    // The manager belongs to the application object. When that is destroyed the pointer turns null
    // instead of dangling.
    static QPointer<QNetworkAccessManager> manager;
    if (!manager)
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager;
}

void send(const QNetworkRequest& request, const QByteArray& verb, const QByteArray& body, int timeLimitMs,
          QObject* context, std::function<void(const WebAnswer&)> done)
{
    // The reply belongs to the manager and can outlive the context, so the handler needs a pointer
    // that notices its end.
    QPointer<QObject> guard(context);
    if (!ServiceEndpoints::isPermitted(request.url())) {
        WebAnswer refused;
        refused.failure = WebAnswer::Failure::Refused;
        // User information and the query are left out of the text, which is meant for the log.
        refused.error = request.url().isEmpty() ? QStringLiteral("No server address is configured.")
                                                : QStringLiteral("Only https addresses are used: %1")
                                                      .arg(request.url().toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery));
        QTimer::singleShot(0, context, [refused, done] { done(refused); });
        return;
    }
    QNetworkRequest secured = request;
    secured.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = network().sendCustomRequest(secured, verb, body);
    // Limits the whole exchange, not just silence. Being a child of the reply, the timer goes with
    // it.
    auto* limit = new QTimer(reply);
    limit->setSingleShot(true);
    QObject::connect(limit, &QTimer::timeout, reply, [reply] {
        // Must be set before abort(), which emits finished at once; the handler reads the mark to
        // tell a time-out from another network error.
        reply->setProperty("timedOut", true);
        reply->abort();
    });
    limit->start(timeLimitMs);
    // Tied to the reply and not to `context`, so the reply is deleted even when the context is
    // gone.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, guard, done] {
        reply->deleteLater();
        if (!guard)
            return;
        WebAnswer answer;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Tested first, because a status may already have arrived when time ran out.
        if (reply->property("timedOut").toBool()) {
            answer.failure = WebAnswer::Failure::TimedOut;
            answer.error = QStringLiteral("The server did not answer in time.");
        } else if (!status.isValid()) {
            answer.failure = WebAnswer::Failure::Network;
            answer.error = reply->errorString();
        } else {
            // Any HTTP status counts as an answer, so a 404 arrives with Failure::None and callers
            // must check the status themselves.
            answer.status = status.toInt();
            answer.body = reply->readAll();
        }
        done(answer);
    });
}

void get(const QUrl& url, int timeLimitMs, QObject* context, std::function<void(const WebAnswer&)> done)
{
    send(QNetworkRequest(url), QByteArrayLiteral("GET"), QByteArray(), timeLimitMs, context, std::move(done));
}

QString jsonText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.typeId() == QMetaType::Double) {
        const double number = value.toDouble();
        // 42.0 becomes "42". Below 1e15 a whole double converts exactly to qint64; 1e15 itself
        // goes on to the next form and gives "1e+15".
        if (number == std::floor(number) && std::abs(number) < 1e15)
            return QString::number(qint64(number));
        // Fifteen digits hide binary rounding: 0.1 + 0.2 gives "0.3".
        return QString::number(number, 'g', 15);
    }
    if (value.typeId() == QMetaType::QVariantMap || value.typeId() == QMetaType::QVariantList)
        return QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
    return value.toString();
}

} // namespace WebRequest
