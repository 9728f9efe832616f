#include "coverfile.h"
#include "dbedit.h"
#include "editorroom.h"
#include "languageroom.h"
#include "lookuproom.h"
#include "lookupsettings.h"
#include "radiogroup.h"
#include "recordfields.h"
#include "resourcestrings.h"
#include "standinserver.h"
#include "testfiles.h"
#include "windowtest.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

namespace {

// Encodes a 20×30 picture of one colour in the given format. The bytes serve both as a server
// answer and as file content, so later checks compare them byte for byte.
QByteArray picture(const char* format) {
    QImage image(20, 30, QImage::Format_RGB32);
    image.fill(qRgb(20, 120, 200));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return buffer.data();
}

// The book answer names a cover URL on a second server. Its two authors come back joined as "A.
// Smith and B. Jones".
QByteArray bookAnswer(const QString& coverUrl) {
    return QStringLiteral(R"({"ISBN:9783161484100": {"cover": {"large": "%1"}, "title": "Gefunden",
                             "authors": [{"name": "A. Smith"}, {"name": "B. Jones"}], "publish_date": "1999"}})")
        .arg(coverUrl)
        .toUtf8();
}

// The product page that the shop command opens for a number, in this build's shop.
QString shopPage(const QString& number) {
    // Builds the expected link from the build's shop constants. The shop test compares what the
    // window opened against it, so both must build the link the same way.
    return QString::fromUtf8(ShopBaseUrl) + QStringLiteral("/dp/") + number +
           QStringLiteral("/ref=as_li_ss_tl?_encoding=UTF8&linkCode=ll1&tag=") + QString::fromUtf8(ShopPartnerTag) +
           QStringLiteral("&linkId=") + QString::fromUtf8(ShopLinkId) + QStringLiteral("&language=de_DE");
}

} // namespace

class TestLookupWindow : public WindowTest {
    Q_OBJECT

    QString cover() const { return CoverFileName(w_->state().ConfigDir, QStringLiteral("smith/2001")); }
    // Keeps a picture as the record's cover before the test acts.
    QByteArray keepOldCover() {
        // mkdir only returns false when the folder already exists. The picture is written and then
        // read back, and the returned bytes are what later checks compare the cover file with.
        QDir(w_->state().ConfigDir).mkdir(QStringLiteral("covers"));
        return readFile(writeFile(cover(), picture("PNG")));
    }
    void typeIsbn(const QString& isbn) {
        // The focus is set first so that keyClicks arrives as typed keys in the editor rather than
        // as a set text.
        w_->extended()->EditISBN->setFocus();
        QTest::keyClicks(w_->extended()->EditISBN, isbn);
    }
    bool coverShown() const {
        // Both conditions are needed: the placeholder also has a pixmap, but it comes with the "no
        // cover" caption.
        return w_->extended()->LabelCover->text().isEmpty() && !w_->extended()->Image1->pixmap().isNull();
    }

private slots:
    void init() {
        openWindow();
        addRecordsDetached(1, [](RecordTable& t, int) {
            t.setAsString(Fld::Kuerzel, QStringLiteral("smith/2001"));
            t.setAsString(Fld::Typ, QStringLiteral("book"));
            t.setAsString(Fld::Titel, QStringLiteral("Alt"));
        });
        w_->state().Main.first();
        // Page 1 holds EditISBN, the lookup and shop buttons and the cover label that these tests
        // use.
        w_->showPage(1);
        // Clearing the sounds leaves only those caused by the test itself.
        dialogs_->sounds.clear();
    }
    void cleanup() { closeWindow(); }

