/*
 * Tests text search over records with RecordSearch, together with the byte-wise wildcard matcher,
 * the UTF-8 case folding of Utf8Case and the page each field belongs to. Before every test, init
 * rebuilds a six-record table in appending order, so edits such as the Kelvin note or a filter
 * stay within one test. A RecordSearch is built from the table and from the text, a field item (0
 * for any field, otherwise the field plus one), a whole-words flag and a direction. run advances a
 * start record number passed by reference, while scan begins at a given record; both return a
 * SearchHit holding the record's bookmark and the field. A forward search that reaches the end
 * calls the given question and starts again from record 1 only when it returns true, while a
 * backward search stops after record 1 without asking.
 */
#include "recordfields.h"
#include "recordfilter.h"
#include "recordsearch.h"
#include "recordtable.h"
#include "utf8case.h"
#include "wildcard.h"

#include <QDateTime>
#include <QtTest>

namespace {

// The search table, in record order (record numbers 1 to 6).
struct Row {
    // The key is stored in Kuerzel and is the text keyOf reports for a hit.
    const char* key;
    // Pairs of field number and value; fields not listed stay empty.
    QList<QPair<int, QString>> values;
};
// These are records 1 to 6 in this order, since fill clears the index. Every record also gets type
// book and a Datum one day before christmas.
const Row Rows[] = {
    {"smith_2001", {{Fld::Autor, "John Smith"}, {Fld::Titel, "Logik"}}},
    {"goethe_1808", {{Fld::Autor, "Goethe"}, {Fld::Titel, "Faust"}, {Fld::Anmerkungen, "Ein Zitat von GOETHE."}}},
    {"mann_1901",
     {{Fld::Autor, "Thomas Mann"},
      {Fld::Titel, "Buddenbrooks"},
      {Fld::Abstrakt, R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0 Brief an M\'fcller\par})"}}},
    {"schiller", {{Fld::Autor, "Schiller"}, {Fld::Titel, "Goethe und Schiller"}, {Fld::Preis, "12,50"}}},
    {"smiths", {{Fld::Titel, "Smiths Geschichte"}, {Fld::Jahr, "1999"}}},
    {"gottfried", {{Fld::Autor, "Gottfried Keller"}, {Fld::Abstrakt, "Der grüne Heinrich, über Goethe"}}},
};

// An empty bookmark means there was no hit and gives an empty key.
QString keyOf(const RecordTable& t, RecordTable::Bookmark bm) {
    return bm ? t.textAt(bm, Fld::Kuerzel) : QString();
}

} // namespace

class TestRecordSearch : public QObject {
    Q_OBJECT

    RecordTable table_;

    // The key of the record a scan from record 1 finds, empty for none.
    QString keyOfSearch(const QString& text) {
        // Searches forward over any field without whole words and answers no to the end question,
        // so records from 1 onward are searched once.
        return keyOf(table_, RecordSearch(table_, {text, 0, false, false}).scan(1, [] { return false; }).record);
    }

    void fill() {
        // Filtering is switched off first because hiddenRecordsAreSkipped turns it on. A failing
        // check there returns before its closing lines would turn it off again.
        table_.setFiltered(false);
        table_.setFilterExpression(QString());
        CreateNewRecordTable(table_);
        // With no index the record numbers follow the order of appending, and every expected
        // record number relies on that.
        table_.setIndexName(QString());
        // Record 4 gets this moment as its Datum and the others one day earlier, so searching for
        // 24.12.2020 18:30 finds only schiller.
        const double christmas = RecordTable::toDays(QDateTime(QDate(2020, 12, 24), QTime(18, 30, 5)));
        for (const Row& r : Rows) {
            table_.append();
            table_.setAsString(Fld::Kuerzel, QString::fromLatin1(r.key));
            for (const auto& v : r.values)
                table_.setAsString(v.first, v.second);
            table_.setAsString(Fld::Typ, QStringLiteral("book"));
            table_.setAsDateTime(Fld::Datum, christmas - 1);
            table_.post();
        }
        // The acquisition date and the timestamp of the fourth record.
        table_.setRecNo(4);
        table_.edit();
        table_.setAsDateTime(Fld::Erwerbsdatum, RecordTable::toDays(QDateTime(QDate(2019, 5, 1), QTime(0, 0))));
        table_.setAsDateTime(Fld::Datum, christmas);
        table_.post();
    }

private slots:
    void init() { fill(); }

    void wildcards_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("pattern");
        QTest::addColumn<bool>("matches");
        // A star matches any run of bytes, including none, and a question mark matches exactly one
        // byte. The whole text must match the pattern.
        QTest::newRow("star at the end") << QByteArray("goethe") << QByteArray("go*") << true;
        QTest::newRow("star matches none at the end") << QByteArray("go") << QByteArray("go*") << true;
        QTest::newRow("two stars match none at the end") << QByteArray("go") << QByteArray("go**") << true;
        QTest::newRow("star alone matches the empty text") << QByteArray() << QByteArray("*") << true;
        QTest::newRow("empty matches empty") << QByteArray() << QByteArray() << true;
        QTest::newRow("empty pattern misses a text") << QByteArray("a") << QByteArray() << false;
        QTest::newRow("question mark needs a byte") << QByteArray() << QByteArray("?") << false;
        QTest::newRow("question mark is one byte") << QByteArray("abc") << QByteArray("a?c") << true;
        // ü is two bytes in UTF-8, so it needs two question marks.
        QTest::newRow("ü is two bytes: ? misses") << QByteArray("ü") << QByteArray("?") << false;
        QTest::newRow("ü is two bytes: ?? matches") << QByteArray("ü") << QByteArray("??") << true;
        QTest::newRow("?? inside") << QByteArray("xüy") << QByteArray("x??y") << true;
        // Matching compares bytes, so case matters. The caseless variant folds only the text, so
        // an upper-case pattern still misses.
        QTest::newRow("bytes compare exactly") << QByteArray("goethe") << QByteArray("GO*") << false;
        QTest::newRow("the whole text must match") << QByteArray("abc") << QByteArray("*b") << false;
        QTest::newRow("star then the end") << QByteArray("abc") << QByteArray("*c") << true;
        QTest::newRow("stars around") << QByteArray("der grüne heinrich") << QByteArray("*grüne*") << true;
        // The star first stops at the b at position 1, where ? takes c and bd is left over. It
        // must retry at the later b, where ? takes d and the text ends.
        QTest::newRow("a later star retries") << QByteArray("abcbd") << QByteArray("a*b?") << true;
        // These long rows give each star thousands of positions to try, and the matcher must still
        // answer, here false for a text with no b.
        QTest::newRow("many stars, no b") << QByteArray(10000, 'a') << QByteArray("a*a*a*b") << false;
        QTest::newRow("many stars, b at the end") << QByteArray(10000, 'a') + 'b' << QByteArray("a*a*a*b") << true;
        QTest::newRow("thirty stars") << QByteArray(3000, 'a') << QByteArray("*a").repeated(30) + "*b" << false;
    }
    void wildcards() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, pattern);
        QFETCH(bool, matches);
        QCOMPARE(MatchesWildcard(text, pattern), matches);
        // Folding A to Z of the text changes nothing for a text without them, and finds the upper-case one.
        if (Utf8Case::lower(text) == text) QCOMPARE(MatchesWildcardAsciiCaseless(text, pattern), matches);
        // For an ASCII text, upper-casing it and matching caselessly must equal lower-casing it
        // and matching by bytes. So the caseless matcher folds A to Z in the text and leaves the
        // pattern alone.
        if (Utf8Case::isAscii(text))
            QCOMPARE(MatchesWildcardAsciiCaseless(text.toUpper(), pattern), MatchesWildcard(text.toLower(), pattern));
    }

