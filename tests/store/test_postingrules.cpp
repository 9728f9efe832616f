/*
 * Checks the rules a record table applies around posting: building an automatic key from author,
 * editor and year, keeping or rebuilding the key before a post, finding a repeated key, and
 * toggling a column's sort order. Each slot builds its own RecordTable with CreateNewRecordTable,
 * fills it through append, setAsString and post, then reads results through the current record,
 * indexName or columnTexts. automaticKey_data supplies rows that automaticKey feeds one at a time
 * through AutomaticKey.
 */
#include "columnsort.h"
#include "duplicatekeys.h"
#include "postingrules.h"
#include "recordfields.h"
#include "recordtable.h"
#include "tabletexts.h"

#include <QDateTime>
#include <QtTest>

namespace {
// Appends and posts one record with the given key. The title is set only when it is non-empty, so
// an empty title leaves Titel as append left it.
void add(RecordTable& t, const QString& key, const QString& title = {}) {
    t.append();
    t.setAsString(Fld::Kuerzel, key);
    if (!title.isEmpty()) t.setAsString(Fld::Titel, title);
    t.post();
}
} // namespace

class TestPostingRules : public QObject {
    Q_OBJECT
private slots:
    void automaticKey_data();
    void automaticKey();
    void keyUsesPointAsDecimalSeparator();
    void ruleKeepsGivenKeyAndStamps();
    void duplicateKeys();
    void duplicateKeysFollowFilter();
    void columnSortToggles();
    void columnSortLimit();
};

void TestPostingRules::automaticKey_data() {
    QTest::addColumn<QString>("autor");
    QTest::addColumn<QString>("herausgeber");
    QTest::addColumn<QString>("jahr");
    QTest::addColumn<QString>("key");
    // Names joined by "and" each give their last word, lower-cased and joined by underscores, with
    // the year after one more underscore.
    QTest::newRow("two authors") << QString::fromUtf8("Hans Müller and Eva Schmidt") << ""
                                 << "2001" << QString::fromUtf8("müller_schmidt_2001");
    // A lower-case particle before the last word is kept in the key and stays joined to it by a
    // blank.
    QTest::newRow("particle") << "Ludwig van Beethoven"
                              << ""
                              << "1810"
                              << "van beethoven_1810";
    // From the author the year keeps its case; the next row expects the same year lower-cased when
    // the name comes from the editor.
    QTest::newRow("year kept as written") << "Anna Berg"
                                          << ""
                                          << "1999A"
                                          << "berg_1999A";
    QTest::newRow("editor lower-cases the year") << ""
                                                 << "Anna Berg"
                                                 << "1999A"
                                                 << "berg_1999a";
    QTest::newRow("und separates") << QString::fromUtf8("Max Frisch und Ingeborg Bachmann") << ""
                                   << "1958"
                                   << "frisch_bachmann_1958";
    QTest::newRow("umlaut capital stays") << QString::fromUtf8("Ödön von Horváth") << ""
                                          << "1931" << QString::fromUtf8("von horváth_1931");
    // Without a year the whole name is lower-cased and the number passed last is appended
    // directly. The next row expects the same key from an editor written partly in capitals.
    QTest::newRow("no year") << "Anna Berg"
                             << ""
                             << ""
                             << "anna berg45678.5";
    QTest::newRow("editor without year") << ""
                                         << "Anna BERG"
                                         << ""
                                         << "anna berg45678.5";
    // With neither author nor editor the year is ignored, and the key is Auto_ followed by the
    // number.
    QTest::newRow("nobody") << ""
                            << ""
                            << "2000"
                            << "Auto_45678.5";
}

void TestPostingRules::automaticKey() {
    QFETCH(QString, autor);
    QFETCH(QString, herausgeber);
    QFETCH(QString, jahr);
    QFETCH(QString, key);
    // The fourth argument is the number that ends keys built without a year or without any name.
    QCOMPARE(AutomaticKey(autor, herausgeber, jahr, 45678.5), key);
}

void TestPostingRules::keyUsesPointAsDecimalSeparator() {
    // A comma would end the key when the program reads its own BibTeX back.
    const QLocale saved;
    // The German locale writes decimals with a comma. The saved locale is restored before
    // QCOMPARE, because a failing QCOMPARE returns at once and would leave the later slots running
    // in German.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString key = AutomaticKey(QString(), QString(), QString(), 46000.25);
    QLocale::setDefault(saved);
    QCOMPARE(key, QStringLiteral("Auto_46000.25"));
}

