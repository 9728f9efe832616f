/*
 * Tests the loading and saving of RecordTable's binary record file, and RecordFile's open and
 * keepAside. Packet builds such files byte by byte, apart from the code under test: a header with
 * signature, version byte, field descriptors and a counter, then rows made of a 0xFE marker, a
 * state byte, a log position for every state but 0, a null bitmap and the non-null values. Most
 * tests write such bytes, load them, save again and compare byte for byte, while refusedFiles
 * lists malformed images that must throw TableError. Files go into the shared QTemporaryDir
 * member; the open tests use a directory of their own so they can check its listing exactly.
 */
#include "atomicfile.h"
#include "ioerror.h"
#include "recordfile.h"
#include "recordtable.h"
#include "tabletexts.h"
#include "testfiles.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// Writes record files byte by byte, the way another writer of the format would.
class Packet {
public:
    // The kind selects how row() writes a value: 1 as a length-prefixed text, 2 as 16 bits, 3 as
    // 32 bits, 11 as an 8-byte double.
    struct Field {
        QByteArray name;
        quint16 size;
        quint16 kind;
    };
    // The header is the 13-byte signature, version 20, the field count, and per field its name
    // twice as length-prefixed text, its size, its kind and a zero byte; the 32-bit counter comes
    // last. The integers are copied in host byte order through reinterpret_cast.
    explicit Packet(QList<Field> fields, qint32 counter = 1) : fields_(std::move(fields)) {
        bytes_.append("BinBufDataSet", 13);
        u8(20);
        u16(quint16(fields_.size()));
        for (const Field& f : fields_) {
            text(f.name);
            text(f.name);
            u16(f.size);
            u16(f.kind);
            u8(0);
        }
        i32(counter);
    }
    // A row; a null QVariant is a null field. Texts are QByteArray, numbers int, date-times double.
    Packet& row(quint8 state, qint32 logPos, const QVariantList& values) {
        // A row is the marker, the state, a log position only when the state is nonzero, a bitmap
        // of ceil(fields/8) bytes, then the values of the non-null fields in field order.
        u8(0xFE);
        u8(state);
        if (state != 0) i32(logPos);
        QByteArray bitmap((fields_.size() + 7) / 8, '\0');
        for (int i = 0; i < fields_.size(); ++i)
            if (values.value(i).isNull()) bitmap[i / 8] = char(quint8(bitmap[i / 8]) | (1u << (i % 8)));
        bytes_.append(bitmap);
        for (int i = 0; i < fields_.size(); ++i) {
            const QVariant v = values.value(i);
            if (v.isNull()) continue;
            switch (fields_[i].kind) {
            case 1:
                text(v.toByteArray());
                break;
            case 2: {
                const qint16 x = qint16(v.toInt());
                bytes_.append(reinterpret_cast<const char*>(&x), 2);
                break;
            }
            case 3:
                i32(v.toInt());
                break;
            case 11: {
                const double d = v.toDouble();
                bytes_.append(reinterpret_cast<const char*>(&d), 8);
                break;
            }
            }
        }
        return *this;
    }
    Packet& raw(const QByteArray& b) {
        bytes_.append(b);
        return *this;
    }
    QByteArray bytes() const { return bytes_; }

private:
    void u8(quint8 v) { bytes_.append(char(v)); }
    void u16(quint16 v) { bytes_.append(reinterpret_cast<const char*>(&v), 2); }
    void i32(qint32 v) { bytes_.append(reinterpret_cast<const char*>(&v), 4); }
    void text(const QByteArray& t) {
        i32(qint32(t.size()));
        bytes_.append(t);
    }
    QList<Field> fields_;
    QByteArray bytes_;
};

// One field for each kind that Packet writes: a text with size 50, a 16-bit, a 32-bit and a
// day-count double.
const QList<Packet::Field> SmallFields = {{"Kuerzel", 50, 1}, {"Status", 0, 2}, {"Bewertung", 0, 3}, {"Datum", 0, 11}};

