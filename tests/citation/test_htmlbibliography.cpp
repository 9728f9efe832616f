/*
 * Tests HtmlBibliography, which writes a titled HTML page with one line per given bookmark, each
 * line formatted by the template. The page opens with a fixed head, a centered heading and a left
 * paragraph, and closes with a fixed tail. Each line ends in "<BR>", and a record ends with an
 * empty run in the style of the last piece written, a style that carries over from one record to
 * the next. Other cases check more than 65536 records, progress reports, writing a file through a
 * temporary file, and keeping the old file when writing fails.
 */
#include "atomicfile.h"
#include "filesizelimit.h"
#include "htmlbibliography.h"
#include "ioerror.h"
#include "recordfields.h"
#include "recordtable.h"
#include "templatepreset.h"
#include "testfiles.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Values = QList<QPair<QString, QString>>;

// Appends and posts one record with the values.
RecordTable::Bookmark add(RecordTable& table, const Values& values) {
    table.append();
    for (const auto& v : values)
        table.setAsString(v.first, v.second);
    table.post();
    return table.bookmark();
}

QByteArray bibliography(const RecordTable& table, const QStringList& items,
                        const QList<RecordTable::Bookmark>& records) {
    // Writes into an in-memory buffer, so tests compare the exact bytes without touching files.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    HtmlBibliography(table, TemplateList(items)).write(buffer, QStringLiteral("Literaturverzeichnis"), records);
    return buffer.data();
}

// The record lines of a written bibliography: from the ninth line up to the two closing "<BR>".
QList<QByteArray> recordLines(const QByteArray& html) {
    // Head holds 8 lines; splitting Tail at '\n' gives 7 items, namely two "<BR>", "</P>", an
    // empty line, "</BODY>", "</HTML>" and the empty item after the last newline.
    QList<QByteArray> lines = html.split('\n');
    return lines.mid(8, lines.size() - 8 - 7);
}

const QByteArray Head = "<HTML>\n<HEAD>\n<TITLE>Literaturverzeichnis</TITLE>\n<BODY bgcolor=white text=black>\n"
                        "<P align=center>\n<H2>\nLiteraturverzeichnis</H2>\n&nbsp;&nbsp;<P align=left>\n";
const QByteArray Tail = "<BR>\n<BR>\n</P>\n\n</BODY>\n</HTML>\n";

} // namespace

class TestHtmlBibliography : public QObject {
    Q_OBJECT
private slots:
    void init();
    void presetExampleIsTheWholeFile();
    void lines_data();
    void lines();
    void emptyRecordClosesInTheLastStyle();
    void moreRecordsThanSixteenBits();
    void progressCoversTheList();
    void writesTheFileWhole();
    void failureKeepsTheOldFile();
    void valuesAsProse();

private:
    RecordTable table_;
};

// QtTest runs init before each test slot, so every test starts from a fresh table with the user
// field Signatur.
void TestHtmlBibliography::init() {
    CreateNewRecordTable(table_, {QStringLiteral("Signatur")});
}

void TestHtmlBibliography::presetExampleIsTheWholeFile() {
    const auto bm = add(table_, {{"Autor", u"Hans Müller"_qs}, {"Jahr", "2001"}, {"Titel", u"Über Bücher"_qs}});
    const QByteArray html = bibliography(table_, TemplatePreset::bibliography(), {bm});
    // The title run is italic, so the record closes with an empty "<I></I>" before its "<BR>".
    QCOMPARE(html, Head + "Hans M&uuml;ller (2001), <I>&Uuml;ber B&uuml;cher</I><I></I><BR>\n" + Tail);
    // 15 newlines make up 8 in Head, 1 for the record line and 6 in Tail.
    QCOMPARE(html.count('\n'), 15);
}

