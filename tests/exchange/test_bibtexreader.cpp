/*
 * Tests the BibTeX import against a fresh record table in each test. Each case gives BibTeXReader
 * a fixture file or an in-memory byte array. It then compares the table through dump(), which
 * lists every non-empty field as "row Field=value". Effects outside the table are checked as files
 * in a temporary config directory: the @string list, the preamble file and its .bak copy. The
 * Result returned by readFile/readText carries counters that the static message() and cutMessage()
 * turn into user text. BibTeXValue::balancedCut and LatexToUnicode are also called directly.
 */
#include "bibtexreader.h"
#include "bibtexvalue.h"
#include "bibtexwriter.h"
#include "exchangeerror.h"
#include "latextounicode.h"
#include "recordfields.h"
#include "recordtable.h"
#include "resourcestrings.h"
#include "testfiles.h"
#include "textencoding.h"
#include "textfilestore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds a fixture path under the reader folder of the test data directory fixed at build time.
// The name is appended as is, so an empty name gives the folder itself.
QString fixture(const QString& name) {
    return QStringLiteral(QUORIX_TEST_DATA "/reader/") + name;
}

// Reads a file with the test helper readFile and splits it with TextFileStore::splitLines, so
// expected lists can be compared line by line.
QStringList fileLines(const QString& path) {
    return TextFileStore::splitLines(readFile(path));
}

} // namespace

// Every test slot runs against state that init() rebuilds: a new temporary config directory and a
// newly created table. Records, @string lines and preambles from one test therefore never reach
// the next.
class TestBibTeXReader : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    // Config directory path, always ending in a slash. The reader writes its side files here, and
    // the tests build their names by plain concatenation.
    QString cfg_;
    // Target of every import. init() recreates it with Signatur as an extra column, which the
    // "user fields" fixture row fills.
    RecordTable table_;

    // Every non-empty field of every record, in the order the records were added: "n Field=value".
    QStringList dump() {
        // Dropping any index name before walking the rows ties the row numbers in every expected
        // list to insertion order.
        table_.setIndexName(QString());
        QStringList out;
        for (int row = 0; row < table_.visibleCount(); ++row) {
            const RecordTable::Bookmark bm = table_.visibleBookmark(row);
            // Within a record, lines come out in column order, not in the order fields appeared in
            // the file. A null field and a field with empty text both produce no line, so the two
            // can't be told apart here.
            for (int f = 0; f < table_.fieldCount(); ++f)
                if (!table_.isNullAt(bm, f) && !table_.textAt(bm, f).isEmpty())
                    out << QStringLiteral("%1 %2=%3").arg(row).arg(table_.field(f).name, table_.textAt(bm, f));
        }
        return out;
    }

