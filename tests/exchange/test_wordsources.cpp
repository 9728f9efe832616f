/*
 * Checks the bibliography source list built from a record table. The tests cover the XML lines it
 * gives for a whole table, the single lines WordSourceElement gives for one field, the mapping of
 * source types, the splitting of author lists, the file name it writes to, which records it takes
 * under a filter, and that a failed write leaves the old file. Before each test, init gives a
 * fresh temporary folder and an empty, unfiltered table, so records added in one test never reach
 * the next. Expected lines are compared as whole strings, so element order, escaping and dropped
 * fields are all pinned by these tests.
 */
#include "atomicfile.h"
#include "filesizelimit.h"
#include "recordfields.h"
#include "recordtable.h"
#include "tabletexts.h"
#include "testfiles.h"
#include "wordsourcelist.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Second line of every list, compared verbatim: the opening element with both namespace
// declarations, following the XML declaration.
const QString Head = QStringLiteral(
    "<b:Sources SelectedStyle=\"\" xmlns:b=\"http://schemas.openxmlformats.org/officeDocument/2006/bibliography\" "
    "xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/bibliography\">");

} // namespace

class TestWordSources : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    // Shared by all tests and rebuilt in init, so any filter state or records a test leaves behind
    // are cleared before the next test.
    RecordTable table_;

    // Appends one record with the given field values to the shared table; the tests ignore the
    // returned bookmark and only need the record to be there.
    RecordTable::Bookmark add(const FieldTexts& values) { return appendRecord(table_, values); }

