/*
 * Checks the BibTeX export. Each test fills a RecordTable through add, builds a BibTeXWriter on
 * that table and the per-test configuration folder, and compares the bytes from render as a whole.
 * The configuration folder may hold a preamble file and a strings file, and the writer puts their
 * commands ahead of the entries. After render, the writer's result goes to adjustedMessage, which
 * counts and lists what was changed so BibTeX reads it as the table holds it. The last test reads
 * the output back with BibTeXReader and compares every field.
 */
#include "bibtexreader.h"
#include "bibtexwriter.h"
#include "exchangeerror.h"
#include "preamblefile.h"
#include "recordfields.h"
#include "recordtable.h"
#include "resourcestrings.h"
#include "stringlistfile.h"
#include "testfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using FieldValues = QList<QPair<int, QString>>;

} // namespace

class TestBibTeXWriter : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    // The folder path with a trailing slash. Tests append file names such as quorix.pre and
    // strings.qrx straight to it, and each writer gets it as its configuration folder.
    QString cfg_;
    RecordTable table_;

    // Appends one record, sets each listed field from its text, posts it and returns its bookmark.
    // Passing that bookmark to render in a list writes just this record; fields not listed stay
    // empty.
    RecordTable::Bookmark add(const QList<QPair<int, QString>>& values) {
        table_.append();
        for (const auto& v : values)
            table_.setAsString(v.first, v.second);
        table_.post();
        return table_.bookmark();
    }

