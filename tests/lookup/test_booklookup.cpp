/*
 * Tests BookLookup by pointing each lookup at local StandInServer objects, whose handlers map a
 * request path to the raw reply bytes, and then checking four things: the request that arrived,
 * the LookupResult, the fields of the one record in table_, and the cover file under configDir_.
 * Before every test, init rebuilds that record with key "smith/2001" and known old values, so each
 * case starts in Browse state. A failed request shows as a UserError thrown out of run. A failed
 * cover instead shows as coverFailure text on a result that is still Updated. The last tests call
 * CoverFileName, ReadPicture and StoreCoverFromFile directly.
 */
#include "bookanswer.h"
#include "booklookup.h"
#include "coverfile.h"
#include "recordfields.h"
#include "recordtable.h"
#include "resourcestrings.h"
#include "standinserver.h"
#include "testfiles.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The default ISBN. RequestPath is the exact path and query the lookup must send for it, compared
// byte for byte in requestIsTheBookQuery.
const QString Isbn = QStringLiteral("9783161484100");
const QByteArray RequestPath = "/api/books?bibkeys=ISBN:9783161484100&jscmd=data&format=json";

// A small picture in a format ("JPG", "PNG").
QByteArray picture(const char* format, QRgb colour = qRgb(200, 30, 30)) {
    // Fills a 12 by 16 image with one colour and encodes it into a QBuffer, so the tests hold real
    // picture bytes. They compare these bytes with the cover file, and picturesAreJudgedByContent
    // expects ReadPicture to give back this size.
    QImage image(12, 16, QImage::Format_RGB32);
    image.fill(colour);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return buffer.data();
}

// An answer with all ten members; the cover lies at coverUrl.
QByteArray fullAnswer(const QString& coverUrl) {
    // The top member's name matches Isbn, %1 becomes the cover's large address, and the excerpt
    // text holds a newline and non-ASCII letters, so the test sees both reach Fld::Abstrakt
    // unchanged.
    return QStringLiteral(R"({"ISBN:9783161484100": {
        "cover": {"small": "x", "large": "%1"},
        "excerpt": {"text": "Ein Auszug\nüber zwei Zeilen.", "comment": "aus dem Vorwort"},
        "authors": [{"url": "a", "name": "A. Smith"}, {"name": "B. Jones"}],
        "publishers": [{"name": "Mohr Siebeck"}],
        "publish_places": [{"name": "Berlin"}, {"name": "Wien"}],
        "publish_date": "March 1999",
        "title": "Über Bücher",
        "number_of_pages": 256,
        "notes": "Zweite Auflage"}})")
        .arg(coverUrl)
        .toUtf8();
}

// Every field of the current record as text, for comparing a record before and after.
QStringList values(const RecordTable& t) {
    // Reads fields 0 to fieldCount()-1 of the current record; equal lists taken before and after a
    // lookup show that no field changed.
    QStringList out;
    for (int f = 0; f < t.fieldCount(); ++f)
        out << t.asString(f);
    return out;
}

} // namespace

class TestBookLookup : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Ends in a slash because init builds it that way, so "covers" can be appended directly.
    QString configDir_;
    // The table shared by all tests; init resets it with CreateNewRecordTable before each one.
    RecordTable table_;

    // The cover file of the record's key.
    QString cover(const QString& key = QStringLiteral("smith/2001")) const { return CoverFileName(configDir_, key); }
    // Builds a new BookLookup on each call over table_ and configDir_, with the server's address
    // for an empty path. A short timeoutMs lets the silent-server cases end quickly instead of
    // waiting DefaultHttpTimeoutMs. Exceptions from run pass straight to the caller.
    LookupResult lookup(StandInServer& server, const QString& isbn = Isbn, int timeoutMs = DefaultHttpTimeoutMs) {
        BookLookup lookup(table_, configDir_, server.url(QString()));
        lookup.setTimeout(timeoutMs);
        return lookup.run(isbn);
    }