    // The type is an index into the type choice. The lookup button follows the type, while the
    // shop button stays enabled for every listed type.
    void lookupButtonFollowsTheEntryType_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("book") << 1 << true;
        QTest::newRow("incollection") << 3 << true;
        QTest::newRow("manual") << 13 << true;
        QTest::newRow("article") << 0 << false;
        QTest::newRow("misc") << 11 << false;
    }
    void lookupButtonFollowsTheEntryType() {
        QFETCH(int, type);
        QFETCH(bool, enabled);
        w_->editor()->DokuTypWahl->setItemIndex(type);
        QCOMPARE(w_->extended()->BtISBN->isEnabled(), enabled);
        QVERIFY(w_->extended()->BtAmazon->isEnabled());
    }

    void lookupFillsTheRecordAndShowsTheCover() {
        const QByteArray jpeg = picture("JPG");
        // covers is declared before books, so it is still alive when books' handler, which
        // captures it by reference, builds the cover URL.
        StandInServer covers([&](const QByteArray&) { return StandInServer::answer("200 OK", jpeg); });
        StandInServer books([&](const QByteArray&) {
            return StandInServer::answer("200 OK", bookAnswer(covers.url(QStringLiteral("/l.jpg"))));
        });
        w_->lookup()->bookDataUrl = books.url(QString());
        QVERIFY(!coverShown());
        typeIsbn(QStringLiteral("9783161484100"));
        QTest::mouseClick(w_->extended()->BtISBN, Qt::LeftButton);

        QCOMPARE(dialogs_->sounds, {w_->state().ConfigDir + QStringLiteral("click.wav")});
        QCOMPARE(dialogs_->messages, {rs(rs_datenausinternetaktualisiert)});
        QCOMPARE(books.requests().size(), 1);
        // The lookup leaves the record in Edit; it does not post it.
        QCOMPARE(w_->state().Main.state(), RecordTable::State::Edit);
        QCOMPARE(w_->state().Main.asString(Fld::Autor), QStringLiteral("A. Smith and B. Jones"));
        QCOMPARE(w_->editor()->EditJahr->text(), QStringLiteral("1999"));
        QCOMPARE(w_->extended()->EditISBN->text(), QStringLiteral("9783161484100"));
        // The cover is stored from the server's JPEG bytes unchanged.
        QCOMPARE(readFile(w_->state().ConfigDir + QStringLiteral("covers/smith_2001.jpg")), jpeg);
        QVERIFY(coverShown());
    }

    void coverAnswering404FillsTheFieldsAndKeepsTheOldCover() {
        const QByteArray old = keepOldCover();
        StandInServer covers([](const QByteArray&) { return StandInServer::answer("404 Not Found", "gone"); });
        StandInServer books([&](const QByteArray&) {
            return StandInServer::answer("200 OK", bookAnswer(covers.url(QStringLiteral("/l.jpg"))));
        });
        w_->lookup()->bookDataUrl = books.url(QString());
        typeIsbn(QStringLiteral("9783161484100"));
        QTest::mouseClick(w_->extended()->BtISBN, Qt::LeftButton);

        QCOMPARE(w_->state().Main.asString(Fld::Titel), QStringLiteral("Gefunden"));
        // A 404 for the cover does not stop the fields from being filled. It adds a second message
        // that names the status, and the old cover file is left as it was.
        QCOMPARE(dialogs_->messages.size(), 2);
        QCOMPARE(dialogs_->messages[0], rs(rs_datenausinternetaktualisiert));
        QVERIFY2(dialogs_->messages[1].startsWith(rs(rs_x_cover_nicht_uebernommen)) &&
                     dialogs_->messages[1].contains(QStringLiteral("404")),
                 qPrintable(dialogs_->messages[1]));
        QCOMPARE(readFile(cover()), old);
        QVERIFY(coverShown());
    }

    void failedLookupChangesNothing() {
        StandInServer books([](const QByteArray&) { return StandInServer::answer("500 Internal Server Error", ""); });
        w_->lookup()->bookDataUrl = books.url(QString());
        typeIsbn(QStringLiteral("1"));
        // Posting after typing puts the table in Browse, so the test can check that a failed
        // lookup leaves it there.
        w_->state().Main.post();
        QTest::mouseClick(w_->extended()->BtISBN, Qt::LeftButton);
        QCOMPARE(dialogs_->messages.size(), 1);
        QVERIFY2(dialogs_->messages[0].contains(QStringLiteral("500")), qPrintable(dialogs_->messages[0]));
        QCOMPARE(w_->state().Main.state(), RecordTable::State::Browse);
        QCOMPARE(w_->state().Main.asString(Fld::Titel), QStringLiteral("Alt"));
    }

    void emptyIsbnSendsNothing() {
        StandInServer books([](const QByteArray&) { return StandInServer::answer("200 OK", "{}"); });
        w_->lookup()->bookDataUrl = books.url(QString());
        QTest::mouseClick(w_->extended()->BtISBN, Qt::LeftButton);
        // With no number the click sound still plays, but the server never gets a connection and
        // no message appears.
        QCOMPARE(dialogs_->sounds, {w_->state().ConfigDir + QStringLiteral("click.wav")});
        QCOMPARE(books.connections(), 0);
        QVERIFY(dialogs_->messages.isEmpty());
    }

    void choosingATextFileKeepsTheCover() {
        const QByteArray old = keepOldCover();
        // The chosen file is named ".jpg" but holds text; it is judged by its content, so it is
        // refused without a message.
        dialogs_->fileNames << writeFile(base_->filePath(QStringLiteral("notes.jpg")), "only text, no picture");
        QTest::mouseClick(w_->extended()->Image1, Qt::LeftButton);
        QCOMPARE(readFile(cover()), old);
        QVERIFY(dialogs_->messages.isEmpty());
        QVERIFY(coverShown());
    }

    void firstPictureChoiceCreatesTheCoverFolder() {
        QVERIFY(!QFileInfo::exists(w_->state().ConfigDir + QStringLiteral("covers")));
        const QByteArray png = picture("PNG");
        dialogs_->fileNames << writeFile(base_->filePath(QStringLiteral("front.png")), png);
        QTest::mouseClick(w_->extended()->Image1, Qt::LeftButton);
        QCOMPARE(readFile(cover()), png);
        QVERIFY(coverShown());
        QCOMPARE(dialogs_->sounds, {w_->state().ConfigDir + QStringLiteral("open.wav")});
        QCOMPARE(dialogs_->fileDialogTitles, {rs(rs_bilddateioeffnen)});
        QCOMPARE(dialogs_->fileDialogFilters, {QStringLiteral("Joint Picture Expert Group (*.jpg)")});
        // From the second choice on the dialog offers files of every kind.
        QTest::mouseClick(w_->extended()->Image1, Qt::LeftButton);
        // From the second choice on, the dialog has an empty title and an empty filter.
        QCOMPARE(dialogs_->fileDialogTitles, QStringList({rs(rs_bilddateioeffnen), QString()}));
        QCOMPARE(dialogs_->fileDialogFilters.last(), QString());
        QCOMPARE(readFile(cover()), png);
    }

    void coverIsJudgedByContentAndFollowsTheRecord() {
        addRecordsDetached(1, [](RecordTable& t, int) {
            t.setAsString(Fld::Kuerzel, QStringLiteral("zebra")); // after "smith/2001" in key order
            t.setAsString(Fld::Typ, QStringLiteral("book"));
        });
        QDir(w_->state().ConfigDir).mkdir(QStringLiteral("covers"));
        // PNG bytes under the ".jpg" name are still shown, so the picture is read by its content.
        writeFile(cover(), picture("PNG")); // a PNG under the name ".jpg"
        w_->state().Main.first();
        QVERIFY(coverShown());
        // The next record has no cover file, so it shows the placeholder with the "no cover"
        // caption, which follows a language switch.
        w_->state().Main.next();
        QCOMPARE(w_->extended()->LabelCover->text(), rs(rs_keinbild));
        QVERIFY(!w_->extended()->Image1->pixmap().isNull()); // the placeholder
        w_->language()->switchLanguage(QStringLiteral("en"));
        QCOMPARE(w_->extended()->LabelCover->text(), rs(rs_keinbild));
        QVERIFY(w_->extended()->LabelCover->text().startsWith(QStringLiteral("No cover")));
    }

    void recordWithoutKeyHasNoCoverFile() {
        w_->state().Main.edit();
        // With an empty key, choosing a picture writes no "covers/.jpg" file.
        w_->state().Main.setAsString(Fld::Kuerzel, QString());
        dialogs_->fileNames << writeFile(base_->filePath(QStringLiteral("front.png")), picture("PNG"));
        QTest::mouseClick(w_->extended()->Image1, Qt::LeftButton);
        QVERIFY(!QFileInfo::exists(w_->state().ConfigDir + QStringLiteral("covers/.jpg")));
        QCOMPARE(w_->extended()->LabelCover->text(), rs(rs_keinbild));
    }

    void shopPage_data() {
        // Each row gives the typed text, the messages the shop command is expected to show, and
        // the number whose shop page it opens, or empty when nothing opens.
        QTest::addColumn<QString>("isbn");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("opened"); // empty: nothing opens
        QTest::newRow("ISBN-13") << "9783161484100" << QStringList{"316148410", "316148410X"} << "316148410X";
        QTest::newRow("check digit 0") << "9780000000002" << QStringList{"000000000", "0000000000"} << "0000000000";
        QTest::newRow("with hyphens") << "978-3-16-148410-0" << QStringList{"-3-16-14810-0"} << "";
        QTest::newRow("ISBN-10 with leading zero") << "0306406152" << QStringList() << "0306406152";
        QTest::newRow("above 2147483647") << "3161484100" << QStringList() << "";
        QTest::newRow("ISBN-10 ending in X") << "316148410X" << QStringList() << "";
        QTest::newRow("ASIN") << "B000ABCDEF" << QStringList() << "";
        QTest::newRow("empty") << "" << QStringList{rs(rs_amazonsuche)} << "";
    }
    void shopPage() {
        QFETCH(QString, isbn);
        QFETCH(QStringList, messages);
        QFETCH(QString, opened);
        typeIsbn(isbn);
        QTest::mouseClick(w_->extended()->BtAmazon, Qt::LeftButton);
        QCOMPARE(dialogs_->messages, messages);
        // ::shopPage is qualified because an unqualified name inside this slot would find the
        // member of the same name.
        QCOMPARE(dialogs_->opened, opened.isEmpty() ? QStringList() : QStringList{::shopPage(opened)});
        // The shop command plays no sound in any row.
        QVERIFY(dialogs_->sounds.isEmpty());
    }
};

QTEST_MAIN(TestLookupWindow)
#include "test_lookupwindow.moc"
