#include "recordtable.h"
#include "tabletexts.h"

#include <QCollator>
#include <QDateTime>
#include <QSignalSpy>
#include <QtTest>
#include <numeric>
#include <utility>

// A small table with a key, a text, a number and a date field.
static void makeTable(RecordTable& t) {
    t.clearFieldDefs();
    t.addFieldDef(QStringLiteral("Kuerzel"), FieldKind::Text, 10);
    t.addFieldDef(QStringLiteral("Titel"), FieldKind::Text, 50);
    t.addFieldDef(QStringLiteral("Status"), FieldKind::SmallInt);
    t.addFieldDef(QStringLiteral("Datum"), FieldKind::DateTime);
    t.createTable();
}

static void addRecord(RecordTable& t, const QString& key, const QString& title = {}, int status = -1) {
    t.append();
    t.setAsString(0, key);
    if (!title.isNull()) t.setAsString(1, title);
    if (status >= 0) t.setAsInteger(2, status);
    t.post();
}

// Makes a locale the default for as long as it lives.
struct DefaultLocale {
    QLocale saved;
    explicit DefaultLocale(const QString& locale) { QLocale::setDefault(QLocale(locale)); }
    ~DefaultLocale() { QLocale::setDefault(saved); }
};

// The order of the titles by QCollator's comparison, which the window's sort has always kept: the locale's order,
// equal texts of a sort that keeps the case by their UTF-16, then the order given; a null text first.
static QList<int> todaysOrder(const QStringList& titles, const QString& locale, unsigned options) {
    const bool caseInsensitive = options & IxCaseInsensitive, descending = options & IxDescending;
    QCollator today{QLocale(locale)};
    today.setCaseSensitivity(caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    QList<int> order(titles.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const QString &x = titles.at(a), &y = titles.at(b);
        int r = x.isNull() || y.isNull() ? int(y.isNull()) - int(x.isNull()) : today.compare(x, y);
        if (r == 0 && !caseInsensitive) r = x.compare(y);
        return descending ? r > 0 : r < 0;
    });
    return order;
}

struct SortedOrders {
    QList<int> oneByOne, atOnce, fromAnother;
};

// The order in which a table sorted by the titles shows them, in the default locale: placed record by record into
// the sorted table, sorted at once from the record order, and sorted at once from another order (the keys'
// descending), in which titles that are equal must still follow the record order.
static SortedOrders sortedOrders(const QStringList& titles, unsigned options) {
    RecordTable t;
    makeTable(t);
    t.addIndex(QStringLiteral("Titel"), QStringLiteral("Titel"), options);
    t.addIndex(QStringLiteral("Kuerzel"), QStringLiteral("Kuerzel"), IxDescending);
    SortedOrders orders;
    for (QList<int>* order : {&orders.oneByOne, &orders.atOnce, &orders.fromAnother}) {
        t.setIndexName(order == &orders.oneByOne ? QStringLiteral("Titel")
                       : order == &orders.atOnce ? QString()
                                                 : QStringLiteral("Kuerzel"));
        if (order == &orders.oneByOne)
            for (int i = 0; i < titles.size(); ++i)
                addRecord(t, QString::number(i), titles.at(i));
        t.setIndexName(QStringLiteral("Titel"));
        for (const QString& key : columnTexts(t, 0))
            *order << key.toInt();
    }
    return orders;
}

class TestRecordTable : public QObject {
    Q_OBJECT
private slots:
    void textIsCutAtWholeCharacters_data();
    void textIsCutAtWholeCharacters();
    void textIsStoredAsItsUtf8_data();
    void textIsStoredAsItsUtf8();
    void emptyTextIsNotNull();
    void valuesByKind();
    void invalidNumberIsRefused();
    void movingPostsChangedAndDropsUnchangedNew();
    void editOnEmptyTableAppends();
    void recNoAndBookmarksFailSoftly();
    void beforePostAbortKeepsInsertState();
    void beforeDeleteAbortKeepsRecord();
    void deletingNewRecordSkipsQuestion();
    void deleteMovesToNext();
    void filterExpressionAndHandler();
    void locateAndLookup();
    void keyIndexOrdersCaseInsensitiveAndAcceptsDuplicates();
    void sortedOrderKeepsCurrentRecord();
    void recordsPostedInARowTakeTheirPlaces();
    void sortAtOnceAgreesWithPlacingOneByOne_data();
    void sortAtOnceAgreesWithPlacingOneByOne();
    void sortKeepsTodaysOrderInEveryLocale_data();
    void sortKeepsTodaysOrderInEveryLocale();
    void sortKeepsTodaysOrderOfLettersThatCombine_data();
    void sortKeepsTodaysOrderOfLettersThatCombine();
    void orderLimit();
    void copyFromRunsBeforePost();
    void moveFromTakesTheRecordsInTheirOrder();
    void pausedControlsNotifyOnceAtResume();
    void dateTimeConversion();
    void dateTimeText_data();
    void dateTimeText();
    void scanReadsLeaveTheCursor();
};

void TestRecordTable::textIsCutAtWholeCharacters_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("stored");
    QTest::newRow("ascii fits") << "abcdefghij"
                                << "abcdefghij";
    QTest::newRow("ascii cut") << "abcdefghijkl"
                               << "abcdefghij";
    // "ä" takes two bytes: the 10th byte would split it, so it goes whole.
    QTest::newRow("umlaut at the edge") << QString::fromUtf8("abcdefghiä") << "abcdefghi";
    QTest::newRow("umlaut fits") << QString::fromUtf8("abcdefghä") << QString::fromUtf8("abcdefghä");
    QTest::newRow("four-byte character") << QString::fromUtf8("abcdefg😀") << "abcdefg";
}

