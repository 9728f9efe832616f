/*
 * Checks the export of records into dBase tables of the kind LibreOffice's bibliography uses,
 * together with the table reader and writer beneath it. init gives each test a fresh temporary
 * folder and a new RecordTable. A test adds records with add, runs LibreOfficeExport through
 * exportTo, and inspects the result through DbaseTable (shownRecords, lastValue) or by reading raw
 * bytes with le16 and le32. The exporter's open decides whether records go into an existing table,
 * a new biblio_new.dbf beside it, or a foreign file, and write follows. Tests that need to act
 * between those two steps call the exporter directly. Many failure cases compare the files byte
 * for byte before and after.
 */
#include "atomicfile.h"
#include "dbasetable.h"
#include "filesizelimit.h"
#include "libreofficeexport.h"
#include "recordfields.h"
#include "recordtable.h"
#include "tabletexts.h"
#include "testfiles.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// LibreOffice's own bibliography table, as Debian's libreoffice-common installs it.
const QString LibreOfficeBiblio = QStringLiteral("/usr/lib/libreoffice/presets/database/biblio/biblio.dbf");

// Reads an unsigned 32-bit little-endian number at the offset: bytes 01 00 00 00 give 1. The top
// byte is widened to quint32 before its shift, so a byte of 0x80 or more is not shifted inside a
// signed int.
quint32 le32(const QByteArray& b, int at) {
    return quint8(b[at]) | quint8(b[at + 1]) << 8 | quint8(b[at + 2]) << 16 | quint32(quint8(b[at + 3])) << 24;
}
// Reads a 16-bit little-endian number: bytes 01 04 at offset 8 give 1 + 4 × 256 = 1025, the header
// length of a new table.
int le16(const QByteArray& b, int at) {
    return quint8(b[at]) | quint8(b[at + 1]) << 8;
}

// The values of the records that are not marked as deleted, each as its 31 texts joined by "|".
QStringList shownRecords(const QString& file) {
    DbaseTable t;
    t.open(file);
    QStringList rows;
    for (int r = 0; r < t.recordCount(); ++r) {
        // Deleted records stay in the file with their mark, so they are skipped here; this is how
        // the tests count the records that remain visible.
        if (t.isDeleted(r)) continue;
        QStringList values;
        // Only the first LibreFieldCount fields are read, so a wider table, such as LibreOffice's
        // own with 32 fields, gives rows of the same shape.
        for (int f = 0; f < LibreFieldCount; ++f)
            values << t.value(r, f);
        rows << values.join(u'|');
    }
    t.discard();
    return rows;
}

// The value of one field (by its bibliography name) in the last record of a table.
QString lastValue(const QString& file, const char* fieldName) {
    DbaseTable t;
    t.open(file);
    // Names are compared without regard to case and the first match wins; the last record is the
    // one an export has just appended.
    for (int f = 0; f < t.fieldCount(); ++f)
        if (t.field(f).name.compare(QLatin1String(fieldName), Qt::CaseInsensitive) == 0)
            return t.value(t.recordCount() - 1, f);
    // Returned when no field has the name, so a failing QCOMPARE shows this text instead of an
    // empty value.
    return QStringLiteral("<no field>");
}

// Another program that holds a classic record lock on the whole file, as LibreOffice does while it writes.
struct LockHolder {
    pid_t pid = -1;
    // The parent keeps the write end; closing it in the destructor gives the child end-of-file,
    // its signal to exit and so drop the lock.
    int release[2] = {-1, -1};
    // True only when the child reported that it opened the file and took the lock.
    bool locked = false;
    // Record locks belong to a process, and a process never conflicts with its own lock, so the
    // lock is taken in a forked child. The constructor waits for the child's report through the
    // ready pipe, so the lock is in place when it returns.
    explicit LockHolder(const QString& file) {
        int ready[2];
        // When a pipe cannot be made, no child is started and locked stays false.
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR);
            // A zeroed flock has start 0 and length 0, which covers the whole file however far it
            // grows; F_SETLK fails at once instead of waiting when another lock is in the way.
            struct flock lock {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            const char ok = fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0 ? '1' : '0';
            // _exit leaves without running the destructors and exit handlers the child inherited
            // from the test process.
            if (::write(ready[1], &ok, 1) != 1) ::_exit(1);
            char c;
            // Blocks until the parent closes its end of the release pipe; read then returns 0, the
            // child exits and its lock goes with it.
            while (::read(release[0], &c, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        // The parent has closed its own write end, so a child that dies without writing makes read
        // return 0 and locked stays false instead of the test hanging.
        char ok = '0';
        locked = ::read(ready[0], &ok, 1) == 1 && ok == '1';
        ::close(ready[0]);
    }
    // Closing the write end ends the child's wait, and waitpid reaps it, so the lock is gone
    // before the next test begins.
    ~LockHolder() {
        ::close(release[1]);
        if (pid > 0) ::waitpid(pid, nullptr, 0);
    }
};

} // namespace

class TestDbase : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    // Records that exports read from; init makes it anew before each test.
    RecordTable table_;

    // Every file of a test lives in its own temporary folder, so one test's biblio_new.dbf never
    // meets another's.
    QString path(const QString& name) const { return dir_->filePath(name); }

    // The returned bookmark is how a test chooses which records exportTo writes.
    RecordTable::Bookmark add(const FieldTexts& values) { return appendRecord(table_, values); }