private slots:
    // Runs before every test slot, so each test sees an empty table and an empty folder. The table
    // gets one user field, Signatur, at index Fld::StandardCount. The empty index name keeps
    // records in the order they were added.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        cfg_ = dir_->path() + QLatin1Char('/');
        table_.setFiltered(false);
        CreateNewRecordTable(table_, {QStringLiteral("Signatur")});
        table_.setIndexName(QString());
    }

    // The expected bytes show the layout. The type and key open the entry, and the fields follow
    // in a fixed order whatever order they were set in: AUTHOR, TITLE, YEAR for the first row.
    // Each field is indented eight blanks and braced, with a comma after all but the last. Each
    // entry ends with a closing brace line and a line holding a single blank.
    void entryLayout_data() {
        QTest::addColumn<FieldValues>("values");
        QTest::addColumn<QByteArray>("expected");
        using V = FieldValues;
        QTest::newRow("several fields in field order")
            << V{{Fld::Typ, "article"},
                 {Fld::Kuerzel, "smith2000"},
                 {Fld::Jahr, "2000"},
                 {Fld::Titel, "On Lines"},
                 {Fld::Autor, "Smith, J."}}
            << QByteArray("@article{smith2000,\n        AUTHOR = {Smith, J.},\n        TITLE = {On Lines},\n"
                          "        YEAR = {2000}\n}\n \n");
        QTest::newRow("only a title") << V{{Fld::Typ, "book"}, {Fld::Kuerzel, "k"}, {Fld::Titel, "T"}}
                                      << QByteArray("@book{k,\n        TITLE = {T}\n}\n \n");
        // With no field, the key is followed directly by a line break, with no comma.
        QTest::newRow("no field") << V{{Fld::Typ, "book"}, {Fld::Kuerzel, "k"}} << QByteArray("@book{k\n}\n \n");
        // A record without type is written as misc. Without a key, the key is left empty but the
        // comma after it stays.
        QTest::newRow("no type: misc") << V{{Fld::Titel, "T"}} << QByteArray("@misc{,\n        TITLE = {T}\n}\n \n");
        // Fld::StandardCount is the user field Signatur from init, and its name is written in
        // capitals.
        QTest::newRow("user field") << V{{Fld::Typ, "misc"}, {Fld::Kuerzel, "u"}, {Fld::StandardCount, "A 12"}}
                                    << QByteArray("@misc{u,\n        SIGNATUR = {A 12}\n}\n \n");
        // Values that look like false are not taken as empty; each one is written in braces.
        QTest::newRow("every value is written")
            << V{{Fld::Typ, "misc"},
                 {Fld::Kuerzel, "f"},
                 {Fld::Titel, "Falsch"},
                 {Fld::Jahr, "False"},
                 {Fld::Notiz, "false"}}
            << QByteArray(
                   "@misc{f,\n        TITLE = {Falsch},\n        YEAR = {False},\n        NOTE = {false}\n}\n \n");
        // Number and date fields are written from their text; the date keeps the day.month.year
        // form it was set with.
        QTest::newRow("numbers and dates as text")
            << V{{Fld::Typ, "misc"},
                 {Fld::Kuerzel, "d"},
                 {Fld::Status, "2"},
                 {Fld::Erwerbsdatum, "01.02.2020"},
                 {Fld::Bewertung, "70"}}
            << QByteArray("@misc{d,\n        STATUS = {2},\n        PURCHASEDATE = {01.02.2020},\n"
                          "        RANKING = {70}\n}\n \n");
    }
    void entryLayout() {
        QFETCH(FieldValues, values);
        QFETCH(QByteArray, expected);
        const RecordTable::Bookmark bm = add(values);
        QCOMPARE(BibTeXWriter(table_, cfg_).render({bm}), expected);
    }

    // The preamble lines are joined with '# ' inside one @preamble command. Each non-blank line of
    // the strings file gives one @string with its text in quotation marks. A field value equal to
    // a @string name is written bare so BibTeX expands it, while a value equal to the string's
    // text is braced as usual.
    void preambleAndStringsComeFirst() {
        writeFile(cfg_ + "quorix.pre", "\"\\input a.sty\"\n\"\\input b.sty\"\n");
        writeFile(cfg_ + "strings.qrx", "ieee = IEEE Press\n\nacm=ACM\n");
        const RecordTable::Bookmark bm =
            add({{Fld::Typ, "book"}, {Fld::Kuerzel, "x"}, {Fld::Verlag, "ieee"}, {Fld::Ort, "IEEE Press"}});
        QCOMPARE(BibTeXWriter(table_, cfg_).render({bm}),
                 QByteArray("@preamble{\"\\input a.sty\"\n# \"\\input b.sty\"\n}\n \n"
                            "@string{ieee = \"IEEE Press\"}\n \n@string{acm = \"ACM\"}\n \n"
                            "@book{x,\n        PUBLISHER = ieee,\n        ADDRESS = {IEEE Press}\n}\n \n"));
    }

    // What BibTeX would read otherwise than the table holds it: the file, and the message that names what changed.
    void writtenAsBibTeXReadsIt_data() {
        // strings is the content of strings.qrx, and empty means no such file. adjusted holds the
        // message lines after the count line, and empty means nothing changed.
        QTest::addColumn<QByteArray>("strings");
        QTest::addColumn<FieldValues>("values");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QStringList>("adjusted");
        using V = FieldValues;
        // Only unmatched braces go. 'a { b' becomes 'a  b'. In '} x {y}} {' the first '}', the
        // second closing brace after y and the last '{' are dropped, leaving ' x {y} '. The
        // message names the key, then the changed fields in output order.
        QTest::newRow("braces without partner are left out")
            << QByteArray()
            << V{{Fld::Typ, "misc"},
                 {Fld::Kuerzel, "b"},
                 {Fld::Titel, "a { b"},
                 {Fld::Notiz, "} x {y}} {"},
                 {Fld::Jahr, "1999"}}
            << QByteArray("@misc{b,\n        TITLE = {a  b},\n        YEAR = {1999},\n        NOTE = { x {y} }\n}\n \n")
            << QStringList{"b: TITLE, NOTE"};
        // Blanks, commas, braces, the percent sign and the tab are taken out of the key. The
        // message gives the old and the new key around an arrow.
        QTest::newRow("a key loses what would end it early")
            << QByteArray() << V{{Fld::Typ, "misc"}, {Fld::Kuerzel, "smith 2000,{x}%\t"}, {Fld::Titel, "T"}}
            << QByteArray("@misc{smith2000x,\n        TITLE = {T}\n}\n \n")
            << QStringList{"smith 2000,{x}%\t \u2192 smith2000x"};
        // The parentheses are dropped from the type, and the message gives the key and the written
        // type.
        QTest::newRow("an entry type is a name") << QByteArray() << V{{Fld::Typ, "odd(type)"}, {Fld::Kuerzel, "t"}}
                                                 << QByteArray("@oddtype{t\n}\n \n") << QStringList{"t: @oddtype"};
        // Month abbreviations are written bare in whatever case they have, in NOTE as well as
        // MONTH. This counts as no adjustment, so the message stays empty.
        QTest::newRow("month macros bare, in any case")
            << QByteArray() << V{{Fld::Typ, "misc"}, {Fld::Kuerzel, "m"}, {Fld::Monat, "MAR"}, {Fld::Notiz, "dec"}}
            << QByteArray("@misc{m,\n        MONTH = MAR,\n        NOTE = dec\n}\n \n") << QStringList{};
        // A full month name, or an abbreviation followed by a period, is braced like any other
        // text.
        QTest::newRow("month names and other texts in braces")
            << QByteArray() << V{{Fld::Typ, "misc"}, {Fld::Kuerzel, "m"}, {Fld::Monat, "March"}, {Fld::Titel, "mar."}}
            << QByteArray("@misc{m,\n        TITLE = {mar.},\n        MONTH = {March}\n}\n \n") << QStringList{};
        // The value ieee matches the @string name IEEE regardless of case and is written bare in
        // its own case. The @string keeps the name as the file writes it.
        QTest::newRow("@string names match in any case")
            << QByteArray("IEEE = IEEE Press\n")
            << V{{Fld::Typ, "book"}, {Fld::Kuerzel, "x"}, {Fld::Verlag, "ieee"}, {Fld::Ort, "Ieee"}}
            << QByteArray("@string{IEEE = \"IEEE Press\"}\n \n"
                          "@book{x,\n        PUBLISHER = ieee,\n        ADDRESS = Ieee\n}\n \n")
            << QStringList{};
        // A text holding quotation marks is braced. A text that already is one braced group is
        // written as it stands, leading blank included.
        QTest::newRow("@string texts: quotation marks, edge blanks, one group")
            << QByteArray("said = He said \"hi\"\nstoc = { Symposium}\nieee={IEEE Press}\n")
            << V{{Fld::Typ, "misc"}, {Fld::Kuerzel, "s"}}
            << QByteArray("@string{said = {He said \"hi\"}}\n \n@string{stoc = { Symposium}}\n \n"
                          "@string{ieee = {IEEE Press}}\n \n@misc{s\n}\n \n")
            << QStringList{};
        // Blanks are taken out of a name and an unclosed brace out of a text, and both changes
        // come as one message line. A name starting with a digit and a line without '=' are left
        // out, and each is listed.
        QTest::newRow("@string that BibTeX cannot read")
            << QByteArray("a b = {x\n1st = y\nnoequals\n") << V{{Fld::Typ, "misc"}, {Fld::Kuerzel, "s"}}
            << QByteArray("@string{ab = \"x\"}\n \n@misc{s\n}\n \n")
            << QStringList{"@string a b \u2192 ab: ab", "@string 1st", "@string noequals"};
    }
    // The message is the resource text filled with the number of adjusted items, then one line per
    // item, or an empty string when nothing was adjusted.
    void writtenAsBibTeXReadsIt() {
        QFETCH(QByteArray, strings);
        QFETCH(FieldValues, values);
        QFETCH(QByteArray, expected);
        QFETCH(QStringList, adjusted);
        // Without strings, no strings file exists, so the output has no @string commands.
        if (!strings.isEmpty()) writeFile(cfg_ + "strings.qrx", strings);
        const RecordTable::Bookmark bm = add(values);
        BibTeXWriter writer(table_, cfg_);
        QCOMPARE(writer.render({bm}), expected);
        const QString message = BibTeXWriter::adjustedMessage(writer.result());
        if (adjusted.isEmpty())
            QCOMPARE(message, QString());
        else
            QCOMPARE(message, rs(rs_x_bibtex_angepasst).arg(adjusted.size()) + u'\n' + adjusted.join(u'\n'));
    }

    // The brace opened on the first line is still open at its end, so both lines stay one body
    // without '# '. The writer adds the missing '}' inside the preamble and reports one adjustment
    // named @preamble. The record without type becomes misc.
    void preambleIsClosed() {
        writeFile(cfg_ + "quorix.pre", "{\\def\\x{\n\"\\input a}\n");
        BibTeXWriter writer(table_, cfg_);
        QCOMPARE(writer.render({add({{Fld::Kuerzel, "p"}})}),
                 QByteArray("@preamble{{\\def\\x{\n\"\\input a}}\n}\n \n@misc{p\n}\n \n"));
        QCOMPARE(BibTeXWriter::adjustedMessage(writer.result()),
                 rs(rs_x_bibtex_angepasst).arg(1) + QStringLiteral("\n@preamble"));
    }

    // Twelve keys each hold a blank, so all twelve are adjusted and counted. The list shows k 0
    // through k 9 in the order they were added, then a line with '...' in place of k 10 and k 11.
    void manyAdjustmentsAreCounted() {
        QList<RecordTable::Bookmark> records;
        for (int i = 0; i < 12; ++i)
            records << add({{Fld::Kuerzel, QStringLiteral("k %1").arg(i)}});
        BibTeXWriter writer(table_, cfg_);
        writer.render(records);
        const QString message = BibTeXWriter::adjustedMessage(writer.result());
        QVERIFY(message.startsWith(rs(rs_x_bibtex_angepasst).arg(12) + QStringLiteral("\nk 0 \u2192 k0\n")));
        QVERIFY(message.endsWith(QStringLiteral("\nk 9 \u2192 k9\n...")));
    }

    // bibTeXCommand turns the preamble file's lines into output lines. The first body follows
    // '@preamble{', each later body starts with '# ', and a '}' line closes the command. A line
    // that is not a quoted string is wrapped in braces unless it already is one braced group.
    void preambleCommand_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one body") << QStringList{"\"\\input a\""} << QStringList{"@preamble{\"\\input a\"", "}"};
        // Lines holding nothing but blanks give an empty list, so no @preamble is written.
        QTest::newRow("empty preamble gives no command") << QStringList{"", " "} << QStringList{};
        QTest::newRow("plain LaTeX put in braces")
            << QStringList{"\\newcommand{\\x}{y}", "{\\def\\z{w}}"}
            << QStringList{"@preamble{{\\newcommand{\\x}{y}}", "# {\\def\\z{w}}", "}"};
        // A quoted string runs on over lines until its closing quotation mark, and those lines
        // pass unchanged; only the next body gets '# '.
        QTest::newRow("a string over several lines")
            << QStringList{"\"\\hyphenation{", "  Jac-kow-ski", "}\"", "\"\\input b\""}
            << QStringList{"@preamble{\"\\hyphenation{", "  Jac-kow-ski", "}\"", "# \"\\input b\"", "}"};
    }
    void preambleCommand() {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, expected);
        QCOMPARE(PreambleFile::bibTeXCommand(lines), expected);
    }

    // With neither a preamble nor a strings file in the folder, ieee is no @string name and is
    // braced like any text.
    void withoutFilesOnlyEntries() {
        const RecordTable::Bookmark bm = add({{Fld::Typ, "book"}, {Fld::Kuerzel, "x"}, {Fld::Verlag, "ieee"}});
        QCOMPARE(BibTeXWriter(table_, cfg_).render({bm}), QByteArray("@book{x,\n        PUBLISHER = {ieee}\n}\n \n"));
    }

    // render without bookmarks writes the records the table shows, in its current order and under
    // its filter. Sorted by Kuerzel, a comes before b though added after it, and the filter then
    // leaves only b.
    void allShownRecordsInOrder() {
        add({{Fld::Typ, "book"}, {Fld::Kuerzel, "b"}});
        add({{Fld::Typ, "book"}, {Fld::Kuerzel, "a"}});
        table_.setIndexFieldNames(QStringLiteral("Kuerzel"));
        QCOMPARE(BibTeXWriter(table_, cfg_).render(), QByteArray("@book{a\n}\n \n@book{b\n}\n \n"));
        table_.setFilterExpression(QStringLiteral("Kuerzel = 'b'"));
        table_.setFiltered(true);
        QCOMPARE(BibTeXWriter(table_, cfg_).render(), QByteArray("@book{b\n}\n \n"));
    }

    // The record is left in edit state, and render writes the typed but unposted title.
    void pendingEditIsWritten() {
        add({{Fld::Typ, "book"}, {Fld::Kuerzel, "p"}});
        table_.edit();
        table_.setAsString(Fld::Titel, QStringLiteral("Typed"));
        QCOMPARE(BibTeXWriter(table_, cfg_).render(), QByteArray("@book{p,\n        TITLE = {Typed}\n}\n \n"));
    }

    // Before writing, the abstract goes through the function given to setAbstractToText. Here an
    // RTF-looking value is reduced to plain text.
    void abstractThroughConverter() {
        const RecordTable::Bookmark bm =
            add({{Fld::Typ, "misc"}, {Fld::Kuerzel, "a"}, {Fld::Abstrakt, "{\\rtf1 Hello}"}});
        BibTeXWriter writer(table_, cfg_);
        writer.setAbstractToText([](const QString& v) { return v.contains("\\rtf1") ? QStringLiteral("Hello") : v; });
        QCOMPARE(writer.render({bm}), QByteArray("@misc{a,\n        ABSTRACT = {Hello}\n}\n \n"));
    }

    // The callback gets (done, total) once with zero before the first record and once after each
    // record, so two records give three calls.
    void progressCountsRecords() {
        const RecordTable::Bookmark a = add({{Fld::Kuerzel, "a"}});
        const RecordTable::Bookmark b = add({{Fld::Kuerzel, "b"}});
        QList<QPair<int, int>> calls;
        BibTeXWriter writer(table_, cfg_);
        writer.setProgress([&](int done, int total) { calls.append({done, total}); });
        writer.render({a, b});
        QCOMPARE(calls, (QList<QPair<int, int>>{{0, 2}, {1, 2}, {2, 2}}));
    }

    // withBibExtension appends .bib only when the file name itself has no extension. A dot in a
    // folder name does not count, and an extension other than .bib is kept.
    void extension_data() {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("none") << "/tmp/out"
                              << "/tmp/out.bib";
        QTest::newRow("bib") << "/tmp/out.bib"
                             << "/tmp/out.bib";
        QTest::newRow("other") << "/tmp/out.txt"
                               << "/tmp/out.txt";
        QTest::newRow("dot in folder") << "/tmp/a.b/out"
                                       << "/tmp/a.b/out.bib";
    }
    void extension() {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(BibTeXWriter::withBibExtension(in), out);
    }

    // write replaces the existing content rather than adding to it.
    void writeReplacesTheFile() {
        const QString file = cfg_ + "out.bib";
        writeFile(file, "old");
        add({{Fld::Typ, "misc"}, {Fld::Kuerzel, "w"}});
        BibTeXWriter(table_, cfg_).write(file);
        QCOMPARE(readFile(file), QByteArray("@misc{w\n}\n \n"));
    }

    // Writing into a folder that does not exist throws IoError and leaves no file behind.
    void writeFailureIsReported() {
        add({{Fld::Typ, "misc"}, {Fld::Kuerzel, "w"}});
        BibTeXWriter writer(table_, cfg_);
        QVERIFY_THROWS_EXCEPTION(IoError, writer.write(cfg_ + "no-such-folder/out.bib"));
        QVERIFY(!QFile::exists(cfg_ + "no-such-folder/out.bib"));
    }

    // The values cover a @string name, LaTeX markup, commas, a semicolon, a percent sign, an at
    // sign, a line break, a date, a number and the user field.
    void roundTrip() {
        writeFile(cfg_ + "strings.qrx", "jgr = Journal of Geophysical Research\n");
        add({{Fld::Typ, "article"},
             {Fld::Kuerzel, "rt"},
             {Fld::Autor, "Müller, J. and Doe, A."},
             {Fld::Titel, "A {\\em short} title, with commas; 50% and a@b.org"},
             {Fld::Zeitschrift, "jgr"},
             {Fld::Abstrakt, "line one\nline two"},
             {Fld::Erwerbsdatum, "01.02.2020"},
             {Fld::Status, "3"},
             {Fld::StandardCount, "A 12"}});
        const QByteArray text = BibTeXWriter(table_, cfg_).render();
        RecordTable back;
        CreateNewRecordTable(back, {QStringLiteral("Signatur")});
        // The reader gets the same configuration folder, so it knows the @string jgr that the
        // writer used.
        BibTeXReader(back, cfg_).readText(text);
        QCOMPARE(back.recordCount(), 1);
        back.first();
        // Every field, user field included, must match the original, with each line break turned
        // into a blank, the form the reader gives back.
        for (int f = 0; f < table_.fieldCount(); ++f)
            QCOMPARE(back.textAt(back.bookmark(), f), table_.textAt(table_.visibleBookmark(0), f).replace(u'\n', u' '));
    }
};

QTEST_GUILESS_MAIN(TestBibTeXWriter)
#include "test_bibtexwriter.moc"