void TestRecordTable::textIsCutAtWholeCharacters() {
    QFETCH(QString, input);
    QFETCH(QString, stored);
    RecordTable t;
    makeTable(t);
    addRecord(t, input);
    QCOMPARE(t.asString(0), stored);
    QVERIFY(t.asUtf8(0).size() <= 10);
}

void TestRecordTable::textIsStoredAsItsUtf8_data() {
    QTest::addColumn<QString>("text");
    const QChar high(0xD83D), low(0xDE00);
    QTest::newRow("ascii") << QStringLiteral("Knuth 1984");
    QTest::newRow("two, three and four bytes") << QString::fromUtf8("ä€😀 ÿ\u07FF\u0800\uFFFF");
    QTest::newRow("pair") << QString(high) + low;
    QTest::newRow("high alone at the end") << QStringLiteral("x") + high;
    QTest::newRow("low alone") << QStringLiteral("a") + low + QStringLiteral("b");
    QTest::newRow("high before high") << QString(high) + high + low;
    QTest::newRow("NUL inside") << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
}

// Stored bytes are what QString::toUtf8 gives, broken surrogate pairs included.
void TestRecordTable::textIsStoredAsItsUtf8() {
    QFETCH(QString, text);
    RecordTable t;
    makeTable(t);
    addRecord(t, QStringLiteral("k"), text);
    QCOMPARE(t.asUtf8(1), text.toUtf8());
}

void TestRecordTable::emptyTextIsNotNull() {
    RecordTable t;
    makeTable(t);
    t.append();
    QVERIFY(t.isNull(1));
    t.setAsString(1, QString());
    QVERIFY(!t.isNull(1));
    t.setAsString(0, QStringLiteral("k"));
    t.post();
    QVERIFY(!t.isNull(1));
    QCOMPARE(t.asString(1), QString());
}

void TestRecordTable::valuesByKind() {
    RecordTable t;
    makeTable(t);
    t.append();
    t.setAsString(QStringLiteral("status"), QStringLiteral(" 3 "));
    t.setAsString(QStringLiteral("Datum"), QStringLiteral("24.12.2020 18:30:05"));
    t.post();
    QCOMPARE(t.asInteger(2), 3);
    QCOMPARE(t.asString(3), QStringLiteral("24.12.2020 18:30:05"));
    t.edit();
    t.setAsString(2, QString());
    t.post();
    QVERIFY(t.isNull(2));
    QCOMPARE(t.value(2), QVariant());
}

void TestRecordTable::invalidNumberIsRefused() {
    RecordTable t;
    makeTable(t);
    t.append();
    QVERIFY_THROWS_EXCEPTION(TableError, t.setAsString(2, QStringLiteral("drei")));
    QVERIFY_THROWS_EXCEPTION(TableError, t.setAsInteger(2, 40000));
    QVERIFY_THROWS_EXCEPTION(TableError, t.setAsString(3, QStringLiteral("gestern")));
    QVERIFY_THROWS_EXCEPTION(TableError, t.fieldByName(QStringLiteral("nope")));
    QVERIFY(t.isNull(2));
}

void TestRecordTable::movingPostsChangedAndDropsUnchangedNew() {
    RecordTable t;
    makeTable(t);
    addRecord(t, QStringLiteral("a"));
    addRecord(t, QStringLiteral("b"));
    t.append(); // unchanged new record
    t.first();
    QCOMPARE(t.recordCount(), 2);
    t.edit();
    t.setAsString(1, QStringLiteral("changed"));
    t.next();
    QCOMPARE(t.state(), RecordTable::State::Browse);
    t.first();
    QCOMPARE(t.asString(1), QStringLiteral("changed"));
    t.append();
    t.setAsString(0, QStringLiteral("c"));
    t.first(); // a changed new record is posted by the move
    QCOMPARE(t.recordCount(), 3);
}

void TestRecordTable::editOnEmptyTableAppends() {
    RecordTable t;
    makeTable(t);
    QVERIFY(t.isEmpty());
    t.edit();
    QCOMPARE(t.state(), RecordTable::State::Insert);
    QCOMPARE(t.recNo(), 0);
}

void TestRecordTable::recNoAndBookmarksFailSoftly() {
    RecordTable t;
    makeTable(t);
    addRecord(t, QStringLiteral("a"), {}, 1);
    addRecord(t, QStringLiteral("b"), {}, 2);
    addRecord(t, QStringLiteral("c"), {}, 1);
    t.setRecNo(2);
    const RecordTable::Bookmark b = t.bookmark();
    QVERIFY(!t.setRecNo(0));
    QVERIFY(!t.setRecNo(4));
    t.setFilterExpression(QStringLiteral("Status = 1"));
    t.setFiltered(true);
    QVERIFY(!t.setRecNo(2)); // hidden by the filter
    QVERIFY(t.setRecNo(3));
    QCOMPARE(t.asString(0), QStringLiteral("c"));
    t.setFiltered(false);
    QVERIFY(t.gotoBookmark(b));
    t.deleteRecord();
    QVERIFY(!t.bookmarkValid(b));
    QVERIFY(!t.gotoBookmark(b));
    QCOMPARE(t.asString(0), QStringLiteral("c"));
}