private slots:
    void init() {
        // Replacing the pointer destroys the previous QTemporaryDir, which removes its folder and
        // any file a test wrote there.
        dir_ = std::make_unique<QTemporaryDir>();
        // Filtering is switched off before the table is recreated, because
        // tableOrderUnderTheFilter leaves it switched on.
        table_.setFiltered(false);
        CreateNewRecordTable(table_, {QStringLiteral("Signatur")});
        table_.cancel();
    }

    void emptyTableGivesThreeLines() {
        WordSourceList list(table_);
        // With no records only three lines remain: the declaration, the opening element and the
        // closing element, each without a line end.
        QCOMPARE(list.lines(), (QStringList{"<?xml version=\"1.0\"?>", Head, "</b:Sources>"}));
        const QString file = dir_->filePath(QStringLiteral("s.xml"));
        list.write(file);
        // The file holds the same lines in UTF-8, with a newline after each one, including the
        // last.
        QCOMPARE(readFile(file), ("<?xml version=\"1.0\"?>\n" + Head + "\n</b:Sources>\n").toUtf8());
    }

    void keyAndTypeGiveFourLines() {
        add({{Fld::Kuerzel, "smith2000"}, {Fld::Typ, "book"}});
        // mid(2, 4) skips the declaration and the opening element. The stored type book is written
        // as Book, and a record with only a key and a type gives exactly these four lines.
        QCOMPARE(WordSourceList(table_).lines().mid(2, 4),
                 (QStringList{"<b:Source>", "<b:Tag>smith2000</b:Tag>", "<b:SourceType>Book</b:SourceType>",
                              "</b:Source>"}));
    }

    void fieldsInFieldOrder() {
        // The fields are given out of order to show that the output follows a fixed field order
        // rather than insertion order: key, title, Nummer as Issue, Organisation as
        // PeriodicalTitle, short title, then ISBN as StandardNumber. Herausgeber and StandardCount
        // produce no element at all.
        add({{Fld::ISBN, "978-3"},
             {Fld::Titel, "T"},
             {Fld::Kuerzel, "k"},
             {Fld::Herausgeber, "no element"},
             {Fld::Kurztitel, "KT"},
             {Fld::Organisation, "Org"},
             {Fld::Nummer, "4"},
             {Fld::StandardCount, "user field"}});
        QCOMPARE(WordSourceList(table_).lines().mid(2),
                 (QStringList{"<b:Source>", "<b:Tag>k</b:Tag>", "<b:Title>T</b:Title>", "<b:Issue>4</b:Issue>",
                              "<b:PeriodicalTitle>Org</b:PeriodicalTitle>", "<b:ShortTitle>KT</b:ShortTitle>",
                              "<b:StandardNumber>978-3</b:StandardNumber>", "</b:Source>", "</b:Sources>"}));
    }

    // The list is read as prose, so Word shows text: @string names as their text, LaTeX markup as characters; the
    // key, the type and the URL stay as stored.
    void valuesAsProse() {
        // The key keeps its double hyphen. The publisher aw is found under the string name AW, so
        // the lookup ignores case, and the double hyphen in its text becomes an en dash. The
        // accent command becomes one character, and the braces around words are dropped.
        add({{Fld::Kuerzel, "k--1"},
             {Fld::Typ, "book"},
             {Fld::Autor, "Eduard \\v{C}ech"},
             {Fld::Titel, "{\\LaTeX} \\& {BibTeX}"},
             {Fld::Verlag, "aw"},
             {Fld::URL, "http://a.org/~me"}});
        // The author is nested as Author, Author, NameList, Person. In the title the markup is
        // removed first, and only then is the remaining & escaped to &amp;.
        QCOMPARE(WordSourceList(table_, ProseText({{"AW", "Addison--Wesley"}})).lines().mid(2),
                 (QStringList{"<b:Source>", "<b:Tag>k--1</b:Tag>",
                              "<b:Author><b:Author><b:NameList><b:Person><b:Last>Čech</b:Last><b:First>Eduard</b:First>"
                              "</b:Person></b:NameList></b:Author></b:Author>",
                              "<b:Title>LaTeX &amp; BibTeX</b:Title>", "<b:SourceType>Book</b:SourceType>",
                              "<b:URL>http://a.org/~me</b:URL>", "<b:Publisher>Addison–Wesley</b:Publisher>",
                              "</b:Source>", "</b:Sources>"}));
    }

    // Each row pairs a field name and a stored value with the single line WordSourceElement must
    // return. An empty expected line means the field writes nothing.
    void elements_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("line");
        // Only & and < are escaped here; >, double quotes and apostrophes stay as they are.
        QTest::newRow("ampersand and less-than") << "Titel"
                                                 << "A & B < C > D \"q\" 'a'"
                                                 << "<b:Title>A &amp; B &lt; C > D \"q\" 'a'</b:Title>";
        // Only the > that ends ]]> is escaped, so the lone ]> later in the value is kept.
        QTest::newRow("end of a CDATA section") << "Notiz"
                                                << "x]]>y]>z"
                                                << "<b:Comments>x]]&gt;y]>z</b:Comments>";
        // Control characters other than tab, newline and carriage return are removed, as XML 1.0
        // does not allow them. 0x7F is an allowed character and stays.
        QTest::newRow("control characters") << "Titel" << QString::fromUtf8("a\x01\x1F\tb\nc\rd\x7F")
                                            << QString::fromUtf8("<b:Title>a\tb\nc\rd\x7F</b:Title>");
        // U+FFFE and U+FFFF are not XML characters and are dropped, which joins a and b.
        QTest::newRow("non-characters") << "Titel" << (QStringLiteral("a") + QChar(0xFFFE) + QChar(0xFFFF) + "b")
                                        << "<b:Title>ab</b:Title>";
        QTest::newRow("umlauts stay") << "Ort" << QString::fromUtf8("München")
                                      << QString::fromUtf8("<b:City>München</b:City>");
        // An empty value writes no element at all rather than an empty one.
        QTest::newRow("empty value") << "Titel"
                                     << ""
                                     << "";
        // Field names are matched case-sensitively: lowercase titel is unknown and gives an empty
        // line.
        QTest::newRow("field names are exact") << "titel"
                                               << "T"
                                               << "";
        QTest::newRow("editor yields nothing") << "Herausgeber"
                                               << "E"
                                               << "";
        // Month values are written as stored, without any change of case.
        QTest::newRow("every element") << "Monat"
                                       << "mai"
                                       << "<b:Month>mai</b:Month>";
        QTest::newRow("chapter") << "Kapitel"
                                 << "3"
                                 << "<b:ChapterNumber>3</b:ChapterNumber>";
        QTest::newRow("pages") << "Seiten"
                               << "1-2"
                               << "<b:Pages>1-2</b:Pages>";
        // The type lookup leaves the unknown type a&b unchanged, and the result is then escaped
        // like any other value.
        QTest::newRow("escaped type") << "Typ"
                                      << "a&b"
                                      << "<b:SourceType>a&amp;b</b:SourceType>";
    }
    void elements() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, line);
        QCOMPARE(WordSourceElement(field, value), line);
    }

    void sourceTypes_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("sourceType");
        // One row of each source type, the first and last names of a group, and types kept as they are.
        const char* const rows[][2] = {
            {"book", "Book"},
            {"Book", "Book"}, // not in the table: written as it is
            {"inbook", "BookSection"},
            {"incollection", "BookSection"},
            {"article", "JournalArticle"},
            {"inproceedings", "ConferenceProceedings"},
            {"collection", "ConferenceProceedings"},
            {"techreport", "Report"},
            {"unpublished", "Report"},
            {"misc", "Misc"},
            {"patent", "Patent"},
            {"commented", "commented"},
            {"data", "data"},
        };
        // Rows are named after the stored type, so book and Book become two distinct rows.
        for (const auto& row : rows)
            QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1]);
    }
    void sourceTypes() {
        QFETCH(QString, type);
        QFETCH(QString, sourceType);
        // Only the lowercase names in the table above are mapped; any other type, including one
        // that differs only in case, passes through unchanged.
        QCOMPARE(WordSourceElement(QStringLiteral("Typ"), type),
                 QStringLiteral("<b:SourceType>%1</b:SourceType>").arg(sourceType));
    }

    void authors_data() {
        QTest::addColumn<QString>("authors");
        QTest::addColumn<QString>("persons");
        // The list splits at " and ". Within a name, the first lowercase word and everything after
        // it form the last name, and the words before it are the first names. A single word
        // becomes the last name with an empty First element.
        QTest::newRow("two persons, the second without first names")
            << "Johann Wolfgang von Goethe and Schiller"
            << "<b:Person><b:Last>von Goethe</b:Last><b:First>Johann Wolfgang</b:First></b:Person>"
               "<b:Person><b:Last>Schiller</b:Last><b:First></b:First></b:Person>";
        // Escaping runs before the split, so &amp; counts as a word of the first names, and only
        // the final word is the last name.
        QTest::newRow("escaped before splitting")
            << "Anna Bell & Co"
            << "<b:Person><b:Last>Co</b:Last><b:First>Anna Bell &amp;</b:First></b:Person>";
    }
    void authors() {
        QFETCH(QString, authors);
        QFETCH(QString, persons);
        // However many persons there are, they share one NameList inside the doubled Author
        // elements.
        QCOMPARE(WordSourceElement(QStringLiteral("Autor"), authors),
                 "<b:Author><b:Author><b:NameList>" + persons + "</b:NameList></b:Author></b:Author>");
    }

    // fileNameFor replaces only the final extension with .xml and adds .xml when there is none. A
    // dot in a folder name is not treated as an extension, and .XML becomes lowercase .xml.
    void fileNames_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("other extension") << "/home/u/quellen.txt"
                                         << "/home/u/quellen.xml";
        QTest::newRow("no extension") << "/home/u/quellen"
                                      << "/home/u/quellen.xml";
        QTest::newRow("dot in a folder") << "/home/u/v1.2/quellen"
                                         << "/home/u/v1.2/quellen.xml";
        QTest::newRow("last extension only") << "/tmp/a.tar.gz"
                                             << "/tmp/a.tar.xml";
        QTest::newRow("capital XML") << "/tmp/Sources.XML"
                                     << "/tmp/Sources.xml";
    }
    void fileNames() {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QCOMPARE(WordSourceList::fileNameFor(chosen), written);
    }

    // Three records, two of them with Status 1. The list must give b then c, in table order: a
    // would sort first by key but is filtered out.
    void tableOrderUnderTheFilter() {
        add({{Fld::Kuerzel, "b"}, {Fld::Status, "1"}});
        add({{Fld::Kuerzel, "a"}, {Fld::Status, "2"}});
        add({{Fld::Kuerzel, "c"}, {Fld::Status, "1"}});
        table_.setFilterExpression(QStringLiteral("Status = 1"));
        table_.setFiltered(true);
        const QStringList lines = WordSourceList(table_).lines();
        // filter keeps only the tag lines, so the comparison checks which records appear and in
        // what order, not their other elements.
        QCOMPARE(lines.filter(QStringLiteral("<b:Tag>")), (QStringList{"<b:Tag>b</b:Tag>", "<b:Tag>c</b:Tag>"}));
    }

    // The file is replaced whole or not at all.
    void failedWriteKeepsTheOldFile() {
        const QString file = dir_->filePath(QStringLiteral("s.xml"));
        writeFile(file, "old");
        // 200 titles of 400 characters each come to 80,000 bytes, far more than the 8192-byte
        // limit below, so the write must fail partway through.
        for (int i = 0; i < 200; ++i)
            add({{Fld::Kuerzel, QStringLiteral("k%1").arg(i)}, {Fld::Titel, QString(400, u't')}});
        // The write runs in a child process whose files may not exceed 8192 bytes; the child hands
        // back the message of the UserError it caught.
        const QString failure = failureUnderFileSizeLimit(8192, [&] { WordSourceList(table_).write(file); });
        // The message must be the program's error for a file that cannot be written; a crash or no
        // error at all shows up as the printed failure text.
        QVERIFY2(failure.contains(QStringLiteral("kann nicht geschrieben werden")), qPrintable(failure));
        QCOMPARE(readFile(file), QByteArray("old"));
        // Nothing from the atomic replace, such as a temporary file, may be left beside the
        // target.
        QCOMPARE(AtomicFile::leftovers(file), QStringList());
    }
};

// Runs the tests with a core application object only, with no GUI.
QTEST_GUILESS_MAIN(TestWordSources)
#include "test_wordsources.moc"
