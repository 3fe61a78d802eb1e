/*
 * Fetches one of two JSON documents from the update server and turns it into a list of maps.
 * load() picks the path and wording by kind, objectsOf() parses the body, and each outcome reaches
 * the caller as one Loaded value through the callback.
 */
#include "services/help_documents.h"

#include "services/service_endpoints.h"
#include "services/web_request.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace HelpDocuments {

namespace {
constexpr int kTimeLimitMs = 10000;
}

std::optional<QList<QVariantMap>> objectsOf(const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isArray())
        return std::nullopt;
    QList<QVariantMap> items;
    // Elements of other types are skipped without an error: [{"a":1}, 5, {"b":2}] gives two maps.
    for (const QJsonValue& value : document.array())
        if (value.isObject())
            items << value.toObject().toVariantMap();
    return items;
}

void load(Kind kind, QObject* context, std::function<void(const Loaded&)> done)
{
    const bool help = kind == Kind::Help;
    if (!ServiceEndpoints::hasUpdateServer()) {
        // Deferred to the event loop so that the callback does not run inside load() itself; Qt
        // drops the call if the context is destroyed first.
        QTimer::singleShot(0, context, [help, done] {
            Loaded loaded;
            loaded.noService = true;
            loaded.error = QStringLiteral("this build has no update server address");
            qDebug().noquote() << (help ? QStringLiteral("Help Content Error: ") : QStringLiteral("Release History Error: ")) + loaded.error;
            done(loaded);
        });
        return;
    }
    const QUrl url = ServiceEndpoints::resolve(ServiceEndpoints::updateServer(),
                                               help ? QStringLiteral("/updates/help.json") : QStringLiteral("/updates/releasehistory.json"));
    WebRequest::get(url, ServiceEndpoints::timeLimit(kTimeLimitMs), context, [help, done](const WebAnswer& answer) {
        Loaded loaded;
        // The checks go from transport to status to content, so the body is parsed only for a 200
        // answer. The last one tests whether the optional holds a list, not whether the list has
        // elements: an empty array is a success with no items.
        if (!answer.answered())
            loaded.error = answer.error;
        else if (answer.status != 200)
            loaded.error = (help ? QStringLiteral("Help server returned %1") : QStringLiteral("Release history server returned %1")).arg(answer.status);
        else if (!(loaded.items = objectsOf(answer.body)))
            loaded.error = help ? QStringLiteral("Invalid help content format.") : QStringLiteral("Invalid release history format.");
        if (!loaded.error.isEmpty())
            qDebug().noquote() << (help ? QStringLiteral("Help Content Error: ") : QStringLiteral("Release History Error: ")) + loaded.error;
        done(loaded);
    });
}

} // namespace HelpDocuments