void TestPostingRules::ruleKeepsGivenKeyAndStamps() {
    RecordTable t;
    CreateNewRecordTable(t);
    // toDays gives the double that Datum holds, so asDateTime can be compared with it exactly.
    const double now = RecordTable::toDays(QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
    t.append();
    t.setAsString(Fld::Kuerzel, QStringLiteral("given"));
    t.setAsString(Fld::Autor, QStringLiteral("Anna Berg"));
    t.setAsString(Fld::Jahr, QStringLiteral("1999"));
    // When the key editor shows the key already in the record, the rule keeps that key and stamps
    // Datum with the given time.
    ApplyBeforePostRule(t, QStringLiteral("given"), now);
    QCOMPARE(t.asString(Fld::Kuerzel), QStringLiteral("given"));
    QCOMPARE(t.asDateTime(Fld::Datum), now);
    ApplyBeforePostRule(t, QString(), now); // the key editor shows nothing: a key is built
    QCOMPARE(t.asString(Fld::Kuerzel), QStringLiteral("berg_1999"));
    // An author of 51 x's and a Y, with no year, gives a key far longer than the field, since the
    // whole name and the number make it up.
    t.setAsString(Fld::Autor, QString(51, QLatin1Char('x')) + QStringLiteral(" Y"));
    t.setAsString(Fld::Jahr, QString());
    ApplyBeforePostRule(t, QString(), now);
    QCOMPARE(t.asUtf8(Fld::Kuerzel).size(), 50); // cut by the field
}

void TestPostingRules::duplicateKeys() {
    RecordTable t;
    CreateNewRecordTable(t);
    // With record order, the positions FindDuplicateKey returns follow the order of the add calls,
    // counted from 1.
    t.setIndexName(QString()); // record order
    add(t, QStringLiteral("Meier2000"));
    add(t, QStringLiteral("other"));
    // When no key repeats, -1 is returned and the table is left at eof.
    QCOMPARE(FindDuplicateKey(t), -1);
    QVERIFY(t.eof());
    add(t, QStringLiteral("meier2000"));
    // Keys are compared without case, so meier2000 repeats Meier2000 and position 3, the later
    // record, is returned.
    QCOMPARE(FindDuplicateKey(t), 3);
    QCOMPARE(t.asString(Fld::Kuerzel), QStringLiteral("meier2000")); // the later occurrence is current
    // Deleting the current record removes the later duplicate, so the two empty keys added next
    // sit at positions 3 and 4.
    t.deleteRecord();
    add(t, QString());
    add(t, QString());
    QCOMPARE(FindDuplicateKey(t), 4); // two empty keys repeat each other
}

void TestPostingRules::duplicateKeysFollowFilter() {
    RecordTable t;
    CreateNewRecordTable(t);
    add(t, QStringLiteral("x"));
    t.append();
    t.setAsString(Fld::Kuerzel, QStringLiteral("x"));
    t.setAsInteger(Fld::Status, 1);
    t.post();
    // Only the second x record has status 1, so with the filter on the search sees a single x and
    // finds no repeat.
    t.setFilterExpression(QStringLiteral("Status = 1"));
    t.setFiltered(true);
    QCOMPARE(FindDuplicateKey(t), -1);
    t.setFiltered(false);
    QVERIFY(FindDuplicateKey(t) > 0);
}

void TestPostingRules::columnSortToggles() {
    RecordTable t;
    CreateNewRecordTable(t);
    add(t, QStringLiteral("a"), QStringLiteral("Mitte"));
    add(t, QStringLiteral("b"), QStringLiteral("Anfang"));
    add(t, QStringLiteral("c"), QStringLiteral("Zuletzt"));
    // Makes the record with key a current, so the test can check that the sort keeps it current.
    t.first();
    // An unknown field name returns false. A field name in any case is matched, and the first
    // toggle sorts ascending under an index named after the field with __IdxA.
    QVERIFY(!ToggleColumnSort(t, QStringLiteral("Nichtda")));
    QVERIFY(ToggleColumnSort(t, QStringLiteral("titel")));
    QCOMPARE(t.indexName(), QStringLiteral("Titel__IdxA"));
    QCOMPARE(columnTexts(t, Fld::Titel), (QStringList{"Anfang", "Mitte", "Zuletzt"}));
    QCOMPARE(t.asString(Fld::Kuerzel), QStringLiteral("a")); // the current record stays current
    // A second toggle on the same field sorts descending, and a third sorts ascending again.
    QVERIFY(ToggleColumnSort(t, QStringLiteral("Titel")));
    QCOMPARE(columnTexts(t, Fld::Titel), (QStringList{"Zuletzt", "Mitte", "Anfang"}));
    QVERIFY(ToggleColumnSort(t, QStringLiteral("Titel")));
    QCOMPARE(t.indexName(), QStringLiteral("Titel__IdxA"));
    QVERIFY(ToggleColumnSort(t, QStringLiteral("Kuerzel")));
    QVERIFY(ToggleColumnSort(t, QStringLiteral("Titel")));
    QCOMPARE(t.indexName(), QStringLiteral("Titel__IdxA")); // a field sorted again starts ascending
}

void TestPostingRules::columnSortLimit() {
    RecordTable t;
    CreateNewRecordTable(t);
    add(t, QStringLiteral("a"));
    // Each of the four fields is toggled twice, ascending then descending. Afterwards the table is
    // expected to hold MaxIndexesCount orders, with the last one descending on Verlag.
    const char* const fields[] = {"Autor", "Titel", "Jahr", "Verlag"};
    for (const char* f : fields) {
        QVERIFY(ToggleColumnSort(t, QString::fromLatin1(f)));
        QVERIFY(ToggleColumnSort(t, QString::fromLatin1(f)));
    }
    QCOMPARE(t.orderCount(), RecordTable::MaxIndexesCount);
    QCOMPARE(t.indexName(), QStringLiteral("Verlag__IdxD"));
    // A field without an order of its own would need one more definition, so ToggleColumnSort
    // throws TableError.
    QVERIFY_THROWS_EXCEPTION(TableError, ToggleColumnSort(t, QStringLiteral("Ort")));
    QCOMPARE(t.indexName(), QStringLiteral("Verlag__IdxD")); // the order stays
    QVERIFY(ToggleColumnSort(t, QStringLiteral("Autor")));   // existing definitions can still be used
    QCOMPARE(t.indexName(), QStringLiteral("Autor__IdxA"));
}

QTEST_GUILESS_MAIN(TestPostingRules)
#include "test_postingrules.moc"
