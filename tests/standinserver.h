#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

// One request as the stand-in server received it.
struct ReceivedRequest {
    QByteArray line; // "GET /path HTTP/1.1"
    QByteArray path;
    QList<QPair<QByteArray, QByteArray>> headers;

    // The value of the first header of that name (ignoring case), empty when there is none.
    QByteArray header(const QByteArray& name) const {
        for (const auto& [n, v] : headers)
            if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
        return {};
    }
};

// A stand-in web server on 127.0.0.1: answers each request with what the test's handler returns for its path and
// records what it received; an empty answer leaves the connection open without a word. A TLS handshake gets a plain
// answer, so a client that expected TLS fails its handshake.
class StandInServer : public QObject {
public:
    using Handler = std::function<QByteArray(const QByteArray& path)>;

    explicit StandInServer(Handler handler) : handler_(std::move(handler)) {
        connect(&server_, &QTcpServer::newConnection, this, [this] { accept(); });
        if (!server_.listen(QHostAddress::LocalHost)) qFatal("cannot listen on 127.0.0.1");
    }
    // Sockets still open call back no more while the server goes away.
    ~StandInServer() override {
        for (QTcpSocket* socket : server_.findChildren<QTcpSocket*>())
            socket->disconnect();
    }
    // The http address of a path ("/x?y") on this server.
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }
    quint16 port() const { return server_.serverPort(); }
    int connections() const { return connections_; }
    // The requests received so far, in order.
    const QList<ReceivedRequest>& requests() const { return requests_; }
    void close() { server_.close(); }

    static QByteArray answer(const QByteArray& status, const QByteArray& body, const QByteArray& headers = {}) {
        return "HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\nConnection: close\r\n" + headers + "\r\n" + body;
    }

private:
    void accept() {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            ++connections_;
            connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                pending_.remove(socket);
                socket->deleteLater();
            });
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
        }
    }

    void read(QTcpSocket* socket) {
        QByteArray& pending = pending_[socket];
        pending += socket->readAll();
        if (pending.startsWith('\x16')) { // a TLS ClientHello
            pending.clear();
            socket->write(answer("400 Bad Request", "plain http only"));
            socket->disconnectFromHost();
            return;
        }
        const qsizetype end = pending.indexOf("\r\n\r\n");
        if (end < 0) return;
        const QList<QByteArray> lines = pending.left(end).split('\n');
        pending.clear();
        ReceivedRequest request;
        request.line = lines.value(0).trimmed();
        request.path = request.line.split(' ').value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0) request.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
        }
        requests_.append(request);
        const QByteArray reply = handler_(request.path);
        if (!reply.isEmpty()) {
            socket->write(reply);
            socket->disconnectFromHost();
        }
    }

    QTcpServer server_;
    Handler handler_;
    QHash<QTcpSocket*, QByteArray> pending_;
    QList<ReceivedRequest> requests_;
    int connections_ = 0;
};