void TestRecordTable::beforePostAbortKeepsInsertState() {
    RecordTable t;
    makeTable(t);
    t.setBeforePost([](RecordTable&) { throw AbortOperation(); });
    t.append();
    t.setAsString(0, QStringLiteral("x"));
    QVERIFY_THROWS_EXCEPTION(AbortOperation, t.post());
    QCOMPARE(t.state(), RecordTable::State::Insert);
    QCOMPARE(t.recordCount(), 0);
    t.setBeforePost([](RecordTable& tab) { tab.setAsString(1, QStringLiteral("stamped")); });
    t.post();
    QCOMPARE(t.recordCount(), 1);
    QCOMPARE(t.asString(1), QStringLiteral("stamped"));
}

void TestRecordTable::beforeDeleteAbortKeepsRecord() {
    RecordTable t;
    makeTable(t);
    addRecord(t, QStringLiteral("a"));
    t.setBeforeDelete([](RecordTable&) { throw AbortOperation(); });
    QVERIFY_THROWS_EXCEPTION(AbortOperation, t.deleteRecord());
    QCOMPARE(t.recordCount(), 1);
}

void TestRecordTable::deletingNewRecordSkipsQuestion() {
    RecordTable t;
    makeTable(t);
    addRecord(t, QStringLiteral("a"));
    int asked = 0;
    t.setBeforeDelete([&](RecordTable&) { ++asked; });
    t.append();
    t.setAsString(0, QStringLiteral("new"));
    t.deleteRecord();
    QCOMPARE(asked, 0);
    QCOMPARE(t.recordCount(), 1);
    QCOMPARE(t.state(), RecordTable::State::Browse);
}

void TestRecordTable::deleteMovesToNext() {
    RecordTable t;
    makeTable(t);
    for (const char* k : {"a", "b", "c"})
        addRecord(t, QString::fromLatin1(k));
    int scrolled = 0;
    t.setAfterScroll([&](RecordTable&) { ++scrolled; });
    t.setRecNo(2);
    scrolled = 0;
    t.deleteRecord();
    QCOMPARE(t.asString(0), QStringLiteral("c"));
    QCOMPARE(scrolled, 1);
    t.deleteRecord(); // the last one: the previous becomes current
    QCOMPARE(t.asString(0), QStringLiteral("a"));
    QCOMPARE(columnTexts(t, 0), QStringList{QStringLiteral("a")});
}

void TestRecordTable::filterExpressionAndHandler() {
    RecordTable t;
    makeTable(t);
    addRecord(t, QStringLiteral("a"), QStringLiteral("Goethe"), 1);
    addRecord(t, QStringLiteral("b"), QStringLiteral("Schiller"), 1);
    addRecord(t, QStringLiteral("c"), QStringLiteral("Goethe"), 2);
    addRecord(t, QStringLiteral("d"), QStringLiteral("Goethe"));
    t.setFilterExpression(QStringLiteral("Status = 1"));
    t.setFiltered(true);
    QCOMPARE(columnTexts(t, 0), (QStringList{"a", "b"}));
    t.setOnFilterRecord([](RecordTable& tab) { return tab.asString(1) == QLatin1String("Goethe"); });
    QCOMPARE(columnTexts(t, 0), QStringList{"a"});
    QCOMPARE(t.recordCount(), 4); // hidden records still count
    t.setFilterExpression(QString());
    QCOMPARE(columnTexts(t, 0), (QStringList{"a", "c", "d"}));
    QVERIFY_THROWS_EXCEPTION(TableError, t.setFilterExpression(QStringLiteral("Status ==")));
    t.setFiltered(false);
    QCOMPARE(t.visibleCount(), 4);
}

void TestRecordTable::locateAndLookup() {
    RecordTable t;
    makeTable(t);
    addRecord(t, QStringLiteral("meier2000"), QStringLiteral("Erster"));
    addRecord(t, QStringLiteral("Schmidt"), QStringLiteral("Zweiter"));
    t.first();
    QVERIFY(!t.locate(QStringLiteral("Kuerzel"), QStringLiteral("schmidt")));
    QVERIFY(t.locate(QStringLiteral("Kuerzel"), QStringLiteral("schmidt"), RecordTable::LoCaseInsensitive));
    QCOMPARE(t.asString(1), QStringLiteral("Zweiter"));
    QVERIFY(t.locate(0, QStringLiteral("meier"), RecordTable::LoPartialKey));
    QCOMPARE(t.asString(1), QStringLiteral("Erster"));
    const QVariant v = t.lookup(QStringLiteral("Kuerzel"), QStringLiteral("Schmidt"), QStringLiteral("Titel"));
    QCOMPARE(v.toString(), QStringLiteral("Zweiter"));
    QCOMPARE(t.asString(1), QStringLiteral("Erster")); // lookup does not move
    QVERIFY(t.lookup(QStringLiteral("Kuerzel"), QStringLiteral("x"), QStringLiteral("Titel")).isNull());
}