void TestHtmlBibliography::lines_data() {
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<Values>("values");
    QTest::addColumn<QByteArray>("line");
    // An empty template still writes one "<BR>" line per record.
    QTest::newRow("empty template") << QStringList() << Values{{"Titel", "T"}} << QByteArray("<BR>");
    QTest::newRow("last names end with a comma")
        << QStringList{"Autor=00001"} << Values{{"Autor", u"Hans Müller und Peter Schmidt"_qs}}
        << QByteArray("M&uuml;ller, Schmidt, <BR>");
    // The look-ahead reads "; " as a field name that holds nothing, so ", " goes; "; " stays
    // because Jahr holds "1".
    QTest::newRow("literal before a literal is dropped")
        << QStringList{"Titel=00000", ", =0009", "; =0009", "Jahr=00000"} << Values{{"Titel", "T"}, {"Jahr", "1"}}
        << QByteArray("T; 1<BR>");
    QTest::newRow("literal before a literal named like a field")
        << QStringList{"Titel=00000", ", =0009", "Jahr=0009"} << Values{{"Titel", "T"}, {"Jahr", "1"}}
        << QByteArray("T, <BR>");
    QTest::newRow("bracket before a literal")
        << QStringList{"Titel=00000", ") =0009", "x=0009"} << Values{{"Titel", "T"}} << QByteArray("T) <BR>");
    // The literal "Preis" as last item is dropped, and " / " stays because Signatur holds "S".
    QTest::newRow("stored name, not the caption")
        << QStringList{"Preis=00000", " / =0009", "Signatur=00000", "Preis=0009"}
        << Values{{"Preis", "12"}, {"Signatur", "S"}} << QByteArray("12 / S<BR>");
    // As the output shows, the first digit sets bold, the second underline and the third italic,
    // and tags always nest in the order I, B, U.
    QTest::newRow("styles nest italic, bold, underline")
        << QStringList{"Titel=11100", "! =10090", "Jahr=01000"} << Values{{"Titel", "T"}, {"Jahr", "2"}}
        << QByteArray("<I><B><U>T</U></B></I><B>! </B><U>2</U><U></U><BR>");
    // A line break inside a value is written raw, and the record still ends in a single "<BR>".
    QTest::newRow("line breaks continue the line")
        << QStringList{"Titel=00000"} << Values{{"Titel", "a\nb"}} << QByteArray("a\nb<BR>");
    QTest::newRow("LaTeX markup becomes text")
        << QStringList{"Titel=00000"} << Values{{"Titel", u"Table Making\\emdash{}the {INRS\\TeX{}} Method"_qs}}
        << QByteArray("Table Making&#8212;the INRSTeX Method<BR>");
    // Values are escaped, so an entity already in the data is escaped again.
    QTest::newRow("markup in values is text")
        << QStringList{"Titel=00000"} << Values{{"Titel", "<b>&amp;"}} << QByteArray("&lt;b&gt;&amp;amp;<BR>");
}

void TestHtmlBibliography::lines() {
    QFETCH(QStringList, items);
    QFETCH(Values, values);
    QFETCH(QByteArray, line);
    const auto bm = add(table_, values);
    const QByteArray html = bibliography(table_, items, {bm});
    QVERIFY(html.startsWith(Head));
    QVERIFY(html.endsWith(Tail));
    // Exactly one record line lies between Head and Tail.
    QCOMPARE(html.mid(Head.size(), html.size() - Head.size() - Tail.size()), line + '\n');
}

void TestHtmlBibliography::emptyRecordClosesInTheLastStyle() {
    // The first record is empty and is written before any styled piece, so its line is a bare
    // "<BR>".
    const auto empty = add(table_, {});
    const auto full = add(table_, {{"Autor", "A"}, {"Titel", "T"}});
    const auto dated = add(table_, {{"Titel", "D"}});
    // The last appended record is edited again to give it date fields.
    table_.last();
    table_.edit();
    table_.setAsDateTime(Fld::Datum, RecordTable::toDays(QDateTime(QDate(2024, 3, 7), QTime(12, 30))));
    table_.setAsDateTime(Fld::Erwerbsdatum, RecordTable::toDays(QDateTime(QDate(2023, 1, 2), QTime())));
    table_.post();
    const QStringList items{"Autor=00000", ": =0009", "Titel=00100"};
    // The second empty record follows one that ended in italic, so it writes "<I></I>"; the dated
    // record has no author, yet ": " stays because Titel holds "D".
    const QByteArray html = bibliography(table_, items, {empty, full, empty, dated});
    QCOMPARE(recordLines(html),
             (QList<QByteArray>{"<BR>", "A: <I>T</I><I></I><BR>", "<I></I><BR>", ": <I>D</I><I></I><BR>"}));
    // Datum keeps its time of day, while Erwerbsdatum, stored with a null time, shows only the
    // date.
    const QByteArray dates = bibliography(table_, {"Datum=00000", " / =0009", "Erwerbsdatum=01000", "x=0009"}, {dated});
    QCOMPARE(recordLines(dates), QList<QByteArray>{"07.03.2024 12:30:00 / <U>02.01.2023</U><U></U><BR>"});
}