// The fields of the record table the program uses: 47 standard fields and optional user fields.
void makeWideTable(RecordTable& t, int userFields) {
    // Index 41 is the small-int Status, 42 and 44 are date-times, 45 and 46 are integers, and
    // every other index is a 500-byte text, with 27 named Notiz. User fields follow, so 10 of them
    // give 57 fields.
    t.clearFieldDefs();
    for (int i = 0; i < 47; ++i) {
        if (i == 41)
            t.addFieldDef(QStringLiteral("Status"), FieldKind::SmallInt);
        else if (i == 42 || i == 44)
            t.addFieldDef(QStringLiteral("D%1").arg(i), FieldKind::DateTime);
        else if (i >= 45)
            t.addFieldDef(QStringLiteral("I%1").arg(i), FieldKind::Integer);
        else
            t.addFieldDef(i == 27 ? QStringLiteral("Notiz") : QStringLiteral("F%1").arg(i), FieldKind::Text, 500);
    }
    for (int i = 0; i < userFields; ++i)
        t.addFieldDef(QStringLiteral("U%1").arg(i), FieldKind::Text, 500);
    t.createTable();
}

} // namespace

class TestRecordFile : public QObject {
    Q_OBJECT
private slots:
    // Every path() below lies in dir_, so a directory that failed to be created stops the run
    // here.
    void initTestCase() { QVERIFY(dir_.isValid()); }
    void refusedFiles_data();
    void refusedFiles();
    void failedLoadKeepsTable();
    void fileWithoutRowsGivesEmptyTable();
    void rowWithoutLogPosition();
    void nullBitmapSize_data();
    void nullBitmapSize();
    void nullStatusAndEmptyText();
    void addAddDeleteLeavesOneRow();
    void fewRowsWithLateLogPositionsLoad();
    void shownRowsAfterLoad_data();
    void shownRowsAfterLoad();
    void foreignFileRoundTripsByteForByte();
    void changesOfForeignRecordsAreLogged();
    void valuesRoundTrip();
    void longForeignTextIsCut();
    void saveFailureIsReported();
    void datesAtTheEndsOfTheRangeLoad();
    void deviceRoundTrip();
    void savingWhatWasLoadedIsStable();
    void openLoadsAndRemovesLeftovers();
    void openKeepsUnreadableFileAside_data();
    void openKeepsUnreadableFileAside();
    void missingFileIsNoError();
    void keepAsideFindsAFreeName();

private:
    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir_;
};

// Each row is a byte image that loadFromFile must refuse. Most are cut or changed copies of good,
// a valid file with one row.
void TestRecordFile::refusedFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = Packet(SmallFields).row(0, 0, {QByteArray("a"), 1, 2, 3.5}).bytes();
    QTest::newRow("empty") << QByteArray();
    // The file is one byte short of the 13-byte signature.
    QTest::newRow("12 bytes") << QByteArray("BinBufDataSe");
    // The signature is compared with its case.
    QTest::newRow("signature case") << QByteArray("BinBufDataset") + good.mid(13);
    // mid(14) skips the signature and the version byte, so only the version changes, to 21.
    QTest::newRow("other version") << QByteArray("BinBufDataSet") + char(21) + good.mid(14);
    // Thirty bytes end inside the first descriptor: the fixed header takes 16 bytes, and the
    // Kuerzel descriptor takes 27 more.
    QTest::newRow("ends in descriptor") << good.left(30);
    QTest::newRow("ends inside row values") << good.left(good.size() - 3);
    // In the valid files a state-1 row is followed by its state-8 row; here that partner is
    // missing, either replaced by a state-0 row or cut off by the end of the file.
    QTest::newRow("1-row followed by 0-row") << Packet(SmallFields)
                                                    .row(1, 0, {QByteArray("old"), 1, 2, 3.0})
                                                    .row(0, 0, {QByteArray("new"), 1, 2, 3.0})
                                                    .bytes();
    QTest::newRow("1-row at the end") << Packet(SmallFields).row(1, 0, {QByteArray("old"), 1, 2, 3.0}).bytes();
    QTest::newRow("stray byte after rows") << good + char(0x00);
    // A log position must not be negative, and 1 << 30 is refused in a one-row file, while
    // fewRowsWithLateLogPositionsLoad accepts 99.
    QTest::newRow("negative log position") << Packet(SmallFields).row(4, -1, {QByteArray("a"), 1, 2, 3.0}).bytes();
    QTest::newRow("absurd log position") << Packet(SmallFields).row(4, 1 << 30, {QByteArray("a"), 1, 2, 3.0}).bytes();
    // This row is a marker, state 0, the 0x0E bitmap, and a text length of four 0xFF bytes, which
    // is -1, with no text after it.
    QByteArray negativeText = Packet(SmallFields).bytes();
    negativeText += char(0xFE);
    negativeText += char(0);
    negativeText += char(0x0E); // only Kuerzel present
    negativeText += QByteArray("\xFF\xFF\xFF\xFF", 4);
    QTest::newRow("negative text length") << negativeText;
    QByteArray hugeText = Packet(SmallFields).bytes();
    hugeText += char(0xFE);
    hugeText += char(0);
    hugeText += char(0x0E);
    // No text bytes follow, so this positive length runs past the end of the file.
    hugeText += QByteArray("\x00\x00\x00\x10", 4);
    QTest::newRow("text longer than the file") << hugeText;
    // Kind 6 is none of the kinds the files above use, and the loader must refuse it.
    QTest::newRow("unknown field kind") << Packet({{"X", 0, 6}}).bytes();
    // Day counts that are no date must not reach the date conversion.
    const double days[] = {std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           1e300,
                           -1e300,
                           2958466.0,
                           -693594.0};
    for (const double d : days)
        QTest::addRow("day count %g", d) << Packet(SmallFields).row(0, 0, {QByteArray("a"), 1, 2, d}).bytes();
    // A changed record cut inside its current values: what was read of it must be freed, not leaked.
    QTest::newRow("changed record cut off") << Packet(SmallFields)
                                                   .row(1, 0, {QByteArray("old"), 1, 2, 3.0})
                                                   .row(8, 0, {QByteArray("new"), 1, 2, 3.0})
                                                   .bytes()
                                                   .chopped(5);
}