    // Exports the records into the chosen file: the existing records are deleted when asked to.
    LibreOfficeExport::Target exportTo(const QString& chosen, const QList<RecordTable::Bookmark>& records,
                                       bool deleteExisting = false) {
        // open only decides where the records go. Deleting the old records happens only when an
        // existing table was found and it is asked for; write then appends the given records in
        // the given order.
        LibreOfficeExport exporter(table_);
        const LibreOfficeExport::Target target = exporter.open(chosen);
        if (target == LibreOfficeExport::Target::Existing && deleteExisting) exporter.deleteExisting();
        exporter.write(records);
        return target;
    }

    // A copy of LibreOffice's table in the test folder, or an empty name when it is not installed.
    QString libreOfficeCopy() {
        if (!QFile::exists(LibreOfficeBiblio)) return {};
        const QString dbf = path(QStringLiteral("biblio.dbf"));
        QFile::copy(LibreOfficeBiblio, dbf);
        QFile::copy(DbaseTable::memoFileFor(LibreOfficeBiblio), path(QStringLiteral("biblio.dbt")));
        // The copies are made writable for the owner, since the export must write them and the
        // installed originals need not be writable.
        QFile(dbf).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        QFile(path(QStringLiteral("biblio.dbt"))).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return dbf;
    }

private slots:
    void init() {
        // A new QTemporaryDir per test; replacing the pointer destroys the previous one, which
        // removes its folder.
        dir_ = std::make_unique<QTemporaryDir>();
        CreateNewRecordTable(table_);
        table_.cancel();
    }

    void typeNumbers_data() {
        // Each row pairs a type text with the number LibreTypeNumber must give and the TYPE field
        // must hold. The match is exact: "Book" with a capital gives -1, while
        // everyEntryTypeHasItsNumber requires a number for "book". An empty type or an unknown one
        // such as patent also gives -1.
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("number");
        QTest::newRow("mastersthesis") << "mastersthesis" << 9;
        QTest::newRow("commented") << "commented" << 20;
        QTest::newRow("data") << "data" << 19;
        QTest::newRow("no type") << "" << -1;
        QTest::newRow("techreport") << "techreport" << 13;
        QTest::newRow("manual") << "manual" << 8;
        QTest::newRow("conference") << "conference" << 3;
        QTest::newRow("inproceedings") << "inproceedings" << 6;
        QTest::newRow("proceedings") << "proceedings" << 12;
        QTest::newRow("article") << "article" << 0;
        QTest::newRow("periodical") << "periodical" << 7;
        QTest::newRow("www") << "www" << 16;
        QTest::newRow("patent, kept from an import") << "patent" << -1;
        QTest::newRow("capital letter") << "Book" << -1;
        QTest::newRow("placeholder is no type of ours") << "DUMMY1" << 15;
    }
    void typeNumbers() {
        QFETCH(QString, type);
        QFETCH(int, number);
        QCOMPARE(LibreTypeNumber(type), number);
        const RecordTable::Bookmark bm = add({{Fld::Kuerzel, "k"}, {Fld::Typ, type}});
        // The folder has no biblio.dbf, so the value is read back from biblio_new.dbf, where -1 is
        // stored as the text -1.
        exportTo(path("biblio.dbf"), {bm});
        QCOMPARE(lastValue(path("biblio_new.dbf"), "TYPE"), QString::number(number));
    }

    // Every listed type must map to 0 or more; a missing one fails with its own name as the
    // message.
    void everyEntryTypeHasItsNumber() {
        for (const char* type :
             {"article",     "book",          "inbook",     "incollection", "unpublished", "phdthesis", "mastersthesis",
              "proceedings", "inproceedings", "techreport", "booklet",      "misc",        "commented", "manual",
              "periodical",  "conference",    "www",        "audio",        "video",       "data"})
            QVERIFY2(LibreTypeNumber(QLatin1String(type)) >= 0, type);
    }

