#include "filesizelimit.h"
#include "ioerror.h"
#include "testfiles.h"
#include "zipwriter.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <zip.h>

namespace {

// One entry as the ZIP library reads it back.
struct ReadEntry {
    QString name;
    QByteArray bytes;
    int method = -1;
    qint64 mtime = 0;
};

// Reads every entry of an archive in its order; an archive the library refuses gives none.
QList<ReadEntry> readArchive(const QByteArray& archive) {
    QList<ReadEntry> entries;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &error);
    zip_t* za = src ? zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    zip_error_fini(&error);
    if (!za) {
        if (src) zip_source_free(src);
        return entries;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        ReadEntry e;
        e.name = QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_STRICT));
        e.method = st.comp_method;
        e.mtime = st.mtime;
        e.bytes.resize(qsizetype(st.size));
        zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
        if (f) {
            zip_fread(f, e.bytes.data(), st.size);
            zip_fclose(f);
        }
        entries << e;
    }
    zip_close(za);
    return entries;
}

} // namespace

class TestZipWriter : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }

private slots:
    // Entries come back in their order with their bytes and method; names outside ASCII stay UTF-8, marked as such
    // (general purpose flag bit 11) so that other programs do not read them in an old code page.
    void entriesReadBackInOrder() {
        const QByteArray text = QByteArray("Grundlagen der Theorie und Praxis\n").repeated(500);
        ZipWriter zip;
        zip.addData(QStringLiteral("mimetype"), "application/x-test", ZipWriter::Method::Stored);
        zip.addData(QStringLiteral("Bücher/über.txt"), text);
        zip.addData(QStringLiteral("empty"), QByteArray(), ZipWriter::Method::Stored);
        QCOMPARE(zip.count(), 3);
        const QByteArray archive = zip.finish();
        QVERIFY(archive.size() < text.size() / 5); // deflated

        const QList<ReadEntry> entries = readArchive(archive);
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries[0].name, QStringLiteral("mimetype"));
        QCOMPARE(entries[0].bytes, QByteArray("application/x-test"));
        QCOMPARE(entries[0].method, ZIP_CM_STORE);
        QCOMPARE(entries[1].name, QStringLiteral("Bücher/über.txt"));
        QCOMPARE(entries[1].bytes, text);
        QCOMPARE(entries[1].method, ZIP_CM_DEFLATE);
        QCOMPARE(entries[2].bytes, QByteArray());

        // The first local header: signature, then its flags at offset 6; the stored bytes follow the name.
        QVERIFY(archive.startsWith("PK\x03\x04"));
        QCOMPARE(archive.mid(30, 8), QByteArray("mimetype"));
        QCOMPARE(archive.mid(38, 18), QByteArray("application/x-test"));
        const qsizetype second = archive.indexOf("PK\x03\x04", 4);
        QVERIFY(second > 0);
        const int flags = uchar(archive.at(second + 6)) | uchar(archive.at(second + 7)) << 8;
        QVERIFY(flags & 0x0800);
    }

    // A file's entry holds its bytes and its date of change.
    void fileEntryKeepsContentAndDate() {
        const QString file = writeFile(path("quorix.ini"), "[Default]\nLanguage=de\n");
        const QDateTime when(QDate(2021, 3, 4), QTime(5, 6, 8));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
        f.close();
        ZipWriter zip;
        zip.addFile(QStringLiteral("quorix.ini"), file);
        const QList<ReadEntry> entries = readArchive(zip.finish());
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].bytes, QByteArray("[Default]\nLanguage=de\n"));
        // ZIP keeps local time in steps of two seconds.
        QCOMPARE(entries[0].mtime, when.toSecsSinceEpoch());
    }

    void missingFileIsReported() {
        ZipWriter zip;
        try {
            zip.addFile(QStringLiteral("gone.txt"), path("gone.txt"));
            QFAIL("a missing file was added");
        } catch (const IoError& e) {
            QVERIFY(e.message().contains(QLatin1String("gone.txt")));
            QVERIFY(!e.reason().isEmpty());
        }
        QCOMPARE(zip.count(), 0);
    }

    // Names that a reader could take for a path outside its folder are refused, and so is a second entry of a name.
    void unsafeOrRepeatedNamesAreRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("absolute") << QStringLiteral("/etc/passwd");
        QTest::newRow("parent") << QStringLiteral("a/../../b");
        QTest::newRow("dot") << QStringLiteral("./a");
        QTest::newRow("backslash") << QStringLiteral("..\\a");
        QTest::newRow("empty folder part") << QStringLiteral("a//b");
        QTest::newRow("repeated") << QStringLiteral("twice");
    }
    void unsafeOrRepeatedNamesAreRefused() {
        QFETCH(QString, name);
        ZipWriter zip;
        zip.addData(QStringLiteral("twice"), "1");
        QVERIFY_THROWS_EXCEPTION(IoError, zip.addData(name, "x"));
        QCOMPARE(readArchive(zip.finish()).size(), 1);
    }

    // An archive without entries is still one that readers open.
    void emptyArchiveIsValid() {
        ZipWriter zip;
        const QByteArray archive = zip.finish();
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* src = zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &error);
        zip_t* za = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        QVERIFY(za);
        QCOMPARE(zip_get_num_entries(za, 0), zip_int64_t(0));
        zip_close(za);
        zip_error_fini(&error);
    }

    void finishedArchiveTakesNoMore() {
        ZipWriter zip;
        zip.addData(QStringLiteral("a"), "1");
        zip.finish();
        QVERIFY_THROWS_EXCEPTION(IoError, zip.addData(QStringLiteral("b"), "2"));
        QVERIFY_THROWS_EXCEPTION(IoError, zip.finish());
    }

    void writesArchiveFile() {
        const QString target = path("backup.zip");
        ZipWriter zip;
        zip.addData(QStringLiteral("a.txt"), "alpha");
        zip.write(target);
        const QList<ReadEntry> entries = readArchive(readFile(target));
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].bytes, QByteArray("alpha"));
    }

    // A write that fails (a missing folder, a full disk) throws with the reason and leaves the old archive.
    void failedWriteKeepsOldArchive() {
        ZipWriter noFolder;
        noFolder.addData(QStringLiteral("a"), "1");
        QVERIFY_THROWS_EXCEPTION(IoError, noFolder.write(path("missing/backup.zip")));

        const QString target = writeFile(path("old.zip"), "old archive");
        const QByteArray big = QByteArray::number(1234567).repeated(40000); // still large when deflated
        const QString message = failureUnderFileSizeLimit(4096, [&] {
            ZipWriter zip;
            zip.addData(QStringLiteral("big"), big, ZipWriter::Method::Stored);
            zip.write(target);
        });
        QVERIFY2(message.contains(QLatin1String("old.zip")), qPrintable(message));
        QCOMPARE(readFile(target), QByteArray("old archive"));
        QCOMPARE(QDir(dir_.path()).entryList({QStringLiteral("old.zip*")}, QDir::Files | QDir::Hidden).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestZipWriter)
#include "test_zipwriter.moc"