void TestRecordTable::keyIndexOrdersCaseInsensitiveAndAcceptsDuplicates() {
    RecordTable t;
    t.clearFieldDefs();
    t.addFieldDef(QStringLiteral("Kuerzel"), FieldKind::Text, 50);
    t.addIndexDef({QStringLiteral("index_Kuerzel"), QStringLiteral("Kuerzel"), IxPrimary | IxUnique | IxCaseInsensitive,
                   QString()});
    t.setIndexName(QStringLiteral("index_Kuerzel"));
    t.createTable();
    for (const char* k : {"b", "C", "a", "b"})
        addRecord(t, QString::fromLatin1(k));
    QCOMPARE(columnTexts(t, 0), (QStringList{"a", "b", "b", "C"}));
    QCOMPARE(t.indexName(), QStringLiteral("index_Kuerzel"));
    QCOMPARE(t.orderCount(), 2);
}

void TestRecordTable::recordsPostedInARowTakeTheirPlaces() {
    RecordTable t;
    makeTable(t);
    t.setIndexFieldNames(QStringLiteral("Kuerzel"));
    for (const char* k : {"m", "c", "x"})
        addRecord(t, QString::fromLatin1(k));
    QCOMPARE(columnTexts(t, 0), (QStringList{"c", "m", "x"}));
    // Many records in a row, as an import posts them: each is the current record after its post, in its place.
    t.disableControls();
    for (const char* k : {"z", "b", "n", "a", "m", "y"})
        addRecord(t, QString::fromLatin1(k), QString::fromLatin1(k).toUpper());
    QCOMPARE(t.asString(0), QStringLiteral("y"));
    QCOMPARE(t.textAt(t.bookmarkAtRecNo(1), 0), QStringLiteral("a"));
    QCOMPARE(t.recNo(), 8);
    const RecordTable::Bookmark y = t.bookmark();
    addRecord(t, QStringLiteral("0"));
    QCOMPARE(t.recNoOf(y), 9);
    addRecord(t, QStringLiteral("00"));
    QCOMPARE(t.textAt(t.bookmarkAt(1), 0), QStringLiteral("00"));
    t.deleteRecord();
    t.first();
    t.deleteRecord();
    t.enableControls();
    QCOMPARE(columnTexts(t, 0), (QStringList{"a", "b", "c", "m", "m", "n", "x", "y", "z"}));
    // The earlier of two equal keys comes first.
    QCOMPARE(t.textAt(t.visibleBookmark(4), 1), QStringLiteral("M"));
    QCOMPARE(t.visibleRowOf(y), 7);
    addRecord(t, QStringLiteral("d"));
    t.next();
    QCOMPARE(t.asString(0), QStringLiteral("m"));
    addRecord(t, QStringLiteral("0"));
    t.deleteRecord();
    QCOMPARE(t.asString(0), QStringLiteral("a"));
    addRecord(t, QStringLiteral("zz"));
    QVERIFY(t.setRecNo(2));
    QCOMPARE(t.asString(0), QStringLiteral("b"));
    addRecord(t, QStringLiteral("e"));
    t.last();
    QCOMPARE(t.asString(0), QStringLiteral("zz"));
    addRecord(t, QStringLiteral("f"));
    QVERIFY(t.gotoBookmark(y));
    QCOMPARE(t.recNo(), 11);
    QCOMPARE(columnTexts(t, 0), (QStringList{"a", "b", "c", "d", "e", "f", "m", "m", "n", "x", "y", "z", "zz"}));
    // The record order again, and the sorted one made anew.
    t.setIndexFieldNames(QString());
    QCOMPARE(columnTexts(t, 0), (QStringList{"m", "c", "x", "z", "b", "n", "a", "m", "y", "d", "zz", "e", "f"}));
    QCOMPARE(t.recNo(), 9);
}

void TestRecordTable::sortAtOnceAgreesWithPlacingOneByOne_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<unsigned>("options");
    QTest::addColumn<QString>("prefix"); // put before every title
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<bool>("broken"); // records whose stored bytes are no valid UTF-8 are added
    const QStringList mixed{
        "b", "\u00C4rger", "a", "B", "\u00E4rger", "Arger", "", "\u00DF", "ss", "a-b", "ab", "A", "\U0001F600",
        "\uFFFD", "b",
        // Texts alike in their first eight bytes and more.
        "Abenteuer", "Abenteuer im Wald", "Abenteuer im Walde", "abenteuer im wald", "Abenteue\u00E4",
        "Abenteue\U0001F600", "Abenteue\uE000", "Abenteue", QStringLiteral("Abenteue") + QChar(0),
        QStringLiteral("Abenteuer im Wald") + QChar(0),
        // Alike in their first 32 bytes and more, and in their first 40.
        "Grundlagen der Theorie und Praxis", "Grundlagen der Theorie und Praxis der Physik",
        "Grundlagen der Theorie und Praxis der Chemie", "grundlagen der Theorie und Praxis der",
        "Grundlagen der Theorie und Praxis der \u00D6kologie", "Grundlagen der Theorie und Praxis der Physik, Teil 2",
        "Grundlagen der Theorie und Praxis der Physik, Teil 1", "Grundlagen der Theorie und Praxis der Physik, teil 1",
        "Grundlagen der Theorie und Praxis der Physik, Teil",
        // The same text as before with a status below that one's (the third title's is 2), so that the second key
        // orders them against the record order.
        "a", "a"};
    // Texts whose UTF-8 begins with the same byte, the lead byte of a character.
    const QStringList leadByte{"\u00E4",           "\u00E5",       "\u00E6",       "\u00E4b", "\u00C4",
                               "\u00E5\U0001F600", "\u00E5\uE000", "\u00E5\uFFFD", "\u00C5",  "\u00E4"};
    const struct {
        const char* name;
        QString prefix;
        QStringList titles;
        bool broken;
    } sets[] = {{"mixed", QString(), mixed, true},
                {"one beginning", QStringLiteral("https://www.example.org/"), mixed, true},
                {"one lead byte", QString(), leadByte, false}};
    for (const char* locale : {"C", "de_DE"}) {
        for (const auto& set : sets) {
            QTest::addRow("%s, %s, case", locale, set.name) << locale << 0u << set.prefix << set.titles << set.broken;
            QTest::addRow("%s, %s, case, descending", locale, set.name)
                << locale << unsigned(IxDescending) << set.prefix << set.titles << set.broken;
            QTest::addRow("%s, %s, no case", locale, set.name)
                << locale << unsigned(IxCaseInsensitive) << set.prefix << set.titles << set.broken;
            QTest::addRow("%s, %s, no case, descending", locale, set.name)
                << locale << unsigned(IxCaseInsensitive | IxDescending) << set.prefix << set.titles << set.broken;
        }
    }
}