    // A folder without biblio.dbf: the name typed there does not matter, the new table is biblio_new.dbf.
    void newTableHeader() {
        const RecordTable::Bookmark bm =
            add({{Fld::Kuerzel, "müller2001"}, {Fld::Typ, "book"}, {Fld::Titel, "Über Bücher"}});
        // The date is taken before and after the export, so the test also passes when the day
        // changes while it runs.
        const QDate before = QDate::currentDate();
        QCOMPARE(exportTo(path("mybib.dbf"), {bm}), LibreOfficeExport::Target::New);
        const QDate after = QDate::currentDate();
        // The typed name mybib.dbf is never created.
        QVERIFY(!QFile::exists(path("mybib.dbf")));
        const QByteArray dbf = readFile(path("biblio_new.dbf"));
        const QByteArray dbt = readFile(path("biblio_new.dbt"));

        // The first byte must be 0x8B; the three after it are the date as years since 1900, month
        // and day.
        QCOMPARE(quint8(dbf[0]), quint8(0x8B));
        const QDate stamped(1900 + quint8(dbf[1]), quint8(dbf[2]), quint8(dbf[3]));
        QVERIFY(stamped == before || stamped == after);
        QCOMPARE(le32(dbf, 4), 1u);
        // The header holds 32 bytes, 31 field descriptors of 32 bytes and a terminating 0x0D: 32 +
        // 992 + 1 = 1025, so the terminator sits at byte 1024.
        QCOMPARE(le16(dbf, 8), 1025);
        // The record length: the deletion mark plus the widths of all 31 fields.
        QCOMPARE(le16(dbf, 10), 2443);
        QCOMPARE(quint8(dbf[28]), quint8(0)); // no index file: LibreOffice's driver reads none
        QCOMPARE(quint8(dbf[29]), quint8(0)); // no code page: the data source's UTF-8 applies
        QCOMPARE(dbf[1024], '\x0D');
        const QList<DbaseTable::Field> fields = LibreNewTableFields();
        for (int i = 0; i < LibreFieldCount; ++i) {
            // Descriptor i starts at 32 + 32 × i, with the name in 11 zero-padded bytes, the type
            // at 11 and the length at 16. Memo fields ('M') must show 10 there; the others show
            // the length LibreNewTableFields gives.
            const QByteArray d = dbf.mid(32 + 32 * i, 32);
            QCOMPARE(d.left(11), QByteArray(LibreFieldNames[i]).leftJustified(11, '\0'));
            QCOMPARE(d[11], fields[i].type);
            QCOMPARE(int(quint8(d[16])), fields[i].type == 'M' ? 10 : fields[i].length);
        }
        QCOMPARE(fields[0].length, 50);
        QCOMPARE(fields[23].length, 254); // YEAR
        QCOMPARE(fields[16].length, 254); // PAGES
        // Header, the one record and the 0x1A end mark: 1025 + 2443 + 1 = 3469 bytes.
        QCOMPARE(dbf.size(), 1025 + 2443 + 1);
        QCOMPARE(dbf.back(), '\x1A');
        // The record starts with a space as its deletion mark, then IDENTIFIER's 50 bytes padded
        // with spaces; the UTF-8 bytes of "müller2001" are stored as they are.
        QCOMPARE(dbf.mid(1025, 1 + 50), QByteArray(" ") + QByteArray("müller2001").leftJustified(50, ' '));
        // TYPE follows at 1025 + 51 and holds 1, the number of book.
        QCOMPARE(dbf.mid(1025 + 51, 50), QByteArray("1").leftJustified(50, ' '));

        // The memo file: dBase IV entries in 512-byte blocks, the title in block 1.
        QCOMPARE(dbt.size(), 2 * 512);
        // Bytes 0–3 of block 0 hold the next free block, 2, and bytes 20–21 hold the block size.
        QCOMPARE(le32(dbt, 0), 2u);
        QCOMPARE(le16(dbt, 20), 512);
        // Block 1 starts with FF FF 08 00 and a length that counts its own 8-byte head. "Über
        // Bücher" is 13 UTF-8 bytes, so the length is 21, and the text follows at byte 520.
        const QByteArray title = QByteArray("Über Bücher");
        QCOMPARE(dbt.mid(512, 8),
                 QByteArray("\xFF\xFF\x08\x00", 4) + QByteArray(1, char(8 + title.size())) + QByteArray(3, '\0'));
        QCOMPARE(dbt.mid(520, title.size()), title);
        QCOMPARE(shownRecords(path("biblio_new.dbf")).size(), 1);
        QCOMPARE(lastValue(path("biblio_new.dbf"), "TITLE"), QString::fromUtf8(title));
    }

    void fieldsGoWhereLibreOfficeLooks() {
        // 112 repeats make a note of more than 3000 UTF-8 bytes, which must come back whole from
        // ANNOTE.
        const QString notes = QString::fromUtf8("Äpfel, Öl und Übermaß; ").repeated(112);
        QVERIFY(notes.toUtf8().size() > 3000);
        // Each value is looked up afterwards by the field name the table gives it, for example
        // Preis in CUSTOM5 and Sprache in CUSTOM1.
        const RecordTable::Bookmark bm = add({{Fld::Kuerzel, "k1"},
                                              {Fld::Typ, "mastersthesis"},
                                              {Fld::Preis, "12,50"},
                                              {Fld::Sprache, "ngerman"},
                                              {Fld::Anmerkungen, notes},
                                              {Fld::Jahr, "1999"},
                                              {Fld::Seiten, "1-10"},
                                              {Fld::Autor, "Müller, Hans"},
                                              {Fld::ISBN, "3-16-148410-0"}});
        exportTo(path("biblio.dbf"), {bm});
        const QString file = path("biblio_new.dbf");
        QCOMPARE(lastValue(file, "CUSTOM5"), QStringLiteral("12,50"));
        QCOMPARE(lastValue(file, "CUSTOM1"), QStringLiteral("ngerman"));
        QCOMPARE(lastValue(file, "ANNOTE"), notes);
        QCOMPARE(lastValue(file, "YEAR"), QStringLiteral("1999"));
        QCOMPARE(lastValue(file, "PAGES"), QStringLiteral("1-10"));
        QCOMPARE(lastValue(file, "AUTHOR"), QString::fromUtf8("Müller, Hans"));
        QCOMPARE(lastValue(file, "TYPE"), QStringLiteral("9"));
        QCOMPARE(lastValue(file, "ISBN"), QStringLiteral("3-16-148410-0"));
        QCOMPARE(lastValue(file, "IDENTIFIER"), QStringLiteral("k1"));
    }

