/*
 * Checks user fields of a RecordTable and the global BibTeX name table that follows the table's
 * fields. fillTable builds five records with nulls beside an empty text. records and valueOf take
 * a snapshot of every value, so each test compares the table before and after a rebuild.
 * AddUserField and DeleteUserFields must keep the records, values, filter and position, and post a
 * record being edited. They must throw TableError with the message UserFieldNameError gives, and
 * restore everything when the progress callback throws. Further tests cover a save and load round
 * trip and reading names from category rows.
 */
#include "categorynames.h"
#include "recordfields.h"
#include "recordtable.h"
#include "resourcestrings.h"
#include "tableerror.h"
#include "userfields.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// A value as the table stores it: null is told apart from an empty text.
QString valueOf(const RecordTable& table, RecordTable::Bookmark bm, int field) {
    // The "|" prefix makes an empty text read "|", which can never equal "<null>".
    return table.isNullAt(bm, field) ? QStringLiteral("<null>") : QLatin1Char('|') + table.textAt(bm, field);
}

// Every stored record, hidden ones included, in the table's order: the values of the named fields.
QList<QStringList> records(const RecordTable& table, const QStringList& fields) {
    QList<QStringList> rows;
    // Record numbers run from 1 to recordCount.
    for (int n = 1; n <= table.recordCount(); ++n) {
        QStringList row;
        for (const QString& f : fields)
            row << valueOf(table, table.bookmarkAtRecNo(n), table.fieldByName(f));
        rows << row;
    }
    return rows;
}

QStringList allFieldNames(const RecordTable& table) {
    QStringList names;
    for (int i = 0; i < table.fieldCount(); ++i)
        names << table.field(i).name;
    return names;
}

// A table in record order with user fields U1..U3 and five records: keys out of key order, an empty text beside
// nulls, two records with status 1, time stamps.
void fillTable(RecordTable& table) {
    // The empty index name keeps the records in the order they are appended: delta, alpha, echo,
    // charlie and bravo.
    CreateNewRecordTable(table, {QStringLiteral("U1"), QStringLiteral("U2"), QStringLiteral("U3")});
    table.setIndexName(QString());
    const char* keys[] = {"delta", "alpha", "echo", "charlie", "bravo"};
    for (int i = 0; i < 5; ++i) {
        table.append();
        table.setAsString(Fld::Kuerzel, QString::fromLatin1(keys[i]));
        table.setAsString(Fld::Titel, QStringLiteral("Titel %1 Ä").arg(i));
        // Each record gets a Datum one day after the previous one.
        table.setAsDateTime(Fld::Datum, 45000.5 + i);
        // Only delta, echo and bravo (i = 0, 2, 4) get Status 1, so a filter of "Status = 1" shows
        // three records.
        if (i % 2 == 0) table.setAsInteger(Fld::Status, 1);
        table.setAsString(QStringLiteral("U1"), QStringLiteral("erstes %1").arg(i));
        // alpha (i = 1) leaves U2 null.
        if (i != 1) table.setAsString(QStringLiteral("U2"), QStringLiteral("zweites %1").arg(i));
        // charlie (i = 3) stores an empty U3, while echo (i = 2) leaves it null, so the snapshots
        // must tell the two apart.
        if (i == 3)
            table.setAsUtf8(table.fieldByName(QStringLiteral("U3")), QByteArray(""));
        else if (i != 2)
            table.setAsString(QStringLiteral("U3"), QStringLiteral("drittes %1").arg(i));
        table.post();
    }
}

} // namespace

