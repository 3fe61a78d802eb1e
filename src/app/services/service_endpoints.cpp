/*
 * Tells which servers, time limit and update signing key the program uses, and which addresses it
 * may contact. Servers and key come from build-time macros unless a setter has stored an override
 * in one shared set of values. The getters read that set at each call, so a change shows from the
 * next call on.
 */
#include "services/service_endpoints.h"

#include <QHostAddress>

#ifndef QUARVO_UPDATE_SERVER_URL
#define QUARVO_UPDATE_SERVER_URL ""
#endif
#ifndef QUARVO_OWNER_VIEW_SERVER_URL
#define QUARVO_OWNER_VIEW_SERVER_URL ""
#endif
#ifndef QUARVO_UPDATE_SIGNING_KEY
#define QUARVO_UPDATE_SIGNING_KEY ""
#endif

namespace {

struct Overrides {
    QUrl updateServer;
    QUrl ownerViewServer;
    int timeLimit = 0;
    QByteArray signingKey;
    bool noUpdateServer = false;
    bool noOwnerViewServer = false;
};

// Made on first use and returned by reference, so setters and getters work on the same object.
Overrides& overrides()
{
    static Overrides values;
    return values;
}

} // namespace

namespace ServiceEndpoints {

QUrl updateServer()
{
    // The "none" flag is tested first and wins even over an override address; clearing it brings
    // that address back.
    if (overrides().noUpdateServer)
        return QUrl();
    const QUrl& o = overrides().updateServer;
    return o.isEmpty() ? QUrl(QStringLiteral(QUARVO_UPDATE_SERVER_URL)) : o;
}

bool hasUpdateServer()
{
    return !updateServer().isEmpty();
}

QUrl ownerViewServer()
{
    if (overrides().noOwnerViewServer)
        return QUrl();
    const QUrl& o = overrides().ownerViewServer;
    return o.isEmpty() ? QUrl(QStringLiteral(QUARVO_OWNER_VIEW_SERVER_URL)) : o;
}

bool hasOwnerViewServer()
{
    return !ownerViewServer().isEmpty();
}

QString noOwnerViewService()
{
    return QStringLiteral("This build has no Owner View service.");
}

QUrl resolve(const QUrl& server, const QString& path)
{
    if (server.isEmpty())
        return QUrl();
    QUrl url = server;
    QString base = url.path();
    // Trailing slashes are cut so that the join doesn't double them: a base of "/api/" and a path
    // of "/v1" give "/api/v1". The path has to bring its own leading slash.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + path);
    return url;
}

// Accepts https to any host, but plain http only to this machine. "localhost" is compared by name
// because QHostAddress parses only numeric addresses such as 127.0.0.1.
bool isPermitted(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = url.host().toLower();
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

// An override of 0 or less means none is set, and the caller's own limit applies.
int timeLimit(int normalMs)
{
    return overrides().timeLimit > 0 ? overrides().timeLimit : normalMs;
}

QByteArray updateSigningKey()
{
    if (!overrides().signingKey.isEmpty())
        return overrides().signingKey;
    // The built-in key is written in hex and counts only when it decodes to exactly 32 bytes,
    // which takes 64 digits; any other length gives an empty key.
    const QByteArray key = QByteArray::fromHex(QByteArrayLiteral(QUARVO_UPDATE_SIGNING_KEY));
    return key.size() == 32 ? key : QByteArray();
}

void setUpdateServerOverride(const QUrl& url)
{
    overrides().updateServer = url;
}

void setOwnerViewServerOverride(const QUrl& url)
{
    overrides().ownerViewServer = url;
}

void setTimeLimitOverride(int ms)
{
    overrides().timeLimit = ms;
}

void setUpdateSigningKeyOverride(const QByteArray& key)
{
    overrides().signingKey = key;
}

void setNoUpdateServerOverride(bool none)
{
    overrides().noUpdateServer = none;
}

void setNoOwnerViewServerOverride(bool none)
{
    overrides().noOwnerViewServer = none;
}

} // namespace ServiceEndpoints
