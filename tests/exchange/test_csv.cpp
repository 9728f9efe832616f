/*
 * Tests the CSV exchange. CsvExport renders the shown records under a header of field captions in
 * the current language. CsvDocument parses and writes rows and detects the separator, while
 * CsvReader and CsvFileReader walk a whole text or a file chunk by chunk. CsvImport replaces the
 * table's records with a file's rows, or refuses or throws and leaves them as they were. Each slot
 * starts from a fresh folder and table, and cleanup resets the translations so a language switch
 * cannot reach the next test.
 */
#include "csvdocument.h"
#include "csvexport.h"
#include "csvimport.h"
#include "language.h"
#include "recordfields.h"
#include "recordtable.h"
#include "resourcestrings.h"
#include "tabletexts.h"
#include "testfiles.h"
#include "textencoding.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The header CsvExport writes under the German interface: one caption per standard field in field
// order, joined by ';' with no separator at the end. Its 47 captions match the Fld::StandardCount
// cells that dataRow makes by default.
const QByteArray GermanHeader =
    "Kürzel;Autor(en);Titel;Jahr;Buchtitel;Typ;Zeitschrift;Seiten;Volumen;Nummer;Abstrakt;Anmerkung;Monat;"
    "Kreuzreferenz;Ablagecode;URL;Verlag;Ort Veröff.;Herausgeber;Auflage;Art Veröff.;Sprache;Serie;Hochschule;"
    "Organisation;Kapitel;Art;Notiz;Institution;Kurztitel;Kurzautor;Geschlecht;Titelzusatz;Wie zitiert;ISBN;ISSN;"
    "EAN;Textausgabe;Sonderausgabe;Buchtitelzusatz;Wert;Status;Erwerbsdatum;Schlagworte;Geändert;Bewertung;"
    "Kategorie";

using FieldValues = QList<QPair<int, QString>>;

// Every field's text of every record, in the table's order.
QList<QStringList> allTexts(const RecordTable& table) {
    QList<QStringList> rows;
    // The loop goes through visibleBookmark, so the table's filter and index decide which records
    // appear and in which order.
    for (int r = 0; r < table.visibleCount(); ++r) {
        QStringList cells;
        for (int f = 0; f < table.fieldCount(); ++f)
            cells << table.textAt(table.visibleBookmark(r), f);
        rows << cells;
    }
    return rows;
}

// A data row of the standard fields, all empty but those given.
QByteArray dataRow(const QMap<int, QByteArray>& cells, int fields = Fld::StandardCount) {
    // Cells go in unquoted, so a quotation mark or ';' in a given value is read back as CSV
    // syntax. Passing 46 or 48 as fields makes a row one cell short of, or one over, the standard
    // table.
    QByteArrayList row;
    for (int f = 0; f < fields; ++f)
        row << cells.value(f);
    return row.join(';') + '\n';
}

} // namespace

class TestCsv : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    RecordTable table_;

    // Fields not listed stay empty; no bookmark is kept.
    void add(const FieldValues& values) {
        table_.append();
        for (const auto& v : values)
            table_.setAsString(v.first, v.second);
        table_.post();
    }
    // Files live in the test's temporary folder, which goes away when the next init replaces dir_.
    QString path(const char* name) const { return dir_->filePath(QString::fromUtf8(name)); }
    QByteArray exported() {
        CsvExport exporter(table_);
        return exporter.render();
    }
    // Imports the text into the table; returns the outcome, or "error" with the failure's message.
    QString importText(const QByteArray& text) {
        try {
            // Any outcome other than Replaced is reported as structure, the answer for a file that
            // does not fit the table. CsvError becomes text so tests can check its message.
            return CsvImport(table_).readText(text) == CsvImport::Outcome::Replaced ? QStringLiteral("replaced")
                                                                                    : QStringLiteral("structure");
        } catch (const CsvError& e) {
            return QStringLiteral("error: ") + e.message();
        }
    }

