#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTcpServer>
#include <QUrl>

// A small HTTP/1.1 server on 127.0.0.1 for tests of the program's network clients. Each path answers as set with
// answer() (unknown paths get 404); silent() paths accept the request and never answer. Requests are recorded.
class LocalHttpServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray target; // path and query
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    LocalHttpServer();
    // http://127.0.0.1:<port>
    QUrl url(const QString& path = QString()) const;
    void answer(const QString& path, int status, const QByteArray& body,
                const QByteArray& contentType = QByteArrayLiteral("application/json"), bool withLength = true);
    void silent(const QString& path);
    const QList<Request>& requests() const { return _requests; }

signals:
    void requestReceived();

private:
    struct Answer {
        int status = 404;
        QByteArray body;
        QByteArray contentType;
        bool withLength = true;
        bool silent = false;
    };
    void serve(QTcpSocket* socket);

    QTcpServer _server;
    QHash<QString, Answer> _answers;
    QList<Request> _requests;
};