    // A text field takes as many whole characters as fit: a cut character would make the rest unreadable.
    void textFieldsAreCutAtWholeCharacters() {
        // The expectation implies a 50-byte CHAPTER field: 49 'x' take 49 bytes, and "ä" needs two
        // where only one is left, so "ä" and "b" are both dropped.
        const QString chapter = QString(49, u'x') + QString::fromUtf8("äb");
        const RecordTable::Bookmark bm = add({{Fld::Kuerzel, "k"}, {Fld::Kapitel, chapter}});
        exportTo(path("biblio.dbf"), {bm});
        QCOMPARE(lastValue(path("biblio_new.dbf"), "CHAPTER"), QString(49, u'x'));
    }

    void nameWithoutExtensionIsTheDbfTable() {
        const RecordTable::Bookmark bm = add({{Fld::Kuerzel, "k"}});
        exportTo(path("biblio.dbf"), {bm});
        // Renaming turns the new table into biblio.dbf with its memo file, so the next export
        // finds an existing table.
        QVERIFY(QFile::rename(path("biblio_new.dbf"), path("biblio.dbf")));
        QVERIFY(QFile::rename(path("biblio_new.dbt"), path("biblio.dbt")));
        // The bare name biblio is taken as biblio.dbf, and no file named biblio is made.
        QCOMPARE(exportTo(path("biblio"), {bm}), LibreOfficeExport::Target::Existing);
        QCOMPARE(shownRecords(path("biblio.dbf")).size(), 2);
        QVERIFY(!QFile::exists(path("biblio")));
    }

    void recordsInTheGivenOrderWithDuplicateKeys() {
        const RecordTable::Bookmark a = add({{Fld::Kuerzel, "a"}, {Fld::Titel, "A"}});
        const RecordTable::Bookmark b = add({{Fld::Kuerzel, "b"}, {Fld::Titel, "B"}});
        const RecordTable::Bookmark c = add({{Fld::Kuerzel, "a"}, {Fld::Titel, "C"}});
        exportTo(path("biblio.dbf"), {c, a, b});
        // Field 20 is TITLE and field 0 is IDENTIFIER: records come out in the list's order (c, a,
        // b), and both records with key a are kept.
        DbaseTable t;
        t.open(path("biblio_new.dbf"));
        QCOMPARE(t.recordCount(), 3);
        QCOMPARE(t.value(0, 20), QStringLiteral("C"));
        QCOMPARE(t.value(1, 20), QStringLiteral("A"));
        QCOMPARE(t.value(2, 20), QStringLiteral("B"));
        QCOMPARE(t.value(0, 0), t.value(1, 0));
    }

    // Nein keeps LibreOffice's 20 records, Ja marks them as deleted; their bytes stay as they were.
    void libreOfficeTable_data() {
        // shown counts the records not marked as deleted after two are added: 20 + 2 = 22 when the
        // old ones stay, 2 when they are deleted.
        QTest::addColumn<bool>("deleteExisting");
        QTest::addColumn<int>("shown");
        QTest::newRow("Nein") << false << 22;
        QTest::newRow("Ja") << true << 2;
    }
    void libreOfficeTable() {
        QFETCH(bool, deleteExisting);
        QFETCH(int, shown);
        const QString dbf = libreOfficeCopy();
        if (dbf.isEmpty()) QSKIP("LibreOffice's biblio.dbf is not installed (Debian package libreoffice-common)");
        const QByteArray oldDbf = readFile(dbf);
        const QByteArray oldDbt = readFile(path("biblio.dbt"));
        const QStringList before = shownRecords(dbf);
        // The installed table holds 20 visible records.
        QCOMPARE(before.size(), 20);

        const RecordTable::Bookmark one = add({{Fld::Kuerzel, "neu1"}, {Fld::Autor, "Gödel, Kurt"}});
        const RecordTable::Bookmark two = add({{Fld::Kuerzel, "neu2"}, {Fld::Titel, "Zweiter"}});
        QCOMPARE(exportTo(dbf, {one, two}, deleteExisting), LibreOfficeExport::Target::Existing);

        const QStringList after = shownRecords(dbf);
        QCOMPARE(after.size(), shown);
        // Kept records come first, with their values unchanged.
        if (!deleteExisting) QCOMPARE(after.mid(0, 20), before);
        // The new records are the last two shown. neu1 has no type, so its row holds -1, then two
        // empty fields, then the author.
        QVERIFY(after.at(shown - 2).startsWith(QString::fromUtf8("neu1|-1|||Gödel, Kurt|")));
        QVERIFY(after.at(shown - 1).startsWith(QStringLiteral("neu2|")));
        DbaseTable t;
        t.open(dbf);
        // The installed memo file reads as dBase III, and the table's 32 fields include one beyond
        // LibreFieldCount.
        QCOMPARE(t.memoForm(), DbaseTable::MemoForm::DBase3);
        QCOMPARE(t.fieldCount(), 32);
        // Record 21, the second new one, holds its title in field 20; the export leaves field 31
        // empty.
        QCOMPARE(t.value(21, 20), QStringLiteral("Zweiter"));
        QCOMPARE(t.value(21, 31), QString()); // LocalURL, beyond the 31 fields, stays empty
        t.discard();

        // The table keeps its own form: only the count and date change in the header, the old records change
        // only in their deletion mark, and the old memo texts keep their blocks.
        const QByteArray newDbf = readFile(dbf);
        // Only byte 0 of the first eight is compared, since bytes 1–3 hold the date and 4–7 the
        // count.
        QCOMPARE(newDbf.left(1), oldDbf.left(1));
        QCOMPARE(le32(newDbf, 4), 22u);
        // From byte 8 to the end of the header nothing changes: header length, record length and
        // the 32 descriptors, since 1057 = 32 + 32 × 32 + 1.
        QCOMPARE(newDbf.mid(8, 1057 - 8), oldDbf.mid(8, 1057 - 8));
        for (int r = 0; r < 20; ++r) {
            // Records begin at 1057 and are 3737 bytes long. Byte 0 of each is the deletion mark,
            // '*' when deleted and ' ' when kept, and the other 3736 bytes must not change.
            const int at = 1057 + r * 3737;
            QCOMPARE(newDbf[at], deleteExisting ? '*' : ' ');
            QCOMPARE(newDbf.mid(at + 1, 3736), oldDbf.mid(at + 1, 3736));
        }
        const QByteArray newDbt = readFile(path("biblio.dbt"));
        // Bytes 0–3 of the memo file hold the next free block and may change; every old byte after
        // them stays.
        QCOMPARE(newDbt.mid(4, oldDbt.size() - 4), oldDbt.mid(4));
        // neu1's author, the first new memo text, is expected at block 92 in dBase III form: the
        // text followed by two 0x1A bytes, with no head.
        const QByteArray author = QByteArray("Gödel, Kurt") + "\x1A\x1A";
        QCOMPARE(newDbt.mid(92 * 512, author.size()), author);
    }

