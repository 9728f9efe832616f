/*
 * Tests the shared helpers one function at a time: text joining, number formatting, searching and
 * character removal in strings, file extensions, resource extraction, and the value lists built
 * from a record table. Each data-driven test pairs a *_data slot of inputs and expected outputs
 * with a slot that calls the helper once and compares. The table tests build their own RecordTable
 * through fill. Besides the values, they check that the helper follows the table's filter and
 * leaves its cursor and edit state as they were.
 */
#include "helpers.h"
#include "ioerror.h"
#include "recordfields.h"
#include "recordtable.h"
#include "tablewalk.h"
#include "testfiles.h"

#include <QCollator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestHelpers : public QObject {
    Q_OBJECT

    // A new record table holding one record per value of the field.
    static void fill(RecordTable& table, int field, const QStringList& values) {
        // The table is created anew, so no earlier record survives.
        CreateNewRecordTable(table);
        int key = 0;
        for (const QString& value : values) {
            table.append();
            // Each record gets its own key, k1, k2 and so on, so only the tested field repeats.
            table.setAsString(Fld::Kuerzel, QStringLiteral("k%1").arg(++key));
            table.setAsString(field, value);
            // Each record is posted, so its value is stored and the table ends in browse.
            table.post();
        }
    }

private slots:
    void joinStrings_data() {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QStringList() << QString();
        // The items are joined with ", " and a space ends the text: {"a","b"} gives "a, b ", and
        // an empty list gives an empty string.
        QTest::newRow("one") << QStringList{"x"} << QStringLiteral("x ");
        QTest::newRow("two") << QStringList{"a", "b"} << QStringLiteral("a, b ");
        // Empty items keep their separator: two empty items give ", " plus the trailing space.
        QTest::newRow("empty items") << QStringList{"", ""} << QStringLiteral(",  ");
    }
    void joinStrings() {
        QFETCH(QStringList, items);
        QFETCH(QString, expected);
        QCOMPARE(JoinStrings(items), expected);
    }

    void floatToText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << 45000.0 << QStringLiteral("45000");
        QTest::newRow("date and time") << 45678.5123456789 << QStringLiteral("45678.5123456789");
        // Digits beyond the fifteenth significant one are dropped, so this value prints like the
        // one above.
        QTest::newRow("15 significant digits") << 45678.512345678912 << QStringLiteral("45678.5123456789");
        QTest::newRow("negative") << -1.5 << QStringLiteral("-1.5");
        QTest::newRow("zero") << 0.0 << QStringLiteral("0");
        // Large and small numbers get an upper-case E exponent with no padding: 1e20 prints "1E20"
        // and 0.00001 prints "1E-5".
        QTest::newRow("large") << 1e20 << QStringLiteral("1E20");
        QTest::newRow("small") << 0.00001 << QStringLiteral("1E-5");
    }
    void floatToText() {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(FloatToText(value), expected);
    }

    void floatToTextIgnoresTheLocale() {
        const QLocale saved;
        // German writes a comma as the decimal separator, so a locale-bound conversion would give
        // "1,25".
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString text = FloatToText(1.25);
        // The locale is restored before comparing, because a failing QCOMPARE returns at once and
        // would leave German set for later tests.
        QLocale::setDefault(saved);
        QCOMPARE(text, QStringLiteral("1.25"));
    }

    void indexStrAndText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<int>("strIndex");
        QTest::addColumn<int>("textIndex");
        QTest::newRow("exact") << QStringLiteral("book") << QStringList{"article", "book"} << 1 << 1;
        // IndexStr matches case exactly, while IndexText ignores it.
        QTest::newRow("other case") << QStringLiteral("BOOK") << QStringList{"article", "book"} << -1 << 1;
        // Each returns the first match under its own rule: case-blind, "A" at 0 comes first;
        // exact, only "a" at 1 matches.
        QTest::newRow("first match") << QStringLiteral("a") << QStringList{"A", "a"} << 1 << 0;
        QTest::newRow("none") << QStringLiteral("misc") << QStringList{"article", "book"} << -1 << -1;
        QTest::newRow("empty array") << QStringLiteral("book") << QStringList() << -1 << -1;
        // Case folding covers ASCII letters only, so "ÄRGER" does not match "ärger".
        QTest::newRow("only ASCII letters folded") << QStringLiteral("ÄRGER") << QStringList{"ärger"} << -1 << -1;
    }
    void indexStrAndText() {
        QFETCH(QString, text);
        QFETCH(QStringList, values);
        QFETCH(int, strIndex);
        QFETCH(int, textIndex);
        QCOMPARE(IndexStr(text, values), strIndex);
        QCOMPARE(IndexText(text, values), textIndex);
        // MatchText tells only whether IndexText finds something.
        QCOMPARE(MatchText(text, values), textIndex >= 0);
    }

    void removeChar_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QChar>("c");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("changed");
        // Every occurrence goes, wherever it is: "{a{b}{" loses three opening braces and keeps the
        // closing one.
        QTest::newRow("everywhere") << QStringLiteral("{a{b}{") << QChar(u'{') << QStringLiteral("ab}") << true;
        QTest::newRow("absent") << QStringLiteral("abc") << QChar(u';') << QStringLiteral("abc") << false;
        QTest::newRow("empty") << QString() << QChar(u';') << QString() << false;
        QTest::newRow("umlauts untouched")
            << QStringLiteral("Müller;") << QChar(u';') << QStringLiteral("Müller") << true;
    }
    void removeChar() {
        QFETCH(QString, text);
        QFETCH(QChar, c);
        QFETCH(QString, expected);
        QFETCH(bool, changed);
        // RemoveChar changes the string in place and returns whether it removed anything.
        QCOMPARE(RemoveChar(text, c), changed);
        QCOMPARE(text, expected);
    }

    void lastCharPos_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        // Positions count from 1, and 0 means absent: in "a}b}" the last brace is the fourth
        // character.
        QTest::newRow("last of two") << QStringLiteral("a}b}") << 4;
        QTest::newRow("first character") << QStringLiteral("}ab") << 1;
        QTest::newRow("absent") << QStringLiteral("abc") << 0;
        QTest::newRow("empty") << QString() << 0;
    }
    void lastCharPos() {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(LastCharPos(text, u'}'), expected);
    }

    void fileExtensions_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("withDefault");
        QTest::addColumn<QString>("replaced");
        QTest::newRow("no extension") << "/home/u/liste"
                                      << "/home/u/liste.htm"
                                      << "/home/u/liste.htm";
        // Only the file name counts; the dot in the folder "u.v" is no extension.
        QTest::newRow("dot in a folder") << "/home/u.v/liste"
                                         << "/home/u.v/liste.htm"
                                         << "/home/u.v/liste.htm";
        QTest::newRow("other extension") << "/home/u/liste.txt"
                                         << "/home/u/liste.txt"
                                         << "/home/u/liste.htm";
        // WithExtension replaces only the part after the last dot: "a.tar.gz" becomes "a.tar.htm".
        QTest::newRow("last extension only") << "/x/a.tar.gz"
                                             << "/x/a.tar.gz"
                                             << "/x/a.tar.htm";
        // Any extension, whatever its case, stops the default from being added; replacing writes
        // the given extension as it is.
        QTest::newRow("upper case") << "/x/LISTE.HTM"
                                    << "/x/LISTE.HTM"
                                    << "/x/LISTE.htm";
        QTest::newRow("name without folder") << "liste"
                                             << "liste.htm"
                                             << "liste.htm";
    }
    void fileExtensions() {
        QFETCH(QString, chosen);
        QFETCH(QString, withDefault);
        QFETCH(QString, replaced);
        QCOMPARE(WithDefaultExtension(chosen, QStringLiteral(".htm")), withDefault);
        QCOMPARE(WithExtension(chosen, QStringLiteral(".htm")), replaced);
    }

    void extractResourceWritesTheBytes() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.wav"));
        // The file is filled beforehand with 100 bytes, so extraction must replace it whole;
        // leftover bytes would break the comparison with the reference file.
        writeFile(path, QByteArray(100, 'o'));
        ExtractResourceToFile(QStringLiteral("TESTBYTES"), path);
        QCOMPARE(readFile(path), readFile(QStringLiteral(QUORIX_TEST_DATA "/resource-bytes.bin")));
    }

    void extractEmptyResourceWritesNothing() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.wav"));
        // An empty resource creates no file at all, not even an empty one.
        ExtractResourceToFile(QStringLiteral("TESTEMPTY"), path);
        QVERIFY(!QFile::exists(path));
    }

    void extractMissingResourceFails() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.wav"));
        // The missing resource throws ResourceError and leaves no file behind.
        QVERIFY_THROWS_EXCEPTION(ResourceError, ExtractResourceToFile(QStringLiteral("NO_SUCH_SOUND"), path));
        QVERIFY(!QFile::exists(path));
    }

    void extractIntoMissingFolderFails() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("no/such/folder/out.wav"));
        // Missing folders are not created on the way: writing into one throws IoError.
        QVERIFY_THROWS_EXCEPTION(IoError, ExtractResourceToFile(QStringLiteral("TESTBYTES"), path));
    }

    void programResources_data() {
        QTest::addColumn<QString>("name");
        for (const char* name : {"QUORIX", "CLICK", "OPEN", "CLOSE", "FRAGE", "KNOCK"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void programResources() {
        // The sounds the program writes at its first start: 16-bit PCM mono WAV, shorter than a second.
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString path = dir.filePath(name.toLower() + QStringLiteral(".wav"));
        ExtractResourceToFile(name, path);
        const QByteArray wav = readFile(path);
        // The fields read below reach up to byte 43, so the file must be longer than 44 bytes.
        QVERIFY(wav.size() > 44);
        QVERIFY(wav.startsWith("RIFF") && wav.mid(8, 8) == "WAVEfmt ");
        // The fields are little-endian: u16 puts the second byte high, and u32 joins two u16
        // reads, the lower one first.
        const auto u16 = [&wav](int at) { return quint16(quint8(wav[at]) | quint8(wav[at + 1]) << 8); };
        const auto u32 = [&](int at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
        QCOMPARE(u16(20), quint16(1));     // PCM
        QCOMPARE(u16(22), quint16(1));     // mono
        QCOMPARE(u32(24), quint32(22050)); // samples per second
        QCOMPARE(u16(34), quint16(16));    // bits per sample
        // At 22050 samples per second and 2 bytes per 16-bit mono sample, one second is 44100
        // bytes.
        QVERIFY(u32(40) < 22050 * 2);      // data bytes: less than one second
    }

    void placeholderPictureIsAJpeg() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kein_bild.jpg"));
        ExtractResourceToFile(QStringLiteral("KEIN_BILD_NEU"), path);
        // Only the first three bytes of the written file are checked.
        QVERIFY(readFile(path).startsWith("\xFF\xD8\xFF"));
    }

    void autoCompleteIndex_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("expected");
        // The index is the field's position in the helper's list of fields with value lists, and
        // names are matched case-sensitively.
        QTest::newRow("Autor") << QStringLiteral("Autor") << 0;
        QTest::newRow("Institution") << QStringLiteral("Institution") << 7;
        QTest::newRow("Schlagworte") << QStringLiteral("Schlagworte") << 8;
        QTest::newRow("other case") << QStringLiteral("autor") << -1;
        // A field with no value list gives -1.
        QTest::newRow("no value list") << QStringLiteral("Titel") << -1;
    }
    void autoCompleteIndex() {
        QFETCH(QString, name);
        QFETCH(int, expected);
        QCOMPARE(AutoCompleteIndex(name), expected);
    }

    void distinctValues() {
        RecordTable table;
        // The repeated "Bern" collapses, "bern" stays as a value of its own and the empty value is
        // left out: three values.
        fill(table, Fld::Ort, {"Bern", "bern", "Bern", "", "Basel"});
        const QStringList values = DistinctValues(table, AutoCompleteIndex(QStringLiteral("Ort")));
        QCOMPARE(values.size(), 3);
        QVERIFY(values.contains("Bern") && values.contains("bern") && values.contains("Basel"));
        // The order is checked pairwise with a QCollator for the default locale, not against a
        // fixed list, so the expected order follows the locale the test runs in.
        QCollator collator;
        for (qsizetype i = 1; i < values.size(); ++i)
            QVERIFY(collator.compare(values.at(i - 1), values.at(i)) <= 0);
    }

    void distinctValuesFollowTheFilter() {
        RecordTable table;
        fill(table, Fld::Verlag, {"Hanser", "Springer", "Beck"});
        table.setFilterExpression(QStringLiteral("Verlag = 'Springer'"));
        table.setFiltered(true);
        // Only records the filter lets through give values.
        QCOMPARE(DistinctValues(table, AutoCompleteIndex(QStringLiteral("Verlag"))), QStringList{"Springer"});
    }

    void distinctValuesLeaveCursorAndEditAlone() {
        RecordTable table;
        fill(table, Fld::Verlag, {"Hanser", "Springer", "Beck"});
        table.first();
        table.next();
        const RecordTable::Bookmark current = table.bookmark();
        table.edit();
        // The change is left unposted, so only the record being edited holds it.
        table.setAsString(Fld::Verlag, QStringLiteral("Unposted"));
        const QStringList values = DistinctValues(table, AutoCompleteIndex(QStringLiteral("Verlag")));
        QVERIFY(!values.contains(QStringLiteral("Unposted")));
        QCOMPARE(table.state(), RecordTable::State::Edit);
        QCOMPARE(table.bookmark(), current);
        QCOMPARE(table.asString(Fld::Verlag), QStringLiteral("Unposted"));
        // Cancelling shows the stored value was never overwritten while the list was read.
        table.cancel();
        QCOMPARE(table.asString(Fld::Verlag), table.textAt(current, Fld::Verlag));
        QVERIFY(table.textAt(current, Fld::Verlag) != QStringLiteral("Unposted"));
    }

    void distinctValuesKeepARecordBeingInserted() {
        RecordTable table;
        fill(table, Fld::Verlag, {"Hanser"});
        table.append();
        // The inserted record is not posted; its value must not show up, and the insert must
        // survive the call.
        table.setAsString(Fld::Verlag, QStringLiteral("Neu"));
        QCOMPARE(DistinctValues(table, AutoCompleteIndex(QStringLiteral("Verlag"))), QStringList{"Hanser"});
        QCOMPARE(table.state(), RecordTable::State::Insert);
        QCOMPARE(table.asString(Fld::Verlag), QStringLiteral("Neu"));
    }

    void distinctValuesOfAMissingField() {
        RecordTable table;
        // Only the key field exists, so index 0, the one for Autor, names a field the table lacks.
        table.addFieldDef(QStringLiteral("Kuerzel"), FieldKind::Text, 50);
        table.createTable();
        QVERIFY_THROWS_EXCEPTION(TableError, DistinctValues(table, 0));
    }

    void fieldValuesSplit_data() {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("expected");
        // Each value's pieces come out last first: "b;a" gives a, b, and then "c" follows.
        QTest::newRow("sorted values, entries reversed") << QStringList{"b;a", "c"} << QStringList{"a", "b", "c"};
        QTest::newRow("both separators") << QStringList{"Roman; Krimi,Thriller"}
                                         << QStringList{"Thriller", "Krimi", "Roman"};
        // A trailing run of separators yields no pieces, while a leading separator gives an empty
        // piece that stays.
        QTest::newRow("separator runs at the end") << QStringList{"a;;,"} << QStringList{"a"};
        QTest::newRow("leading separator") << QStringList{",a"} << QStringList{"a", ""};
        // Pieces are trimmed, and a blank piece becomes empty but is kept.
        QTest::newRow("blank piece") << QStringList{"a; ;b"} << QStringList{"b", "", "a"};
        // The same value in two records is listed twice.
        QTest::newRow("repeats kept") << QStringList{"x;y", "y"} << QStringList{"y", "x", "y"};
        // Trimming removes tabs and newlines as well as spaces.
        QTest::newRow("control characters trimmed") << QStringList{"\tEins \n;Zwei"} << QStringList{"Zwei", "Eins"};
    }
    void fieldValuesSplit() {
        QFETCH(QStringList, values);
        QFETCH(QStringList, expected);
        RecordTable table;
        fill(table, Fld::Schlagworte, values);
        QCOMPARE(FieldValuesSplit(table, AutoCompleteIndex(QStringLiteral("Schlagworte"))), expected);
    }
};

QTEST_GUILESS_MAIN(TestHelpers)
#include "test_helpers.moc"