void TestRecordFile::refusedFiles() {
    QFETCH(QByteArray, bytes);
    const QString p = path("refused.qfl");
    writeFile(p, bytes);
    RecordTable t;
    QVERIFY_THROWS_EXCEPTION(TableError, t.loadFromFile(p));
}

// The broken file is a valid row minus its last two bytes. Neither it nor a missing file may
// replace the 47 fields or the record already posted.
void TestRecordFile::failedLoadKeepsTable() {
    RecordTable t;
    makeWideTable(t, 0);
    t.append();
    t.setAsString(0, QStringLiteral("kept"));
    t.post();
    const QString p = path("broken.qfl");
    writeFile(p, Packet(SmallFields).row(0, 0, {QByteArray("a"), 1, 2, 3.0}).bytes().chopped(2));
    QVERIFY_THROWS_EXCEPTION(TableError, t.loadFromFile(p));
    QCOMPARE(t.fieldCount(), 47);
    QCOMPARE(columnTexts(t, 0), QStringList{"kept"});
    QVERIFY_THROWS_EXCEPTION(TableError, t.loadFromFile(path("missing.qfl")));
}

void TestRecordFile::fileWithoutRowsGivesEmptyTable() {
    const QString p = path("norows.qfl");
    // This header has counter 7 and no rows.
    writeFile(p, Packet(SmallFields, 7).bytes());
    RecordTable t;
    t.loadFromFile(p);
    QCOMPARE(t.fieldCount(), 4);
    QCOMPARE(t.recordCount(), 0);
    QVERIFY(t.isEmpty());
    QCOMPARE(t.field(1).kind, FieldKind::SmallInt);
    t.saveToFile(path("norows2.qfl"));
    QCOMPARE(readFile(path("norows2.qfl")), readFile(p)); // the counter is carried through
}

void TestRecordFile::rowWithoutLogPosition() {
    // State 0: the null bitmap follows the state byte directly.
    QByteArray bytes = Packet(SmallFields).bytes();
    // The 0x0E bitmap marks fields 1 to 3 null, so only the Kuerzel value follows: the length 2,
    // then "ab".
    bytes += QByteArray("\xFE\x00\x0E", 3);
    bytes += QByteArray("\x02\x00\x00\x00", 4) + "ab";
    const QString p = path("state0.qfl");
    writeFile(p, bytes);
    RecordTable t;
    t.loadFromFile(p);
    QCOMPARE(columnTexts(t, 0), QStringList{"ab"});
    QVERIFY(t.isNull(1));
    t.saveToFile(path("state0b.qfl"));
    QCOMPARE(readFile(path("state0b.qfl")), bytes);
}