void TestRecordTable::sortAtOnceAgreesWithPlacingOneByOne() {
    QFETCH(QString, locale);
    QFETCH(unsigned, options);
    const QLocale saved;
    QLocale::setDefault(QLocale(locale));
    RecordTable t;
    makeTable(t);
    t.addIndex(QStringLiteral("Titel_Status"), QStringLiteral("Titel;Status"), options, QStringLiteral("Titel"));
    t.setIndexName(QStringLiteral("Titel_Status"));
    QFETCH(QString, prefix);
    QFETCH(QStringList, titles);
    QFETCH(bool, broken);
    int status = 0;
    for (const QString& title : titles) {
        addRecord(t, QStringLiteral("k"), prefix + title, status++ % 3);
        QVERIFY(t.recNo() > 0); // each record takes its place now
    }
    addRecord(t, QStringLiteral("k")); // no title: a null text
    // Stored bytes that are no valid UTF-8 (a record file can hold them) sort as they decode.
    for (const QByteArray& bytes : {QByteArray("a\xFF"), QByteArray("\xED\xA0\x80"), QByteArray("\xEE\x80\x80")}) {
        if (!broken) break;
        t.append();
        t.setAsUtf8(1, prefix.toUtf8() + bytes);
        t.post();
        QVERIFY(t.recNo() > 0);
    }
    const QStringList oneByOne = columnTexts(t, 1);
    const QList<QVariant> statusOneByOne = [&] {
        QList<QVariant> v;
        for (int row = 0; row < t.visibleCount(); ++row)
            v << t.valueAt(t.visibleBookmark(row), 2);
        return v;
    }();
    t.setIndexName(QString());
    t.setIndexName(QStringLiteral("Titel_Status"));
    QLocale::setDefault(saved);
    QCOMPARE(columnTexts(t, 1), oneByOne);
    for (int row = 0; row < t.visibleCount(); ++row)
        QCOMPARE(t.valueAt(t.visibleBookmark(row), 2), statusOneByOne.at(row));
}

void TestRecordTable::sortKeepsTodaysOrderInEveryLocale_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<unsigned>("options");
    for (const char* locale : {"de_DE", "en_US", "C"}) {
        QTest::addRow("%s, case", locale) << locale << 0u;
        QTest::addRow("%s, case, descending", locale) << locale << unsigned(IxDescending);
        QTest::addRow("%s, no case", locale) << locale << unsigned(IxCaseInsensitive);
        QTest::addRow("%s, no case, descending", locale) << locale << unsigned(IxCaseInsensitive | IxDescending);
    }
}

// The order of a sort, at once and record by record, is the one QCollator's comparison gave: the locale's order,
// equal texts of a sort that keeps the case by their UTF-16, then the record order; a null text first.
void TestRecordTable::sortKeepsTodaysOrderInEveryLocale() {
    QFETCH(QString, locale);
    QFETCH(unsigned, options);
    const QStringList titles{"Müller",  "Mueller",  "Muller",   "müller", "MÜLLER", "Straße", "Strasse",
                             "STRASSE", "strasse",  "ß",        "ss",     "SS",     "Äpfel",  "Apfel",
                             "apfel",   "Zebra",    "zebra",    "Öl",     "Ol",     "Ost",    "Über",
                             "uber",    "éclair",   "Eclair",   "eclair", "École",  "é",      "é",
                             "",        "Ångström", "Angstrom", "apfel",  "Müller", QString()};
    const DefaultLocale restore(locale);
    const QList<int> expected = todaysOrder(titles, locale, options);
    const SortedOrders sorted = sortedOrders(titles, options);
    QCOMPARE(sorted.oneByOne, expected);
    QCOMPARE(sorted.atOnce, expected);
    QCOMPARE(sorted.fromAnother, expected);
}

