#include "httpget.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <functional>

// A stand-in web server on 127.0.0.1: answers each request with what the test's handler returns for its path; an
// empty answer leaves the connection open without a word.
class StandInServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<QByteArray(const QByteArray& path)>;

    explicit StandInServer(Handler handler) : handler_(std::move(handler)) {
        connect(&server_, &QTcpServer::newConnection, this, &StandInServer::accept);
        if (!server_.listen(QHostAddress::LocalHost)) qFatal("cannot listen on 127.0.0.1");
    }
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }
    quint16 port() const { return server_.serverPort(); }
    int connections() const { return connections_; }
    void close() { server_.close(); }

    static QByteArray answer(const QByteArray& status, const QByteArray& body, const QByteArray& headers = {}) {
        return "HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\nConnection: close\r\n" + headers + "\r\n" + body;
    }

private:
    void accept() {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            ++connections_;
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                QByteArray& request = requests_[socket];
                request += socket->readAll();
                if (!request.contains("\r\n\r\n")) return;
                const QByteArray path = request.split(' ').value(1);
                request.clear();
                const QByteArray reply = handler_(path);
                if (!reply.isEmpty()) {
                    socket->write(reply);
                    socket->disconnectFromHost();
                }
            });
        }
    }

    QTcpServer server_;
    Handler handler_;
    QHash<QTcpSocket*, QByteArray> requests_;
    int connections_ = 0;
};

class TestHttpGet : public QObject {
    Q_OBJECT

private slots:
    void bodyIsReturned() {
        StandInServer server([](const QByteArray& path) {
            return path == "/api/books?bibkeys=ISBN:123"
                       ? StandInServer::answer("200 OK", "{\"titel\": \"M\xC3\xBCller\"}",
                                               "Content-Type: application/json\r\n")
                       : StandInServer::answer("404 Not Found", "");
        });
        QCOMPARE(HTTPGetToString(server.url(QStringLiteral("/api/books?bibkeys=ISBN:123"))),
                 QStringLiteral("{\"titel\": \"Müller\"}"));
    }

    void emptyBodyIsEmptyText() {
        StandInServer server([](const QByteArray&) { return StandInServer::answer("200 OK", ""); });
        QCOMPARE(HTTPGetToString(server.url(QStringLiteral("/"))), QString());
    }

    void statusOtherThanSuccessFails_data() {
        QTest::addColumn<QByteArray>("status");
        QTest::newRow("not found") << QByteArray("404 Not Found");
        QTest::newRow("server error") << QByteArray("500 Internal Server Error");
        QTest::newRow("not modified") << QByteArray("304 Not Modified");
    }
    void statusOtherThanSuccessFails() {
        QFETCH(QByteArray, status);
        StandInServer server([&](const QByteArray&) { return StandInServer::answer(status, "nothing here"); });
        try {
            HTTPGetToString(server.url(QStringLiteral("/missing")));
            QFAIL("no failure reported");
        } catch (const HttpError& e) {
            QVERIFY2(e.message().contains(QString::fromLatin1(status.left(3))), qPrintable(e.message()));
        }
    }

    void serverThatNeverAnswersTimesOut() {
        StandInServer server([](const QByteArray&) { return QByteArray(); });
        try {
            HTTPGetToString(server.url(QStringLiteral("/slow")), 300);
            QFAIL("no failure reported");
        } catch (const HttpError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("did not answer")), qPrintable(e.message()));
        }
        QCOMPARE(server.connections(), 1);
    }

    void refusedConnectionFails() {
        StandInServer server([](const QByteArray&) { return QByteArray(); });
        const QString url = server.url(QStringLiteral("/"));
        server.close();
        QVERIFY_THROWS_EXCEPTION(HttpError, HTTPGetToString(url));
    }

    void otherAddressesAreRefusedUnsent_data() {
        QTest::addColumn<QString>("url");
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd");
        QTest::newRow("ftp") << QStringLiteral("ftp://127.0.0.1:%1/x");
        QTest::newRow("no scheme") << QStringLiteral("127.0.0.1:%1/x");
        QTest::newRow("empty") << QString();
        QTest::newRow("data") << QStringLiteral("data:text/plain,hello");
    }
    void otherAddressesAreRefusedUnsent() {
        QFETCH(QString, url);
        StandInServer server([](const QByteArray&) { return StandInServer::answer("200 OK", "hello"); });
        if (url.contains(QStringLiteral("%1"))) url = url.arg(server.port());
        QVERIFY_THROWS_EXCEPTION(HttpError, HTTPGetToString(url));
        QCOMPARE(server.connections(), 0);
    }

    void redirectToHttpIsFollowed() {
        StandInServer server([](const QByteArray& path) {
            return path == "/old" ? StandInServer::answer("301 Moved Permanently", "", "Location: /new\r\n")
                                  : StandInServer::answer("200 OK", "moved here");
        });
        QCOMPARE(HTTPGetToString(server.url(QStringLiteral("/old"))), QStringLiteral("moved here"));
    }

    void redirectToOtherSchemeFails() {
        StandInServer server([](const QByteArray&) {
            return StandInServer::answer("302 Found", "", "Location: file:///etc/passwd\r\n");
        });
        try {
            HTTPGetToString(server.url(QStringLiteral("/")));
            QFAIL("no failure reported");
        } catch (const HttpError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("file:///etc/passwd")), qPrintable(e.message()));
        }
    }

    void answerTooLargeFails_data() {
        QTest::addColumn<bool>("withLength");
        QTest::newRow("announced by its length") << true;
        QTest::newRow("found while reading") << false;
    }
    void answerTooLargeFails() {
        QFETCH(bool, withLength);
        const QByteArray body(MaxHttpAnswerBytes + 1024, 'x');
        StandInServer server([&](const QByteArray&) {
            return withLength ? StandInServer::answer("200 OK", body)
                              : "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body;
        });
        try {
            HTTPGetToString(server.url(QStringLiteral("/big")));
            QFAIL("no failure reported");
        } catch (const HttpError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("larger")), qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestHttpGet)
#include "test_httpget.moc"