class TestUserFields : public QObject {
    Q_OBJECT

private slots:
    // Names are compared without regard to case, even beyond ASCII ("LÄNGE" against the user field
    // "Länge"). A name of blanks only gets the empty message, while a blank beside other
    // characters gets the character message.
    void refusedNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        const QString exists = rs(rs_existiertschon);
        const QString chars = rs(rs_x_feldname_zeichen);
        const QString empty = rs(rs_x_feldname_leer);
        QTest::newRow("standard field, lower case") << "autor" << exists;
        QTest::newRow("standard field, upper case") << "TITEL" << exists;
        QTest::newRow("key field") << "kuerzel" << exists;
        QTest::newRow("user field, other case") << "lÄNGE" << exists;
        QTest::newRow("user field, case beyond ASCII") << "LÄNGE" << exists;
        QTest::newRow("empty") << "" << empty;
        QTest::newRow("blank") << "   " << empty;
        QTest::newRow("inner blank") << "mein Feld" << chars;
        QTest::newRow("leading blank") << " Feld" << chars;
        QTest::newRow("tab") << "Feld\t2" << chars;
        QTest::newRow("no-break space") << QStringLiteral("Feld\u00a02") << chars;
        for (const char* c : {"\"", "#", "%", "'", "(", ")", ",", "=", "{", "}"})
            QTest::addRow("character %s", c) << QStringLiteral("a%1b").arg(QLatin1String(c)) << chars;
        // "year" collides with the BibTeX name of a standard field, and the message is filled with
        // that name in upper case and the field's caption.
        QTest::newRow("BibTeX name of a standard field")
            << "year" << rs(rs_x_feldname_bibtex).arg(QStringLiteral("YEAR"), rs(rs_jahr));
        // The user field "abcdefghijklmnopqrstuvw" has the BibTeX name of its first 20 letters in
        // upper case, "ABCDEFGHIJKLMNOPQRST". The new name has the same first 20 letters and so
        // collides. The accepted "ABCDEFGHIJKLMNOPQRSyz" differs at the 20th letter.
        QTest::newRow("BibTeX name of a user field in 20 bytes")
            << "ABCDEFGHIJKLMNOPQRSTxyz"
            << rs(rs_x_feldname_bibtex)
                   .arg(QStringLiteral("ABCDEFGHIJKLMNOPQRST"), QStringLiteral("abcdefghijklmnopqrstuvw"));
    }
    void refusedNames() {
        QFETCH(QString, name);
        QFETCH(QString, message);
        RecordTable table;
        // The two user fields cover a non-ASCII letter and a name longer than 20 letters.
        CreateNewRecordTable(table, {QStringLiteral("Länge"), QStringLiteral("abcdefghijklmnopqrstuvw")});
        QCOMPARE(UserFieldNameError(table, name), message);
        // The command refuses the same names and leaves the table as it was.
        try {
            AddUserField(name, 2, table);
            QFAIL("the name was taken");
        } catch (const TableError& e) {
            QCOMPARE(e.message(), message);
        }
        // The refused add leaves both user fields and no third.
        QCOMPARE(UserFieldCount(table), 2);
    }

    void acceptedNames_data() {
        QTest::addColumn<QString>("name");
        for (const char* n : {"isbn_alt", "Länge2", "Ähnlich", "ABCDEFGHIJKLMNOPQRSyz", "Signatur-Nr.", "jahr2"})
            QTest::newRow(n) << QString::fromUtf8(n);
    }
    void acceptedNames() {
        QFETCH(QString, name);
        RecordTable table;
        CreateNewRecordTable(table, {QStringLiteral("Länge"), QStringLiteral("abcdefghijklmnopqrstuvw")});
        QCOMPARE(UserFieldNameError(table, name), QString());
    }

    void tenthFieldAddedEleventhRefused() {
        RecordTable table;
        CreateNewRecordTable(table);
        for (int i = 1; i <= 10; ++i)
            AddUserField(QStringLiteral("F%1").arg(i), i - 1, table);
        QCOMPARE(UserFieldCount(table), 10);
        // Ten user fields bring the count to 57, so the table has 47 fields before any user field
        // is added.
        QCOMPARE(table.fieldCount(), 57);
        // BibTeXNameTable is global state that AddUserField extends with the new field's BibTeX
        // name.
        QCOMPARE(BibTeXNameTable().last(), QStringLiteral("F10"));
        try {
            AddUserField(QStringLiteral("F11"), 10, table);
            QFAIL("an 11th field was added");
        } catch (const TableError& e) {
            // The message is rs_maxbenutzerfelder followed by the limit, 10.
            QCOMPARE(e.message(), rs(rs_maxbenutzerfelder) + QStringLiteral("10"));
        }
        QCOMPARE(table.fieldCount(), 57);
    }

    void addKeepsEveryRecord() {
        RecordTable table;
        fillTable(table);
        // After fillTable the key index sorts the shown records, and the filter leaves delta, echo
        // and bravo visible.
        table.setIndexName(QStringLiteral("index_Kuerzel")); // shown in key order
        table.setFilterExpression(QStringLiteral("Status = 1"));
        table.setFiltered(true);
        QVERIFY(table.locate(Fld::Kuerzel, QStringLiteral("echo")));
        const int recNo = table.recNo();
        const QStringList fields = allFieldNames(table);
        const QList<QStringList> before = records(table, fields);

        AddUserField(QStringLiteral("Neu"), 3, table);

        // The new field is appended after all the others.
        QCOMPARE(allFieldNames(table), QStringList(fields) << QStringLiteral("Neu"));
        // Same records, values and order as shown before; the new field empty in each.
        QList<QStringList> expected = before;
        for (QStringList& row : expected)
            row << QStringLiteral("<null>");
        QCOMPARE(records(table, allFieldNames(table)), expected);
        // No index definitions remain after the add.
        QVERIFY(table.indexDefs().isEmpty());
        QCOMPARE(table.recNo(), recNo);
        QCOMPARE(table.asString(Fld::Kuerzel), QStringLiteral("echo"));
        // The filter is still in force.
        QVERIFY(table.filtered());
        QCOMPARE(table.filterExpression(), QStringLiteral("Status = 1"));
        QCOMPARE(table.visibleCount(), 3);
        // After the add the name table again has one entry per field, and the last one is the new
        // name in upper case.
        QCOMPARE(BibTeXNameTable().size(), table.fieldCount());
        QCOMPARE(BibTeXNameTable().last(), QStringLiteral("NEU"));
    }

    void addPostsTheRecordBeingEdited() {
        RecordTable table;
        fillTable(table);
        QVERIFY(table.locate(Fld::Kuerzel, QStringLiteral("alpha")));
        int posted = 0;
        // The callback counts posts: AddUserField must post the pending change to alpha once
        // before the rebuild.
        table.setBeforePost([&](RecordTable&) { ++posted; });
        table.edit();
        table.setAsString(QStringLiteral("U1"), QStringLiteral("geändert"));
        AddUserField(QStringLiteral("Neu"), 3, table);
        QCOMPARE(posted, 1);
        QCOMPARE(table.state(), RecordTable::State::Browse);
        QCOMPARE(table.asString(Fld::Kuerzel), QStringLiteral("alpha"));
        QCOMPARE(table.asString(QStringLiteral("U1")), QStringLiteral("geändert"));
    }

    void deleteKeepsTheOtherFields() {
        RecordTable table;
        fillTable(table);
        table.setFilterExpression(QStringLiteral("Status = 1"));
        table.setFiltered(true);
        // Without an index, record 5 is bravo, the last one appended.
        QVERIFY(table.setRecNo(5)); // bravo, in record order
        const QStringList kept = {QStringLiteral("Kuerzel"), QStringLiteral("Titel"), QStringLiteral("Datum"),
                                  QStringLiteral("Status"),  QStringLiteral("U1"),    QStringLiteral("U3")};
        QList<QStringList> expected = records(table, kept);
        // records reads in the table's order, and after the delete that order is key order.
        // Sorting the rows by their first value, the key, gives the order expected afterwards.
        std::sort(expected.begin(), expected.end()); // keys are unique and ASCII: key order

        // The list names the user fields that stay, so only U2 is dropped.
        DeleteUserFields({QStringLiteral("U1"), QStringLiteral("U3")}, table);

        QCOMPARE(UserFieldNames(table), (QStringList{QStringLiteral("U1"), QStringLiteral("U3")}));
        QCOMPARE(records(table, kept), expected);
        // Although fillTable cleared the index name, the table comes out of the delete indexed by
        // key, with one index definition, unlike after the add.
        QCOMPARE(table.indexName(), QStringLiteral("index_Kuerzel"));
        QCOMPARE(table.indexDefs().size(), 1);
        // The same record number, in key order another record.
        QCOMPARE(table.recNo(), 5);
        QCOMPARE(table.asString(Fld::Kuerzel), QStringLiteral("echo"));
        QVERIFY(table.filtered());
        QCOMPARE(table.visibleCount(), 3);
        // 47 standard fields plus the two user fields kept make 49 names.
        QCOMPARE(BibTeXNameTable().size(), 49);
        QCOMPARE(BibTeXNameTable().last(), QStringLiteral("U3"));
        // New records go into key order again.
        table.setFiltered(false);
        table.append();
        table.setAsString(Fld::Kuerzel, QStringLiteral("able"));
        table.post();
        // "able" sorts before alpha, so the new record becomes record 1.
        QCOMPARE(table.recNo(), 1);
    }

    void deleteRefusesNamesThatAreNoUserFields() {
        RecordTable table;
        fillTable(table);
        // Refused lists: a standard field, a name that is no field, and the same user field twice
        // in different case. Each throws, and all three user fields stay.
        for (const QStringList& keep : {QStringList{QStringLiteral("Titel")}, QStringList{QStringLiteral("U9")},
                                        QStringList{QStringLiteral("U1"), QStringLiteral("u1")}})
            QVERIFY_THROWS_EXCEPTION(TableError, DeleteUserFields(keep, table));
        QCOMPARE(UserFieldCount(table), 3);
    }

    // A rebuild that fails half-way leaves the table, its records, filter and position as they were.
    void failureLeavesTheTable_data() {
        QTest::addColumn<bool>("adding");
        QTest::newRow("add") << true;
        QTest::newRow("delete") << false;
    }
    void failureLeavesTheTable() {
        QFETCH(bool, adding);
        RecordTable table;
        fillTable(table);
        table.setFilterExpression(QStringLiteral("Status = 1"));
        table.setFiltered(true);
        QVERIFY(table.setRecNo(5));
        // The name table is global, so it is built for this table before the snapshot it is
        // compared with.
        BuildBibTeXNameTable(table);
        const QStringList fields = allFieldNames(table);
        const QList<QStringList> before = records(table, fields);
        const QStringList bibNames = BibTeXNameTable();
        int reported = 0;
        // The callback gets the number of records done and the total of 5, and throws on the third
        // record so the rebuild stops half-way.
        auto failAtThird = [&](int done, int total) {
            QCOMPARE(total, 5);
            reported = done;
            if (done == 3) throw TableError(QStringLiteral("disk on fire"));
        };
        try {
            if (adding)
                AddUserField(QStringLiteral("Neu"), 3, table, failAtThird);
            else
                DeleteUserFields({QStringLiteral("U1")}, table, failAtThird);
            QFAIL("the failure was not reported");
        } catch (const TableError& e) {
            QCOMPARE(e.message(), QStringLiteral("disk on fire"));
        }
        // The callback reported 3, so the rebuild stopped exactly where the callback threw.
        QCOMPARE(reported, 3);
        QCOMPARE(allFieldNames(table), fields);
        QCOMPARE(records(table, fields), before);
        QCOMPARE(BibTeXNameTable(), bibNames);
        QVERIFY(table.filtered());
        QCOMPARE(table.visibleCount(), 3);
        QCOMPARE(table.recNo(), 5);
        QCOMPARE(table.state(), RecordTable::State::Browse);
    }

    // The record file keeps the fields and every value after add and delete, and gives them back unchanged.
    void recordFileAfterAddAndDelete() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("quorix.qfl"));
        RecordTable table;
        fillTable(table);
        // The field added after creation gets a value in the first record. The delete then keeps
        // U3 and isbn_alt and drops U1 and U2, so the saved file holds a field that was added and
        // then kept.
        AddUserField(QStringLiteral("isbn_alt"), 3, table);
        table.first();
        table.edit();
        table.setAsString(QStringLiteral("isbn_alt"), QStringLiteral("3-16-148410-0"));
        table.post();
        DeleteUserFields({QStringLiteral("U3"), QStringLiteral("isbn_alt")}, table);
        const QStringList fields = allFieldNames(table);
        const QList<QStringList> values = records(table, fields);
        table.saveToFile(path);

        RecordTable loaded;
        loaded.loadFromFile(path);
        QCOMPARE(allFieldNames(loaded), fields);
        // Besides names and values, the kind and size of each field must survive the file.
        for (int i = 0; i < loaded.fieldCount(); ++i) {
            QCOMPARE(loaded.field(i).kind, table.field(i).kind);
            QCOMPARE(loaded.field(i).size, table.field(i).size);
        }
        QCOMPARE(records(loaded, fields), values);
    }

    // The category dialog's rows give the names: the text after the first "=", without the blanks around it.
    void categoryNameOfRow_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("name");
        // The name is the text after the first "=", trimmed, so in "A = x = y" the later "=" stays
        // in the name.
        QTest::newRow("blanks around") << "C =  Romane  "
                                       << "Romane";
        QTest::newRow("no blanks") << "B=Bücher"
                                   << "Bücher";
        QTest::newRow("equals sign in the name") << "A = x = y"
                                                 << "x = y";
        QTest::newRow("empty name") << "D = "
                                    << "";
    }
    void categoryNameOfRow() {
        QFETCH(QString, row);
        QFETCH(QString, name);
        QCOMPARE(CategoryNameOfRow(row), name);
        // CategoryRows makes rows from names. Reading the third row back must give the same name,
        // even when it is empty or holds "=".
        QCOMPARE(CategoryNameOfRow(CategoryRows({"A", "B", name}).at(2)), name);
    }
};

QTEST_GUILESS_MAIN(TestUserFields)
#include "test_userfields.moc"