    // A new table whose memo file holds no text yet reads as dBase III, as LibreOffice's driver reads it, and
    // later texts are written in that form.
    void memoFormFollowsTheFile() {
        // This record has only a key, so the new memo file holds its header block and no text.
        exportTo(path("biblio.dbf"), {add({{Fld::Kuerzel, "k"}})});
        const QString file = path("biblio_new.dbf");
        {
            DbaseTable t;
            t.open(file);
            QCOMPARE(t.memoForm(), DbaseTable::MemoForm::DBase3);
        }
        // Exporting into biblio_new.dbf itself finds an existing table. The title is then written
        // in dBase III form: text, two 0x1A bytes and zero padding in block 1.
        QCOMPARE(exportTo(file, {add({{Fld::Kuerzel, "m"}, {Fld::Titel, "Titel"}})}),
                 LibreOfficeExport::Target::Existing);
        const QByteArray dbt = readFile(path("biblio_new.dbt"));
        QCOMPARE(dbt.mid(512), QByteArray("Titel\x1A\x1A").leftJustified(512, '\0'));
        QCOMPARE(lastValue(file, "TITLE"), QStringLiteral("Titel"));
        QCOMPARE(shownRecords(file).size(), 2);
    }

    void memoFormRule_data() {
        // Each row writes a header block with the block size at bytes 20–21 and, when block1 is
        // not empty, a second 512-byte block starting with it. By these rows, 0 and 1 read as
        // dBase III with 512-byte blocks and 64 reads as dBase IV. At 512 the first block decides:
        // an FF FF 08 00 head means dBase IV, plain text dBase III.
        QTest::addColumn<int>("blockSize");
        QTest::addColumn<QByteArray>("block1");
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("usedSize");
        using F = DbaseTable::MemoForm;
        QTest::newRow("64: dBase IV") << 64 << QByteArray() << int(F::DBase4) << 64;
        QTest::newRow("512 with an entry") << 512 << QByteArray("\xFF\xFF\x08\x00", 4) << int(F::DBase4) << 512;
        QTest::newRow("512 with a text") << 512 << QByteArray("text\x1A\x1A") << int(F::DBase3) << 512;
        QTest::newRow("0: dBase III") << 0 << QByteArray("\xFF\xFF\x08\x00", 4) << int(F::DBase3) << 512;
        QTest::newRow("1: dBase III") << 1 << QByteArray() << int(F::DBase3) << 512;
    }
    void memoFormRule() {
        QFETCH(int, blockSize);
        QFETCH(QByteArray, block1);
        QFETCH(int, form);
        QFETCH(int, usedSize);
        // The export only supplies a table, whose memo file is then overwritten.
        exportTo(path("biblio.dbf"), {add({{Fld::Kuerzel, "k"}})});
        QByteArray dbt(512, '\0');
        // Low byte first: 512 is written as 00 02.
        dbt[20] = char(blockSize & 0xFF);
        dbt[21] = char(blockSize >> 8);
        if (!block1.isEmpty()) dbt += block1.leftJustified(512, '\0');
        writeFile(path("biblio_new.dbt"), dbt);
        DbaseTable t;
        t.open(path("biblio_new.dbf"));
        QCOMPARE(int(t.memoForm()), form);
        QCOMPARE(t.memoBlockSize(), usedSize);
    }

    // A file that is no dBase table is left as it is; the records go into a new table beside it.
    void foreignChosenFileIsKept() {
        const QByteArray text = "not a table\n";
        writeFile(path("biblio.dbf"), text);
        QCOMPARE(exportTo(path("biblio.dbf"), {add({{Fld::Kuerzel, "k"}})}), LibreOfficeExport::Target::New);
        QCOMPARE(readFile(path("biblio.dbf")), text);
        QCOMPARE(shownRecords(path("biblio_new.dbf")).size(), 1);
    }

