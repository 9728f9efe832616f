/*
 * Checks the helpers for a folder's top-level files: ListFiles, DeleteFileList, ZipFiles and
 * UnzipFile, and ZipReader for reading an archive back. All slots share one temporary folder, and
 * with no init each slot works in its own subfolder or under its own names. The damaged archives
 * are built directly with the libzip calls and then altered byte by byte before UnzipFile or
 * ZipReader sees them. Every refused archive or missing input must throw IoError and write
 * nothing.
 */
#include "folderfiles.h"
#include "ioerror.h"
#include "testfiles.h"
#include "zipreader.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <zip.h>

// The top-level files of a folder and their ZIP archive.
class TestFolderFiles : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // The trailing slash lets names be appended directly.
    QString folder() const { return dir_.path() + QLatin1Char('/'); }

private slots:
    void listFiles() {
        const QString f = folder() + QStringLiteral("list/");
        QVERIFY(QDir().mkpath(f + QStringLiteral("sub.folder")));
        for (const char* name : {"a.txt", "quorix.ini", ".hidden", "noext", "x.", "sub.folder/inner.txt"})
            writeFile(f + QString::fromLatin1(name), "x");
        QVERIFY(QFile::link(f + QStringLiteral("a.txt"), f + QStringLiteral("link.txt")));
        // ListFiles gives full paths of top-level files, hidden ones and a link to a file
        // included; the subfolder and the file inside it are left out.
        QStringList names = ListFiles(f);
        for (const QString& p : names)
            QVERIFY(p.startsWith(f));
        names.replaceInStrings(f, QString());
        names.sort();
        QCOMPARE(names, (QStringList{".hidden", "a.txt", "link.txt", "quorix.ini", "x."}));
        // A missing folder gives an empty list, not an error.
        QCOMPARE(ListFiles(f + QStringLiteral("missing/")), QStringList());
    }

    void deleteFileList() {
        const QString f = folder() + QStringLiteral("del/");
        QVERIFY(QDir().mkpath(f + QStringLiteral("d.dir")));
        writeFile(f + QStringLiteral("a.txt"), "x");
        writeFile(f + QStringLiteral("b.txt"), "x");
        // A file that is gone already is no failure.
        QVERIFY(
            DeleteFileList({f + QStringLiteral("a.txt"), f + QStringLiteral("gone.txt"), f + QStringLiteral("b.txt")}));
        QVERIFY(!QFile::exists(f + QStringLiteral("a.txt")));
        QVERIFY(!QFile::exists(f + QStringLiteral("b.txt")));
        // A folder cannot be deleted as a file; the files after it still are.
        writeFile(f + QStringLiteral("c.txt"), "x");
        // The folder entry makes the result false, yet c.txt after it is still deleted.
        QVERIFY(!DeleteFileList({f + QStringLiteral("d.dir"), f + QStringLiteral("c.txt")}));
        QVERIFY(!QFile::exists(f + QStringLiteral("c.txt")));
        QVERIFY(QFileInfo(f + QStringLiteral("d.dir")).isDir());
    }

    void zipAndUnzip() {
        const QString from = folder() + QStringLiteral("from/");
        const QString to = folder() + QStringLiteral("to/");
        QVERIFY(QDir().mkpath(from));
        QVERIFY(QDir().mkpath(to));
        QByteArray binary;
        // 70,000 bytes of varied values give a larger, non-text entry beside the empty one and the
        // one with a non-ASCII name.
        for (int i = 0; i < 70000; ++i)
            binary.append(char(i * 7919 % 251));
        const QStringList names{QString::fromUtf8("Über.txt"), QStringLiteral("empty.dat"), QStringLiteral("big.bin")};
        const QList<QByteArray> contents{"Grüße", QByteArray(), binary};
        QStringList paths;
        for (int i = 0; i < names.size(); ++i)
            paths << writeFile(from + names.at(i), contents.at(i));
        // An existing file of an extracted name is replaced, while other.txt, which is not in the
        // archive, stays.
        writeFile(to + QStringLiteral("empty.dat"), "old content is replaced");
        writeFile(to + QStringLiteral("other.txt"), "stays");
        const QString archive = folder() + QStringLiteral("a.zip");
        ZipFiles(archive, paths);

        ZipReader zip(archive);
        QCOMPARE(zip.count(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(zip.name(i), names.at(i)); // the file's name alone, in the list's order
            QVERIFY(!zip.isFolder(i));
            QCOMPARE(zip.readAll(i), contents.at(i));
        }
        // UnzipFile returns the extracted names in the archive's order.
        QCOMPARE(UnzipFile(archive, to), names);
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(readFile(to + names.at(i)), contents.at(i));
        QCOMPARE(readFile(to + QStringLiteral("other.txt")), QByteArray("stays"));
    }

    void unreadableFiles() {
        QVERIFY_THROWS_EXCEPTION(IoError, ZipReader(folder() + QStringLiteral("missing.zip")));
        // A missing input file makes ZipFiles throw and leave no archive behind.
        QVERIFY_THROWS_EXCEPTION(
            IoError, ZipFiles(folder() + QStringLiteral("never.zip"), {folder() + QStringLiteral("missing.txt")}));
        QVERIFY(!QFile::exists(folder() + QStringLiteral("never.zip")));
    }

    // A damaged archive, or one with a name that is no plain file name, writes nothing at all: the good entries
    // before the bad one are not extracted either.
    void refusedArchiveWritesNothing_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("damage");
        QTest::newRow("checksum") << QByteArray("b.txt") << "checksum";
        // Two entries of one name: the second would replace the first one's file, and a restore could no longer
        // tell the old file from the new one when it puts things back.
        QTest::newRow("duplicate") << QByteArray("b.txt") << "duplicate";
        QTest::newRow("parent") << QByteArray("../evil") << "";
        QTest::newRow("subfolder") << QByteArray("sub/x") << "";
        QTest::newRow("backslash") << QByteArray("sub\\x") << "";
        QTest::newRow("absolute") << QByteArray("/tmp/evil") << "";
        QTest::newRow("dot-dot") << QByteArray("..") << "";
        QTest::newRow("dot") << QByteArray(".") << "";
        QTest::newRow("folder entry") << QByteArray("sub/") << "";
        QTest::newRow("empty name") << QByteArray() << "";
    }
    void refusedArchiveWritesNothing() {
        QFETCH(QByteArray, name);
        QFETCH(QString, damage);
        const QString base = folder() + QStringLiteral("refused/");
        const QString to = base + QStringLiteral("to/");
        QVERIFY(QDir().mkpath(to));
        const QString archive = base + QStringLiteral("bad.zip");
        const QByteArray content = "the content of a stored entry that changes on its way";
        int error = 0;
        // The archive gets a good a.txt at index 0 and the entry under test at index 1, which the
        // checks below rely on.
        zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        QVERIFY(z);
        QVERIFY(zip_file_add(z, "a.txt", zip_source_buffer(z, "good", 4, 0), 0) == 0);
        if (name.endsWith('/')) {
            QVERIFY(zip_dir_add(z, name.constData(), 0) == 1);
        } else {
            QVERIFY(zip_file_add(z, name.constData(), zip_source_buffer(z, content.constData(), content.size(), 0),
                                 0) == 1);
            zip_set_file_compression(z, 1, ZIP_CM_STORE, 0); // so that the test can change the data in place
        }
        QCOMPARE(zip_close(z), 0);
        QByteArray bytes = readFile(archive);
        if (damage == QLatin1String("checksum")) {
            // With the entry stored, its bytes appear as they are in the archive, so changing one
            // of them breaks its checksum.
            const qsizetype at = bytes.indexOf(content);
            QVERIFY(at > 0);
            bytes[at + 5] = 'X';
        } else if (damage == QLatin1String("duplicate")) {
            // The ZIP library adds no second entry of a name: rename the entry in its header and the directory.
            QCOMPARE(bytes.count("b.txt"), 2);
            bytes.replace("b.txt", "a.txt");
        }
        writeFile(archive, bytes);
        // Every row must throw, and the checks after it show that even the good a.txt was not
        // extracted.
        QVERIFY_THROWS_EXCEPTION(IoError, UnzipFile(archive, to));
        QCOMPARE(QDir(to).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        // Nothing appears beside the target folder either, so no file escapes through the entry
        // name.
        QCOMPARE(QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"bad.zip", "to"}));
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/evil")));
        // The next data row reuses the same base folder, so it is removed here.
        QVERIFY(QDir(base).removeRecursively());
    }

    void truncatedArchiveIsRefused() {
        const QString archive = folder() + QStringLiteral("cut.zip");
        ZipFiles(archive, {writeFile(folder() + QStringLiteral("one.txt"), QByteArray(5000, 'a'))});
        const QByteArray bytes = readFile(archive);
        // Dropping the last 10 bytes cuts into the archive's end, so opening must throw.
        writeFile(archive, bytes.left(bytes.size() - 10));
        QVERIFY_THROWS_EXCEPTION(IoError, ZipReader{archive});
        // A file that starts with "PK" but holds no archive must be refused as well.
        writeFile(archive, "PK but no archive");
        QVERIFY_THROWS_EXCEPTION(IoError, ZipReader{archive});
    }
};

QTEST_GUILESS_MAIN(TestFolderFiles)
#include "test_folderfiles.moc"
