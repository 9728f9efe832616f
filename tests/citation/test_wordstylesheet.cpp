/*
 * Tests WordStyleSheet, which turns a citation and a bibliography TemplateList, a RecordTable and
 * a date into the lines of an XSLT style sheet and writes them to a file. The sheet has a fixed
 * head with a version choice built from the date, a bibliography and a citation block per source
 * type, and a closing text() template. The helpers in the anonymous namespace cut single
 * xsl:template blocks out of the lines, so most checks compare only the lines an item produces. A
 * write must replace the file whole, and a failed write must leave the old file in place.
 */
#include "atomicfile.h"
#include "filesizelimit.h"
#include "recordfields.h"
#include "recordtable.h"
#include "templatepreset.h"
#include "testfiles.h"
#include "wordstylesheet.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A fixed date keeps the version line, and so every expected sheet, the same on each run.
const QDate March7(2024, 3, 7);
// Expected XSLT fragments for the author's first and last name, the year and the title, plus fixed
// blank and comma text, reused across the checks.
const QString First = u"<xsl:value-of select=\"b:Author/b:Author/b:NameList/b:Person/b:First\"/>"_qs;
const QString Last = u"<xsl:value-of select=\"b:Author/b:Author/b:NameList/b:Person/b:Last\"/>"_qs;
const QString Year = u"<xsl:value-of select=\"b:Year\"/>"_qs;
const QString Title = u"<xsl:value-of select=\"b:Title\"/>"_qs;
const QString Blank = u"<xsl:text> </xsl:text>"_qs;
const QString Comma = u"<xsl:text>, </xsl:text>"_qs;

// Expected form of a literal that is written only when the node at path has a non-empty string
// value.
QString ifThere(const QString& path, const QString& text) {
    return u"<xsl:if test=\"string("_qs + path + u")!=''\"><xsl:text>"_qs + text + u"</xsl:text></xsl:if>"_qs;
}

// The lines between the first line of a block's template and the end of that template.
QStringList block(const QStringList& lines, const QString& match) {
    // A missing template gives a one-line marker naming the match, so the comparison fails showing
    // what was sought instead of slicing from -1.
    const qsizetype start = lines.indexOf(u"<xsl:template match=\""_qs + match + u"\">"_qs);
    if (start < 0) return {u"<no template "_qs + match + u">"_qs};
    const qsizetype end = lines.indexOf(u"</xsl:template>"_qs, start);
    return lines.mid(start + 1, end - start);
}

// The item lines of the first bibliography block of a sheet, without "<p>", "</p>" and the template's end.
QStringList bibliographyItems(const RecordTable& table, const QStringList& items) {
    const QStringList b = block(WordStyleSheet(table, TemplateList(), TemplateList(items), March7).lines(),
                                u"b:Source[b:SourceType = 'Book']"_qs);
    // Dropping one line at the front and two at the back removes '<p>', '</p>' and the template
    // end: a six-line block gives mid(1, 3).
    return b.mid(1, b.size() - 3);
}

// The item lines of the first citation block, without the page around them.
QStringList citationItems(const RecordTable& table, const QStringList& items) {
    const QStringList b = block(WordStyleSheet(table, TemplateList(items), TemplateList(), March7).lines(),
                                u"b:Citation/b:Source[b:SourceType = 'Book']"_qs);
    // Citation blocks have three lines on each side of the items: the html, head and body openers
    // in front, and the body, html and template closers after. mid(3, size - 6) keeps just the
    // items.
    return b.mid(3, b.size() - 6);
}

} // namespace

class TestWordStyleSheet : public QObject {
    Q_OBJECT
private slots:
    void init();
    void presetSheet();
    void presetSheetIgnoresTheCurrentRecord();
    void versionLine_data();
    void versionLine();
    void itemLines_data();
    void itemLines();
    void authorFragmentFollowsItsTemplate();
    void everySourceTypeGetsBothBlocks();
    void writesTheFileWhole();
    void failureKeepsTheOldFile();

private:
    // Rebuilt by init before every test with one user field, 'Signatur', which itemLines uses as a
    // field without an XSLT path.
    RecordTable table_;
};

void TestWordStyleSheet::init() {
    CreateNewRecordTable(table_, {u"Signatur"_qs});
}