void TestRecordFile::nullBitmapSize_data() {
    QTest::addColumn<int>("userFields");
    QTest::addColumn<int>("bitmapBytes");
    // The bitmap takes ceil(fields/8) bytes: 47 fields need 6, and 57 fields need 8.
    QTest::newRow("47 fields") << 0 << 6;
    QTest::newRow("57 fields") << 10 << 8;
}

void TestRecordFile::nullBitmapSize() {
    QFETCH(int, userFields);
    QFETCH(int, bitmapBytes);
    RecordTable t;
    makeWideTable(t, userFields);
    const QString empty = path("bitmap-empty.qfl");
    t.saveToFile(empty);
    t.append(); // all fields null
    t.post();
    const QString one = path("bitmap-one.qfl");
    t.saveToFile(one);
    const QByteArray a = readFile(empty), b = readFile(one);
    // A new all-null record adds the marker, a nonzero state, the 4-byte log position and the
    // bitmap, and no values; for 47 fields that is 1+1+4+6 = 12 bytes.
    QCOMPARE(b.size() - a.size(), 1 + 1 + 4 + bitmapBytes);
    QByteArray all(bitmapBytes, '\0');
    // The expected bitmap has the bit of every field set, in the same layout as Packet::row.
    for (int i = 0; i < t.fieldCount(); ++i)
        all[i / 8] = char(quint8(all[i / 8]) | (1u << (i % 8)));
    QCOMPARE(b.right(bitmapBytes), all);
}

void TestRecordFile::nullStatusAndEmptyText() {
    RecordTable t;
    makeWideTable(t, 0);
    t.append();
    for (int i = 0; i < 47; ++i) {
        if (i == 41) continue; // Status stays null
        if (i == 27)
            t.setAsString(i, QString()); // empty, not null
        else if (t.field(i).kind == FieldKind::Text)
            t.setAsString(i, QStringLiteral("x"));
        else
            t.setAsInteger(i, 1);
    }
    t.post();
    const QString p = path("status.qfl");
    t.saveToFile(p);
    const QByteArray bytes = readFile(p);
    // The row: marker, state 4, log position, then the bitmap: only bit 41 (byte 5, value 0x02) is set.
    const int rowStart = int(bytes.indexOf(QByteArray("\xFE\x04", 2), 13));
    QVERIFY(rowStart > 0);
    // The bitmap starts six bytes after the marker, past the state byte and the log position. The
    // Notiz that was set to an empty text keeps its bit clear.
    const QByteArray bitmap = bytes.mid(rowStart + 6, 6);
    QCOMPARE(bitmap, QByteArray("\x00\x00\x00\x00\x00\x02", 6));
    RecordTable u;
    u.loadFromFile(p);
    QVERIFY(u.isNull(41));
    QVERIFY(!u.isNull(27));
    QCOMPARE(u.asString(27), QString());
}

void TestRecordFile::addAddDeleteLeavesOneRow() {
    RecordTable t;
    t.clearFieldDefs();
    t.addFieldDef(QStringLiteral("Kuerzel"), FieldKind::Text, 50);
    t.createTable();
    const QString empty = path("aad-empty.qfl");
    t.saveToFile(empty);
    for (const char* k : {"one", "two"}) {
        t.append();
        t.setAsString(0, QString::fromLatin1(k));
        t.post();
    }
    t.deleteRecord(); // "two"
    const QString p = path("aad.qfl");
    t.saveToFile(p);
    const QByteArray rows = readFile(p).mid(readFile(empty).size());
    // Only "one" is written, as state 4 with log position 0, an all-clear bitmap and the 3-byte
    // text. The deleted new record "two" leaves no row.
    QCOMPARE(rows, QByteArray("\xFE\x04\x00\x00\x00\x00\x00\x03\x00\x00\x00one", 14));
}