void TestHtmlBibliography::moreRecordsThanSixteenBits() {
    table_.disableControls();
    // 65537 is one more than 2^16, so the record count passes the range of 16 bits.
    for (int i = 0; i < 65537; ++i) {
        table_.append();
        table_.setAsString(Fld::Titel, QString::number(i));
        table_.post();
    }
    QList<RecordTable::Bookmark> records;
    // Bookmarks are taken in visible order, which matches the append order checked by the first
    // and last lines.
    for (int row = 0; row < table_.visibleCount(); ++row)
        records.append(table_.visibleBookmark(row));
    QCOMPARE(records.size(), 65537);
    const QList<QByteArray> lines = recordLines(bibliography(table_, {"Titel=00000"}, records));
    QCOMPARE(lines.size(), 65537);
    QCOMPARE(lines.first(), QByteArray("0<BR>"));
    QCOMPARE(lines.last(), QByteArray("65536<BR>"));
}

void TestHtmlBibliography::progressCoversTheList() {
    const auto a = add(table_, {});
    const auto b = add(table_, {});
    QList<QPair<int, int>> steps;
    HtmlBibliography writer(table_, TemplateList());
    writer.setProgress([&steps](int done, int total) { steps.append({done, total}); });
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writer.write(buffer, QStringLiteral("t"), {a, b});
    // Progress is reported once with 0 done before the first record and then once after each
    // record.
    QCOMPARE(steps, (QList<QPair<int, int>>{{0, 2}, {1, 2}, {2, 2}}));
}

void TestHtmlBibliography::writesTheFileWhole() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("out.htm"));
    writeFile(file, "old");
    const auto bm = add(table_, {{"Titel", "T"}});
    HtmlBibliography(table_, TemplateList({"Titel=00000"})).write(file, QStringLiteral("Literaturverzeichnis"), {bm});
    QCOMPARE(readFile(file), Head + "T<BR>\n" + Tail);
    // The old content is fully replaced, and no temporary files are left beside the target.
    QVERIFY(AtomicFile::leftovers(file).isEmpty());
}

void TestHtmlBibliography::failureKeepsTheOldFile() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("out.htm"));
    writeFile(file, "old");
    QList<RecordTable::Bookmark> records;
    // 2000 lines of 60 characters come to far more than the 16 KiB limit, so the write must fail
    // partway.
    for (int i = 0; i < 2000; ++i)
        records << add(table_, {{"Titel", QString(60, QLatin1Char('x'))}});
    const HtmlBibliography writer(table_, TemplateList({"Titel=00000"}));
    const QString failure = failureUnderFileSizeLimit(
        16 * 1024, [&] { writer.write(file, QStringLiteral("Literaturverzeichnis"), records); });
    // The failure text names the target path in the platform's separators.
    QVERIFY2(failure.contains(QDir::toNativeSeparators(file)), qPrintable(failure));
    // The failed write leaves the old content in place.
    QCOMPARE(readFile(file), QByteArray("old"));
    // A folder that does not exist raises IoError instead of writing.
    QVERIFY_THROWS_EXCEPTION(
        IoError, writer.write(dir.filePath(QStringLiteral("no/such/folder.htm")), QStringLiteral("t"), records));
}

void TestHtmlBibliography::valuesAsProse() {
    const auto bm = add(table_, {{"Titel", u"{Idx\\TeX{}}"_qs}, {"Zeitschrift", "j-TEXNIQUES"}});
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Here the @string key matches the stored value exactly; "{Idx\TeX{}}" loses its braces and
    // command markup.
    HtmlBibliography(table_, TemplateList({"Titel=00000", ", =0009", "Zeitschrift=00000"}),
                     ProseText({{u"j-TEXNIQUES"_qs, u"{\\TeX{}}niques"_qs}}))
        .write(buffer, QStringLiteral("Literaturverzeichnis"), {bm});
    QCOMPARE(recordLines(buffer.data()), QList<QByteArray>{"IdxTeX, TeXniques<BR>"});
}

QTEST_MAIN(TestHtmlBibliography)
#include "test_htmlbibliography.moc"