void TestWordStyleSheet::presetSheet() {
    const QStringList lines = WordStyleSheet(table_, TemplateList(TemplatePreset::citation()),
                                             TemplateList(TemplatePreset::bibliography()), March7)
                                  .lines();
    // After the three header lines the root template answers the version, style name and localized
    // style name queries inside an xsl:choose.
    QCOMPARE(lines.size(), 294);
    QCOMPARE(lines.mid(0, 3),
             (QStringList{u"<?xml version=\"1.0\" encoding=\"utf-8\"?>"_qs,
                          u"<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
                          "xmlns:msxsl=\"urn:schemas-microsoft-com:xslt\" "
                          "xmlns:b=\"http://schemas.openxmlformats.org/officeDocument/2006/bibliography\" "
                          "xmlns:t=\"http://www.microsoft.com/temp\">"_qs,
                          u"<xsl:output method=\"html\" encoding=\"us-ascii\"/>"_qs}));
    QCOMPARE(lines.mid(3, 12),
             (QStringList{u"<xsl:template match=\"/\">"_qs, u"<xsl:apply-templates select=\"*\" />"_qs,
                          u"<xsl:choose>"_qs, u"<xsl:when test=\"b:version\">"_qs, u"<xsl:text>2024.3.7</xsl:text>"_qs,
                          u"</xsl:when>"_qs, u"<xsl:when test=\"b:StyleName\">"_qs, u"<xsl:text>Quorix</xsl:text>"_qs,
                          u"</xsl:when>"_qs, u"<xsl:when test=\"b:StyleNameLocalized\">"_qs, u"<xsl:choose>"_qs,
                          u"<xsl:when test=\"b:StyleNameLocalized/b:Lcid='1031'\">"_qs}));
    QCOMPARE(lines.mid(26, 6), (QStringList{u"<xsl:when test=\"b:StyleNameLocalized/b:Lcid='1048'\">"_qs,
                                            u"<xsl:text>Quorix</xsl:text>"_qs, u"</xsl:when>"_qs, u"</xsl:choose>"_qs,
                                            u"</xsl:when>"_qs, u"</xsl:choose>"_qs}));
    // The important-fields block for Book starts with the author name list.
    QCOMPARE(block(lines, u"b:GetImportantFields[b:SourceType = 'Book']"_qs).mid(0, 4),
             (QStringList{u"<b:ImportantFields>"_qs, u"<b:ImportantField>"_qs,
                          u"<xsl:text>b:Author/b:Author/b:NameList</xsl:text>"_qs, u"</b:ImportantField>"_qs}));

    // In the preset bibliography block a literal before a field becomes ifThere on that field's
    // path, so ' (' shows only when a year exists, while '), ' is written unconditionally; Titel's
    // italic code wraps its value in <i>.
    const QStringList bibliography{u"<p>"_qs,
                                   First,
                                   Blank,
                                   Last,
                                   ifThere(u"b:Year"_qs, u" ("_qs),
                                   Year,
                                   u"<xsl:text>), </xsl:text>"_qs,
                                   u"<i>"_qs,
                                   Title,
                                   u"</i>"_qs,
                                   ifThere(u"b:JournalName"_qs, u", "_qs),
                                   u"<xsl:value-of select=\"b:JournalName\"/>"_qs,
                                   ifThere(u"b:Volume"_qs, u" "_qs),
                                   u"<xsl:value-of select=\"b:Volume\"/>"_qs,
                                   ifThere(u"b:Editor"_qs, u", "_qs),
                                   u"<xsl:value-of select=\"b:Editor\"/>"_qs,
                                   ifThere(u"b:BookTitle"_qs, u", "_qs),
                                   u"<xsl:value-of select=\"b:BookTitle\"/>"_qs,
                                   ifThere(u"b:Organization"_qs, u", "_qs),
                                   u"<xsl:value-of select=\"b:Organization\"/>"_qs,
                                   ifThere(u"b:Institution"_qs, u", "_qs),
                                   u"<xsl:value-of select=\"b:Institution\"/>"_qs,
                                   ifThere(u"b:City"_qs, u", "_qs),
                                   u"<xsl:value-of select=\"b:City\"/>"_qs,
                                   u"</p>"_qs,
                                   u"</xsl:template>"_qs};
    QCOMPARE(block(lines, u"b:Source[b:SourceType = 'Book']"_qs), bibliography);

    const QString html = u"<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
                         "xmlns:w=\"urn:schemas-microsoft-com:office:word\" "
                         "xmlns=\"http://www.w3.org/TR/REC-html40\">"_qs;
    // The b:Bibliography block wraps the output of the per-source templates in an HTML page. The
    // Misc citation block puts First, Blank and Last on one line, then the conditional ' (', the
    // year and a plain ')'.
    QCOMPARE(block(lines, u"b:Bibliography"_qs),
             (QStringList{html, u"<head>"_qs, u"<style>"_qs,
                          u"p.MsoBibliography, li.MsoBibliography, div.MsoBibliography"_qs, u"</style>"_qs,
                          u"</head>"_qs, u"<body>"_qs, u"<xsl:apply-templates select=\"*\"></xsl:apply-templates>"_qs,
                          u"</body>"_qs, u"</html>"_qs, u"</xsl:template>"_qs}));
    QCOMPARE(
        block(lines, u"b:Citation/b:Source[b:SourceType = 'Misc']"_qs),
        (QStringList{html, u"<head></head>"_qs, u"<body>"_qs, First + Blank + Last, ifThere(u"b:Year"_qs, u" ("_qs),
                     Year, u"<xsl:text>)</xsl:text>"_qs, u"</body>"_qs, u"</html>"_qs, u"</xsl:template>"_qs}));
    // The last two lines drop stray text nodes and close the sheet.
    QCOMPARE(lines.mid(292), (QStringList{u"<xsl:template match=\"text()\" />"_qs, u"</xsl:stylesheet>"_qs}));
}