// Records added and deleted again leave no row but used up their log positions: the one record left keeps the
// position 99 in a file of a few dozen bytes, which must load again.
void TestRecordFile::fewRowsWithLateLogPositionsLoad() {
    RecordTable t;
    t.clearFieldDefs();
    t.addFieldDef(QStringLiteral("Kuerzel"), FieldKind::Text, 50);
    t.createTable();
    // Each added record takes the next log position, 0 to 99.
    for (int i = 0; i < 100; ++i) {
        t.append();
        t.setAsString(0, QStringLiteral("k%1").arg(i));
        t.post();
    }
    // A delete moves to the next record, so 99 deletes from the first remove k0 to k98. The record
    // left is written with position 99, which is 0x63.
    t.first();
    for (int i = 0; i < 99; ++i)
        t.deleteRecord();
    const QString p = path("late.qfl");
    t.saveToFile(p);
    QVERIFY(readFile(p).endsWith(QByteArray("\xFE\x04\x63\x00\x00\x00\x00\x03\x00\x00\x00k99", 14)));
    RecordTable u;
    u.loadFromFile(p);
    QCOMPARE(columnTexts(u, 0), QStringList{"k99"});
    const QString q = path("late2.qfl");
    u.saveToFile(q);
    QCOMPARE(readFile(q), readFile(p));
}

void TestRecordFile::shownRowsAfterLoad_data() {
    QTest::addColumn<bool>("filtered");
    QTest::addColumn<bool>("withDeleted");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("all, bookmarks without a gap") << false << false << QStringList{"a", "b", "c", "d"};
    QTest::newRow("all, a deleted record between") << false << true << QStringList{"a", "b", "c", "d"};
    QTest::newRow("filtered, bookmarks without a gap") << true << false << QStringList{"b", "d"};
    QTest::newRow("filtered, a deleted record between") << true << true << QStringList{"b", "d"};
}

// The shown rows, their bookmarks and the cursor after a load, whether the filter hides records and whether deleted
// records leave gaps between the bookmarks.
void TestRecordFile::shownRowsAfterLoad() {
    QFETCH(bool, filtered);
    QFETCH(bool, withDeleted);
    QFETCH(QStringList, shown);
    // The rows are a (status 2), optionally a deleted x (state 2), b (status 1), the pair c-old/c
    // with c at status 3, and the added d (status 1). Neither the state-2 row nor the old half
    // c-old is a record, so four records load, and c-old's status 1 must not make it pass the
    // filter.
    Packet packet(SmallFields);
    packet.row(0, 0, {QByteArray("a"), 2});
    if (withDeleted) packet.row(2, 0, {QByteArray("x"), 1});
    packet.row(0, 0, {QByteArray("b"), 1});
    packet.row(1, 1, {QByteArray("c-old"), 1}).row(8, 1, {QByteArray("c"), 3});
    packet.row(4, 2, {QByteArray("d"), 1});
    const QString p = path("shown.qfl");
    writeFile(p, packet.bytes());
    RecordTable t; // the filter names a field, so the table has the file's fields before the load
    t.addFieldDef(QStringLiteral("Kuerzel"), FieldKind::Text, 50);
    t.addFieldDef(QStringLiteral("Status"), FieldKind::SmallInt);
    t.createTable();
    t.setFilterExpression(QStringLiteral("Status = 1"));
    t.setFiltered(filtered);
    t.loadFromFile(p);
    QCOMPARE(t.recordCount(), 4);
    QCOMPARE(t.visibleCount(), int(shown.size()));
    for (int row = 0; row < int(shown.size()); ++row) {
        const RecordTable::Bookmark bm = t.visibleBookmark(row);
        QCOMPARE(t.textAt(bm, 0), shown[row]);
        QCOMPARE(t.visibleRowOf(bm), row);
        QVERIFY(t.gotoBookmark(bm));
        QCOMPARE(t.asString(0), shown[row]);
    }
    t.first();
    QCOMPARE(t.asString(0), shown.first());
    // recNo counts in record order, so with the filter on, the first shown record b is record 2.
    QCOMPARE(t.recNo(), filtered ? 2 : 1);
    t.setFiltered(false);
    QCOMPARE(columnTexts(t, 0), (QStringList{"a", "b", "c", "d"}));
    // With the filter off, each record's bookmark maps back to its own row.
    for (int row = 0; row < 4; ++row)
        QCOMPARE(t.visibleRowOf(t.bookmarkAt(row)), row);
}

