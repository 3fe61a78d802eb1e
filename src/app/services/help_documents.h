#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

// The help topics and the release history: JSON arrays on the update server, fetched afresh for each view.
namespace HelpDocuments {

enum class Kind { Help, ReleaseHistory };

// The outcome of a load: the objects of the array in document order, or the failure (for the debug log).
struct Loaded {
    std::optional<QList<QVariantMap>> items;
    QString error;
    // This build has no server address: no request was made, and trying again cannot help.
    bool noService = false;
};

// The elements of `body` that are objects, when `body` is a JSON array; nothing otherwise.
std::optional<QList<QVariantMap>> objectsOf(const QByteArray& body);

// Fetches the document (at most 10 seconds), writes "Help Content Error: <error>" or "Release History Error: <error>"
// on a failure, and reports once unless `context` is gone. Without a server address it reports noService at once
// (on the event loop), without a request.
void load(Kind kind, QObject* context, std::function<void(const Loaded&)> done);

} // namespace HelpDocuments
