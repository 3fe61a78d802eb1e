#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <functional>

class QNetworkAccessManager;

// The whole answer to a request, or why there is none.
struct WebAnswer {
    enum class Failure { None, Refused, Network, TimedOut };
    Failure failure = Failure::None;
    int status = 0;    // the HTTP status when the server answered
    QByteArray body;
    QString error;     // what went wrong, for the debug log

    bool answered() const { return failure == Failure::None; }
};

namespace WebRequest {

// The program's one network access manager (on the user-interface thread).
QNetworkAccessManager& network();

// Sends `verb` with `body` and reports the whole answer once, on the event loop, unless `context` is gone by
// then (`context` must be given). An address that is not https (loopback http aside) is refused without being contacted; a server that has
// not answered within `timeLimitMs` is abandoned.
void send(const QNetworkRequest& request, const QByteArray& verb, const QByteArray& body, int timeLimitMs,
          QObject* context, std::function<void(const WebAnswer&)> done);

// A GET of `url` with no extra headers.
void get(const QUrl& url, int timeLimitMs, QObject* context, std::function<void(const WebAnswer&)> done);

// A JSON value (as QJsonValue::toVariant gives it) in its text form: "" for a missing or null value, a whole
// number without decimals, an object or a list as compact JSON.
QString jsonText(const QVariant& value);

} // namespace WebRequest