private slots:
    // Without user fields the table has the 47 standard fields; tests that need Signatur create
    // the table again.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        table_.setFiltered(false);
        CreateNewRecordTable(table_);
    }
    // germanFileUnderEnglishInterface switches to English, and clearing the translations brings
    // back the German captions that GermanHeader and the error texts expect.
    void cleanup() { ResourceStrings::setTranslations({}); }

    // The header row holds every field's caption in the current language; a user field adds its name.
    void headerRow() {
        // An empty table still exports its header line.
        QCOMPARE(exported(), GermanHeader + '\n');
        QCOMPARE(CsvExport::captionRow(table_).size(), 47);
        // A user field adds its name as the 48th caption after the standard ones.
        CreateNewRecordTable(table_, {QStringLiteral("Signatur")});
        QCOMPARE(exported(), GermanHeader + ";Signatur\n");
    }

    // A cell is quoted when it holds the separator, a quotation mark or a line break, or starts or
    // ends with a blank or tab. Quotation marks inside are doubled, and CR LF or a lone CR is
    // written as LF. A comma needs no quotes, as the separator here is ';'.
    void cellQuoting_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("separator") << "a;b" << QByteArray("\"a;b\"") << "a;b";
        QTest::newRow("quotation mark") << "x\"y" << QByteArray("\"x\"\"y\"") << "x\"y";
        QTest::newRow("leading blank") << " lead" << QByteArray("\" lead\"") << " lead";
        QTest::newRow("trailing tab") << "trail\t" << QByteArray("\"trail\t\"") << "trail\t";
        QTest::newRow("CR LF inside") << "one\r\ntwo" << QByteArray("\"one\ntwo\"") << "one\ntwo";
        QTest::newRow("CR inside") << "one\rtwo" << QByteArray("\"one\ntwo\"") << "one\ntwo";
        QTest::newRow("comma") << "a, b" << QByteArray("a, b") << "a, b";
        QTest::newRow("plain") << "Faust" << QByteArray("Faust") << "Faust";
        QTest::newRow("empty") << "" << QByteArray("") << "";
    }
    // Fixed cells on both sides show that quoting never spills into the neighbours, and parsing
    // the text again gives readBack.
    void cellQuoting() {
        QFETCH(QString, value);
        QFETCH(QByteArray, written);
        QFETCH(QString, readBack);
        CsvDocument doc;
        doc.appendRow({QStringLiteral("k"), value, QStringLiteral("end")});
        const QByteArray text = doc.toUtf8();
        QCOMPARE(text, "k;" + written + ";end\n");
        CsvDocument read;
        read.parse(text, ';');
        QCOMPARE(read.rowCount(), 1);
        QCOMPARE(read.row(0), (QStringList{QStringLiteral("k"), readBack, QStringLiteral("end")}));
    }

    // detectSeparator counts ';', ',' and '|' in the first row and takes the most frequent. On a
    // tie ',' beats '|' and '|' beats ';', and a row without any of them gives ','.
    void separator_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::newRow("three ; and three ,") << "a;b;c;d,e,f,g"
                                             << ",";
        QTest::newRow("three | and three ;") << "a|b|c|d;e;f;g"
                                             << "|";
        QTest::newRow("three , and three |") << "a,b,c,d|e|f|g"
                                             << ",";
        QTest::newRow("none") << "abc"
                              << ",";
        QTest::newRow("empty") << ""
                               << ",";
        QTest::newRow("more ;") << "a;b;c,d"
                                << ";";
        QTest::newRow("more |") << "a|b|c;d"
                                << "|";
        // Only the first row counts, outside quotation marks.
        QTest::newRow("commas in later rows") << "a;b;c\nx,y,z,v,w\nq,r,s,t\n"
                                              << ";";
        QTest::newRow("commas in quotes") << "\"a, b, c, d\";e;f\n"
                                          << ";";
        QTest::newRow("quoted line break") << "\"a\nb,c,d,e\";f;g\n"
                                           << ";";
        // A blank first line is skipped; the first line with text decides.
        QTest::newRow("blank first line") << "\na;b\n"
                                          << ";";
    }
    void separator() {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        // detectSeparator returns a single char, compared here as a one-letter string.
        QCOMPARE(QString(QLatin1Char(CsvDocument::detectSeparator(text.toUtf8()))), separator);
    }

    // Blanks and tabs around cells and around quoted cells are trimmed, but kept inside quotes.
    // Blank lines give no row, and a final LF gives no empty row. CR LF ends a row and becomes LF
    // inside quotes. Text after the closing quote joins the cell, a quote inside an unquoted cell
    // is kept, and an unclosed quote takes all the rest of the text.
    void reading_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<QStringList>>("rows");
        using R = QList<QStringList>;
        QTest::newRow("blanks around cells") << "  a ;\tb\t;c" << R{{"a", "b", "c"}};
        QTest::newRow("blanks around quotes") << " \"a\" ; \" b \" " << R{{"a", " b "}};
        QTest::newRow("rows of any length") << "a;b;c\nd\ne;f\n" << R{{"a", "b", "c"}, {"d"}, {"e", "f"}};
        QTest::newRow("no row from the last LF") << "a;b\n" << R{{"a", "b"}};
        QTest::newRow("empty cells") << ";;\n" << R{{"", "", ""}};
        QTest::newRow("blank lines") << "a\n\n\nb\n\n" << R{{"a"}, {"b"}};
        QTest::newRow("CR LF rows") << "a;b\r\nc\r\n" << R{{"a", "b"}, {"c"}};
        QTest::newRow("quoted line breaks") << "\"x\r\ny\nz\";w\nv\n" << R{{"x\ny\nz", "w"}, {"v"}};
        QTest::newRow("doubled quotes") << "\"\"\"q\"\"\";\"\"" << R{{"\"q\"", ""}};
        QTest::newRow("text after the quotes") << "\"ab\"cd ;e" << R{{"abcd", "e"}};
        QTest::newRow("unclosed quote") << "a;\"b\nc;d\n" << R{{"a", "b\nc;d\n"}};
        QTest::newRow("quote inside a plain cell") << "x\"y;z" << R{{"x\"y", "z"}};
        QTest::newRow("empty text") << "" << R{};
    }
    // Gathers every parsed row so the whole list is compared at once.
    void reading() {
        QFETCH(QString, text);
        QFETCH(QList<QStringList>, rows);
        CsvDocument doc;
        doc.parse(text.toUtf8(), ';');
        QList<QStringList> got;
        for (int r = 0; r < doc.rowCount(); ++r)
            got << doc.row(r);
        QCOMPARE(got, rows);
    }

    // A file read in chunks, however small, gives the rows, the separator and the unclosed quotation mark of its
    // whole text: rows and quoted cells that go on past a chunk are read whole.
    void fileInChunks_data() {
        // Every reading row is reused only for its text; the rows column stays unused, since
        // fileInChunks takes its expectation from CsvReader.
        reading_data();
        using R = QList<QStringList>;
        // These rows cross chunk borders in several ways: a first row long enough that separator
        // detection must read on, quoted cells over lines or over forty characters, an end right
        // after a closing quote without LF, blank lines before the first row, and two-byte umlauts
        // that small chunks split.
        QTest::newRow("separator in a long first row") << "a,b,c,d,e,f,g,h;i|j\nk,l\n" << R{};
        QTest::newRow("quoted line breaks in the first row") << "\"x\ny;z\";w;v\nu;t\n" << R{};
        QTest::newRow("long quoted cell") << "a;\"" + QString(40, QLatin1Char('q')) + "\n\"\"\";b\nc\n" << R{};
        QTest::newRow("no last line end") << "a;b\nc;\"d\"" << R{};
        QTest::newRow("blank lines first") << "\n\n\na|b\n" << R{};
        QTest::newRow("umlauts") << "Müller;Öl\nÄrger;\"ß\"\n" << R{};
    }
    // The expectation comes from CsvReader over the whole UTF-8 text with the detected separator.
    // For each chunk size from one byte up, CsvFileReader over Utf8FileLines must give the same
    // rows, separator, unclosed-quote state and end position.
    void fileInChunks() {
        QFETCH(QString, text);
        const QByteArray utf8 = text.toUtf8();
        const QString file = writeFile(path("chunks.csv"), utf8);
        const auto texts = [](const QList<QByteArrayView>& cells) {
            QStringList row;
            for (const QByteArrayView cell : cells)
                row << QString::fromUtf8(cell);
            return row;
        };
        CsvReader whole(utf8, CsvDocument::detectSeparator(utf8));
        QList<QStringList> expected;
        for (QList<QByteArrayView> cells; whole.next(cells);)
            expected << texts(cells);
        for (const qsizetype chunk : {1, 2, 3, 5, 4096}) {
            Utf8FileLines lines(file);
            // When open returns false, QSKIP ends this data row and leaves untried the chunk sizes
            // that follow.
            if (!lines.open()) QSKIP("a text with CR is converted whole");
            CsvFileReader reader(lines, chunk);
            QCOMPARE(reader.separator(), CsvDocument::detectSeparator(utf8));
            QList<QStringList> got;
            for (QList<QByteArrayView> cells; reader.next(cells);) {
                got << texts(cells);
                // unclosedQuote may turn true only on the row that reaches the file's end, and
                // only when the whole text ends inside a quote.
                QCOMPARE(reader.unclosedQuote(), whole.unclosedQuote() && reader.position() == utf8.size());
            }
            QCOMPARE(got, expected);
            QCOMPARE(reader.unclosedQuote(), whole.unclosedQuote());
            // The final position equals the file's byte size, so nothing was left unread.
            QCOMPARE(reader.position(), qint64(utf8.size()));
        }
    }

    // A cell beyond its row's end, or in a row that does not exist, is empty.
    void cellsBeyondTheRow() {
        CsvDocument doc;
        doc.parse("a;b;c\nd\n", ';');
        // cell takes the column first, then the row: (2, 0) is the third cell of the first row.
        QCOMPARE(doc.cell(2, 0), QStringLiteral("c"));
        QCOMPARE(doc.cell(2, 1), QString());
        QCOMPARE(doc.cell(0, 9), QString());
        QCOMPARE(doc.row(9), QStringList());
    }

    // Every field of every record comes back in the file's order, user fields and Datum with its time included,
    // and nothing more; values with more "," than ";" do not change the separator.
    void roundTrip() {
        // Signatur takes index Fld::StandardCount, held in signatur below.
        CreateNewRecordTable(table_, {QStringLiteral("Signatur")});
        table_.setIndexName(QString()); // records in the order they were added
        const int signatur = Fld::StandardCount;
        // The fifty items hold forty-nine commas, more than the 47 separators of a 48-cell row.
        const QString many = QStringLiteral("a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, "
                                            "y, z, aa, bb, cc, dd, ee, ff, gg, hh, ii, jj, kk, ll, mm, nn, oo, pp, qq, "
                                            "rr, ss, tt, uu, vv, ww, xx");
        const int n = 60;
        for (int i = 0; i < n; ++i) {
            table_.append();
            // Keys that the key index would order differently, so the file's order shows.
            table_.setAsString(Fld::Kuerzel, QStringLiteral("k%1").arg(n - i));
            for (int f = 1; f < table_.fieldCount(); ++f) {
                // Each text field gets its name, the record number, umlauts, ';' and '"', so every
                // such cell needs quoting. In records 3, 10, 17 and so on, every third field stays
                // empty; f starts at 1, so Kuerzel is never skipped.
                if (table_.field(f).kind != FieldKind::Text || (i % 7 == 3 && f % 3 == 0)) continue;
                table_.setAsString(f, QStringLiteral("%1 %2 Ä;ö\"ß").arg(table_.field(f).name).arg(i));
            }
            table_.setAsString(Fld::Autor, many);
            // An RTF-looking abstract with a line break, quotation marks and a semicolon must come
            // back as the same text.
            table_.setAsString(Fld::Abstrakt, QStringLiteral("{\\rtf1\\ansi Zeile 1\\par\n \"Zeile\" 2; ende }"));
            // The leading blank, CR LF and trailing tab check the quoting of edge blanks and the
            // change of CR LF to LF.
            table_.setAsString(Fld::Anmerkungen, QStringLiteral(" eins\r\nzwei\t"));
            table_.setAsString(signatur, QStringLiteral("S-%1, Regal %2").arg(i).arg(i % 5));
            // Number and date fields are set on some records only, so empty numeric and date cells
            // are imported too.
            if (i % 2) table_.setAsInteger(Fld::Status, 1 + i % 4);
            if (i % 3) table_.setAsInteger(Fld::Bewertung, i);
            if (i % 4) table_.setAsInteger(Fld::Kategorie, 1 + i % 5);
            if (i % 5)
                table_.setAsDateTime(Fld::Erwerbsdatum,
                                     RecordTable::toDays(QDateTime(QDate(2020, 1, 1 + i % 28), QTime())));
            // Datum holds a time of day. The check after the loop confirms its text keeps the
            // seconds, 13:00:07 for record 0.
            table_.setAsDateTime(Fld::Datum, RecordTable::toDays(QDateTime(QDate(2026, 12, 1), QTime(13, i % 60, 7))));
            table_.post();
        }
        const QList<QStringList> before = allTexts(table_);
        QVERIFY(before.first().at(Fld::Datum).endsWith(QLatin1String("13:00:07")));
        CsvExport(table_).write(path("all.csv"));

        // other starts with one record, so a count of exactly n afterwards shows the old record
        // was replaced, not kept.
        RecordTable other;
        CreateNewRecordTable(other, {QStringLiteral("Signatur")});
        other.append();
        other.setAsString(Fld::Kuerzel, QStringLiteral("old"));
        other.post();
        QCOMPARE(CsvImport(other).readFile(path("all.csv")), CsvImport::Outcome::Replaced);
        QCOMPARE(other.recordCount(), n);
        // Line breaks come back as LF, everything else as it was.
        const QList<QStringList> after = allTexts(other);
        for (int r = 0; r < n; ++r) {
            for (int f = 0; f < other.fieldCount(); ++f) {
                const QString expected = QString(before[r][f]).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                QVERIFY2(after[r][f] == expected, qPrintable(QStringLiteral("record %1, %2: \"%3\" instead of \"%4\"")
                                                                 .arg(r)
                                                                 .arg(other.field(f).name, after[r][f], expected)));
            }
        }
        // The file's order stays: the table no longer orders by key.
        QCOMPARE(columnTexts(other, Fld::Kuerzel).first(), QStringLiteral("k%1").arg(n));
        // The import removes the index definitions and leaves the first record current, and recNo
        // counts from 1.
        QVERIFY(other.indexDefs().isEmpty());
        QCOMPARE(other.recNo(), 1);
        QCOMPARE(other.asString(Fld::Anmerkungen), QStringLiteral(" eins\nzwei\t")); // blanks around it kept
    }

    // The shown records only, in the table's order, one after the other.
    void exportFollowsFilterAndOrder() {
        // The new table orders by key, so a comes before c though added later. The filter drops b,
        // leaving the header and two data lines.
        add({{Fld::Kuerzel, "c"}, {Fld::Status, "1"}});
        add({{Fld::Kuerzel, "b"}, {Fld::Status, "2"}});
        add({{Fld::Kuerzel, "a"}, {Fld::Status, "1"}});
        table_.setFilterExpression(QStringLiteral("Status = 1"));
        table_.setFiltered(true);
        const QByteArray text = exported();
        QCOMPARE(text.count('\n'), 3);
        QVERIFY(text.contains('\n' + dataRow({{Fld::Kuerzel, "a"}, {Fld::Status, "1"}}) +
                              dataRow({{Fld::Kuerzel, "c"}, {Fld::Status, "1"}})));
    }

    // With no records, the export is the header and its LF alone.
    void emptyTableGivesHeaderOnly() { QCOMPARE(exported(), GermanHeader + '\n'); }

    // A file without header: its first row is data.
    void rowsWithoutHeader() {
        // x1 is no caption, so the first row is data. The second row has only three cells and is
        // still taken, its other fields left empty.
        const QByteArray text = dataRow({{Fld::Kuerzel, "x1"}, {Fld::Titel, "Eins"}}) + "x2;;Zwei\n";
        QCOMPARE(importText(text), QStringLiteral("replaced"));
        QCOMPARE(columnTexts(table_, Fld::Kuerzel), (QStringList{"x1", "x2"}));
        QCOMPARE(columnTexts(table_, Fld::Titel), (QStringList{"Eins", "Zwei"}));
    }

    // Files that do not fit the table are refused before anything changes.
    void structureRefused_data() {
        QTest::addColumn<QByteArray>("text");
        // The first row must have as many cells as the table has fields; one fewer or one more is
        // refused.
        QTest::newRow("46 cells") << dataRow({{Fld::Kuerzel, "x"}}, 46);
        QTest::newRow("48 cells") << dataRow({{Fld::Kuerzel, "x"}}, 48);
        // A header with one caption changed is refused, as is one with an extra caption for a
        // field this table lacks.
        QTest::newRow("header without Erwerbsdatum")
            << QByteArray(GermanHeader).replace("Erwerbsdatum", "Gekauft") + '\n' + dataRow({{Fld::Kuerzel, "x"}});
        QTest::newRow("header of an older table") << GermanHeader + ";Signatur\n";
        // A text with no row at all is refused as well.
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("blank lines only") << QByteArray("\n\n");
    }
    // The kept record shows that nothing was replaced.
    void structureRefused() {
        QFETCH(QByteArray, text);
        add({{Fld::Kuerzel, "keep"}});
        QCOMPARE(importText(text), QStringLiteral("structure"));
        QCOMPARE(columnTexts(table_, Fld::Kuerzel), QStringList{"keep"});
    }

    // A table with a user field takes a file that has its cell, and refuses one made before the field was added.
    void userFieldCounts() {
        const QByteArray old = GermanHeader + '\n' + dataRow({{Fld::Kuerzel, "x"}});
        CreateNewRecordTable(table_, {QStringLiteral("Signatur")});
        // The 47-cell file lacks the Signatur cell and is refused. With the extra caption and 48
        // cells it is taken, and cell 47 lands in the user field.
        QCOMPARE(importText(old), QStringLiteral("structure"));
        QCOMPARE(importText(GermanHeader + ";Signatur\n" + dataRow({{Fld::Kuerzel, "x"}, {47, "S 1"}}, 48)),
                 QStringLiteral("replaced"));
        QCOMPARE(columnTexts(table_, 47), QStringList{"S 1"});
    }

    // A cell that does not fit its number field stops the import with the table unchanged.
    void cellThatDoesNotFit_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QByteArray>("cell");
        QTest::newRow("letters in Bewertung") << int(Fld::Bewertung) << QByteArray("abc");
        // Each cell breaks its number field: letters, a value too large for Status, and a fraction
        // with a decimal comma.
        QTest::newRow("70000 in Status") << int(Fld::Status) << QByteArray("70000");
        QTest::newRow("fraction in Kategorie") << int(Fld::Kategorie) << QByteArray("1,5");
    }
    void cellThatDoesNotFit() {
        QFETCH(int, field);
        QFETCH(QByteArray, cell);
        add({{Fld::Kuerzel, "keep"}});
        const QByteArray text =
            GermanHeader + '\n' + dataRow({{Fld::Kuerzel, "a"}}) + dataRow({{Fld::Kuerzel, "b"}, {field, cell}});
        const QString outcome = importText(text);
        // The message counts rows as lines of the file, header included, so record b is row 3; it
        // then names the field and quotes the cell.
        QVERIFY2(outcome.startsWith(QStringLiteral("error: Zeile 3, Feld \"")), qPrintable(outcome));
        QVERIFY(outcome.contains(QString::fromUtf8(cell)));
        QCOMPARE(columnTexts(table_, Fld::Kuerzel), QStringList{"keep"});
    }

    // A quotation mark that is never closed would take every later row into one cell: the import stops instead.
    void unclosedQuoteStopsTheImport() {
        add({{Fld::Kuerzel, "keep"}});
        const QByteArray text = GermanHeader + '\n' + dataRow({{Fld::Kuerzel, "a"}}) +
                                dataRow({{Fld::Kuerzel, "b"}, {Fld::Titel, "\"Faust"}}) +
                                dataRow({{Fld::Kuerzel, "c"}});
        const QString outcome = importText(text);
        QVERIFY2(outcome.startsWith(QStringLiteral("error: Zeile 3: Ein Anführungszeichen wird nie geschlossen")),
                 qPrintable(outcome));
        QCOMPARE(columnTexts(table_, Fld::Kuerzel), QStringList{"keep"});
    }

    // Exported in German, imported under the English interface: the first row is data, and its captions in the
    // number columns stop the import.
    // NUL bytes carry no text, and a reader of C strings would lose what follows them: they are dropped from every
    // cell, numbers too, and counted.
    void nulBytesAreDroppedAndCounted() {
        // Four NUL bytes in all: one in the key, two in the title and one after the number, which
        // still reads as 5.
        QByteArray text = dataRow({{Fld::Kuerzel, QByteArray("k\0ey", 4)},
                                   {Fld::Titel, QByteArray("Ti\0\0tle", 7)},
                                   {Fld::Bewertung, QByteArray("5\0", 2)}});
        text += dataRow({{Fld::Kuerzel, "plain"}});
        CsvImport importer(table_);
        QCOMPARE(importer.readText(text), CsvImport::Outcome::Replaced);
        QCOMPARE(importer.nulBytes(), 4);
        table_.first();
        QCOMPARE(table_.asUtf8(Fld::Kuerzel), QByteArray("key"));
        QCOMPARE(table_.asUtf8(Fld::Titel), QByteArray("Title"));
        QCOMPARE(table_.asString(Fld::Bewertung), QStringLiteral("5"));
        // The count is the last import's.
        QCOMPARE(importer.readText(dataRow({{Fld::Kuerzel, "k"}})), CsvImport::Outcome::Replaced);
        QCOMPARE(importer.nulBytes(), 0);
    }

    // Language::apply loads the English translations from the build's translation folder. The
    // rs_autor check makes sure they took effect before the import is tried, and the thrown
    // CsvError leaves the one record in place.
    void germanFileUnderEnglishInterface() {
        add({{Fld::Kuerzel, "g"}});
        CsvExport(table_).write(path("de.csv"));
        QVERIFY(Language::apply(QStringLiteral("en"), {QStringLiteral(QUORIX_TRANSLATIONS_DIR)}));
        QVERIFY(rs(rs_autor) != QStringLiteral("Autor(en)"));
        QVERIFY_THROWS_EXCEPTION(CsvError, CsvImport(table_).readFile(path("de.csv")));
        QCOMPARE(table_.recordCount(), 1);
        QCOMPARE(columnTexts(table_, Fld::Kuerzel), QStringList{"g"});
    }

    // A date cell that is no date leaves the date empty and the import goes on; both written forms are read.
    void dates() {
        // The first data row's bad date leaves Erwerbsdatum empty while its Titel still arrives.
        // The second row has a plain date and a date with time.
        const QByteArray text =
            GermanHeader + '\n' + dataRow({{Fld::Kuerzel, "a"}, {Fld::Erwerbsdatum, "kein Datum"}, {Fld::Titel, "T"}}) +
            dataRow({{Fld::Kuerzel, "b"}, {Fld::Erwerbsdatum, "03.02.2021"}, {Fld::Datum, "24.12.2026 18:30:05"}});
        QCOMPARE(importText(text), QStringLiteral("replaced"));
        QCOMPARE(columnTexts(table_, Fld::Erwerbsdatum), (QStringList{"", "03.02.2021"}));
        QCOMPARE(columnTexts(table_, Fld::Titel), (QStringList{"T", ""}));
        QCOMPARE(columnTexts(table_, Fld::Datum), (QStringList{"", "24.12.2026 18:30:05"}));
    }

    // The text is converted before it is read: a Latin-1 file keeps its umlauts, and its header is recognised.
    void latin1File() {
        const QString text = QString::fromUtf8(
            GermanHeader + '\n' +
            dataRow({{Fld::Kuerzel, "m"}, {Fld::Autor, "Müller, Jürgen"}, {Fld::Titel, "Über Ökologie"}}));
        // toLatin1 writes each umlaut as a single byte, so the file is not valid UTF-8 and must be
        // converted before parsing.
        const QString file = writeFile(path("latin1.csv"), text.toLatin1());
        QCOMPARE(CsvImport(table_).readFile(file), CsvImport::Outcome::Replaced);
        QCOMPARE(columnTexts(table_, Fld::Autor), QStringList{"Müller, Jürgen"});
        QCOMPARE(columnTexts(table_, Fld::Titel), QStringList{"Über Ökologie"});
    }

    void unreadableFile() {
        add({{Fld::Kuerzel, "keep"}});
        // A file that cannot be read throws TextFileError, not CsvError, and the table keeps its
        // record.
        QVERIFY_THROWS_EXCEPTION(TextFileError, CsvImport(table_).readFile(path("missing.csv")));
        QCOMPARE(columnTexts(table_, Fld::Kuerzel), QStringList{"keep"});
    }

    // A header-only file empties the table: the file holds no records.
    void headerOnlyFile() {
        add({{Fld::Kuerzel, "old"}});
        // A header with no rows counts as Replaced and leaves the table empty rather than being
        // refused.
        QCOMPARE(importText(GermanHeader + '\n'), QStringLiteral("replaced"));
        QCOMPARE(table_.recordCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestCsv)
#include "test_csv.moc"
