/*
 * Checks RecordFilter, which decides for each record whether a RecordTable shows it, and the two
 * distance functions behind its near matches. initTestCase fills one shared table from Rows in
 * record order and hooks filter_.accepts into the table's filter callback. init then turns
 * filtering off and clears the expression before each slot, and each filtering slot sets its own
 * criteria. The distance slots check LevenshteinDistance against hand-worked costs, and
 * WeightedDistance with a limit against LevenshteinDistance. The filter slots read the keys of the
 * records still shown through columnTexts.
 */
#include "recordfields.h"
#include "recordfilter.h"
#include "recordtable.h"
#include "tabletexts.h"
#include "utf8case.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// One record of the filter table: its key and the values of some fields.
struct Row {
    // Written to Kuerzel. The expected key lists name records by it.
    const char* key;
    // Pairs of a field number and the text set in that field.
    QList<QPair<int, QString>> values;
    int status = 0; // 0: empty
};

// The order of Rows is the order the expected key lists follow. The list rows expect
// StatusAcquired to select status 1, StatusOrdered status 2 and StatusWishList status 4.
const Row Rows[] = {
    {"autor", {{Fld::Autor, "Meier"}}, 1},
    {"schlagworte", {{Fld::Schlagworte, "MEIER, Physik"}}, 2},
    {"ueber", {{Fld::Titel, "Über alles"}}},
    {"notiz", {{Fld::Notiz, "meier"}}, 1},
    {"meyer", {{Fld::Autor, "Meyer"}}},
    {"schmidt", {{Fld::Autor, "Schmidt"}}},
    {"mueller", {{Fld::Autor, "Mueller"}}},
    {"kant", {{Fld::Autor, "Kant"}}},
    {"goethe", {{Fld::Autor, "Goethe"}, {Fld::Titel, "Faust"}}, 1},
    {"faust", {{Fld::Titel, "Faust II"}, {Fld::Herausgeber, "J. W. von Goethe"}}, 2},
    {"jahr", {{Fld::Jahr, "1808"}, {Fld::ISBN, "978-3-15-000001-4"}}, 4},
    {"dyck", {{Fld::Autor, "Van Dyck"}}},
};

} // namespace

class TestRecordFilter : public QObject {
    Q_OBJECT

    RecordTable table_;
    // The callback captures this and reads filter_, so criteria set in a slot apply to the table's
    // next filtered reads.
    RecordFilter filter_;

private slots:
    void initTestCase() {
        CreateNewRecordTable(table_);
        // Record order, so columnTexts lists keys in the order of Rows.
        table_.setIndexName(QString());
        for (const Row& r : Rows) {
            table_.append();
            table_.setAsString(Fld::Kuerzel, QString::fromLatin1(r.key));
            for (const auto& v : r.values)
                table_.setAsString(v.first, v.second);
            if (r.status) table_.setAsInteger(Fld::Status, r.status);
            table_.post();
        }
        table_.setOnFilterRecord([this](RecordTable& t) { return filter_.accepts(t); });
    }

    void init() {
        // Only the table is reset here; filter_ keeps the previous slot's criteria until the next
        // setCriteria.
        table_.setFiltered(false);
        table_.setFilterExpression(QString());
    }

