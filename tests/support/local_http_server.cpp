/*
 * Answers HTTP requests on the local machine from a table of prepared answers and records each
 * complete request for the test to inspect. It works through Qt signals, so nothing is served
 * until the event loop of its thread runs.
 */
#include "support/local_http_server.h"

#include <QTcpSocket>

LocalHttpServer::LocalHttpServer()
{
    // No port is given, so the system picks a free one; url() reads it back.
    _server.listen(QHostAddress::LocalHost);
    connect(&_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = _server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        }
    });
}

QUrl LocalHttpServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(_server.serverPort()).arg(path));
}

void LocalHttpServer::answer(const QString& path, int status, const QByteArray& body, const QByteArray& contentType, bool withLength)
{
    _answers.insert(path, {status, body, contentType, withLength, false});
}

void LocalHttpServer::silent(const QString& path)
{
    Answer a;
    a.silent = true;
    _answers.insert(path, a);
}

void LocalHttpServer::serve(QTcpSocket* socket)
{
    // A request may arrive in several pieces, so the bytes received so far are kept on the socket
    // and parsed again each time.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    socket->setProperty("buffer", buffer);
    const int headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    Request request;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> first = lines.first().trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    const int length = request.headers.value("content-length").toInt();
    // The 4 is the length of the blank line's separator. With a Content-Length of 10 and 6 body
    // bytes present, it waits for more.
    if (buffer.size() - headEnd - 4 < length)
        return;
    request.body = buffer.mid(headEnd + 4, length);
    socket->setProperty("buffer", QByteArray());
    _requests << request;
    // The query part is dropped for the lookup but stays in the recorded target.
    const QString path = QString::fromLatin1(request.target).section(QLatin1Char('?'), 0, 0);
    const Answer a = _answers.value(path);
    emit requestReceived();
    if (a.silent)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + " Status\r\nConnection: close\r\n";
    if (!a.contentType.isEmpty())
        head += "Content-Type: " + a.contentType + "\r\n";
    if (a.withLength)
        head += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n";
    socket->write(head + "\r\n" + a.body);
    // Pending bytes are still sent before the connection closes, and the close marks the body's
    // end when no length was given.
    socket->disconnectFromHost();
}
