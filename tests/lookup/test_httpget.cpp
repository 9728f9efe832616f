/*
 * Tests HTTPGetToString and HTTPGetToBytes against StandInServer objects whose handlers map each
 * request path to raw reply bytes; an empty reply keeps the server silent. The tests check that
 * the body comes back, that failures are thrown as HttpError with the status or reason in the
 * message, and that addresses which are not http or https are refused before any connection. They
 * also cover redirect chains up to MaxHttpRedirects and the MaxHttpAnswerBytes limit.
 * server.requests() and server.connections() show what actually went over the wire.
 */
#include "httpget.h"
#include "standinserver.h"

#include <QtTest>

namespace {
// A set counts repeated requests for one path once, which endlessRedirectsFail needs when a closed
// connection is asked again.
QSet<QByteArray> requestedPaths(const StandInServer& server) {
    QSet<QByteArray> paths;
    for (const ReceivedRequest& r : server.requests())
        paths.insert(r.path);
    return paths;
}
} // namespace

class TestHttpGet : public QObject {
    Q_OBJECT

private slots:
    void bodyIsReturned() {
        // The body holds the UTF-8 bytes of "Müller" and must come back decoded. Any other path
        // gets a 404, so a wrongly built path would fail the test.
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

    // Any status outside success fails, including a 304. The message must hold the three-digit
    // code, e.g. "404" from status.left(3).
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
        // The server accepts the connection but never answers, so the 300 ms timeout must end the
        // call. Exactly one connection shows there was no retry.
        StandInServer server([](const QByteArray&) { return QByteArray(); });
        try {
            HTTPGetToString(server.url(QStringLiteral("/slow")), 300);
            QFAIL("no failure reported");
        } catch (const HttpError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("antwortete nicht")), qPrintable(e.message()));
        }
        QCOMPARE(server.connections(), 1);
    }

    void refusedConnectionFails() {
        StandInServer server([](const QByteArray&) { return QByteArray(); });
        const QString url = server.url(QStringLiteral("/"));
        // Closing the server after building the address leaves nothing listening on that port, so
        // the connection is refused.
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
    // The %1 in a row is replaced by the live server's port, so an ftp or scheme-less address
    // would reach it if it were sent; zero connections proves nothing was.
    void otherAddressesAreRefusedUnsent() {
        QFETCH(QString, url);
        StandInServer server([](const QByteArray&) { return StandInServer::answer("200 OK", "hello"); });
        if (url.contains(QStringLiteral("%1"))) url = url.arg(server.port());
        QVERIFY_THROWS_EXCEPTION(HttpError, HTTPGetToString(url));
        QCOMPARE(server.connections(), 0);
    }

    void redirectToHttpIsFollowed() {
        StandInServer server([](const QByteArray& path) {
            // A relative Location of "/new" is resolved against the same server.
            return path == "/old" ? StandInServer::answer("301 Moved Permanently", "", "Location: /new\r\n")
                                  : StandInServer::answer("200 OK", "moved here");
        });
        QCOMPARE(HTTPGetToString(server.url(QStringLiteral("/old"))), QStringLiteral("moved here"));
    }

    void redirectToOtherSchemeFails() {
        StandInServer server([](const QByteArray&) {
            // A redirect to a file address is refused, and the message names that address.
            return StandInServer::answer("302 Found", "", "Location: file:///etc/passwd\r\n");
        });
        try {
            HTTPGetToString(server.url(QStringLiteral("/")));
            QFAIL("no failure reported");
        } catch (const HttpError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("file:///etc/passwd")), qPrintable(e.message()));
        }
    }

    void redirectChainIsFollowed() {
        // Statuses 301, 302 and 307 are all followed. The set must hold exactly the four paths,
        // with no extra request.
        StandInServer server([](const QByteArray& path) {
            if (path == "/1") return StandInServer::answer("301 Moved Permanently", "", "Location: /2\r\n");
            if (path == "/2") return StandInServer::answer("302 Found", "", "Location: /3\r\n");
            if (path == "/3") return StandInServer::answer("307 Temporary Redirect", "", "Location: /end\r\n");
            return StandInServer::answer("200 OK", "arrived");
        });
        QCOMPARE(HTTPGetToString(server.url(QStringLiteral("/1"))), QStringLiteral("arrived"));
        QCOMPARE(requestedPaths(server), QSet<QByteArray>({"/1", "/2", "/3", "/end"}));
    }

    void endlessRedirectsFail() {
        // Path "/n" always redirects to "/n+1", so the chain never ends on its own.
        StandInServer server([](const QByteArray& path) {
            const int hop = path.mid(1).toInt();
            return StandInServer::answer("302 Found", "", "Location: /" + QByteArray::number(hop + 1) + "\r\n");
        });
        try {
            HTTPGetToString(server.url(QStringLiteral("/0")));
            QFAIL("no failure reported");
        } catch (const HttpError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("öfter als 10-mal um")), qPrintable(e.message()));
        }
        // Hops 0 to 10 were asked for (a connection closed early may be asked twice), hop 11 never.
        QCOMPARE(requestedPaths(server).size(), MaxHttpRedirects + 1);
        QVERIFY(!requestedPaths(server).contains("/11"));
    }

    void failureAfterRedirectGivesItsOwnReason() {
        // The second hop expects TLS where the server speaks plain http.
        StandInServer server([&](const QByteArray&) { return QByteArray(); });
        // The first server redirects to https on the second server's port, which speaks plain
        // http, so the handshake fails. The message must describe that failure, not the 302, and
        // the second server sees one connection.
        StandInServer first([&](const QByteArray&) {
            return StandInServer::answer("302 Found", "",
                                         "Location: https://127.0.0.1:" + QByteArray::number(server.port()) + "/x\r\n");
        });
        try {
            HTTPGetToString(first.url(QStringLiteral("/")));
            QFAIL("no failure reported");
        } catch (const HttpError& e) {
            QVERIFY2(!e.message().contains(QStringLiteral("302")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("failed")), qPrintable(e.message()));
        }
        QCOMPARE(server.connections(), 1);
    }

    void bytesComeAsSentWithTheRequestHeaders() {
        // The explicit length of 13 keeps the zero byte, and the bytes are not valid UTF-8.
        // HTTPGetToBytes must return them unchanged and send the given headers as they are.
        const QByteArray body("\xFF\xD8\x00\x01not text\xC3", 13);
        StandInServer server([&](const QByteArray&) { return StandInServer::answer("200 OK", body); });
        const QByteArray got = HTTPGetToBytes(server.url(QStringLiteral("/p.jpg")),
                                              {{"Accept", "image/*"}, {"User-Agent", "Quorix test"}});
        QCOMPARE(got, body);
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests()[0].line, QByteArray("GET /p.jpg HTTP/1.1"));
        QCOMPARE(server.requests()[0].header("Accept"), QByteArray("image/*"));
        QCOMPARE(server.requests()[0].header("User-Agent"), QByteArray("Quorix test"));
    }

    // In one row the reply announces its length. In the other it has no length and relies on
    // "Connection: close", so the limit can only be found while reading.
    void answerTooLargeFails_data() {
        QTest::addColumn<bool>("withLength");
        QTest::newRow("announced by its length") << true;
        QTest::newRow("found while reading") << false;
    }
    void answerTooLargeFails() {
        QFETCH(bool, withLength);
        // The body is 1024 bytes over MaxHttpAnswerBytes, so both kinds of reply are too large.
        const QByteArray body(MaxHttpAnswerBytes + 1024, 'x');
        StandInServer server([&](const QByteArray&) {
            return withLength ? StandInServer::answer("200 OK", body)
                              : "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body;
        });
        try {
            HTTPGetToString(server.url(QStringLiteral("/big")));
            QFAIL("no failure reported");
        } catch (const HttpError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("größer als")), qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestHttpGet)
#include "test_httpget.moc"