private slots:
    // QtTest calls init() before each test function. Replacing dir_ destroys the previous
    // QTemporaryDir, and with it the files the last test wrote.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        // The trailing slash lets tests write cfg_ + "strings.qrx" without a separator.
        cfg_ = dir_->path() + QLatin1Char('/');
        CreateNewRecordTable(table_, {QStringLiteral("Signatur")});
    }

    // Each row pairs a fixture with the full dump expected after reading it alone into an empty
    // table.
    void readsFixture_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("entry line: type and lower-cased key")
            << "entry-line.bib" << QStringList{"0 Kuerzel=smith2000", "0 Autor=Smith, J. and Doe, A.",
                                               "0 Titel=The Title",   "0 Jahr=2000",
                                               "0 Typ=article",       "0 Monat=jan"};
        QTest::newRow("type word and key trimmed")
            << "entry-trimmed.bib" << QStringList{"0 Kuerzel=key",        "0 Titel=A", "0 Typ=article",
                                                  "1 Kuerzel=spaced key", "1 Titel=B", "1 Typ=book"};
        // A head with no comma still yields a record with just key and type. The following head
        // then starts a record of its own instead of being read as a field.
        QTest::newRow("entry without comma is an entry of its own")
            << "key-without-comma.bib"
            << QStringList{"0 Kuerzel=lonely", "0 Typ=misc", "1 Kuerzel=second", "1 Titel=Second", "1 Typ=book"};
        QTest::newRow("fields by BibTeX name, user fields too")
            << "names.bib"
            << QStringList{"0 Kuerzel=b", "0 Buchtitel=X", "0 Typ=book", "0 Kurzautor=Y", "0 Signatur=A 12"};
        // The expected values keep % as text inside braces and after a backslash, as in 50% off
        // and \%20. A % outside braces starts a comment that adds nothing.
        QTest::newRow("comments only outside braces and not after a backslash")
            << "comments.bib"
            << QStringList{"0 Kuerzel=c", "0 Titel=50% off", "0 Typ=misc",
                           "0 ArtVeroeff=\\url{http://example.org/a\\%20b}", "0 Notiz=abc"};
        // Only whole accent commands become letters. \ldots, \label and \left begin with a
        // convertible letter yet stay unchanged, and an escaped backslash before \"u blocks the
        // conversion.
        QTest::newRow("accents, whole commands only")
            << "accents.bib"
            << QStringList{"0 Kuerzel=müller2001",
                           "0 Autor=Müller, Jörg and Straße, \\v{C}ech and Małgorzata \\L{}ukasz",
                           "0 Titel=Café \\ldots\\ \\label{x} $\\left( a \\right)$ ł and łód\\'z",
                           "0 Typ=misc",
                           "0 Ort=São Paulo, França, À la, Île, å",
                           "0 Notiz=escaped \\\\\"u stays, ō, ą, ŏ, ț, Ţ"};
        // The line breaks inside these values appear as single blanks in the expected text. The
        // entry after the multi-line one is still read as record 1.
        QTest::newRow("values over several lines")
            << "multiline.bib"
            << QStringList{"0 Kuerzel=multi",
                           "0 Titel=A title that goes over three lines, with commas, and a group",
                           "0 Typ=article",
                           "0 Abstrakt=A quoted value that continues, too",
                           "0 Ort=Ends with a lone brace",
                           "0 Notiz=level two, comma",
                           "1 Kuerzel=after",
                           "1 Titel=After",
                           "1 Typ=book"};
        QTest::newRow("an @ inside a value is text")
            << "email-at.bib"
            << QStringList{"0 Kuerzel=mail", "0 Titel=Mail", "0 Typ=misc",
                           "0 Anmerkungen=first line @ not an entry, and an address a@b.c on a line of its own "
                           "@article is not a head either",
                           "0 Notiz=Write to someone@example.org"};
        // Only the one real entry makes a record. neverWritesIntoAnExistingRecord and
        // stringsAndPreambleGoToTheirFiles reuse this fixture for its side files and counts.
        QTest::newRow("@string, @preamble, @comment, empty entries and stray lines make no record")
            << "no-record.bib" << QStringList{"0 Kuerzel=real", "0 Titel=Real", "0 Typ=book"};
        // Values that a number or date column can't take leave that column empty. Valid dates come
        // out in day.month.year form, as 01.02.2020 shows.
        QTest::newRow("numbers and dates that are none stay empty")
            << "numbers-dates.bib"
            << QStringList{"0 Kuerzel=n",   "0 Typ=misc",  "0 Status=2", "0 Erwerbsdatum=01.02.2020",
                           "0 Kategorie=3", "1 Kuerzel=m", "1 Typ=misc", "1 Datum=04.03.2021",
                           "1 Bewertung=70"};
        QTest::newRow("byte-order mark is no part of the first line")
            << "bom.bib" << QStringList{"0 Kuerzel=bom", "0 Titel=With mark", "0 Typ=article"};
        QTest::newRow("fields on the entry line, round brackets")
            << "one-line.bib"
            << QStringList{
                   "0 Kuerzel=k",       "0 Titel=T",      "0 Jahr=1999", "0 Typ=misc",      "1 Kuerzel=p",
                   "1 Autor=A. Author", "1 Titel=T2",     "1 Typ=misc",  "2 Kuerzel=paren", "2 Titel=Round brackets",
                   "2 Typ=article",     "2 Zeitschrift=J"};
        QTest::newRow("type word, bracket and key on lines of their own")
            << "head-over-lines.bib" << QStringList{"0 Kuerzel=rouxsmart:95", "0 Autor=M. Roux",    "0 Jahr=1995",
                                                    "0 Typ=incollection",     "1 Kuerzel=fake-key", "1 Typ=fake-entry"};
        // Values joined with # are expected as one text. A name with no definition stays in the
        // value as its own word, as Notiz shows.
        QTest::newRow("concatenation with @string names and months")
            << "concatenation.bib"
            << QStringList{"0 Kuerzel=cat",       "0 Buchtitel=Proc. Fifteenth Annual ACM Symposium",
                           "0 Typ=inproceedings", "0 Monat=10~January",
                           "0 Verlag=acm",        "0 Notiz=unknown nomacro"};
        QTest::newRow("unknown entry type kept")
            << "unknown-type.bib"
            << QStringList{"0 Kuerzel=web", "0 Titel=A web page", "0 Typ=online", "0 URL=http://example.org"};
        // The same fixture feeds cutValuesAreReported, which expects four cut values from it.
        QTest::newRow("cut to the field size before a group it would split, no blank at the end")
            << "cut-to-size.bib"
            << QStringList{"0 Kuerzel=cut", "0 Typ=book", "0 Seiten=100--200 a", "0 Nummer=ü12345678",
                           "0 Serie=Vol. 1234"};
        QTest::newRow("an @ at the start of a line inside an open value is text")
            << "at-in-value.bib"
            << QStringList{"0 Kuerzel=thanks",
                           "0 Titel=After the note",
                           "0 Typ=misc",
                           "0 Abstrakt=Write to @someone(x) please",
                           "0 Notiz=Thanks to @jdoe (on Twitter) for help",
                           "1 Kuerzel=next",
                           "1 Titel=Next",
                           "1 Typ=article"};
        QTest::newRow("every entry on a line, up to a comment")
            << "entries-on-one-line.bib"
            << QStringList{"0 Kuerzel=a", "0 Titel=x", "0 Typ=misc", "1 Kuerzel=b", "1 Titel=y", "1 Typ=misc",
                           "2 Kuerzel=c", "2 Titel=z", "2 Typ=misc", "3 Kuerzel=d", "3 Titel=w", "3 Typ=book"};
        QTest::newRow("@string texts keep their edge blanks and quotation marks")
            << "strings-edges.bib"
            << QStringList{"0 Kuerzel=p", "0 Buchtitel=Proc. Fifteenth Annual ACM Symposium on the Theory of Computing",
                           "0 Typ=inproceedings", "0 Notiz=He said \"hi\" and a \" b"};
        QTest::newRow("dummy is no type, timestamps with minutes, a repeated field keeps the first value")
            << "type-dates-repeats.bib"
            << QStringList{"0 Kuerzel=d", "0 Titel=First", "0 Typ=book", "0 Erwerbsdatum=31.01.2020 08:15:00",
                           "0 Datum=25.06.2008 12:30:00"};
        // The reader has to recognise this byte encoding without a mark: quotes, dashes, the euro
        // sign and the ellipsis all arrive as their Unicode characters.
        QTest::newRow("Windows-1252: quotes, dashes, euro")
            << "windows-1252.bib"
            << QStringList{"0 Kuerzel=enc", "0 Autor=Jörg Müller", "0 Titel=“Zitat” – 5 € …", "0 Typ=article"};
        QTest::newRow("quotation marks inside braces are text")
            << "quotes.bib"
            << QStringList{"0 Kuerzel=q", "0 Titel=He said \"hi\" {\\\"e}", "0 Typ=misc", "0 Notiz=A \"quoted\" mark"};
        QTest::newRow("a lone @ before the type, as bibtex reads it")
            << "lone-at.bib"
            << QStringList{"0 Kuerzel=a3", "0 Titel=x3",   "0 Typ=misc",   "1 Kuerzel=a4", "1 Titel=x4",
                           "1 Typ=misc",   "2 Kuerzel=a5", "2 Titel=x5",   "2 Typ=book",   "3 Kuerzel=a6",
                           "3 Titel=x6",   "3 Typ=misc",   "4 Kuerzel=a7", "4 Titel=x7",   "4 Typ=misc"};
        QTest::newRow("a quotation mark never closed ends its entry at a closing brace no brace in it opened")
            << "open-quote.bib"
            << QStringList{"0 Kuerzel=open",  "0 Autor=A. Author", "0 Typ=misc",     "1 Kuerzel=after",
                           "1 Titel=After",   "1 Typ=misc",        "2 Kuerzel=last", "2 Titel=Last",
                           "2 Typ=book",      "3 Kuerzel=second",  "3 Typ=misc",     "4 Kuerzel=closing",
                           "4 Titel=Closing", "4 Typ=misc"};
        QTest::newRow("a quotation mark never closed ends its entry at a line that starts one")
            << "open-quote-head.bib"
            << QStringList{
                   "0 Kuerzel=open", "0 Autor=A. Author",       "0 Typ=misc",     "1 Kuerzel=after", "1 Titel=After",
                   "1 Typ=misc",     "1 Notiz=a b @miscc, d e", "2 Kuerzel=last", "2 Titel=Last",    "2 Typ=book"};
        // Record 1 ends with key, author and type only, because its unclosed brace takes in
        // everything after it.
        QTest::newRow("a brace never closed takes the rest of the file, as in bibtex")
            << "open-brace.bib" << QStringList{"0 Kuerzel=first", "0 Titel=First",     "0 Typ=misc",
                                               "1 Kuerzel=open",  "1 Autor=A. Author", "1 Typ=misc"};
        QTest::newRow("white space and case outside ASCII as in text: trimmed, folded, a value going on")
            << "outside-ascii.bib"
            << QStringList{"0 Kuerzel=äbc",     "0 Titel=Mit Leerzeichen", "0 Typ=book", "0 Monat=September 1",
                           "0 Ort=Zürich West", "1 Kuerzel=été",           "1 Typ=misc", "1 Notiz=later line"};
        // The three encoding rows share one expectation, so Latin-1, UTF-16 and CR-only files must
        // give identical records.
        const QStringList encoded{"0 Kuerzel=enc", "0 Autor=Jörg Müller", "0 Titel=Straße in Zürich", "0 Typ=book"};
        QTest::newRow("Latin-1") << "latin1.bib" << encoded;
        QTest::newRow("UTF-16") << "utf16le.bib" << encoded;
        QTest::newRow("CR line ends") << "mac-cr.bib" << encoded;
    }
    // The Result is ignored here; only the table content is compared.
    void readsFixture() {
        QFETCH(QString, file);
        QFETCH(QStringList, expected);
        BibTeXReader reader(table_, cfg_);
        reader.readFile(fixture(file));
        QCOMPARE(dump(), expected);
    }

    // Imitates a window that holds its stored record in edit state. The import has to append
    // instead of overwriting that record, and r.records counts only the one record it added.
    void neverWritesIntoAnExistingRecord() {
        table_.append();
        table_.setAsString(Fld::Kuerzel, QStringLiteral("stored"));
        table_.setAsString(Fld::Titel, QStringLiteral("Kept"));
        table_.post();
        table_.edit(); // the window keeps its current record in edit state
        BibTeXReader reader(table_, cfg_);
        const BibTeXReader::Result r = reader.readFile(fixture(QStringLiteral("no-record.bib")));
        QCOMPARE(r.records, 1);
        QCOMPARE(dump(),
                 (QStringList{"0 Kuerzel=stored", "0 Titel=Kept", "1 Kuerzel=real", "1 Titel=Real", "1 Typ=book"}));
    }

    // strings.qrx gets one "name = text" line per @string, and the preamble file gets the
    // @preamble text. preambel.bak must not exist after the first import.
    void stringsAndPreambleGoToTheirFiles() {
        BibTeXReader reader(table_, cfg_);
        const BibTeXReader::Result r = reader.readFile(fixture(QStringLiteral("no-record.bib")));
        QCOMPARE(r.strings, 2);
        QCOMPARE(r.preambles, 1);
        QCOMPARE(fileLines(cfg_ + "strings.qrx"),
                 (QStringList{"ieee = {IEEE Press}", "jgr = Journal of Geophysical Research"}));
        QCOMPARE(fileLines(cfg_ + "quorix.pre"), QStringList{"\\newcommand{\\x}{y}"});
        QVERIFY(!QFile::exists(cfg_ + "preambel.bak"));

        // A second import adds nothing twice and keeps the list sorted; its preamble replaces the first, which
        // becomes the previous version.
        reader.readText("@STRING{Ieee = {IEEE PRESS}}\n@string{aaa = \"First\"}\n@preamble{\"\\def\\y{z}\"}\n");
        // Ieee matches the stored ieee whatever its case, so the stored {IEEE Press} wins over
        // IEEE PRESS. aaa sorts first, and its quotation marks are dropped while the braces around
        // IEEE Press stay.
        QCOMPARE(fileLines(cfg_ + "strings.qrx"),
                 (QStringList{"aaa = First", "ieee = {IEEE Press}", "jgr = Journal of Geophysical Research"}));
        // The new preamble keeps its quotation marks, unlike a @string text.
        QCOMPARE(fileLines(cfg_ + "quorix.pre"), QStringList{"\"\\def\\y{z}\""});
        QCOMPARE(fileLines(cfg_ + "preambel.bak"), QStringList{"\\newcommand{\\x}{y}"});
    }

    // Line breaks and indentation inside a @string or @preamble collapse to one blank, so each
    // definition stays on one line of its file. The # between two preamble parts is stored
    // literally, and each @preamble takes its own line in order.
    void multiLineStringAndPreamble() {
        BibTeXReader reader(table_, cfg_);
        reader.readText("@String{ack = \"Barbara Beeton,\n          e-mail: \\path|bnb@ams.org|\"}\n"
                        "@Preamble{\"\\hyphenation{\n    Jac-kow-ski\n}\"}\n"
                        "@preamble{ \"\\newcommand{\\a}{} \"\n        # \"\\newcommand{\\b}{} \" }\n");
        QCOMPARE(fileLines(cfg_ + "strings.qrx"), QStringList{"ack = Barbara Beeton, e-mail: \\path|bnb@ams.org|"});
        QCOMPARE(fileLines(cfg_ + "quorix.pre"), (QStringList{"\"\\hyphenation{ Jac-kow-ski }\"",
                                                              "\"\\newcommand{\\a}{} \" # \"\\newcommand{\\b}{} \""}));
    }

    void stringTextsKeepWhatBibTeXReads() {
        BibTeXReader(table_, cfg_).readFile(fixture(QStringLiteral("strings-edges.bib")));
        // The stored texts show a quotation mark kept in braces as {"}, the braces kept around a
        // text that holds quotes, and the leading blank of STOC kept.
        const QStringList expected{"qsaid = a {\"} b", "said = {He said \"hi\"}",
                                   "STOC = { Symposium on the Theory of Computing}"};
        QCOMPARE(fileLines(cfg_ + "strings.qrx"), expected);
        // The export writes each text between delimiters that give BibTeX the same text, and reading the export
        // back adds no second line, whatever blanks stand around "=".
        const QByteArray exported = BibTeXWriter(table_, cfg_).render();
        QVERIFY(exported.startsWith("@string{qsaid = {a {\"} b}}\n \n@string{said = {He said \"hi\"}}\n \n"
                                    "@string{STOC = { Symposium on the Theory of Computing}}\n \n"));
        // Puts jgr=Journal, with no blanks around =, first in the list before reading the export
        // back. The expected list keeps that line verbatim and adds nothing, so names are matched
        // the same way with or without the blanks.
        writeFile(cfg_ + "strings.qrx", "jgr=Journal\n" + readFile(cfg_ + "strings.qrx"));
        BibTeXReader(table_, cfg_).readText(BibTeXWriter(table_, cfg_).render());
        QCOMPARE(fileLines(cfg_ + "strings.qrx"), QStringList{"jgr=Journal"} + expected);
    }

    // The four cut fields of the fixture are named by their BibTeX name in upper case, one per
    // line, after the count line.
    void cutValuesAreReported() {
        const BibTeXReader::Result r = BibTeXReader(table_, cfg_).readFile(fixture(QStringLiteral("cut-to-size.bib")));
        QCOMPARE(r.cutValues, 4);
        QCOMPARE(BibTeXReader::cutMessage(r),
                 rs(rs_x_werte_gekuerzt).arg(4) + QStringLiteral("\ncut: YEAR\ncut: PAGES\ncut: NUMBER\ncut: SERIES"));
        // Beyond the first few the message only says that there are more; an entry without key is named by number.
        QByteArray many = "@misc{,\n";
        // Seven fields each get a 25-digit value, but cutValues is six, so not every field given
        // counts as a cut.
        for (const char* name : {"pages", "volume", "number", "series", "year", "edition", "type"})
            many += QByteArray("  ") + name + " = {1234567890123456789012345},\n";
        many += "}\n";
        const BibTeXReader::Result more = BibTeXReader(table_, cfg_).readText(many);
        QCOMPARE(more.cutValues, 6);
        const QString message = BibTeXReader::cutMessage(more);
        QVERIFY(message.startsWith(rs(rs_x_werte_gekuerzt).arg(6) + u'\n' + rs(rs_x_eintrag_nr).arg(1) +
                                   QStringLiteral(": PAGES\n")));
        // The list stops before the end: YEAR is the last name given, and a line of three dots
        // follows.
        QVERIFY(message.endsWith(QStringLiteral(": YEAR\n...")));
        // A Result with nothing cut gives an empty string, so an empty message means no cut.
        QCOMPARE(BibTeXReader::cutMessage(BibTeXReader::Result()), QString());
        // The key and the type are cut and named too.
        const BibTeXReader::Result head =
            BibTeXReader(table_, cfg_).readText("@averyveryverylongtypeword{" + QByteArray(60, 'k') + ", title = {t}}");
        QCOMPARE(BibTeXReader::cutMessage(head),
                 QStringLiteral("%1\n%2: %3\n%2: %4")
                     .arg(rs(rs_x_werte_gekuerzt).arg(2), rs(rs_x_eintrag_nr).arg(1), rs(rs_typ), rs(rs_kuerzel)));
    }

    // Each row lists the lines message() must name for entries that were not read whole. Each line
    // is built from a resource string, an identification of the entry and a number.
    void brokenEntriesAreNamed_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("named");
        QTest::newRow("quotation mark")
            << "open-quote.bib"
            << QStringList{rs(rs_x_anfuehrungszeichen_offen).arg(rs(rs_x_eintrag_kuerzel).arg(u"open"_qs)).arg(3),
                           rs(rs_x_anfuehrungszeichen_offen).arg(rs(rs_x_eintrag_kuerzel).arg(u"second"_qs)).arg(8)};
        QTest::newRow("quotation marks before a new entry")
            << "open-quote-head.bib"
            << QStringList{rs(rs_x_anfuehrungszeichen_offen).arg(rs(rs_x_eintrag_kuerzel).arg(u"open"_qs)).arg(1),
                           rs(rs_x_anfuehrungszeichen_offen).arg(u"@string"_qs).arg(4)};
        QTest::newRow("brace") << "open-brace.bib"
                               << QStringList{
                                      rs(rs_x_klammer_bis_ende).arg(rs(rs_x_eintrag_kuerzel).arg(u"open"_qs)).arg(4)};
        // The empty file name selects the inline text in brokenEntriesAreNamed. Its second entry
        // has no key, so it is named by its entry number.
        QTest::newRow("quotation mark to the end, entry without key")
            << "" << QStringList{rs(rs_x_anfuehrungszeichen_bis_ende).arg(rs(rs_x_eintrag_nr).arg(2)).arg(3)};
        QTest::newRow("every entry read whole") << "lone-at.bib" << QStringList();
        QTest::newRow("an @ inside open text is no new entry") << "at-in-value.bib" << QStringList();
    }
    void brokenEntriesAreNamed() {
        QFETCH(QString, file);
        QFETCH(QStringList, named);
        // The inline text ends inside an open quotation mark on an entry without key.
        const BibTeXReader::Result r =
            file.isEmpty() ? BibTeXReader(table_, cfg_).readText("@misc{a, title={A}}\n@misc{,\n  note = \"x\n")
                           : BibTeXReader(table_, cfg_).readFile(fixture(file));
        // The count of broken entries must match the number of named lines, and with none the
        // message is empty.
        QCOMPARE(r.brokenEntries, int(named.size()));
        const QString message = BibTeXReader::message(r);
        if (named.isEmpty())
            QCOMPARE(message, QString());
        else
            QCOMPARE(message, rs(rs_x_eintraege_unvollstaendig).arg(named.size()) + u'\n' + named.join(u'\n'));
        QVERIFY(!QFile::exists(cfg_ + "strings.qrx")); // a @string whose quotation mark never closed defines nothing
    }

    // Fields with no column are counted under their upper-cased BibTeX name. Every occurrence
    // counts, a repeated field too, while an empty value is not counted.
    void fieldsNotKeptAreCountedByName() {
        const BibTeXReader::Result r =
            BibTeXReader(table_, cfg_).readFile(fixture(QStringLiteral("fields-not-kept.bib")));
        QCOMPARE(r.records, 2);
        // Every value of a field without a column counts, a repeated one too; an empty one loses nothing.
        QCOMPARE(r.fieldsNotKept, (QHash<QString, int>{{"DOI", 3}, {"KEY", 2}, {"DATE", 1}, {"BIBSOURCE", 1}}));
        // Names are ordered by falling count, and names with equal counts follow in text order, as
        // with BIBSOURCE before DATE.
        QCOMPARE(BibTeXReader::message(r),
                 rs(rs_x_felder_nicht_uebernommen).arg(u"DOI (3), KEY (2), BIBSOURCE (1), DATE (1)"_qs));
        // Beyond the first few names the message says only that there are more; the cut values follow.
        QByteArray many = "@misc{m,\n  year = {12345678901},\n";
        // Twelve fields with no column, f0 to f11, plus f0 repeated. The list shows ten names in
        // text order (F0, F1, F10, F11, F2 to F7), then "...". The cut year follows after a blank
        // line.
        for (int i = 0; i < 12; ++i)
            many += "  f" + QByteArray::number(i) + " = {x},\n";
        many += "  f0 = {again}}\n";
        const BibTeXReader::Result more = BibTeXReader(table_, cfg_).readText(many);
        QCOMPARE(
            BibTeXReader::message(more),
            rs(rs_x_felder_nicht_uebernommen)
                    .arg(u"F0 (2), F1 (1), F10 (1), F11 (1), F2 (1), F3 (1), F4 (1), F5 (1), F6 (1), F7 (1), ..."_qs) +
                u"\n\n"_qs + BibTeXReader::cutMessage(more));
    }

    void nulBytesAreCounted() {
        // The NUL bytes are added as separate chars because a C string literal would end at the
        // first one.
        const BibTeXReader::Result r =
            BibTeXReader(table_, cfg_).readText(QByteArray("@misc{n") + '\0' + "ul, title = {a" + '\0' + "b}}\n");
        // The NUL bytes vanish from both key and title; each one is counted, not stored.
        QCOMPARE(dump(), (QStringList{"0 Kuerzel=nul", "0 Titel=ab", "0 Typ=misc"}));
        QCOMPARE(r.nulBytes, 2);
        QCOMPARE(BibTeXReader::message(r), rs(rs_x_nullbytes).arg(2));
        // A text with no NUL byte reports zero.
        QCOMPARE(BibTeXReader(table_, cfg_).readText("@misc{x}").nulBytes, 0);
    }

    // A cut keeps no group and no command in two.
    void balancedCut_data() {
        // balancedCut returns how many characters to keep, and the test applies that count with
        // left().
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("kept");
        QTest::newRow("group holding all") << "{\\noopsort{1973b}}1973" << 10 << "";
        QTest::newRow("command and its argument") << "see \\url{http://example.org}" << 12 << "see ";
        QTest::newRow("command name") << "abc \\noopsort x" << 7 << "abc ";
        QTest::newRow("command before its argument") << "abc \\LaTeX{} x" << 10 << "abc ";
        // \LaTeX ends exactly at the limit of 10 with no argument, so it stays; in the row before,
        // the {} after it belongs to the command, so the cut moves before the backslash.
        QTest::newRow("whole command stays") << "abc \\LaTeX x" << 10 << "abc \\LaTeX";
        // "{The} " is exactly 6 characters and closes its group, so all of it stays; with limit 3
        // the cut would fall inside {The}, so nothing stays.
        QTest::newRow("group that closes before") << "{The} Title" << 6 << "{The} ";
        QTest::newRow("group split") << "{The} Title" << 3 << "";
        // At limit 8 the cut would split {c d}, which opens at index 6, so it falls back to 6. The
        // stray } before it closes nothing and is kept as text.
        QTest::newRow("braces without partner do not count") << "a } b {c d}" << 8 << "a } b ";
        // An unmatched { opens no group, so the full 7 characters stay.
        QTest::newRow("open brace without partner") << "x { y and more" << 7 << "x { y a";
        QTest::newRow("second argument") << "\\href{a}{b c}" << 11 << "";
        QTest::newRow("plain groups before a split one stay") << "{A}{B C}" << 5 << "{A}";
        QTest::newRow("control symbol and its argument") << "\\'{e}tude" << 3 << "";
        // At limit 3 the backslash would begin a command that the cut splits, so only "ab" stays.
        QTest::newRow("backslash at the cut") << "ab\\cd" << 3 << "ab";
        // The doubled backslash is one complete escape that ends at 4, so it stays whole.
        QTest::newRow("escaped backslash stays") << "ab\\\\cd" << 4 << "ab\\\\";
        QTest::newRow("fits") << "{x}" << 3 << "{x}";
    }
    void balancedCut() {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QString, kept);
        QCOMPARE(text.left(BibTeXValue::balancedCut(text, limit)), kept);
    }

    // Files made to break a reader: each is read whole, with the right records, and the program goes on. How the
    // time grows with their size is measured by bench_bibtex.
    void hostileFile_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("expected");
        const int deep = 200000;
        // Checks that nesting this deep is read whole and its braces leave only x as the title.
        QTest::newRow("200,000 nested braces")
            << "@misc{deep, title = {" + QByteArray(deep, '{') + "x" + QByteArray(deep, '}') + "}}\n"
            << QStringList{"0 Kuerzel=deep", "0 Titel=x", "0 Typ=misc"};
        // The unclosed braces take in the rest of the text, so the record has key and type but no
        // title.
        QTest::newRow("200,000 braces never closed") << "@misc{open, title = {" + QByteArray(deep, '{') + "x\n"
                                                     << QStringList{"0 Kuerzel=open", "0 Typ=misc"};
        // Unlike the plain nested row, this title with a command inside deep nesting yields no
        // Titel line at all.
        QTest::newRow("200,000 nested braces in a group with a command")
            << "@misc{cmd, title = {{\\em x" + QByteArray(deep, '{') + "y" + QByteArray(deep, '}') + "}}}\n"
            << QStringList{"0 Kuerzel=cmd", "0 Typ=misc"};
        const int mb = 1 << 20;
        // Both a braced run and an unbraced run of 1 MiB backslashes are expected to come out as
        // 500 backslashes.
        QTest::newRow("1 MB run of backslashes")
            << "@misc{bs, title = {" + QByteArray(mb, '\\') + "\"u}, note = " + QByteArray(mb, '\\') + "% x\n}\n"
            << QStringList{"0 Kuerzel=bs", "0 Titel=" + QString(500, u'\\'), "0 Typ=misc",
                           "0 Notiz=" + QString(500, u'\\')};
        QByteArray words;
        while (words.size() < 50 * mb)
            words += "word ";
        // The abstract is expected as the first 9999 characters of the text, and the entry after
        // it on the same line is still read.
        QTest::newRow("50 MB on one line")
            << "@misc{big, abstract = {" + words + "}} @misc{after, title = {After}}"
            << QStringList{"0 Kuerzel=big",   "0 Typ=misc",    "0 Abstrakt=" + QString::fromLatin1(words.left(9999)),
                           "1 Kuerzel=after", "1 Titel=After", "1 Typ=misc"};
        // A byte-order mark in the middle of the text must not stop the book entry behind it from
        // being read.
        QTest::newRow("byte-order mark starting a later line, as in files joined")
            << QByteArray("@misc{a, title = {x}}\n\xEF\xBB\xBF@book{b, title = {y}}\n")
            << QStringList{"0 Kuerzel=a", "0 Titel=x", "0 Typ=misc", "1 Kuerzel=b", "1 Titel=y", "1 Typ=book"};
        // The explicit length 30 keeps the NUL bytes in the literal; without it the QByteArray
        // constructor would stop at the first NUL.
        QTest::newRow("NUL bytes") << QByteArray("@mi\0sc{n\0ul,\0 title = {a\0b}}\n", 30) + QByteArray(1000, '\0') +
                                          "\n@book{after, title = {After}}\n"
                                   << QStringList{"0 Kuerzel=nul",   "0 Titel=ab",    "0 Typ=misc",
                                                  "1 Kuerzel=after", "1 Titel=After", "1 Typ=book"};
    }
    void hostileFile() {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, expected);
        BibTeXReader(table_, cfg_).readText(text);
        QCOMPARE(dump(), expected);
    }

    // A file too large for the usual read is read whole, in its encoding, also when it is no UTF-8.
    void largeFileIsReadWhole_data() {
        QTest::addColumn<QByteArray>("mark");
        QTest::addColumn<QByteArray>("umlaut");
        QTest::addColumn<QString>("read");
        QTest::newRow("UTF-8") << QByteArray() << QByteArray("\xC3\xA4") << QStringLiteral("ä");
        QTest::newRow("Windows-1252") << QByteArray() << QByteArray("\xE4") << QStringLiteral("ä");
        // With the mark the file is taken as UTF-8: a byte that is none reads as the replacement character.
        QTest::newRow("UTF-8 with mark, a broken byte")
            << QByteArray("\xEF\xBB\xBF") << QByteArray("\xE4") << QStringLiteral("\uFFFD");
    }
    void largeFileIsReadWhole() {
        QFETCH(QByteArray, mark);
        QFETCH(QByteArray, umlaut);
        QFETCH(QString, read);
        // 17 MiB of padding puts the file above the 16 MiB size that the check below requires.
        const QByteArray padding(17 << 20, 'x');
        const QString file = cfg_ + "large.bib";
        writeFile(file, mark + "@misc{first, title = {" + umlaut + "}, abstract = {" + padding +
                            "}}\n@misc{last, title = {M" + umlaut + "rz}}\n");
        QVERIFY(QFileInfo(file).size() > (16 << 20));
        const BibTeXReader::Result r = BibTeXReader(table_, cfg_).readFile(file);
        QCOMPARE(r.records, 2);
        // Only the title lines are compared. The first umlaut sits before the padding and the
        // second after it, so the encoding must hold over the whole file.
        QCOMPARE(dump().filter(QStringLiteral("Titel")), (QStringList{"0 Titel=" + read, "1 Titel=M" + read + "rz"}));
        // The table holds UTF-8 only, whatever bytes the file had.
        for (table_.first(); !table_.eof(); table_.next())
            QVERIFY(QByteArrayView(table_.asUtf8(Fld::Titel)).isValidUtf8());
    }

    // The fixture's two records share one key. A duplicate is reported as a positive record
    // number, yet both records are still stored.
    void duplicateKeysAreReported() {
        BibTeXReader reader(table_, cfg_);
        const BibTeXReader::Result r = reader.readFile(fixture(QStringLiteral("duplicates.bib")));
        QCOMPARE(r.records, 2);
        QVERIFY(r.duplicateRecNo > 0);
        QCOMPARE(table_.recordCount(), 2);
        const BibTeXReader::Result other = BibTeXReader(table_, cfg_).readText("@misc{other,\n title = {x}\n}\n");
        QVERIFY(other.duplicateRecNo > 0); // the table still holds abc twice
    }

    void emptyFileAddsNothing() {
        BibTeXReader reader(table_, cfg_);
        const BibTeXReader::Result r = reader.readText(QByteArray());
        QCOMPARE(r.records, 0);
        // -1 marks that no duplicate was found.
        QCOMPARE(r.duplicateRecNo, -1);
        QCOMPARE(table_.recordCount(), 0);
        // An empty text creates neither the @string list nor the preamble file.
        QVERIFY(!QFile::exists(cfg_ + "strings.qrx"));
        QVERIFY(!QFile::exists(cfg_ + "quorix.pre"));
    }

    // The callback gets lines done and total lines. Three newline-ended lines give one call before
    // reading plus one per line: (0,3) through (3,3).
    void progressCountsLines() {
        QList<QPair<int, int>> calls;
        BibTeXReader reader(table_, cfg_);
        reader.setProgress([&](int done, int total) { calls.append({done, total}); });
        reader.readText("@misc{a,\n title = {x}\n}\n");
        QCOMPARE(calls, (QList<QPair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
    }

    void missingFileThrows() {
        BibTeXReader reader(table_, cfg_);
        // A file that doesn't exist raises TextFileError rather than returning an empty Result.
        QVERIFY_THROWS_EXCEPTION(TextFileError, reader.readFile(cfg_ + "nothere.bib"));
    }

    void unwritableListIsReportedAndRecordsStay() {
        // The config path points to a folder that doesn't exist, so writing the @string list has
        // to fail.
        BibTeXReader reader(table_, cfg_ + "missing-folder/");
        QVERIFY_THROWS_EXCEPTION(ExchangeError, reader.readText("@misc{a, title = {x}}\n@string{s = \"t\"}\n"));
        // The record read before the failure stays in the table even though readText throws
        // ExchangeError.
        QCOMPARE(table_.recordCount(), 1);
    }

    void latexToUnicode_data() {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("umlauts") << "\\\"{u}{\\\"a}\\\"o\\\"U"
                                 << "üäöÜ";
        QTest::newRow("sharp s") << "Stra\\ss{}e"
                                 << "Straße";
        QTest::newRow("l alone") << "\\l"
                                 << "ł";
        // Braces around a command stay in the output; only the command itself is replaced.
        QTest::newRow("l before brace") << "{\\l}"
                                        << "{ł}";
        QTest::newRow("ldots, label, left stay") << "\\ldots \\label{a} \\left("
                                                 << "\\ldots \\label{a} \\left(";
        // A doubled backslash before "u is an escape, so the text comes back unchanged.
        QTest::newRow("escaped backslash") << "\\\\\"u"
                                           << "\\\\\"u";
        QTest::newRow("grave and circumflex") << "\\`e\\^o\\~n"
                                              << "èôñ";
        // One command gives Ţ for capital T but ț for small t, so case changes the form of the
        // mark.
        QTest::newRow("cedilla and comma below") << "\\c{c}\\c{T}\\c{t}"
                                                 << "çŢț";
        QTest::newRow("no backslash") << "plain"
                                      << "plain";
    }
    void latexToUnicode() {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(LatexToUnicode(in), out);
    }
};

// Builds a main() with a QCoreApplication and no GUI, which runs every private slot in order.
QTEST_GUILESS_MAIN(TestBibTeXReader)
#include "test_bibtexreader.moc"