    // An existing biblio_new.dbf is used like a chosen table; one that is no table is replaced only on request.
    void existingNewTable() {
        const RecordTable::Bookmark bm = add({{Fld::Kuerzel, "k"}});
        exportTo(path("biblio.dbf"), {bm});
        // other.dbf does not exist, so the export turns to biblio_new.dbf; as that is a table, the
        // record is appended and the result is Existing.
        QCOMPARE(exportTo(path("other.dbf"), {bm}), LibreOfficeExport::Target::Existing);
        QCOMPARE(shownRecords(path("biblio_new.dbf")).size(), 2);

        writeFile(path("biblio_new.dbf"), "foreign");
        {
            LibreOfficeExport exporter(table_);
            // A biblio_new.dbf that is no table gives Foreign, and this exporter goes out of scope
            // without writing, so the file stays as it was.
            QCOMPARE(exporter.open(path("biblio.dbf")), LibreOfficeExport::Target::Foreign);
            QCOMPARE(exporter.tableFile(), path("biblio_new.dbf"));
        }
        QCOMPARE(readFile(path("biblio_new.dbf")), QByteArray("foreign"));
        LibreOfficeExport exporter(table_);
        QCOMPARE(exporter.open(path("biblio.dbf")), LibreOfficeExport::Target::Foreign);
        // replaceForeign before write lets the new table take the foreign file's place, holding
        // only the one record.
        exporter.replaceForeign();
        exporter.write({bm});
        QCOMPARE(shownRecords(path("biblio_new.dbf")).size(), 1);
    }

    void tooFewFieldsIsAFailure() {
        DbaseTable small;
        // A valid table with only IDENTIFIER and TYPE.
        small.create(path("biblio.dbf"), {{QStringLiteral("IDENTIFIER"), 'C', 50}, {QStringLiteral("TYPE"), 'C', 50}});
        small.close();
        const QByteArray before = readFile(path("biblio.dbf"));
        LibreOfficeExport exporter(table_);
        try {
            // open itself throws, naming the field count, before any file is written or created.
            exporter.open(path("biblio.dbf"));
            QFAIL("a table of two fields was taken");
        } catch (const ExchangeError& e) {
            QVERIFY(e.message().contains(QStringLiteral("2 Felder")));
        }
        QCOMPARE(readFile(path("biblio.dbf")), before);
        QVERIFY(!QFile::exists(path("biblio_new.dbf")));
    }

    // A table that another program holds locked is not touched.
    void tableInUse() {
        exportTo(path("biblio.dbf"), {add({{Fld::Kuerzel, "k"}})});
        QVERIFY(QFile::rename(path("biblio_new.dbf"), path("biblio.dbf")));
        QVERIFY(QFile::rename(path("biblio_new.dbt"), path("biblio.dbt")));
        const QByteArray before = readFile(path("biblio.dbf"));
        // The holder keeps the lock until the end of the test, across the export below.
        LockHolder holder(path("biblio.dbf"));
        QVERIFY(holder.locked);
        try {
            DbaseTable t;
            t.open(path("biblio.dbf"));
            QFAIL("a locked table was opened");
        } catch (const DbaseOpenError& e) {
            QCOMPARE(e.cause(), DbaseOpenError::Cause::InUse);
        }
        // The locked table is neither opened nor changed; the records go into a new table instead.
        QCOMPARE(exportTo(path("biblio.dbf"), {add({{Fld::Kuerzel, "n"}})}), LibreOfficeExport::Target::New);
        QCOMPARE(readFile(path("biblio.dbf")), before);
    }

    // All or nothing: whichever file the disk refuses, the table and its memo file stay byte for byte.
    void failurePartWayLeavesTheTable_data() {
        // The old memo file holds 2048 bytes: its header block and one block per short title. The
        // five 1500-character titles push it past 4000 but not past 20000. The rewritten table
        // needs 1025 + 8 × 2443 + 1 = 20570 bytes, so at 20000 only the table is refused.
        QTest::addColumn<int>("limit");
        QTest::newRow("memo file refused") << 4000;
        QTest::newRow("table refused after the memo file") << 20000;
    }
    void failurePartWayLeavesTheTable() {
        QFETCH(int, limit);
        QList<RecordTable::Bookmark> some;
        for (int i = 0; i < 3; ++i)
            some << add({{Fld::Kuerzel, QStringLiteral("old%1").arg(i)}, {Fld::Titel, QStringLiteral("T%1").arg(i)}});
        exportTo(path("biblio.dbf"), some);
        const QString dbfName = path("biblio_new.dbf"), dbtName = path("biblio_new.dbt");
        const QByteArray dbf = readFile(dbfName), dbt = readFile(dbtName);
        QList<RecordTable::Bookmark> more;
        for (int i = 0; i < 5; ++i)
            more << add({{Fld::Kuerzel, QStringLiteral("new%1").arg(i)}, {Fld::Titel, QString(1500, u'x')}});
        // deleteExisting is true, so both the old records' marks and the new records would change.
        // The export runs through failureUnderFileSizeLimit with the row's limit, and the text it
        // returns must name the write failure.
        const QString failure = failureUnderFileSizeLimit(rlim_t(limit), [&] { exportTo(dbfName, more, true); });
        QVERIFY2(failure.contains(QStringLiteral("kann nicht geschrieben werden")), qPrintable(failure));
        QCOMPARE(readFile(dbfName), dbf);
        QCOMPARE(readFile(dbtName), dbt);
        // AtomicFile::leftovers must find nothing beside either file.
        QCOMPARE(AtomicFile::leftovers(dbfName), QStringList());
        QCOMPARE(AtomicFile::leftovers(dbtName), QStringList());
    }

