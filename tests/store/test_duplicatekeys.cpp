/*
 * Checks the key checks on records. FindDuplicateKey walks the visible records in the table's
 * order and reports the record number of the first record whose key repeats an earlier one,
 * leaving the cursor there. RemoveDuplicateKeys deletes every such later repeat.
 * KeyTakenByAnotherRecord asks whether a key is stored in some other record. The member table is
 * refilled by fill for each test, and cleanup resets the default locale that one test changes.
 */
#include "duplicatekeys.h"
#include "recordfields.h"
#include "recordtable.h"
#include "tabletexts.h"

#include <QtTest>

class TestDuplicateKeys : public QObject {
    Q_OBJECT

    RecordTable table_;

    void fill(const QStringList& keys) {
        // The member table outlives each test, so a filter switched on by an earlier test is
        // turned off before the table is rebuilt.
        table_.setFiltered(false);
        CreateNewRecordTable(table_);
        // With no index the records stay in the order appended, so the expected record numbers are
        // positions in the key list.
        table_.setIndexName(QString());
        for (const QString& key : keys) {
            table_.append();
            table_.setAsString(Fld::Kuerzel, key);
            table_.setAsString(Fld::Titel, QStringLiteral("t"));
            table_.post();
        }
    }

private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void findsTheLaterRecord_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<int>("recNo");
        const QList<QPair<const char*, QStringList>> cases{
            {"no repeat", {"a", "b", "c"}},
            {"case differs", {"Meier2000", "x", "meier2000"}},
            {"umlaut case differs", {"Müller", "MÜLLER"}},
            {"accent differs", {"muller", "müller"}},
            {"a sign that folds into a letter", {"kelvin", "\u212Aelvin"}},
            {"two empty keys", {"", "a", ""}},
            {"first repeat reported", {"a", "b", "b", "a"}},
            {"empty table", {}},
        };
        // Matched to cases by position and run under both locales, so the locale must not change
        // any result. For example, {"a", "b", "b", "a"} reports 3, the second b, because it is met
        // before the second a. Case folds, the Kelvin sign included, while accents keep keys
        // apart.
        const int found[] = {-1, 3, 2, -1, 2, 3, 3, -1};
        for (const QString& locale : {QStringLiteral("C"), QStringLiteral("de_DE")})
            for (int i = 0; i < cases.size(); ++i)
                QTest::newRow(qPrintable(locale + QStringLiteral(": ") + QLatin1String(cases[i].first)))
                    << locale << cases[i].second << found[i];
    }
    void findsTheLaterRecord() {
        QFETCH(QString, locale);
        QFETCH(QStringList, keys);
        QFETCH(int, recNo);
        QLocale::setDefault(QLocale(locale));
        fill(keys);
        QCOMPARE(FindDuplicateKey(table_), recNo);
        // A result of -1 means no repeat, and the cursor has then run past the last record.
        if (recNo > 0)
            QCOMPARE(table_.recNo(), recNo);
        else
            QVERIFY(table_.eof());
    }

    void followsOrderAndFilter() {
        fill({"b", "B", "a", "c", "A"});
        table_.setIndexFieldNames(QStringLiteral("Titel;Kuerzel"));
        // Ordered by key (case-sensitive): A, B, a, b, c; the later of a pair in that order is reported.
        const int found = FindDuplicateKey(table_);
        QCOMPARE(found, 3);
        QCOMPARE(table_.asString(Fld::Kuerzel), QStringLiteral("a"));
        table_.setFilterExpression(QStringLiteral("Kuerzel <> 'a'"));
        table_.setFiltered(true);
        // With the filter on, b, appended first, is now the later of the pair B and b and is
        // reported as record 4.
        QCOMPARE(FindDuplicateKey(table_), 4);
        QCOMPARE(table_.asString(Fld::Kuerzel), QStringLiteral("b"));
    }

    void removesEveryLaterRepeat() {
        fill({"a", "b", "A", "c", "b", "a", "d", "d"}); // the hidden pair of "d" stays
        table_.setFilterExpression(QStringLiteral("Kuerzel <> 'd'"));
        table_.setFiltered(true);
        // The visible keys are a, b, A, c, b, a. The A, the second b and the second a go, three in
        // all, while the hidden d records stay.
        QCOMPARE(RemoveDuplicateKeys(table_), 3);
        QCOMPARE(FindDuplicateKey(table_), -1);
        table_.setFiltered(false);
        QCOMPARE(columnTexts(table_, Fld::Kuerzel), (QStringList{"a", "b", "c", "d", "d"}));
    }

    void postsAPendingEdit() {
        fill({"a", "b"});
        table_.last();
        table_.edit();
        table_.setAsString(Fld::Kuerzel, QStringLiteral("A"));
        // The typed A is posted before the search, so the table is back in Browse and record 2 is
        // found as a repeat of a.
        QCOMPARE(FindDuplicateKey(table_), 2);
        QCOMPARE(table_.state(), RecordTable::State::Browse);
    }

    void keyTakenByAnotherRecord_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("taken");
        // The current record is "goethe"; "faust" is hidden by the filter.
        QTest::newRow("its own stored key") << "browse"
                                            << "goethe" << false;
        QTest::newRow("another record's key") << "browse"
                                              << "schiller" << true;
        QTest::newRow("a key the filter hides") << "browse"
                                                << "faust" << true;
        QTest::newRow("a free key") << "browse"
                                    << "lessing" << false;
        // Unlike FindDuplicateKey, this check compares case exactly.
        QTest::newRow("case counts") << "browse"
                                     << "Schiller" << false;
        QTest::newRow("empty key of no record") << "browse"
                                                << "" << false;
        // The comparison uses the stored record, so goethe is still its own key even though the
        // field now reads "typed".
        QTest::newRow("own key while edited") << "edit"
                                              << "goethe" << false;
        // A new record has no stored key of its own, so goethe already belongs to another record.
        QTest::newRow("every stored key counts for a new record") << "insert"
                                                                  << "goethe" << true;
    }
    void keyTakenByAnotherRecord() {
        QFETCH(QString, state);
        QFETCH(QString, key);
        QFETCH(bool, taken);
        fill({"goethe", "schiller", "faust"});
        table_.setFilterExpression(QStringLiteral("Kuerzel <> 'faust'"));
        table_.setFiltered(true);
        table_.first();
        if (state == QLatin1String("edit")) {
            table_.edit();
            table_.setAsString(Fld::Kuerzel, QStringLiteral("typed"));
        } else if (state == QLatin1String("insert")) {
            table_.append();
        }
        QCOMPARE(KeyTakenByAnotherRecord(table_, key), taken);
    }
};

QTEST_GUILESS_MAIN(TestDuplicateKeys)
#include "test_duplicatekeys.moc"