void TestRecordFile::foreignFileRoundTripsByteForByte() {
    // Rows of every state, as another writer leaves them: a changed pair, a deleted row, an added row, plain rows.
    const QByteArray bytes = Packet(SmallFields, 42)
                                 .row(0, 0, {QByteArray("a"), 1, QVariant(), 45000.25})
                                 .row(1, 3, {QByteArray("b-old"), 2, 10, QVariant()})
                                 .row(8, 3, {QByteArray("b"), 2, 20, QVariant()})
                                 .row(2, 5, {QByteArray("gone"), QVariant(), QVariant(), QVariant()})
                                 .row(4, 7, {QByteArray(""), 4, -5, -1.5})
                                 .row(0, 0, {QByteArray("z\xC3\xBC"), QVariant(), 0, 0.0})
                                 .bytes();
    const QString p = path("foreign.qfl");
    writeFile(p, bytes);
    RecordTable t;
    t.loadFromFile(p);
    QCOMPARE(columnTexts(t, 0), (QStringList{"a", "b", "", QString::fromUtf8("zü")}));
    QCOMPARE(t.recordCount(), 4);
    const QString q = path("foreign2.qfl");
    t.saveToFile(q);
    QCOMPARE(readFile(q), bytes);
}

void TestRecordFile::changesOfForeignRecordsAreLogged() {
    const QString p = path("foreign-edit.qfl");
    writeFile(p, Packet(SmallFields)
                     .row(0, 0, {QByteArray("a"), 1, 1, 1.0})
                     .row(0, 0, {QByteArray("b"), 1, 1, 1.0})
                     .row(0, 0, {QByteArray("c"), 1, 1, 1.0})
                     .bytes());
    RecordTable t;
    t.loadFromFile(p);
    t.edit();
    t.setAsString(0, QStringLiteral("A"));
    t.post();
    t.next(); // "b" is deleted: its old row goes before "c"
    t.deleteRecord();
    t.append();
    t.setAsString(0, QStringLiteral("d"));
    t.post();
    const QString q = path("foreign-edit2.qfl");
    t.saveToFile(q);
    // The edited a becomes a state 1/8 pair at position 0, the deleted b a state-2 row at position
    // 1 in b's place, and the added d a state-4 row at position 2 whose unset fields are null. The
    // untouched c stays at state 0.
    const QByteArray expected = Packet(SmallFields)
                                    .row(1, 0, {QByteArray("a"), 1, 1, 1.0})
                                    .row(8, 0, {QByteArray("A"), 1, 1, 1.0})
                                    .row(2, 1, {QByteArray("b"), 1, 1, 1.0})
                                    .row(0, 0, {QByteArray("c"), 1, 1, 1.0})
                                    .row(4, 2, {QByteArray("d"), QVariant(), QVariant(), QVariant()})
                                    .bytes();
    QCOMPARE(readFile(q), expected);
    // The log survives another run: loading and saving again gives the same file.
    RecordTable u;
    u.loadFromFile(q);
    QCOMPARE(columnTexts(u, 0), (QStringList{"A", "c", "d"}));
    const QString r = path("foreign-edit3.qfl");
    u.saveToFile(r);
    QCOMPARE(readFile(r), expected);
}