    // A new table that cannot be written leaves no memo file behind.
    void failedNewTableLeavesNothing() {
        // A new table of one record needs 1025 + 2443 + 1 = 3469 bytes, above 3000; the memo file,
        // which would fit, must not remain either.
        const QString failure = failureUnderFileSizeLimit(3000, [&] {
            exportTo(path("biblio.dbf"), {add({{Fld::Kuerzel, "k"}, {Fld::Titel, "T"}})});
        });
        QVERIFY2(failure.contains(QStringLiteral("kann nicht geschrieben werden")), qPrintable(failure));
        QVERIFY(!QFile::exists(path("biblio_new.dbf")));
        QVERIFY(!QFile::exists(path("biblio_new.dbt")));
    }

    // The record count is a 32-bit number: more than 65535 records go in.
    void moreThan65535Records() {
        DbaseTable t;
        // One 1-byte text field, so each record takes 2 bytes with its deletion mark.
        t.create(path("big.dbf"), {{QStringLiteral("N"), 'C', 1}});
        for (int i = 0; i < 70000; ++i)
            t.append({QStringLiteral("x")});
        t.close();
        const QByteArray dbf = readFile(path("big.dbf"));
        // 70000 is above 65535, so the count needs more than the lower two bytes.
        QCOMPARE(le32(dbf, 4), 70000u);
        // A 32-byte header, one 32-byte descriptor, the 0x0D terminator, 70000 × 2 record bytes
        // and the end mark: 140066 bytes.
        QCOMPARE(dbf.size(), 32 + 32 + 1 + 70000 * 2 + 1);
        DbaseTable back;
        back.open(path("big.dbf"));
        QCOMPARE(back.recordCount(), 70000);
        QCOMPARE(back.value(69999, 0), QStringLiteral("x"));
    }

    // The end-of-file mark after the last record is optional: a table that ends with its last record opens whole.
    void tableWithoutEndMark() {
        DbaseTable t;
        // Records are 4 bytes: the mark and three characters, with "a" padded.
        t.create(path("t.dbf"), {{QStringLiteral("N"), 'C', 3}});
        t.append({QStringLiteral("a")});
        t.append({QStringLiteral("bcd")});
        t.close();
        QByteArray bytes = readFile(path("t.dbf"));
        QCOMPARE(bytes.back(), '\x1A');
        // Dropping the 0x1A leaves the file ending with its last record.
        bytes.chop(1);
        writeFile(path("t.dbf"), bytes);
        // The same object is reopened after close.
        t.open(path("t.dbf"));
        QCOMPARE(t.recordCount(), 2);
        QCOMPARE(t.value(1, 0), QStringLiteral("bcd"));
    }