    void lowerCase_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("lower");
        QTest::newRow("ASCII") << QByteArray("GoEThE 1808") << QByteArray("goethe 1808");
        // Umlauts and other letters beyond ASCII are lowered as well.
        QTest::newRow("umlauts") << QByteArray("MÜLLER Ærø") << QByteArray("müller ærø");
        // A lead byte cut off at the end, or bytes that start no character, are copied unchanged
        // while the letters around them are still lowered.
        QTest::newRow("a character cut at its end keeps its byte") << QByteArray("AB\xC3") << QByteArray("ab\xC3");
        QTest::newRow("bytes of no character stay") << QByteArray("\xFF"
                                                                  "A\x80")
                                                    << QByteArray("\xFF"
                                                                  "a\x80");
    }
    void lowerCase() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, lower);
        QCOMPARE(Utf8Case::lower(text), lower);
        // Upper-casing the lowered text must give the same result as upper-casing the original.
        QCOMPARE(Utf8Case::upper(lower), Utf8Case::upper(text));
    }

    // The search compares an ASCII text without lower-casing values that hold no character becoming ASCII.
    void onlyTheKelvinSignLowersIntoAscii() {
        // Every code point above ASCII is tried except the surrogates, which are not characters of
        // their own. The failure message gives the code point in hex.
        for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF) continue;
            const QByteArray utf8 = QStringView(QChar::fromUcs4(c)).toUtf8();
            // lowersIntoAscii must be true exactly when lowering the character yields ASCII bytes.
            QVERIFY2(Utf8Case::lowersIntoAscii(utf8) == Utf8Case::isAscii(Utf8Case::lower(utf8)),
                     qPrintable(QString::number(uint(c), 16)));
        }
        // No record holds kelvin yet.
        QCOMPARE(keyOfSearch(QStringLiteral("kelvin")), QString());
        table_.setRecNo(2);
        table_.edit();
        // U+212A is the Kelvin sign, and it lowers to the ASCII k, so record 2, goethe_1808, is
        // now found by kelvin.
        table_.setAsString(Fld::Notiz, QString::fromUtf8("\u212Aelvin"));
        table_.post();
        QCOMPARE(keyOfSearch(QStringLiteral("kelvin")), QStringLiteral("goethe_1808"));
    }

    void pages_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("page");
        // pageOfField puts the standard fields on page 0, 1 or 2, and the first user field, at
        // StandardCount, on page 3.
        QTest::newRow("Kuerzel") << int(Fld::Kuerzel) << 0;
        QTest::newRow("Autor") << int(Fld::Autor) << 0;
        QTest::newRow("Notiz") << int(Fld::Notiz) << 0;
        QTest::newRow("Schlagworte") << int(Fld::Schlagworte) << 2;
        QTest::newRow("Abstrakt") << int(Fld::Abstrakt) << 2;
        QTest::newRow("Anmerkungen") << int(Fld::Anmerkungen) << 2;
        QTest::newRow("Kurzautor") << int(Fld::Kurzautor) << 1;
        QTest::newRow("ISBN") << int(Fld::ISBN) << 1;
        QTest::newRow("SAusgabe") << int(Fld::SAusgabe) << 1;
        QTest::newRow("Bewertung") << int(Fld::Bewertung) << 1;
        // Editors on "Erweitert" as well.
        QTest::newRow("Kreuzreferenz") << int(Fld::Kreuzreferenz) << 1;
        QTest::newRow("Kurztitel") << int(Fld::Kurztitel) << 1;
        QTest::newRow("ISSN") << int(Fld::ISSN) << 1;
        QTest::newRow("EAN") << int(Fld::EAN) << 1;
        QTest::newRow("Textausgabe") << int(Fld::Textausgabe) << 1;
        QTest::newRow("Kategorie") << int(Fld::Kategorie) << 1;
        QTest::newRow("a user field") << int(Fld::StandardCount) << 3;
    }
    void pages() {
        QFETCH(int, field);
        QFETCH(int, page);
        QCOMPARE(RecordSearch::pageOfField(field), page);
    }

    // One search from a current record with a SearchStart: the hit, the field, the next start and the questions.
    void runs_data() {
        // current is the record the cursor stands on, and start is the record number handed to run
        // and updated by it. answers are the replies the question gives in turn, and questions is
        // how often it is asked. field is -1 when nothing is found.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("fieldItem");
        QTest::addColumn<bool>("wholeWords");
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("start");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("nextStart");
        QTest::addColumn<int>("questions");
        const QList<bool> none;
        const int anyField = 0;
        // With a key that begins with the text, record 1 is located and reported in Kuerzel. start
        // then becomes the record after the hit, 2.
        QTest::newRow("fresh: a key prefix is located first")
            << "smi" << anyField << false << false << 3 << 1 << none << "smith_2001" << int(Fld::Kuerzel) << 2 << 0;
        QTest::newRow("continued: the scan goes through every field")
            << "smi" << anyField << false << false << 1 << 2 << none << "smiths" << int(Fld::Kuerzel) << 6 << 0;
        // Trace: faust begins no key, so the scan runs from record 4 to 6 and asks once. It gets
        // yes and finds Faust in record 2's title, so start becomes 3.
        QTest::newRow("fresh, no key prefix: from the record after the current")
            << "faust" << anyField << false << false << 3 << 1 << QList<bool>{true} << "goethe_1808" << int(Fld::Titel)
            << 3 << 1;
        // With field item Titel + 1, the record whose title begins with goethe u is located:
        // schiller at record 4. The hit is reported in Kuerzel, as for a key prefix.
        QTest::newRow("fresh with a chosen field: its beginning is located")
            << "goethe u" << int(Fld::Titel) + 1 << false << false << 1 << 1 << none << "schiller" << int(Fld::Kuerzel)
            << 5 << 0;
        // Case is ignored beyond ASCII too: DER GRÜ finds Der grüne in record 6's abstract.
        QTest::newRow("fresh with a chosen field beyond ASCII")
            << "DER GRÜ" << int(Fld::Abstrakt) + 1 << false << false << 1 << 1 << none << "gottfried"
            << int(Fld::Kuerzel) << 7 << 0;
        // With whole words, goethe matches record 2's author Goethe, a whole value, whatever its
        // case.
        QTest::newRow("whole words: only a whole value")
            << "goethe" << anyField << true << false << 1 << 2 << none << "goethe_1808" << int(Fld::Autor) << 3 << 0;
        // From record 3, schiller's title Goethe und Schiller is passed over because it is not a
        // whole value. The abstract of record 6 still matches goethe inside its text.
        QTest::newRow("whole words: the abstract still matches anywhere")
            << "goethe" << anyField << true << false << 2 << 3 << none << "gottfried" << int(Fld::Abstrakt) << 7 << 0;
        // A star in whole-words mode lets a value merely begin with go, so schiller's title
        // matches at record 4.
        QTest::newRow("whole words with a star: a value that begins so")
            << "go*" << anyField << true << false << 1 << 3 << none << "schiller" << int(Fld::Titel) << 5 << 0;
        // Case is ignored, so the capitalised GOETHE in the annotation is found.
        QTest::newRow("the annotation, written in capitals")
            << "zitat von goethe" << anyField << false << false << 1 << 2 << none << "goethe_1808"
            << int(Fld::Anmerkungen) << 3 << 0;
        // From start 6, record 6 misses and the question is answered yes. Record 1's title Logik
        // is then found, and start becomes 2.
        QTest::newRow("end question: yes goes on from the first record")
            << "logik" << anyField << false << false << 5 << 6 << QList<bool>{true} << "smith_2001" << int(Fld::Titel)
            << 2 << 1;
        QTest::newRow("end question: no finds nothing")
            << "logik" << anyField << false << false << 5 << 6 << QList<bool>{false} << "" << -1 << 1 << 1;
        // Each pass that finds nothing asks again. The third answer, no, ends the search, and
        // start becomes 1.
        QTest::newRow("nothing anywhere: asked after every pass")
            << "xyz" << anyField << false << false << 2 << 3 << QList<bool>{true, true, false} << "" << -1 << 1 << 3;
        // Backwards, start is the first record examined and becomes the record before the hit,
        // which is 0 after record 1.
        QTest::newRow("backwards: record 1 is examined")
            << "logik" << anyField << false << true << 4 << 3 << none << "smith_2001" << int(Fld::Titel) << 0 << 0;
        // A backward miss ends at record 1 without a question and leaves start at 1, as a forward
        // miss does.
        QTest::newRow("backwards: stops after record 1 without asking")
            << "xyz" << anyField << false << true << 4 << 3 << none << "" << -1 << 1 << 0;
        QTest::newRow("backwards, fresh: from the record before the current")
            << "schiller" << anyField << false << true << 5 << 1 << none << "schiller" << int(Fld::Kuerzel) << 3 << 0;
        QTest::newRow("backwards from a start of 0: record 1")
            << "john" << anyField << false << true << 1 << 0 << none << "smith_2001" << int(Fld::Autor) << 0 << 0;
        // Preis and Erwerbsdatum are not searched, so these rows miss and ask twice. The first
        // answer is yes, and the second is false because the answer list is used up.
        QTest::newRow("the price is not scanned")
            << "12,50" << anyField << false << false << 1 << 2 << QList<bool>{true} << "" << -1 << 1 << 2;
        QTest::newRow("the acquisition date is not scanned")
            << "01.05.2019" << anyField << false << false << 1 << 2 << QList<bool>{true} << "" << -1 << 1 << 2;
        // Datum is searched as text, and 24.12.2020 18:30 occurs only in record 4's value.
        QTest::newRow("the timestamp is compared as its text") << "24.12.2020 18:30" << anyField << false << false << 1
                                                               << 2 << none << "schiller" << int(Fld::Datum) << 5 << 0;
        // RTF abstracts are searched by their text, so control words such as fonttbl are not
        // found. \'fc is read as ü, so müller finds Müller in record 3.
        QTest::newRow("RTF: control words are not text")
            << "fonttbl" << anyField << false << false << 1 << 2 << QList<bool>{true} << "" << -1 << 1 << 2;
        QTest::newRow("RTF: an escaped umlaut is found")
            << "müller" << anyField << false << false << 1 << 2 << none << "mann_1901" << int(Fld::Abstrakt) << 4 << 0;
        // A start past the last record goes straight to the question.
        QTest::newRow("a start past the end goes to the question")
            << "logik" << anyField << false << false << 6 << 7 << QList<bool>{true} << "smith_2001" << int(Fld::Titel)
            << 2 << 1;
        // Backwards, a start past the end begins at the last record, 6.
        QTest::newRow("a start past the end backwards: the last record")
            << "keller" << anyField << false << true << 1 << 9 << none << "gottfried" << int(Fld::Autor) << 5 << 0;
        // Wildcards also work inside the text: b?ddenbr*s matches Buddenbrooks.
        QTest::newRow("a wildcard inside the text")
            << "b?ddenbr*s" << anyField << false << false << 1 << 2 << none << "mann_1901" << int(Fld::Titel) << 4 << 0;
    }
    void runs() {
        QFETCH(QString, text);
        QFETCH(int, fieldItem);
        QFETCH(bool, wholeWords);
        QFETCH(bool, backwards);
        QFETCH(int, current);
        QFETCH(int, start);
        QFETCH(QList<bool>, answers);
        QFETCH(QString, key);
        QFETCH(int, field);
        QFETCH(int, nextStart);
        QFETCH(int, questions);
        // setRecNo must succeed, or the row's current record would not be the one the search
        // starts from.
        QVERIFY(table_.setRecNo(current));
        const RecordSearch search(table_, {text, fieldItem, wholeWords, backwards});
        int asked = 0;
        // The question counts its calls and returns the next prepared answer, or false once the
        // answers run out.
        const SearchHit hit = search.run(start, current, [&] {
            ++asked;
            return answers.isEmpty() ? false : answers.takeFirst();
        });
        QCOMPARE(keyOf(table_, hit.record), key);
        QCOMPARE(hit.field, field);
        // start was passed by reference and now holds the record where a following run would
        // begin.
        QCOMPARE(start, nextStart);
        QCOMPARE(asked, questions);
        QCOMPARE(table_.recNo(), current); // the cursor never moves
    }

    void hiddenRecordsAreSkipped() {
        // Only the records with an author: the scan begins at the nearest shown record in its direction.
        RecordFilter filter;
        // These criteria leave only record 4, schiller, visible.
        filter.setCriteria(QStringLiteral("Schiller"), QString(), -1);
        table_.setOnFilterRecord([&filter](RecordTable& t) { return filter.accepts(t); });
        table_.setFilterExpression(QString());
        table_.setFiltered(true);
        QCOMPARE(table_.visibleCount(), 1); // schiller, record 4
        for (const bool backwards : {false, true}) {
            const RecordSearch search(table_, {QStringLiteral("schiller"), 0, false, backwards});
            int asked = 0;
            // Forward from record 2 and backward from record 5 both start on hidden records and
            // reach record 4 without a question.
            const SearchHit hit = search.scan(backwards ? 5 : 2, [&] {
                ++asked;
                return false;
            });
            QCOMPARE(keyOf(table_, hit.record), QStringLiteral("schiller"));
            QCOMPARE(asked, 0);
        }
        // From a hidden record after the only shown one: forward asks, backward goes back to it.
        const RecordSearch forward(table_, {QStringLiteral("logik"), 0, false, false});
        int asked = 0;
        // Forward from record 5, records 5 and 6 are hidden, so the question comes at once. The
        // yes leads to a pass where only record 4 is shown, and it holds no logik. The second
        // question gets no, which leaves no hit.
        QVERIFY(!forward.scan(5, [&] { return ++asked < 2; }));
        QCOMPARE(asked, 2);
        table_.setFiltered(false);
        // The filter callback captures the local filter by reference, so it is removed before
        // filter goes out of scope.
        table_.setOnFilterRecord(nullptr);
    }

    void emptyTable() {
        // Creating the table again leaves it without records.
        CreateNewRecordTable(table_);
        for (const bool backwards : {false, true}) {
            int start = 1;
            int asked = 0;
            const RecordSearch search(table_, {QStringLiteral("x"), 0, false, backwards});
            // With no records, run finds nothing and leaves start at 1. Forward asks once even
            // though the answer is yes, while backward never asks.
            QVERIFY(!search.run(start, 0, [&] {
                ++asked;
                return true;
            }));
            QCOMPARE(start, 1);
            QCOMPARE(asked, backwards ? 0 : 1);
        }
    }

    void selectionText() {
        // selectionText drops the stars and lowers the text. ? stays, and Ü is lowered to ü.
        QCOMPARE(RecordSearch(table_, {QStringLiteral("*GoEthe*"), 0, false, false}).selectionText(),
                 QStringLiteral("goethe"));
        QCOMPARE(RecordSearch(table_, {QStringLiteral("MÜ?LER"), 0, false, false}).selectionText(),
                 QStringLiteral("mü?ler"));
    }
};

// Runs without a GUI application. The moc include is needed for the Q_OBJECT class declared in
// this source file.
QTEST_GUILESS_MAIN(TestRecordSearch)
#include "test_recordsearch.moc"