void TestRecordTable::sortKeepsTodaysOrderOfLettersThatCombine_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("titles");
    // Letters that a locale reads together ("ch" in Czech, "l·l" in Catalan, the breve after a Cyrillic "и", "aa" in
    // Danish), decomposed letters whose marks normalisation reorders (also marks that weigh as letters), expansions
    // ("ß", "æ", "ǆ"), texts the collator ignores in part or whole, Greek, Thai vowels before their consonant,
    // characters whose weights differ only in their last bytes, and the same texts among plain ones.
    const QStringList plain{"cesta",  "chata",   "hora",   "Hora", "chůze", "Cesta", "ila", "íla",  "illa", "il·la",
                            "ilb",    "й",       "й",      "иа",   "и",     "á̖",     "á̖",   "á̖",    "a",    "b",
                            "Straße", "Strasse", "straße", "Æra",  "Aera",  "aera",  "ǆem", "dzem", "džem", "aa",
                            "Aa",     "å",       "ab",     "αβ",   "Αβ",    "เก",    "กเ",  "",    "a",   "a",
                            "",       "	",       "a b",    "a b",  "a-b",   "Zz",    "z"};
    // The same without the letters that no locale reads alone (the middle dot, the breve, the Thai letters).
    QStringList latin = plain;
    latin.removeIf([](const QString& t) {
        return std::any_of(t.begin(), t.end(),
                           [](QChar c) { return c == u'\u00B7' || c == u'\u0306' || c >= u'\u0E00'; });
    });
    for (const char* locale : {"cs_CZ", "ca_ES", "da_DK", "de_DE", "en_US", "sv_SE", "ru_RU", "th_TH"}) {
        QTest::addRow("%s", locale) << locale << plain;
        QTest::addRow("%s, no letters read together everywhere", locale) << locale << latin;
    }
    // Letters that read together met only in the last text, after texts whose letters all weigh alone.
    QTest::addRow("cs_CZ, \"ch\" last") << "cs_CZ" << QStringList{"Abend", "Zebra", "Bad", "ab", "Dom", "iz", "Chata"};
    QTest::addRow("da_DK, \"aa\" last") << "da_DK" << QStringList{"Zebra", "Bord", "Ore", "zz", "Aarhus"};
    QTest::addRow("ca_ES, \"l·l\" last") << "ca_ES" << QStringList{"ila", "ilb", "ilm", "Ilz", "il·la"};
    QTest::addRow("de_DE, \"l·\" last") << "de_DE" << QStringList{"lb", "la", "lz", "l·a", "·"};
    // Texts with characters the weights are not tabled for, met after texts that have short keys.
    QTest::addRow("de_DE, beyond the table")
        << "de_DE" << QStringList{"Äpfel", "apfel", "Apfel", "日本", "Zebra", "😀", "Ärger", "Arger", "ǆem", "dzem"};
    // More weights than a byte numbers: the Ethiopic syllables each weigh alone.
    QStringList syllables{"Äpfel", "apfel", "Apfel"};
    for (int i = 0; i < 67; ++i) {
        QString title;
        for (int j = 0; j < 5; ++j)
            title += QChar(char16_t(0x1200 + (i * 5 + j) * 97 % 0x150));
        syllables << title;
    }
    QTest::addRow("de_DE, more weights than a byte numbers") << "de_DE" << syllables;
    // Marks that weigh as letters, in an order that normalisation changes (the combining small a after the virama).
    QTest::addRow("de_DE, marks that weigh as letters")
        << "de_DE" << QStringList{u"x\u0363\u094D"_qs, u"x\u094D\u0363"_qs,
                                  u"x\u094D"_qs,       u"xa"_qs,
                                  u"x\u0363"_qs,       u"xb"_qs,
                                  u"x\u094Da"_qs,      u"x"_qs};
    // Runs of eight ASCII characters and more: capitals beside the small letters, the characters just before and
    // after the capitals and the small letters, controls and DEL, which the collator ignores.
    QTest::addRow("de_DE, ASCII runs") << "de_DE"
                                       << QStringList{"ZEBRA UND AFFE", "zebra und affe", "Zebra und Affe",
                                                      "zebra und Affe1", "AAAAAAAA", "aaaaaaaa", "@@@@@@@@", "[[[[[[[[",
                                                      "````````", "{{{{{{{{", "~~~~~~~~", "AZaz@[`{", "azAZ[@{`",
                                                      "aaaaaaaa\tb", "aaaaaaaa b", "aaaaaaa\x7F b", "aaaaaaa\x01 b",
                                                      "aaaaaaa b", "Äaaaaaaaaa", "aaaaaaaaÄ", "[[[[[[[[z", "{{{{{{{{a",
                                                      "@@@@@@@@z", "````````a",
                                                      "aaaaaaa\x7F"
                                                      "a",
                                                      "aaaaaaa\x1F"
                                                      "a",
                                                      // The same in runs of sixteen.
                                                      "ZEBRA UND AFFE IM ZOO", "zebra und affe im zoo",
                                                      "Zebra und Affe im Zoo", "AAAAAAAAAAAAAAAA", "aaaaaaaaaaaaaaaa",
                                                      "@@@@@@@@[[[[[[[[", "````````{{{{{{{{", "~~~~~~~~~~~~~~~~a",
                                                      "aaaaaaaaaaaaaaa\x7F"
                                                      "a",
                                                      "aaaaaaaaaaaaaaa\x1F"
                                                      "a",
                                                      "aaaaaaaaaaaaaaa a"};
    // Texts with no letter that reads with another: each sorts by its letters' weights alone.
    QTest::addRow("de_DE, plain") << "de_DE"
                                  << QStringList{"Grundlagen der Physik",
                                                 "Grundlagen",
                                                 "grundlagen",
                                                 "Gründe",
                                                 "Grunde",
                                                 "Über",
                                                 "Uber",
                                                 "uber",
                                                 "Äpfel",
                                                 "Apfel",
                                                 "Straße",
                                                 "Strasse",
                                                 "Öl",
                                                 "Ol",
                                                 "Zebra",
                                                 "10",
                                                 "9",
                                                 "a-b",
                                                 "ab",
                                                 "a b"};
}