void TestRecordFile::valuesRoundTrip() {
    RecordTable t;
    t.clearFieldDefs();
    t.addFieldDef(QStringLiteral("Kuerzel"), FieldKind::Text, 50);
    t.addFieldDef(QStringLiteral("Notiz"), FieldKind::Text, 500);
    t.addFieldDef(QStringLiteral("Status"), FieldKind::SmallInt);
    t.addFieldDef(QStringLiteral("Datum"), FieldKind::DateTime);
    t.createTable();
    const QDateTime when(QDate(2023, 7, 14), QTime(9, 8, 7, 654));
    t.append();
    // The values are a text with 2-, 3- and 4-byte UTF-8 characters, an empty but non-null note,
    // the smallest 16-bit value and a date with milliseconds. The second record leaves every field
    // but the key null.
    t.setAsString(0, QString::fromUtf8("Ωμέγα-東京-😀"));
    t.setAsString(1, QString());
    t.setAsInteger(2, -32768);
    t.setAsDateTime(3, RecordTable::toDays(when));
    t.post();
    t.append();
    t.setAsString(0, QStringLiteral("nulls"));
    t.post();
    const QString p = path("values.qfl");
    t.saveToFile(p);
    RecordTable u;
    u.loadFromFile(p);
    u.first();
    QCOMPARE(u.asString(0), QString::fromUtf8("Ωμέγα-東京-😀"));
    QVERIFY(!u.isNull(1));
    QCOMPARE(u.asInteger(2), -32768);
    QCOMPARE(RecordTable::fromDays(u.asDateTime(3)), when);
    u.next();
    QVERIFY(u.isNull(1));
    QVERIFY(u.isNull(2));
    QVERIFY(u.isNull(3));
}

void TestRecordFile::longForeignTextIsCut() {
    const QString p = path("long.qfl");
    // The field's size is 5, and the text's "ä" takes bytes 5 and 6, so cutting at a whole
    // character leaves the 4 bytes "abcd".
    writeFile(p, Packet({{"Kuerzel", 5, 1}}).row(0, 0, {QByteArray("abcd\xC3\xA4xyz")}).bytes());
    RecordTable t;
    t.loadFromFile(p);
    QCOMPARE(t.asUtf8(0), QByteArray("abcd"));
}

void TestRecordFile::saveFailureIsReported() {
    RecordTable t;
    makeWideTable(t, 0);
    const QString blocker = path("plainfile");
    writeFile(blocker, "x");
    try {
        // The parent path is a regular file, so the save fails with ENOTDIR. The IoError's reason
        // must be the strerror text, and the blocking file must stay as it was.
        t.saveToFile(blocker + QStringLiteral("/quorix.qfl"));
        QFAIL("no error");
    } catch (const IoError& e) {
        QCOMPARE(e.reason(), QString::fromLocal8Bit(std::strerror(ENOTDIR)));
    }
    QCOMPARE(readFile(blocker), QByteArray("x"));
}

void TestRecordFile::datesAtTheEndsOfTheRangeLoad() {
    const QString p = path("range.qfl");
    // These half-day counts lie at the two ends of the range, and column 3 shows them as
    // dd.MM.yyyy hh:mm:ss.
    writeFile(p, Packet(SmallFields)
                     .row(0, 0, {QByteArray("first"), 1, 2, -693593.5}) // 0001-01-01 12:00
                     .row(0, 0, {QByteArray("last"), 1, 2, 2958465.5})  // 9999-12-31 12:00
                     .bytes());
    RecordTable t;
    t.loadFromFile(p);
    QCOMPARE(columnTexts(t, 3), (QStringList{"01.01.0001 12:00:00", "31.12.9999 12:00:00"}));
}

void TestRecordFile::deviceRoundTrip() {
    const QByteArray bytes = Packet(SmallFields)
                                 .row(0, 0, {QByteArray("a"), 1, 2, 3.5})
                                 .row(4, 1, {QByteArray("b"), QVariant(), 7, 40000.25})
                                 .bytes();
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    RecordTable t;
    // load and save work on any QIODevice, so a round trip through memory must give back the same
    // bytes.
    RecordFile::load(t, in, QStringLiteral("memory"));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    RecordFile::save(t, out);
    QCOMPARE(out.data(), bytes);
}

// A day count just below zero rounds to the epoch; written and read again it must stay what it was.
void TestRecordFile::savingWhatWasLoadedIsStable() {
    QBuffer in;
    in.setData(Packet(SmallFields).row(0, 0, {QByteArray("a"), 1, 2, -1e-20}).bytes());
    in.open(QIODevice::ReadOnly);
    RecordTable t;
    RecordFile::load(t, in, QStringLiteral("memory"));
    QBuffer first;
    // The buffer is opened ReadWrite so that seek(0) can rewind it for the second load.
    first.open(QIODevice::ReadWrite);
    RecordFile::save(t, first);
    first.seek(0);
    RecordTable u;
    RecordFile::load(u, first, QStringLiteral("memory"));
    QBuffer second;
    second.open(QIODevice::WriteOnly);
    RecordFile::save(u, second);
    QCOMPARE(second.data(), first.data());
    // The stored day count shows as the epoch date alone, the form used for a time of zero.
    QCOMPARE(u.asString(3), QStringLiteral("30.12.1899"));
}