    // A damaged file is refused with the reason a user can act on.
    void damagedFilesAreNoTables_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // The base is a complete empty table of 65 bytes: header length 65 at byte 8 and record
        // length 2 at byte 10 (mark and one byte). It has one character field A of length 1 (set
        // at byte 48) and the terminator at byte 64. Each row changes one thing.
        QByteArray header(65, '\0');
        header[0] = 0x03;
        header[8] = 65;
        header[10] = 2;
        std::memcpy(header.data() + 32, "A\0\0\0\0\0\0\0\0\0\0C", 12);
        header[48] = 1;
        header[64] = 0x0D;
        QTest::newRow("empty") << QByteArray() << QStringLiteral("sie ist zu kurz");
        // Only the first byte differs from the base table.
        QTest::newRow("FoxPro") << (QByteArray(1, char(0x30)) + header.mid(1))
                                << QStringLiteral("ihre Form ist nicht dBase III oder IV");
        QByteArray beyond = header;
        // The header claims 66 bytes in a 65-byte file.
        beyond[8] = 66;
        QTest::newRow("header longer than the file") << beyond << QStringLiteral("ihr Kopf ist beschädigt");
        QByteArray noRecord = header;
        // A record of one byte holds only the deletion mark.
        noRecord[10] = 1;
        QTest::newRow("record of the deletion mark alone") << noRecord << QStringLiteral("ihr Kopf ist beschädigt");
        QByteArray noFields = header;
        // The first descriptor begins with the terminator, so there are no fields.
        noFields[32] = 0x0D;
        QTest::newRow("no fields") << noFields << QStringLiteral("ihre Feldliste ist beschädigt");
        QTest::newRow("no end of fields")
            << (header.left(64) + QByteArray(1, 'x')) << QStringLiteral("ihr Kopf ist beschädigt");
        QByteArray counted = header;
        // Three records are counted, but the four bytes after the header hold only two 2-byte
        // records.
        counted[4] = 3;
        QTest::newRow("fewer records than counted")
            << (counted + QByteArray(" a a", 4)) << QStringLiteral("die Datei endet vor ihrem letzten Datensatz");
        QByteArray longer = header;
        // A field of 200 bytes in a 2-byte record.
        longer[48] = char(200);
        QTest::newRow("fields longer than the record")
            << longer << QStringLiteral("ihre Datensätze sind kürzer als ihre Felder");
        // The fields fill the record to its end and leave no byte for the deletion mark.
        QByteArray noMark = header;
        noMark[48] = 2;
        QTest::newRow("no room for the deletion mark")
            << noMark << QStringLiteral("ihre Datensätze sind kürzer als ihre Felder");
    }
    void damagedFilesAreNoTables() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        writeFile(path("t.dbf"), bytes);
        try {
            DbaseTable t;
            t.open(path("t.dbf"));
            QFAIL("a damaged file was opened");
        } catch (const DbaseOpenError& e) {
            // Every damage here is NotDbase, and the message names the file with the platform's
            // separators, followed by the row's reason.
            QCOMPARE(e.cause(), DbaseOpenError::Cause::NotDbase);
            QCOMPARE(e.message(), QStringLiteral("Die Datei \"%1\" ist keine dBase-Tabelle: %2.")
                                      .arg(QDir::toNativeSeparators(path("t.dbf")), reason));
        }
        // A refused file is never changed.
        QCOMPARE(readFile(path("t.dbf")), bytes);
    }

    // A table folder received from someone else may hold symbolic links to any file of the user's: nothing is
    // ever written through one. A chosen table or memo file that is a link makes the table unusable, so the records
    // go into a new table beside it; a link in the place of that new table refuses the export.
    void linksAreNeverWrittenThrough_data() {
        QTest::addColumn<QString>("link");   // the name in the table folder that is a link
        QTest::addColumn<QString>("target"); // biblio_new.dbf, or empty when the export is refused
        QTest::newRow("the chosen table's memo file") << "biblio.dbt"
                                                      << "biblio_new.dbf";
        QTest::newRow("the chosen table") << "biblio.dbf"
                                          << "biblio_new.dbf";
        QTest::newRow("the new table's memo file") << "biblio_new.dbt"
                                                   << "";
        QTest::newRow("the new table") << "biblio_new.dbf"
                                       << "";
        QTest::newRow("the new table, a link to nothing") << "biblio_new.dbf-dangling"
                                                          << "";
    }
    void linksAreNeverWrittenThrough() {
        QFETCH(QString, link);
        QFETCH(QString, target);
        const RecordTable::Bookmark bm = add({{Fld::Kuerzel, "k"}, {Fld::Titel, "A title"}});
        // A usable table in the folder, and another one elsewhere that the links lead to.
        QVERIFY(QDir().mkpath(path("table")));
        QVERIFY(QDir().mkpath(path("elsewhere")));
        // An export renamed to biblio.dbf outside, then copied into table, so the folder holds a
        // usable table of its own.
        exportTo(path("elsewhere/biblio.dbf"), {bm});
        QVERIFY(QFile::rename(path("elsewhere/biblio_new.dbf"), path("elsewhere/biblio.dbf")));
        QVERIFY(QFile::rename(path("elsewhere/biblio_new.dbt"), path("elsewhere/biblio.dbt")));
        QVERIFY(QFile::copy(path("elsewhere/biblio.dbf"), path("table/biblio.dbf")));
        QVERIFY(QFile::copy(path("elsewhere/biblio.dbt"), path("table/biblio.dbt")));
        const QByteArray outsideTable = readFile(path("elsewhere/biblio.dbf"));
        const QByteArray outsideMemo = readFile(path("elsewhere/biblio.dbt"));
        const bool dangling = link.endsWith(QLatin1String("-dangling"));
        // "-dangling" is 9 characters; that row links biblio_new.dbf to elsewhere/none.dbf, which
        // does not exist.
        const QString name = dangling ? link.chopped(9) : link;
        const QString pointsTo =
            dangling ? path("elsewhere/none.dbf") : path("elsewhere/biblio.") + QFileInfo(name).suffix();
        // Any copied file of that name is removed first so the link can be made.
        QFile::remove(path("table/") + name);
        QVERIFY(QFile::link(pointsTo, path("table/") + name));
        // The new table is turned to when the chosen one does not exist.
        const QString chosen =
            path(name.startsWith(QLatin1String("biblio_new")) ? "table/mine.dbf" : "table/biblio.dbf");
        // With a link in the new table's place the export must throw UserError; otherwise the
        // records go into a new biblio_new.dbf holding one record.
        if (target.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(UserError, exportTo(chosen, {bm}));
        } else {
            QCOMPARE(exportTo(chosen, {bm}), LibreOfficeExport::Target::New);
            QCOMPARE(shownRecords(path("table/") + target).size(), 1);
        }
        // Afterwards the outside files are unchanged, no file appears behind the dangling link,
        // and the link still points where it did.
        QCOMPARE(readFile(path("elsewhere/biblio.dbf")), outsideTable);
        QCOMPARE(readFile(path("elsewhere/biblio.dbt")), outsideMemo);
        QVERIFY(!QFile::exists(path("elsewhere/none.dbf")));
        QCOMPARE(QFileInfo(path("table/") + name).symLinkTarget(), pointsTo);
    }

    void missingMemoFile() {
        exportTo(path("biblio.dbf"), {add({{Fld::Kuerzel, "k"}})});
        // Without its memo file the table is Unreadable, and the message names the missing .dbt.
        QFile::remove(path("biblio_new.dbt"));
        try {
            DbaseTable t;
            t.open(path("biblio_new.dbf"));
            QFAIL("a table without its memo file was opened");
        } catch (const DbaseOpenError& e) {
            QCOMPARE(e.cause(), DbaseOpenError::Cause::Unreadable);
            QVERIFY(e.message().contains(QStringLiteral("biblio_new.dbt")));
        }
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestDbase)
#include "test_dbase.moc"