void TestWordStyleSheet::presetSheetIgnoresTheCurrentRecord() {
    // Word decides for each of its sources, so the record that is current while the sheet is made plays no part.
    const TemplateList citation(TemplatePreset::citation());
    const TemplateList bibliography(TemplatePreset::bibliography());
    const QStringList empty = WordStyleSheet(table_, citation, bibliography, March7).lines();
    // Two posted records with different filled fields; each time the sheet must equal the one made
    // from the empty table.
    table_.append();
    table_.setAsString(Fld::Jahr, u"2001"_qs);
    table_.setAsString(Fld::Zeitschrift, u"Z"_qs);
    table_.post();
    QCOMPARE(WordStyleSheet(table_, citation, bibliography, March7).lines(), empty);
    table_.append();
    table_.setAsString(Fld::Titel, u"T"_qs);
    table_.post();
    QCOMPARE(WordStyleSheet(table_, citation, bibliography, March7).lines(), empty);
}

void TestWordStyleSheet::versionLine_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("line");
    // The version text is year, month and day joined by dots, each without leading zeros.
    QTest::newRow("no leading zeros") << March7 << u"<xsl:text>2024.3.7</xsl:text>"_qs;
    QTest::newRow("two digits") << QDate(2031, 12, 25) << u"<xsl:text>2031.12.25</xsl:text>"_qs;
}

void TestWordStyleSheet::versionLine() {
    QFETCH(QDate, date);
    QFETCH(QString, line);
    const QStringList lines = WordStyleSheet(table_, TemplateList(), TemplateList(), date).lines();
    // Even with empty templates the version text sits at index 7, right after the b:version test
    // at index 6.
    QCOMPARE(lines.at(7), line);
    QCOMPARE(lines.at(6), u"<xsl:when test=\"b:version\">"_qs);
}

