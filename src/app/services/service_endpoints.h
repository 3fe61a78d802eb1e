#pragma once

#include <QByteArray>
#include <QUrl>

// The vendor's services and the rules every request to them follows. The addresses and the update signing key
// are fixed when the program is built (QUARVO_UPDATE_SERVER_URL, QUARVO_OWNER_VIEW_SERVER_URL,
// QUARVO_UPDATE_SIGNING_KEY); tests point the program at servers and keys of their own.
namespace ServiceEndpoints {

// The update server: the manifest, the help topics and the release history lie under /updates/ on it.
QUrl updateServer();
// Whether this build knows an update server: without one there is no update check, help or release history.
bool hasUpdateServer();
// The owner-view service: snapshots go to /owner/sync on it.
QUrl ownerViewServer();
// Whether this build knows an owner-view service: without one nothing is synchronized.
bool hasOwnerViewServer();
// What the owner-view screens say in a build without the service.
QString noOwnerViewService();
// `path` on `server` (an empty server gives an empty address).
QUrl resolve(const QUrl& server, const QString& path);
// True for an https address, or a plain http address of this machine's loopback interface.
bool isPermitted(const QUrl& url);
// The time limit of a request in milliseconds: `normalMs`, or the shorter limit a test has set.
int timeLimit(int normalMs);
// The vendor's Ed25519 public key (32 bytes) that update packages are signed with; empty when none was built in.
QByteArray updateSigningKey();

// For tests only: an empty address, a zero limit or an empty key restores the built-in value.
void setUpdateServerOverride(const QUrl& url);
void setOwnerViewServerOverride(const QUrl& url);
void setTimeLimitOverride(int ms);
void setUpdateSigningKeyOverride(const QByteArray& key);
// For tests only: acts as a build made without an update server address (true), or as before (false).
void setNoUpdateServerOverride(bool none);
// For tests only: acts as a build made without an owner-view server address (true), or as before (false).
void setNoOwnerViewServerOverride(bool none);

} // namespace ServiceEndpoints
