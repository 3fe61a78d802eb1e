#pragma once

#include <QObject>
#include <QString>
#include <functional>

// The outcome of a sync: the message for the user, in success and failure alike.
struct OwnerViewSyncResult {
    QString message;
    // The sync did not happen (or, with the server's answer taken, what it answered could not be stored): the
    // message is a failure's, with its reason.
    bool failed = false;
};

// Sends the owner-view service the open company's snapshot with the owner's login, and keeps what it answers.
class OwnerViewSyncService {
public:
    // In a build without the owner-view service says so, without a request. Otherwise checks the settings, sends
    // the snapshot (at most 15 seconds) and reports the result once, unless `context`
    // is gone by then. Never fails; the request body, which holds the password and the token, is never logged.
    static void sync(const QString& companyName, bool taxEnabled, QObject* context,
                     std::function<void(const OwnerViewSyncResult&)> done);
};