// A sort keeps the order of QCollator's comparison in locales whose letters combine, at once and record by record.
void TestRecordTable::sortKeepsTodaysOrderOfLettersThatCombine() {
    QFETCH(QString, locale);
    QFETCH(QStringList, titles);
    const DefaultLocale restore(locale);
    for (const unsigned options : {0u, unsigned(IxCaseInsensitive), unsigned(IxDescending)}) {
        const QList<int> expected = todaysOrder(titles, locale, options);
        const SortedOrders sorted = sortedOrders(titles, options);
        QVERIFY2(sorted.oneByOne == expected, qPrintable(QStringLiteral("options %1, record by record").arg(options)));
        QVERIFY2(sorted.atOnce == expected, qPrintable(QStringLiteral("options %1, at once").arg(options)));
        QVERIFY2(sorted.fromAnother == expected,
                 qPrintable(QStringLiteral("options %1, at once from another order").arg(options)));
    }
}

void TestRecordTable::sortedOrderKeepsCurrentRecord() {
    RecordTable t;
    makeTable(t);
    addRecord(t, QStringLiteral("a"), QStringLiteral("Zebra"));
    addRecord(t, QStringLiteral("b"), QStringLiteral("Affe"));
    addRecord(t, QStringLiteral("c"));
    t.first();
    t.addIndex(QStringLiteral("Titel__IdxD"), QStringLiteral("Titel"), IxDescending, QStringLiteral("Titel"));
    t.setIndexName(QStringLiteral("Titel__IdxD"));
    QCOMPARE(columnTexts(t, 0), (QStringList{"a", "b", "c"})); // null sorts first ascending, so last descending
    QCOMPARE(t.asString(0), QStringLiteral("a"));
    t.setIndexFieldNames(QStringLiteral("Titel"));
    QCOMPARE(columnTexts(t, 0), (QStringList{"c", "b", "a"}));
    QCOMPARE(t.recNo(), 3);
    t.setIndexName(QString());
    QCOMPARE(columnTexts(t, 0), (QStringList{"a", "b", "c"}));
}

void TestRecordTable::orderLimit() {
    RecordTable t;
    makeTable(t);
    addRecord(t, QStringLiteral("a"), QStringLiteral("x"));
    for (int i = 0; i < RecordTable::MaxIndexesCount - 2; ++i)
        t.addIndex(QStringLiteral("I%1").arg(i), QStringLiteral("Titel"));
    t.setIndexName(QStringLiteral("I3"));
    QCOMPARE(t.orderCount(), RecordTable::MaxIndexesCount);
    QVERIFY_THROWS_EXCEPTION(TableError, t.addIndex(QStringLiteral("more"), QStringLiteral("Kuerzel")));
    QCOMPARE(t.indexName(), QStringLiteral("I3"));
    QCOMPARE(t.indexDefs().size(), RecordTable::MaxIndexesCount - 2);
}

void TestRecordTable::copyFromRunsBeforePost() {
    RecordTable a;
    makeTable(a);
    addRecord(a, QStringLiteral("z"));
    addRecord(a, QStringLiteral("y"));
    a.setFilterExpression(QStringLiteral("Status = 1"));
    a.setFiltered(true); // hidden records are copied too
    RecordTable b;
    int posted = 0;
    b.setBeforePost([&](RecordTable&) { ++posted; });
    b.copyFrom(a, true);
    QCOMPARE(b.fieldCount(), 4);
    QCOMPARE(b.recordCount(), 2);
    QCOMPARE(posted, 2);
    QCOMPARE(columnTexts(b, 0), (QStringList{"z", "y"}));
}

// The records move over in the other table's order, hidden ones too, as new records of this table under its own
// filter; the other table is left without records, and no before-post handler runs.
void TestRecordTable::moveFromTakesTheRecordsInTheirOrder() {
    RecordTable a;
    makeTable(a);
    addRecord(a, QStringLiteral("z"), QStringLiteral("Zebra"), 1);
    addRecord(a, QStringLiteral("y"), QStringLiteral("Affe"), 2);
    addRecord(a, QStringLiteral("x"), QStringLiteral("Qualle"), 1);
    a.setIndexFieldNames(QStringLiteral("Titel"));
    a.setFilterExpression(QStringLiteral("Status = 2"));
    a.setFiltered(true);
    RecordTable b;
    makeTable(b);
    addRecord(b, QStringLiteral("old"));
    int posted = 0;
    b.setBeforePost([&](RecordTable&) { ++posted; });
    b.setFilterExpression(QStringLiteral("Status = 1"));
    b.setFiltered(true);
    b.moveFrom(a);
    QCOMPARE(posted, 0);
    QCOMPARE(b.fieldCount(), 4);
    QCOMPARE(b.recordCount(), 3);
    QCOMPARE(columnTexts(b, 0), (QStringList{"x", "z"}));
    QCOMPARE(b.asString(0), QStringLiteral("x"));
    b.setFiltered(false);
    QCOMPARE(columnTexts(b, 0), (QStringList{"y", "x", "z"}));
    QCOMPARE(a.recordCount(), 0);
    QVERIFY(a.isEmpty());
    // The moved records are this table's own: they can be changed and deleted as any other.
    b.last();
    b.edit();
    b.setAsString(1, QStringLiteral("Zebu"));
    b.post();
    QCOMPARE(b.textAt(b.bookmark(), 1), QStringLiteral("Zebu"));
    b.first();
    b.deleteRecord();
    QCOMPARE(columnTexts(b, 0), (QStringList{"x", "z"}));
}

