// The lookup room made alone: the shared state, a frame that only counts, and the five widgets of its page, without
// the main window.
#include "appstate.h"
#include "lookuproom.h"
#include "recordfields.h"
#include "resourcestrings.h"
#include "scripteddialogs.h"
#include "standinserver.h"

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// Counts what the room asks of the window.
class CountingFrame : public Frame {
public:
    // Abkoppeln and Ankoppeln only raise their own counter, so the test can see how often the room
    // asked the window to detach and attach the table.
    void Abkoppeln() override { ++detached; }
    void Ankoppeln() override { ++attached; }
    int detached = 0;
    int attached = 0;
};

QByteArray bookAnswer() {
    return QByteArrayLiteral(R"({"ISBN:9783161484100": {"title": "Gefunden", "authors": [{"name": "A. Smith"}],
                                 "publish_date": "1999"}})");
}

} // namespace

class TestLookupRoom : public QObject {
    Q_OBJECT

private slots:
    // A 200 answer carries the book data, so the title becomes "Gefunden". A 500 answer has an
    // empty body, so the title stays "Alt" and the author stays empty.
    void lookupAlone_data() {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("updated");
        QTest::newRow("answered") << QByteArray("200 OK") << QStringLiteral("Gefunden") << true;
        QTest::newRow("server error") << QByteArray("500 Internal Server Error") << QStringLiteral("Alt") << false;
    }
    void lookupAlone() {
        QFETCH(QByteArray, status);
        QFETCH(QString, title);
        QFETCH(bool, updated);
        QTemporaryDir dir;
        ScriptedDialogs dialogs;
        AppState state;
        // The config directory ends in a slash, which matches how the room's callers join file
        // names onto it.
        state.ConfigDir = dir.path() + QLatin1Char('/');
        CreateNewRecordTable(state.Main);
        // The record is appended and posted, so the lookup starts from a stored record in the
        // table.
        state.Main.append();
        state.Main.setAsString(Fld::Kuerzel, QStringLiteral("smith/2001"));
        state.Main.setAsString(Fld::Typ, QStringLiteral("book"));
        state.Main.setAsString(Fld::Titel, QStringLiteral("Alt"));
        state.Main.post();

        QWidget page;
        QLineEdit isbn(&page);
        QToolButton lookupButton(&page), shopButton(&page);
        QLabel cover(&page), coverCaption(&page);
        CountingFrame frame;
        // The room is declared after the page widgets it is given in Parts, so it is destroyed
        // before them.
        LookupRoom room(state, frame, LookupRoom::Parts{isbn, lookupButton, shopButton, cover, coverCaption});
        StandInServer books([&](const QByteArray&) {
            return StandInServer::answer(status, status.startsWith("200") ? bookAnswer() : QByteArray());
        });
        // Pointing bookDataUrl at the local server keeps the lookup off the network; the handler
        // answers with the row's status.
        room.bookDataUrl = books.url(QString());
        page.show();

        QTest::keyClicks(&isbn, QStringLiteral("9783161484100"));
        // The checks follow the click with no wait, so they rely on the lookup having ended by the
        // time the click returns.
        QTest::mouseClick(&lookupButton, Qt::LeftButton);

        QCOMPARE(books.requests().size(), 1);
        QCOMPARE(state.Main.asString(Fld::Titel), title);
        QCOMPARE(state.Main.asString(Fld::Autor), updated ? QStringLiteral("A. Smith") : QString());
        // The table is detached for the lookup and attached again however it ended.
        QCOMPARE(frame.detached, 1);
        QCOMPARE(frame.attached, 1);
        // Each case shows exactly one message: the resource text on success, or a text naming the
        // status code on failure.
        QCOMPARE(dialogs.messages.size(), 1);
        if (updated)
            QCOMPARE(dialogs.messages.first(), rs(rs_datenausinternetaktualisiert));
        else
            QVERIFY2(dialogs.messages.first().contains(QStringLiteral("500")), qPrintable(dialogs.messages.first()));
    }
};

QTEST_MAIN(TestLookupRoom)
#include "test_lookuproom.moc"