void TestWordStyleSheet::itemLines_data() {
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("lines");
    // Style tags open in the order bold, underline, italic and close in reverse, around a field's
    // value or around a literal's xsl:text.
    QTest::newRow("bold and italic") << QStringList{"Titel=10100"} << QStringList{"<b>", "<i>", Title, "</i>", "</b>"};
    QTest::newRow("all styles") << QStringList{"Jahr=11100"}
                                << QStringList{"<b>", "<u>", "<i>", Year, "</i>", "</u>", "</b>"};
    QTest::newRow("styles around a literal")
        << QStringList{"]=01090"} << QStringList{"<u>", "<xsl:text>]</xsl:text>", "</u>"};
    // Fields with no XSLT path each give one empty line: Kurztitel, Notiz, Typ, the user field
    // Signatur and the unknown Gone. Styles still wrap the empty line, so five items give seven
    // lines.
    QTest::newRow("fields without a path are empty")
        << QStringList{"Kurztitel=10000", "Notiz=00000", "Typ=00000", "Signatur=00000", "Gone=00000"}
        << QStringList{"<b>", "", "</b>", "", "", "", ""};
    // Some fields read paths named differently: Hochschule reads b:Institution, and ISSN and EAN
    // both read b:StandardNumber.
    QTest::newRow("paths of their own") << QStringList{"Hochschule=00000", "Organisation=00000", "ISSN=00000",
                                                       "EAN=00000", "Kapitel=00000"}
                                        << QStringList{"<xsl:value-of select=\"b:Institution\"/>",
                                                       "<xsl:value-of select=\"b:Organization\"/>",
                                                       "<xsl:value-of select=\"b:StandardNumber\"/>",
                                                       "<xsl:value-of select=\"b:StandardNumber\"/>",
                                                       "<xsl:value-of select=\"b:ChapterNumber\"/>"};
    // An item may name a field by its caption: 'Autor(en)' with author digit '1' yields the last
    // name only.
    QTest::newRow("a caption names its field")
        << QStringList{"Autor(en)=00001", "Jahr=00000"} << QStringList{Last, Year};
    // A literal before Notiz, before the unknown Gone or at the end of the list becomes an empty
    // line. The rows with '), ' and ']' show plain text in those same places.
    QTest::newRow("literal before a field without a path")
        << QStringList{", =0009", "Notiz=00000"} << QStringList{"", ""};
    QTest::newRow("literal before a missing field") << QStringList{", =0009", "Gone=00000"} << QStringList{"", ""};
    QTest::newRow("bracket before a missing field")
        << QStringList{"), =0009", "Gone=00000"} << QStringList{"<xsl:text>), </xsl:text>", ""};
    QTest::newRow("literal at the end") << QStringList{"Titel=00000", ". =0009"} << QStringList{Title, ""};
    QTest::newRow("bracket at the end") << QStringList{"Titel=00000", "]=0009"}
                                        << QStringList{Title, "<xsl:text>]</xsl:text>"};
    // Before the author the condition tests the person node rather than a string field.
    QTest::newRow("literal before the author")
        << QStringList{"von =0009", "Autor=00001"}
        << QStringList{ifThere(u"b:Author/b:Author/b:NameList/b:Person"_qs, u"von "_qs), Last};
    // The condition follows the next item's name even when that item is a literal: '; ' before the
    // literal 'Ort' tests b:City, and 'Ort' itself, being last, becomes an empty line.
    QTest::newRow("literal before a literal named like a field")
        << QStringList{"; =0009", "Ort=0009"} << QStringList{ifThere(u"b:City"_qs, u"; "_qs), ""};
    // Literal text is escaped for XML, in conditional and plain form alike.
    QTest::newRow("markup in literals is escaped")
        << QStringList{"a & <b> =0009", "Jahr=00000", "(&)=0009"}
        << QStringList{ifThere(u"b:Year"_qs, u"a &amp; &lt;b&gt; "_qs), Year, "<xsl:text>(&amp;)</xsl:text>"};
    // Characters XML does not allow are removed; the expected line keeps the brackets and only
    // those characters between them that XML allows.
    QTest::newRow("characters XML forbids are dropped")
        << QStringList{QString::fromUtf8("\x01(\x1f\xef\xbf\xbf\xc3\xa4\xf0\x9f\x98\x80)=0009")}
        << QStringList{u"<xsl:text>(ä😀)</xsl:text>"_qs};
}

void TestWordStyleSheet::itemLines() {
    QFETCH(QStringList, items);
    QFETCH(QStringList, lines);
    QCOMPARE(bibliographyItems(table_, items), lines);
}

void TestWordStyleSheet::authorFragmentFollowsItsTemplate() {
    // Each block reads the author format of its own template's Autor item.
    const TemplateList citation({"Autor=00001"});
    const TemplateList bibliography({"Autor=00002"});
    const QStringList lines = WordStyleSheet(table_, citation, bibliography, March7).lines();
    for (const char* type : {"Book", "JournalArticle", "BookSection", "ConferenceProceedings", "Report", "Misc"}) {
        const QString t = QString::fromLatin1(type);
        QCOMPARE(block(lines, u"b:Source[b:SourceType = '"_qs + t + u"']"_qs).mid(1, 3),
                 (QStringList{Last, Comma, First}));
        // Index 3 of a citation block is the first item line, after the html, head and body lines.
        QCOMPARE(block(lines, u"b:Citation/b:Source[b:SourceType = '"_qs + t + u"']"_qs).at(3), Last);
    }
    // In citation blocks the author parts share one line, while bibliography blocks give each part
    // its own line. 'Autor=0000' is too short for the author digit and comes out like '0'; digits
    // '7' and '9' give an empty line.
    QCOMPARE(citationItems(table_, {"Autor=00002"}), QStringList{Last + Comma + First});
    QCOMPARE(citationItems(table_, {"Autor=0000"}), QStringList{First + Blank + Last});
    QCOMPARE(citationItems(table_, {"Autor=00007"}), QStringList{QString()});
    QCOMPARE(bibliographyItems(table_, {"Autor=00000"}), (QStringList{First, Blank, Last}));
    QCOMPARE(bibliographyItems(table_, {"Autor=00009"}), QStringList{QString()});
}