void TestRecordTable::pausedControlsNotifyOnceAtResume() {
    RecordTable t;
    makeTable(t);
    QSignalSpy reset(&t, &RecordTable::recordsReset);
    t.disableControls();
    t.disableControls();
    addRecord(t, QStringLiteral("a"));
    addRecord(t, QStringLiteral("b"));
    t.enableControls();
    QCOMPARE(reset.count(), 0);
    t.enableControls();
    QCOMPARE(reset.count(), 1);
    // A pause in which only the current record moved or was edited tells the views just that, as every move between
    // entry types does in the window: a reset would lay out every row of the grid again.
    QSignalSpy current(&t, &RecordTable::currentChanged);
    QSignalSpy updated(&t, &RecordTable::recordUpdated);
    t.disableControls();
    t.first();
    t.edit();
    t.setAsString(1, QStringLiteral("unchanged at last"));
    t.cancel();
    t.edit();
    t.post();
    t.enableControls();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(current.count(), 1);
    // A record changed in the pause still refreshes everything.
    t.disableControls();
    t.edit();
    t.setAsString(1, QStringLiteral("changed"));
    t.post();
    t.enableControls();
    QCOMPARE(reset.count(), 2);
    QCOMPARE(current.count(), 2);
    QCOMPARE(updated.count(), 0);
}

void TestRecordTable::dateTimeConversion() {
    const QDateTime dt(QDate(2024, 2, 29), QTime(13, 45, 30, 123));
    const double days = RecordTable::toDays(dt);
    QCOMPARE(RecordTable::fromDays(days), dt);
    QCOMPARE(RecordTable::toDays(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    QCOMPARE(RecordTable::toDays(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
    QCOMPARE(RecordTable::fromDays(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    QCOMPARE(RecordTable::roundToMilliseconds(1.0 + 0.4 / 86400000.0), 1.0);
}

void TestRecordTable::dateTimeText_data() {
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("text");
    QTest::newRow("midnight: the date alone") << QDateTime(QDate(2024, 2, 29), QTime(0, 0)) << "29.02.2024";
    QTest::newRow("time of day") << QDateTime(QDate(2020, 12, 24), QTime(18, 30, 5)) << "24.12.2020 18:30:05";
    QTest::newRow("milliseconds are not shown")
        << QDateTime(QDate(2001, 1, 2), QTime(0, 0, 0, 500)) << "02.01.2001 00:00:00";
    QTest::newRow("before the epoch") << QDateTime(QDate(1899, 12, 29), QTime(6, 0)) << "29.12.1899 06:00:00";
    QTest::newRow("early year") << QDateTime(QDate(33, 7, 1), QTime(23, 59, 59)) << "01.07.0033 23:59:59";
}

void TestRecordTable::dateTimeText() {
    QFETCH(QDateTime, when);
    QFETCH(QString, text);
    const double days = RecordTable::toDays(when);
    QCOMPARE(RecordTable::dateTimeText(days), text);
    // The text agrees with the general date formatting.
    const QString general = when.time().msecsSinceStartOfDay() == 0
                                ? when.date().toString(QStringLiteral("dd.MM.yyyy"))
                                : when.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    QCOMPARE(RecordTable::dateTimeText(days), general);
}

void TestRecordTable::scanReadsLeaveTheCursor() {
    RecordTable t;
    makeTable(t);
    addRecord(t, QStringLiteral("a"), QStringLiteral("Grüße"), 2);
    addRecord(t, QStringLiteral("b"));
    t.first();
    t.edit();
    t.setAsString(1, QStringLiteral("typed"));
    const RecordTable::Bookmark second = t.bookmarkAtRecNo(2);
    QCOMPARE(t.recNoOf(second), 2);
    QCOMPARE(t.bookmarkAtRecNo(3), RecordTable::Bookmark(0));
    QCOMPARE(t.recNoOf(0), 0);
    QByteArray buffer;
    const RowData* first = t.rowAt(t.bookmarkAtRecNo(1));
    QVERIFY(first);
    // The stored values, not the unposted ones; numbers and dates as their text.
    QCOMPARE(t.utf8Of(*first, 1, buffer).toByteArray(), QByteArray("Grüße"));
    QCOMPARE(t.utf8Of(*first, 2, buffer).toByteArray(), QByteArray("2"));
    QCOMPARE(t.utf8Of(*first, 3, buffer).toByteArray(), QByteArray());
    QCOMPARE(t.utf8Of(*first, 9, buffer).toByteArray(), QByteArray());
    QCOMPARE(t.utf8View(1, buffer).toByteArray(), QByteArray("typed"));
    t.setAsDateTime(3, RecordTable::toDays(QDateTime(QDate(2020, 12, 24), QTime(18, 30, 5))));
    QCOMPARE(t.utf8View(3, buffer).toByteArray(), QByteArray("24.12.2020 18:30:05"));
    QCOMPARE(t.state(), RecordTable::State::Edit);
    QCOMPARE(t.recNo(), 1);
}

QTEST_GUILESS_MAIN(TestRecordTable)
#include "test_recordtable.moc"