private slots:
    // Runs before every test function and data row. Removing the covers folder lets
    // failedRequestsChangeNothing check that a failure creates none; dir_ itself lives as long as
    // the test object.
    void init() {
        configDir_ = dir_.path() + QStringLiteral("/Quorix.cfg/");
        QDir().mkpath(configDir_);
        QDir(configDir_ + QStringLiteral("covers")).removeRecursively();
        // Append, set and post leave the table in Browse with one record, which the tests later
        // compare against Browse or Edit.
        CreateNewRecordTable(table_);
        table_.append();
        table_.setAsString(Fld::Kuerzel, QStringLiteral("smith/2001"));
        table_.setAsString(Fld::Autor, QStringLiteral("Old Author"));
        table_.setAsString(Fld::Jahr, QStringLiteral("1980"));
        table_.setAsString(Fld::Titel, QStringLiteral("Old Title"));
        table_.post();
    }

    void requestIsTheBookQuery() {
        // The server answers "{}" to any path. The check is that exactly one request came in and
        // that its request line is the GET of RequestPath over HTTP/1.1.
        StandInServer server([](const QByteArray&) { return StandInServer::answer("200 OK", "{}"); });
        lookup(server);
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests()[0].line, "GET " + RequestPath + " HTTP/1.1");
    }

    // Separators pass unchanged. Characters that would split the query arrive percent-encoded, so
    // "1&x=y#z" must reach the server as "1%26x%3Dy%23z". A blank, the UTF-8 bytes of an umlaut
    // and a slash are encoded too.
    void isbnIsEncodedInTheQuery_data() {
        QTest::addColumn<QString>("isbn");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("separators stay") << QStringLiteral("3-16-148410-X") << QByteArray("3-16-148410-X");
        QTest::newRow("query characters") << QStringLiteral("1&x=y#z") << QByteArray("1%26x%3Dy%23z");
        QTest::newRow("blank and umlaut") << QStringLiteral(" ä/") << QByteArray("%20%C3%A4%2F");
    }
    void isbnIsEncodedInTheQuery() {
        QFETCH(QString, isbn);
        QFETCH(QByteArray, sent);
        StandInServer server([](const QByteArray&) { return StandInServer::answer("200 OK", "{}"); });
        lookup(server, isbn);
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests()[0].path, "/api/books?bibkeys=ISBN:" + sent + "&jscmd=data&format=json");
    }

    void fullAnswerFillsEveryField() {
        const QByteArray jpeg = picture("JPG");
        // Two servers: covers returns the JPEG bytes, and books answers with fullAnswer pointing
        // its large cover at covers, so the lookup must fetch a second address.
        StandInServer covers([&](const QByteArray&) { return StandInServer::answer("200 OK", jpeg); });
        const QString coverUrl = covers.url(QStringLiteral("/b/id/123-L.jpg"));
        StandInServer books([&](const QByteArray&) { return StandInServer::answer("200 OK", fullAnswer(coverUrl)); });

        const LookupResult result = lookup(books);
        QCOMPARE(result.outcome, LookupResult::Outcome::Updated);
        QCOMPARE(result.message, rs(rs_datenausinternetaktualisiert));
        QCOMPARE(result.coverFailure, QString());
        // After an Updated outcome the record is left in Edit, not posted.
        QCOMPARE(table_.state(), RecordTable::State::Edit);
        // Author names are joined with " and " in array order, and an element that also has a url
        // still counts by its name.
        QCOMPARE(table_.asString(Fld::Autor), QStringLiteral("A. Smith and B. Jones"));
        QCOMPARE(table_.asString(Fld::Verlag), QStringLiteral("Mohr Siebeck"));
        QCOMPARE(table_.asString(Fld::Ort), QStringLiteral("Berlin and Wien"));
        // "March 1999" gives "1999" because only the last four characters of publish_date are
        // kept, as the "last four characters" row also shows.
        QCOMPARE(table_.asString(Fld::Jahr), QStringLiteral("1999"));
        QCOMPARE(table_.asString(Fld::Titel), QStringLiteral("Über Bücher"));
        QCOMPARE(table_.asString(Fld::Seiten), QStringLiteral("256"));
        QCOMPARE(table_.asString(Fld::Notiz), QStringLiteral("Zweite Auflage"));
        // The excerpt's text goes to Fld::Abstrakt with its newline kept, its comment goes to
        // Fld::Anmerkungen, and Fld::Kuerzel is left as it was.
        QCOMPARE(table_.asString(Fld::Abstrakt), QStringLiteral("Ein Auszug\nüber zwei Zeilen."));
        QCOMPARE(table_.asString(Fld::Anmerkungen), QStringLiteral("aus dem Vorwort"));
        QCOMPARE(table_.asString(Fld::Kuerzel), QStringLiteral("smith/2001"));

        // The cover is stored under the key with its slash turned into an underscore, holding
        // exactly the bytes the server sent.
        QCOMPARE(readFile(configDir_ + QStringLiteral("covers/smith_2001.jpg")), jpeg);
        QCOMPARE(covers.requests().size(), 1);
        const ReceivedRequest& get = covers.requests()[0];
        QCOMPARE(get.line, QByteArray("GET /b/id/123-L.jpg HTTP/1.1"));
        // (Split where the text holds a slash and an asterisk, which the moc scanner would take for a comment.)
        QCOMPARE(get.header("Accept"), QByteArray("text/html,application/xhtml+xml,application/xml;q=0.9,*/"
                                                  "*;q=0.8"));
        // The cover request carries a fixed Accept and User-Agent, both compared byte for byte.
        QCOMPARE(get.header("User-Agent"),
                 QByteArray("Mozilla/5.0 (X11; U; Linux i686; en-US; rv:1.9.2.1) Gecko/20100122 firefox/3.6.1"));
    }

    // The book is the first member in text order. It is not chosen by matching the ISBN or by
    // sorted order: "AAA" would sort first but comes second here.
    void bookIsTheFirstMemberOfTheText() {
        StandInServer server([](const QByteArray&) {
            return StandInServer::answer(
                "200 OK", R"({"ISBN:9783161484100": {"title": "first"}, "AAA": {"title": "sorts first"}})");
        });
        lookup(server);
        QCOMPARE(table_.asString(Fld::Titel), QStringLiteral("first"));
        // An escaped name is still found.
        StandInServer escaped([](const QByteArray&) {
            return StandInServer::answer("200 OK",
                                         " {\"z\\\"\\u00e4\": {\"title\": \"escaped\"}, \"a\": {\"title\": \"no\"}}");
        });
        lookup(escaped);
        QCOMPARE(table_.asString(Fld::Titel), QStringLiteral("escaped"));
    }

    // Each row gives a book object and the Autor, Jahr and Titel expected afterwards. Members of
    // the wrong JSON kind leave the old values, while strings, even empty ones, overwrite them.
    void membersOfOtherKindsChangeNothing_data() {
        QTest::addColumn<QByteArray>("book");
        QTest::addColumn<QString>("autor");
        QTest::addColumn<QString>("jahr");
        QTest::addColumn<QString>("titel");
        QTest::newRow("null, object, array") << QByteArray(R"({"publish_date": null, "title": {"a": 1},
                                                 "authors": {"name": "x"}, "notes": [1]})")
                                             << "Old Author"
                                             << "1980"
                                             << "Old Title";
        // An empty authors array keeps the old author, and "99", shorter than four characters, is
        // taken whole.
        QTest::newRow("empty authors, short date")
            << QByteArray(R"({"authors": [], "publish_date": "99"})") << "Old Author"
            << "99"
            << "Old Title";
        QTest::newRow("empty date and title empty the fields")
            << QByteArray(R"({"publish_date": "", "title": ""})") << "Old Author"
            << ""
            << "";
        // Elements that are not objects or have no name are skipped. Only "C" is left, so Autor
        // holds "C" with no " and ".
        QTest::newRow("elements without a name")
            << QByteArray(R"({"authors": [{"url": "u"}, "B", {"name": "C"}]})") << "C"
            << "1980"
            << "Old Title";
        // The escaped surrogate pair counts as one character. Counting back from the end of "ca.
        // 2021 " plus that pair, the last four are '2', '1', a blank and the pair.
        QTest::newRow("last four characters")
            << QByteArray(R"({"publish_date": "ca. 2021 \ud83d\udcd6"})") << "Old Author"
            << QString::fromUtf8("21 \xF0\x9F\x93\x96") << "Old Title";
    }
    void membersOfOtherKindsChangeNothing() {
        QFETCH(QByteArray, book);
        QFETCH(QString, autor);
        QFETCH(QString, jahr);
        QFETCH(QString, titel);
        StandInServer server(
            [&](const QByteArray&) { return StandInServer::answer("200 OK", "{\"ISBN:1\": " + book + "}"); });
        QCOMPARE(lookup(server).outcome, LookupResult::Outcome::Updated);
        QCOMPARE(table_.asString(Fld::Autor), autor);
        QCOMPARE(table_.asString(Fld::Jahr), jahr);
        QCOMPARE(table_.asString(Fld::Titel), titel);
        // Fld::Notiz was empty before; no row gives notes as a string, so it stays empty.
        QCOMPARE(table_.asString(Fld::Notiz), QString());
    }

    // The cover member has no large address, so no cover is fetched: the only request is the book
    // query, and the old PNG cover keeps its bytes.
    void answerWithoutCoverKeepsTheOldCover() {
        QDir(configDir_).mkdir(QStringLiteral("covers"));
        const QByteArray old = picture("PNG");
        writeFile(cover(), old);
        StandInServer server([](const QByteArray&) {
            return StandInServer::answer("200 OK",
                                         "{\"ISBN:1\": {\"title\": \"T\", \"cover\": {\"small\": \"http://x/\"}}}");
        });
        const LookupResult result = lookup(server);
        QCOMPARE(result.outcome, LookupResult::Outcome::Updated);
        QCOMPARE(readFile(cover()), old);
        QCOMPARE(server.requests().size(), 1);
    }

    // An empty body, or a first member that is an array or null, gives a not-found message. Blanks
    // alone or an empty object give no message at all. In the array row the later object "x" is
    // ignored, since only the first member counts.
    void answersWithoutBook_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QByteArray() << rs(rs_iminternetnichtsgefunden);
        QTest::newRow("book is an array")
            << QByteArray(R"({"ISBN:1": [], "x": {"title": "T"}})") << rs(rs_iminternetnichtsgefunden);
        QTest::newRow("book is null") << QByteArray(R"({"ISBN:1": null})") << rs(rs_iminternetnichtsgefunden);
        QTest::newRow("blanks") << QByteArray(" \r\n\t ") << QString();
        QTest::newRow("no member") << QByteArray(" { } ") << QString();
    }
    void answersWithoutBook() {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        StandInServer server([&](const QByteArray&) { return StandInServer::answer("200 OK", body); });
        const QStringList before = values(table_);
        const LookupResult result = lookup(server);
        QCOMPARE(result.message, message);
        // The expected outcome follows from the row's message: empty means Nothing, otherwise
        // NotFound. Either way the record stays in Browse and unchanged.
        QCOMPARE(result.outcome, message.isEmpty() ? LookupResult::Outcome::Nothing : LookupResult::Outcome::NotFound);
        QCOMPARE(table_.state(), RecordTable::State::Browse);
        QCOMPARE(values(table_), before);
    }

    // Each row holds the whole raw reply and a text the UserError message must contain. An empty
    // reply makes the server stay silent, so the lookup runs into its timeout.
    void failedRequestsChangeNothing_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("says");
        QTest::newRow("status 500") << StandInServer::answer("500 Internal Server Error", "oops") << "500";
        QTest::newRow("malformed JSON") << StandInServer::answer("200 OK", R"({"ISBN:1": {"title": "T",)")
                                        << "kein gültiges JSON";
        QTest::newRow("root is an array") << StandInServer::answer("200 OK", "[1]") << "kein JSON-Objekt";
        QTest::newRow("silent server") << QByteArray() << "antwortete nicht";
    }
    void failedRequestsChangeNothing() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, says);
        StandInServer server([&](const QByteArray&) { return reply; });
        const QStringList before = values(table_);
        try {
            // A 300 ms timeout keeps the silent-server row short. Reaching QFAIL means run
            // returned instead of throwing.
            lookup(server, Isbn, 300);
            QFAIL("no failure reported");
        } catch (const UserError& e) {
            QVERIFY2(e.message().contains(says), qPrintable(e.message()));
        }
        QCOMPARE(table_.state(), RecordTable::State::Browse);
        QCOMPARE(values(table_), before);
        // A failed lookup must not create the covers folder that init removed.
        QVERIFY(!QFileInfo::exists(configDir_ + QStringLiteral("covers")));
    }

    void emptyIsbnSendsNothing() {
        StandInServer server([](const QByteArray&) { return StandInServer::answer("200 OK", "{}"); });
        // An empty ISBN ends before any connection is made, and the record is not put into Edit.
        QCOMPARE(lookup(server, QString()).outcome, LookupResult::Outcome::NothingSent);
        QCOMPARE(server.connections(), 0);
        QCOMPARE(table_.state(), RecordTable::State::Browse);
    }

    void failedCoverKeepsTheOldCoverAndFillsTheFields_data() {
        QTest::addColumn<QByteArray>("coverReply");
        QTest::addColumn<QString>("coverPath"); // empty: an address that is not http
        QTest::addColumn<QString>("says");
        QTest::newRow("not found") << StandInServer::answer("404 Not Found", "") << "/c.jpg"
                                   << "404";
        QTest::newRow("not a picture") << StandInServer::answer("200 OK", "<html>no picture</html>") << "/c.jpg"
                                       << "kein Bild";
        QTest::newRow("other scheme") << QByteArray() << QString() << "keine http- oder https-Adresse";
    }
    void failedCoverKeepsTheOldCoverAndFillsTheFields() {
        QFETCH(QByteArray, coverReply);
        QFETCH(QString, coverPath);
        QFETCH(QString, says);
        QDir(configDir_).mkdir(QStringLiteral("covers"));
        const QByteArray old = picture("PNG");
        writeFile(cover(), old);
        StandInServer covers([&](const QByteArray&) { return coverReply; });
        const QString coverUrl = coverPath.isEmpty() ? QStringLiteral("file://%1").arg(cover()) : covers.url(coverPath);
        StandInServer books([&](const QByteArray&) { return StandInServer::answer("200 OK", fullAnswer(coverUrl)); });

        const LookupResult result = lookup(books);
        QCOMPARE(result.outcome, LookupResult::Outcome::Updated);
        QCOMPARE(result.message, rs(rs_datenausinternetaktualisiert));
        // The fields are filled even though the cover failed. coverFailure starts with the fixed
        // text and ends with the row's reason.
        QVERIFY(result.coverFailure.startsWith(rs(rs_x_cover_nicht_uebernommen)));
        QVERIFY2(result.coverFailure.contains(says), qPrintable(result.coverFailure));
        QCOMPARE(table_.asString(Fld::Autor), QStringLiteral("A. Smith and B. Jones"));
        QCOMPARE(readFile(cover()), old);
        // Only the old cover is in the folder, so a failed download leaves no extra file behind.
        QCOMPARE(QDir(configDir_ + QStringLiteral("covers")).entryList(QDir::Files),
                 {QStringLiteral("smith_2001.jpg")});
        QCOMPARE(covers.requests().size(), coverPath.isEmpty() ? 0 : 1);
    }

    // The key is emptied and posted. CoverFileName gives an empty name for an empty key, so no
    // cover is fetched: the covers server sees no connection, no ".jpg" file appears, and
    // coverFailure stays empty.
    void recordWithoutKeyGetsNoCover() {
        table_.edit();
        table_.setAsString(Fld::Kuerzel, QString());
        table_.post();
        StandInServer covers([](const QByteArray&) { return StandInServer::answer("200 OK", picture("JPG")); });
        const QString coverUrl = covers.url(QStringLiteral("/c.jpg"));
        StandInServer books([&](const QByteArray&) { return StandInServer::answer("200 OK", fullAnswer(coverUrl)); });
        const LookupResult result = lookup(books);
        QCOMPARE(result.outcome, LookupResult::Outcome::Updated);
        QCOMPARE(result.coverFailure, QString());
        QCOMPARE(table_.asString(Fld::Titel), QStringLiteral("Über Bücher"));
        QVERIFY(!QFileInfo::exists(configDir_ + QStringLiteral("covers/.jpg")));
        QCOMPARE(covers.connections(), 0);
    }

    // Slashes become underscores, so "../../x" stays a single name inside covers and ".." becomes
    // "...jpg". An empty key gives an empty string rather than a path.
    void coverFileNames_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("file");
        QTest::newRow("slash") << "smith/2001"
                               << "covers/smith_2001.jpg";
        QTest::newRow("dots stay inside") << "../../x"
                                          << "covers/.._.._x.jpg";
        QTest::newRow("dot dot") << ".."
                                 << "covers/...jpg";
        QTest::newRow("empty key has none") << ""
                                            << "";
    }
    void coverFileNames() {
        QFETCH(QString, key);
        QFETCH(QString, file);
        QCOMPARE(CoverFileName(QStringLiteral("/c/Quorix.cfg/"), key),
                 file.isEmpty() ? QString() : QStringLiteral("/c/Quorix.cfg/") + file);
    }

    // PNG bytes under a .jpg name still read as 12 by 16, so the format is taken from the bytes
    // and not the suffix. Text bytes and a missing file both give a null image.
    void picturesAreJudgedByContent() {
        const QString path = writeFile(dir_.filePath(QStringLiteral("png-named.jpg")), picture("PNG"));
        QCOMPARE(ReadPicture(path).size(), QSize(12, 16));
        QVERIFY(ReadPicture(writeFile(dir_.filePath(QStringLiteral("text.jpg")), "not a picture")).isNull());
        QVERIFY(ReadPicture(dir_.filePath(QStringLiteral("missing.jpg"))).isNull());
    }

    // The chosen file's bytes become the cover. Choosing the cover file itself leaves it as it is,
    // and a file that is not a picture throws CoverError without touching the stored cover.
    void chosenFileBecomesTheCover() {
        const QByteArray png = picture("PNG");
        const QString chosen = writeFile(dir_.filePath(QStringLiteral("chosen.png")), png);
        StoreCoverFromFile(configDir_, QStringLiteral("smith/2001"), chosen);
        QCOMPARE(readFile(cover()), png);
        // The cover file itself, chosen again, stays as it is.
        StoreCoverFromFile(configDir_, QStringLiteral("smith/2001"), cover());
        QCOMPARE(readFile(cover()), png);
        // Other bytes are refused and the cover stays.
        const QString text = writeFile(dir_.filePath(QStringLiteral("notes.jpg")), "plain text");
        QVERIFY_THROWS_EXCEPTION(CoverError, StoreCoverFromFile(configDir_, QStringLiteral("smith/2001"), text));
        QCOMPARE(readFile(cover()), png);
    }
};

QTEST_GUILESS_MAIN(TestBookLookup)
#include "test_booklookup.moc"