void TestWordStyleSheet::everySourceTypeGetsBothBlocks() {
    // Citation holds only Titel and bibliography only Jahr, so the year appears once in each of
    // the six bibliography blocks and the title once in each of the six citation blocks.
    const QStringList lines =
        WordStyleSheet(table_, TemplateList({"Titel=00000"}), TemplateList({"Jahr=00000"}), March7).lines();
    QStringList matches;
    for (const QString& line : lines)
        if (line.startsWith(u"<xsl:template match=\"b:Source"_qs) ||
            line.startsWith(u"<xsl:template match=\"b:Citation"_qs))
            matches << line;
    // All six bibliography blocks come first, then the citation blocks in the same source-type
    // order.
    QCOMPARE(matches,
             (QStringList{u"<xsl:template match=\"b:Source[b:SourceType = 'Book']\">"_qs,
                          u"<xsl:template match=\"b:Source[b:SourceType = 'JournalArticle']\">"_qs,
                          u"<xsl:template match=\"b:Source[b:SourceType = 'BookSection']\">"_qs,
                          u"<xsl:template match=\"b:Source[b:SourceType = 'ConferenceProceedings']\">"_qs,
                          u"<xsl:template match=\"b:Source[b:SourceType = 'Report']\">"_qs,
                          u"<xsl:template match=\"b:Source[b:SourceType = 'Misc']\">"_qs,
                          u"<xsl:template match=\"b:Citation/b:Source[b:SourceType = 'Book']\">"_qs,
                          u"<xsl:template match=\"b:Citation/b:Source[b:SourceType = 'JournalArticle']\">"_qs,
                          u"<xsl:template match=\"b:Citation/b:Source[b:SourceType = 'BookSection']\">"_qs,
                          u"<xsl:template match=\"b:Citation/b:Source[b:SourceType = 'ConferenceProceedings']\">"_qs,
                          u"<xsl:template match=\"b:Citation/b:Source[b:SourceType = 'Report']\">"_qs,
                          u"<xsl:template match=\"b:Citation/b:Source[b:SourceType = 'Misc']\">"_qs}));
    QCOMPARE(lines.count(u"<xsl:value-of select=\"b:Year\"/>"_qs), 6);
    QCOMPARE(lines.count(Title), 6);
    // Empty templates still give a sheet: blocks without item lines.
    QCOMPARE(WordStyleSheet(table_, TemplateList(), TemplateList(), March7).lines().size(),
             3 + 30 + 19 + 6 * 4 + 12 + 6 * 7 + 2);
}

void TestWordStyleSheet::writesTheFileWhole() {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"Quorix.xsl"_qs);
    writeFile(file, "old");
    // The literal 'Ö' checks that text reaches the file as UTF-8.
    const WordStyleSheet sheet(table_, TemplateList({u"Ö=0009"_qs, u"Jahr=00000"_qs}), TemplateList(), March7);
    sheet.write(file);
    const QByteArray bytes = readFile(file);
    // The file holds exactly the lines joined by LF with one final LF, encoded as UTF-8, and the
    // earlier 'old' content is gone.
    QCOMPARE(bytes, (sheet.lines().join(u'\n') + u'\n').toUtf8());
    QVERIFY(bytes.startsWith("<?xml"));
    QVERIFY(bytes.contains("<xsl:text>\xc3\x96</xsl:text>"));
    QVERIFY(!bytes.contains('\r'));
    // The write leaves nothing next to the target that AtomicFile::leftovers would find.
    QVERIFY(AtomicFile::leftovers(file).isEmpty());
}

void TestWordStyleSheet::failureKeepsTheOldFile() {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"Quorix.xsl"_qs);
    writeFile(file, "old");
    const WordStyleSheet sheet(table_, TemplateList(TemplatePreset::citation()),
                               TemplateList(TemplatePreset::bibliography()), March7);
    // Under a 1024-byte size limit the 294-line preset sheet cannot be written; the error text
    // must name the file with native separators, and the old content must survive.
    const QString failure = failureUnderFileSizeLimit(1024, [&] { sheet.write(file); });
    QVERIFY2(failure.contains(QDir::toNativeSeparators(file)), qPrintable(failure));
    QCOMPARE(readFile(file), QByteArray("old"));
}

QTEST_MAIN(TestWordStyleSheet)
#include "test_wordstylesheet.moc"
