/*
 * Checks the collection sums. ComputeValues walks the visible records of a table and adds each
 * price to one of four sums, picked by the record's status. FormatValues turns those sums into
 * texts with two decimals in a given locale. Each test fills a fresh table through fill, which
 * gives every record a unique key k1, k2 and so on, then compares the joined texts or the raw
 * sums. The cases pin down which prices count, that a filter limits the records, and that
 * computing leaves the cursor, the table state and any unposted change as they were.
 */
#include "collectionvalues.h"
#include "recordfields.h"
#include "recordtable.h"

#include <QtTest>

// Records are written "price|status|category"; an empty part leaves the field empty.
class TestCollectionValues : public QObject {
    Q_OBJECT

    static void fill(RecordTable& table, const QStringList& records) {
        CreateNewRecordTable(table);
        int key = 0;
        for (const QString& record : records) {
            const QStringList parts = record.split(QLatin1Char('|'));
            table.append();
            table.setAsString(Fld::Kuerzel, QStringLiteral("k%1").arg(++key));
            // QStringList::value returns an empty string for a missing part, so "10|1" leaves the
            // category empty.
            table.setAsString(Fld::Preis, parts.value(0));
            table.setAsString(Fld::Status, parts.value(1));
            table.setAsString(Fld::Kategorie, parts.value(2));
            table.post();
        }
    }

private slots:
    void isAllDigits_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        // An empty text counts as all digits, which fits the "status without price" row: there the
        // empty price adds nothing and the first sum stays 2.00.
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("digits") << QStringLiteral("0123456789") << true;
        QTest::newRow("comma") << QStringLiteral("12,50") << false;
        QTest::newRow("point") << QStringLiteral("12.50") << false;
        QTest::newRow("currency") << QStringLiteral("12 EUR") << false;
        QTest::newRow("sign") << QStringLiteral("-5") << false;
        QTest::newRow("other digits") << QString::fromUtf8("١٢") << false; // Arabic-Indic digits are no 0 to 9
        // Full-width digits are refused as well; only the ASCII digits 0 to 9 pass.
        QTest::newRow("full-width") << QString::fromUtf8("１２") << false;
    }
    void isAllDigits() {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(IsAllDigits(text), expected);
    }

    void values_data() {
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        // Status 1 goes to the first sum and status 3 to the third: 10 + 20 = 30.00 and 5.00,
        // while the other two sums stay 0.00.
        const QStringList example{"10|1", "20|1", "5|3"};
        QTest::newRow("acquired and lent") << example << QString() << "C"
                                           << "30.00 | 0.00 | 5.00 | 0.00";
        QTest::newRow("German comma") << example << QString() << "de_DE"
                                      << "30,00 | 0,00 | 5,00 | 0,00";
        QTest::newRow("English") << example << QString() << "en_US"
                                 << "30.00 | 0.00 | 5.00 | 0.00";
        // Status n lands in sum n for n from 1 to 4, so each sum holds exactly its own price.
        QTest::newRow("every status") << QStringList{"1|1", "2|2", "3|3", "4|4"} << QString() << "C"
                                      << "1.00 | 2.00 | 3.00 | 4.00";
        // Only "7" is all digits, so the other three prices are skipped rather than read as 12.5,
        // and the first sum is 7.00.
        QTest::newRow("decimal comma adds nothing")
            << QStringList{"12,50|1", "12.50|1", "12 EUR|1", "7|1"} << QString() << "C"
            << "7.00 | 0.00 | 0.00 | 0.00";
        QTest::newRow("leading zeros") << QStringList{"0012|2"} << QString() << "C"
                                       << "0.00 | 12.00 | 0.00 | 0.00";
        // Statuses empty, 0 and 5 fall outside 1 to 4 and add nothing; only the 8 with status 4
        // counts.
        QTest::newRow("price without status") << QStringList{"100|", "3|0", "4|5", "8|4"} << QString() << "C"
                                              << "0.00 | 0.00 | 0.00 | 8.00";
        QTest::newRow("status without price") << QStringList{"|1", "2|1"} << QString() << "C"
                                              << "2.00 | 0.00 | 0.00 | 0.00";
        // No grouping, even where the locale groups thousands.
        QTest::newRow("no grouping") << QStringList{"1234567|1"} << QString() << "de_DE"
                                     << "1234567,00 | 0,00 | 0,00 | 0,00";
        // The field holds 20 bytes: twenty nines do not fit a 64-bit integer and still count.
        QTest::newRow("twenty digits") << QStringList{"99999999999999999999|4"} << QString() << "C"
                                       << "0.00 | 0.00 | 0.00 | 100000000000000000000.00";
        // The filter keeps only the category-2 records, 20 with status 1 and 5 with status 3, so
        // the 10 and the 7 are left out.
        QTest::newRow("filtered") << QStringList{"10|1|1", "20|1|2", "5|3|2", "7|4|1"} << "Kategorie = 2"
                                  << "C"
                                  << "20.00 | 0.00 | 5.00 | 0.00";
        QTest::newRow("empty table") << QStringList() << QString() << "de_DE"
                                     << "0,00 | 0,00 | 0,00 | 0,00";
    }
    void values() {
        QFETCH(QStringList, records);
        QFETCH(QString, filter);
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        RecordTable table;
        fill(table, records);
        if (!filter.isEmpty()) {
            table.setFilterExpression(filter);
            table.setFiltered(true);
        }
        const QStringList texts = FormatValues(ComputeValues(table), QLocale(locale));
        QCOMPARE(texts.join(QStringLiteral(" | ")), expected);
    }

    void cursorAndUnpostedRecordStay() {
        RecordTable table;
        fill(table, {"10|1", "20|1", "5|3"});
        // ComputeValues reads stored records only. Record 2 is being edited to 999, yet the first
        // sum stays 10 + 20 = 30, and afterwards the table is still in Edit on record 2 with the
        // typed price kept.
        table.setRecNo(2);
        table.edit();
        table.setAsString(Fld::Preis, QStringLiteral("999"));
        const CollectionSums sums = ComputeValues(table);
        QCOMPARE(sums[0], 30.0); // the stored price, not the unposted one
        QCOMPARE(table.state(), RecordTable::State::Edit);
        QCOMPARE(table.recNo(), 2);
        QCOMPARE(table.asString(Fld::Preis), QStringLiteral("999"));

        // The unposted empty record of a first start.
        RecordTable first;
        // Right after append the table holds a record that was never posted. The sums come out
        // zero, and the table is still in Insert afterwards.
        CreateNewRecordTable(first);
        first.append();
        QCOMPARE(FormatValues(ComputeValues(first), QLocale::c()).join(QLatin1Char(' ')),
                 QStringLiteral("0.00 0.00 0.00 0.00"));
        QCOMPARE(first.state(), RecordTable::State::Insert);
    }

    // A table with only the key field lacks the price, status and category fields, so
    // ComputeValues throws a TableError instead of returning sums.
    void missingFieldThrows() {
        RecordTable table;
        table.addFieldDef(QStringLiteral("Kuerzel"), FieldKind::Text, 40);
        table.createTable();
        QVERIFY_THROWS_EXCEPTION(TableError, ComputeValues(table));
    }
};

QTEST_GUILESS_MAIN(TestCollectionValues)
#include "test_collectionvalues.moc"