void TestRecordFile::openLoadsAndRemovesLeftovers() {
    QTemporaryDir dir;
    const QString p = writeFile(dir.filePath(QStringLiteral("quorix.qfl")),
                                Packet(SmallFields).row(0, 0, {QByteArray("a"), 1, 2, 3.5}).bytes());
    // This name is that of a temporary file beside the record file. Because the record file loads,
    // open deletes it, and only quorix.qfl is left.
    writeFile(p + QStringLiteral(".tmp-Ab12Cd"), "what a killed save left");
    RecordTable t;
    const RecordFile::Opening opening = RecordFile::open(t, p);
    QVERIFY(opening.loaded);
    QVERIFY(opening.error.isEmpty());
    QCOMPARE(t.recordCount(), 1);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("quorix.qfl")});
}

// A file that does not load, or loads but is refused by the caller's check, is moved aside whole; the temporary
// files beside it may be the newer copy, so they stay.
void TestRecordFile::openKeepsUnreadableFileAside_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("refuse");
    QTest::newRow("damaged") << QByteArray("not a record file") << false;
    QTest::newRow("refused by the check") << Packet(SmallFields).bytes() << true;
}

void TestRecordFile::openKeepsUnreadableFileAside() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, refuse);
    QTemporaryDir dir;
    const QString p = writeFile(dir.filePath(QStringLiteral("quorix.qfl")), bytes);
    const QString leftover = writeFile(p + QStringLiteral(".tmp-Ab12Cd"), "maybe newer");
    RecordTable t;
    makeWideTable(t, 0);
    // The third argument is a check run on the loaded table. Throwing TableError from it makes
    // open treat the file as unreadable, just as a failed load does.
    const RecordFile::Opening opening = RecordFile::open(t, p, [&](const RecordTable&) {
        if (refuse) throw TableError(QStringLiteral("not our fields"));
    });
    QVERIFY(!opening.loaded);
    QVERIFY(!opening.error.isEmpty());
    // keptAs is the new name of the whole file, with an ".unreadable-" suffix; the original path
    // no longer exists.
    QVERIFY(opening.keptAs.startsWith(p + QStringLiteral(".unreadable-")));
    QCOMPARE(readFile(opening.keptAs), bytes);
    QVERIFY(!QFile::exists(p));
    QCOMPARE(readFile(leftover), QByteArray("maybe newer"));
}

void TestRecordFile::missingFileIsNoError() {
    RecordTable t;
    // A file that does not exist gives no load, no error and nothing kept aside.
    const RecordFile::Opening opening = RecordFile::open(t, path("nowhere.qfl"));
    QVERIFY(!opening.loaded);
    QVERIFY(opening.error.isEmpty());
    QVERIFY(opening.keptAs.isEmpty());
}

void TestRecordFile::keepAsideFindsAFreeName() {
    QTemporaryDir dir;
    const QString p = dir.filePath(QStringLiteral("quorix.qfl"));
    const QDateTime now(QDate(2026, 12, 14), QTime(9, 5, 7));
    const QString stamped = p + QStringLiteral(".unreadable-20261214-090507");
    writeFile(stamped, "earlier");
    writeFile(stamped + QStringLiteral("-2"), "earlier too");
    writeFile(p, "bad");
    // The suffix is the time as yyyyMMdd-hhmmss; when that name and "-2" are taken, "-3" is used,
    // and the earlier files keep their contents.
    QCOMPARE(RecordFile::keepAside(p, now), stamped + QStringLiteral("-3"));
    QCOMPARE(readFile(stamped), QByteArray("earlier"));
    QCOMPARE(readFile(stamped + QStringLiteral("-3")), QByteArray("bad"));
    QVERIFY(RecordFile::keepAside(p, now).isEmpty()); // nothing left to move
}

QTEST_GUILESS_MAIN(TestRecordFile)
#include "test_recordfile.moc"