    // Distances of the typed text to the value, on bytes after trimming and upper-casing.
    void distances_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("distance");
        // Replacing a letter costs 2: one E to A gives 2, and the next row with two replacements
        // gives 4.
        QTest::newRow("one letter replaced") << "Meier"
                                             << "Maier" << 2;
        QTest::newRow("two letters replaced") << "Meyer"
                                              << "Maier" << 4;
        QTest::newRow("Schmidt for Schmitt") << "Schmidt"
                                             << "Schmitt" << 2;
        QTest::newRow("value cut to the typed length") << "Muelle"
                                                       << "Muller" << 6;
        // é is two UTF-8 bytes, and each extra typed byte costs 1, giving 2.
        QTest::newRow("each extra typed byte costs 1") << "Kant"
                                                       << "Kanté" << 2;
        QTest::newRow("case does not count") << "Go"
                                             << "go" << 0;
        QTest::newRow("umlauts are upper-cased too") << "müller"
                                                     << "MÜLLER" << 0;
        QTest::newRow("blanks at both ends do not count") << "  Meier "
                                                          << "Maier " << 2;
        // The second E of the value is missing from the text, costing 5.
        QTest::newRow("a value byte the text lacks costs 5") << "Meier"
                                                             << "Meir" << 5;
        QTest::newRow("empty value") << ""
                                     << "abc" << 3;
        // Three value bytes with nothing typed cost 3 × 5 = 15.
        QTest::newRow("empty text") << "abc"
                                    << "" << 15;
        QTest::newRow("both empty") << ""
                                    << "" << 0;
    }
    void distances() {
        QFETCH(QString, value);
        QFETCH(QString, typed);
        QFETCH(int, distance);
        QCOMPARE(LevenshteinDistance(value, typed), distance);
    }

    // The distance with a limit computes only a band of the table: it must agree with the whole table wherever the
    // whole table stays within the limit.
    void limitedDistanceAgreesWithTheWholeTable() {
        // The fixed seed makes the 3000 pairs the same on every run. Words are 0 to 8 letters from
        // a, b and c, so empty words and near pairs are frequent.
        QRandomGenerator rng(17);
        auto word = [&rng] {
            QByteArray w;
            for (int i = 0, n = int(rng.bounded(9)); i < n; ++i)
                w += char('a' + rng.bounded(3));
            return w;
        };
        for (int round = 0; round < 3000; ++round) {
            const QByteArray a = word(), b = word();
            const int exact = LevenshteinDistance(QString::fromLatin1(a), QString::fromLatin1(b));
            for (int limit : {0, 3, 7}) {
                // WeightedDistance takes upper-cased bytes, and any distance past the limit is
                // reported as limit + 1. That is why the expected value is the smaller of exact
                // and limit + 1.
                const int limited = WeightedDistance(Utf8Case::upper(a), Utf8Case::upper(b), limit);
                QVERIFY2(limited == qMin(exact, limit + 1),
                         qPrintable(QStringLiteral("%1 / %2 limit %3").arg(a, b).arg(limit)));
            }
        }
    }

    void longTextsNeedOnlyTwoRows() {
        // A pasted text of a megabyte against a value just as long.
        const QByteArray text(1 << 20, 'x');
        QByteArray value = text;
        QCOMPARE(WeightedDistance(value, text, 3), 0);
        value[500000] = 'y';
        // Each changed byte is one replacement costing 2. Two changes give 4, past the limit 3,
        // and 4 is also limit + 1.
        QCOMPARE(WeightedDistance(value, text, 3), 2);
        value[600000] = 'y';
        QCOMPARE(WeightedDistance(value, text, 3), 4);
        // On a 3000-byte slice around the first change, the unlimited function gives the same 2.
        QCOMPARE(LevenshteinDistance(QString::fromLatin1(value.mid(498000, 3000)),
                                     QString::fromLatin1(text.mid(498000, 3000))),
                 2);
    }

    void filterText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("field");
        QTest::addColumn<QStringList>("keys");
        // Read while filtering is off, so it holds every key, for rows where the filter passes all
        // records.
        const QStringList all = columnTexts(table_, Fld::Kuerzel);
        // Field -1 searches the full text. notiz, whose Notiz holds meier, is expected absent, so
        // Notiz is not among the fields read.
        QTest::newRow("full text: Autor and Schlagworte, any case")
            << "meier" << -1 << QStringList{"autor", "schlagworte"};
        QTest::newRow("full text: only A to Z fold, so über misses Über") << "über" << -1 << QStringList{};
        QTest::newRow("full text: Über itself") << "Über" << -1 << QStringList{"ueber"};
        QTest::newRow("full text: Herausgeber and ISBN are read") << "goethe" << -1 << QStringList{"goethe", "faust"};
        QTest::newRow("full text: ISBN") << "000001" << -1 << QStringList{"jahr"};
        QTest::newRow("full text: Jahr is not read") << "1808" << -1 << QStringList{};
        // The second setCriteria argument is the placeholder, and typing exactly it passes every
        // record.
        QTest::newRow("placeholder filters nothing") << "Filtertext" << -1 << all;
        QTest::newRow("empty text filters nothing") << "" << -1 << all;
        QTest::newRow("empty text filters nothing in one field") << "" << int(Fld::Autor) << all;
        // In one field near matches count: Meier is 2 from Maier and passes, while Meyer at 4 does
        // not.
        QTest::newRow("one field: Maier finds Meier, not Meyer") << "Maier" << int(Fld::Autor) << QStringList{"autor"};
        QTest::newRow("one field: Schmitt finds Schmidt") << "Schmitt" << int(Fld::Autor) << QStringList{"schmidt"};
        // MUELLE, the value cut to six bytes, is 6 from MULLER, past the limit.
        QTest::newRow("one field: Muller misses Mueller") << "Muller" << int(Fld::Autor) << QStringList{};
        // The limit itself passes: MEIER to MAIERS is one letter replaced (2) and one typed (1); a letter more is 4.
        QTest::newRow("one field: Maiers finds Meier at the limit")
            << "Maiers" << int(Fld::Autor) << QStringList{"autor"};
        QTest::newRow("one field: Maierst misses Meier") << "Maierst" << int(Fld::Autor) << QStringList{};
        // SCHMID, the value cut to the six typed bytes, is one letter from SCHMIT; the whole SCHMIDT is not near.
        QTest::newRow("one field: Schmit finds Schmidt by its beginning")
            << "Schmit" << int(Fld::Autor) << QStringList{"schmidt"};
        // The value cut to four bytes ends with a blank, which does not count: VAN is one letter from VIN.
        QTest::newRow("one field: a blank ending the cut value") << "Vin " << int(Fld::Autor) << QStringList{"dyck"};
        QTest::newRow("one field: Kanté finds Kant") << "Kanté" << int(Fld::Autor) << QStringList{"kant"};
        QTest::newRow("one field: go finds Goethe by its beginning")
            << "go" << int(Fld::Autor) << QStringList{"goethe"};
        // Both titles contain ust, and both records pass.
        QTest::newRow("one field: a part anywhere") << "ust" << int(Fld::Titel) << QStringList{"goethe", "faust"};
        QTest::newRow("one field: only that field") << "goethe" << int(Fld::Titel) << QStringList{};
        // One digit is near any other (distance 2): every record with a status passes.
        QTest::newRow("one field: a number field by its text")
            << "4" << int(Fld::Status) << QStringList{"autor", "schlagworte", "notiz", "goethe", "faust", "jahr"};
        // An empty value passes no text, although its distance to ab would be 2, one per typed
        // byte.
        QTest::newRow("one field: an empty value is not near a short text") << "ab" << int(Fld::Notiz) << QStringList{};
        // A field number the table lacks falls back to the full-text search.
        QTest::newRow("a field that is gone: full text") << "meier" << 99 << QStringList{"autor", "schlagworte"};
    }
    void filterText() {
        QFETCH(QString, text);
        QFETCH(int, field);
        QFETCH(QStringList, keys);
        // The field argument chooses between the full-text search (-1) and a near match in one
        // field.
        filter_.setCriteria(text, QStringLiteral("Filtertext"), field);
        table_.setFiltered(true);
        QCOMPARE(columnTexts(table_, Fld::Kuerzel), keys);
    }

    void listFilters_data() {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("acquired") << RecordFilter::statusExpression(StatusAcquired) << ""
                                  << QStringList{"autor", "notiz", "goethe"};
        QTest::newRow("ordered") << RecordFilter::statusExpression(StatusOrdered) << ""
                                 << QStringList{"schlagworte", "faust"};
        QTest::newRow("lent: none") << RecordFilter::statusExpression(StatusLent) << "" << QStringList{};
        QTest::newRow("noted") << RecordFilter::statusExpression(StatusWishList) << "" << QStringList{"jahr"};
        QTest::newRow("acquired and a text")
            << RecordFilter::statusExpression(StatusAcquired) << "goethe" << QStringList{"goethe"};
        // Rows sets no category, so category 1 matches nothing.
        QTest::newRow("category") << RecordFilter::categoryExpression(1) << "" << QStringList{};
    }
    void listFilters() {
        QFETCH(QString, expression);
        QFETCH(QString, text);
        QFETCH(QStringList, keys);
        // The expression and the text both apply, so a record must pass both; the
        // acquired-and-text row keeps only goethe.
        filter_.setCriteria(text, QStringLiteral("Filtertext"), -1);
        table_.setFilterExpression(expression);
        table_.setFiltered(true);
        QCOMPARE(columnTexts(table_, Fld::Kuerzel), keys);
    }

    void emptyStatusIsInNoList() {
        filter_.setCriteria(QString(), QStringLiteral("Filtertext"), -1);
        table_.setFiltered(true);
        // Records whose status was left at 0 are expected in none of the status lists 1 to 4.
        for (int status = 1; status <= 4; ++status) {
            table_.setFilterExpression(RecordFilter::statusExpression(status));
            for (const char* key : {"ueber", "meyer", "schmidt", "mueller", "kant"})
                QVERIFY(!columnTexts(table_, Fld::Kuerzel).contains(QLatin1String(key)));
        }
    }
};

QTEST_GUILESS_MAIN(TestRecordFilter)
#include "test_recordfilter.moc"
