/*
 * Checks AtomicFile, which replaces a file's content only when a write is committed and leaves the
 * old file as it was on any failure, discard or early destruction. Slots write through the static
 * write and writeWith helpers, or through an open AtomicFile used with writeChecked or as a plain
 * QIODevice. Each slot then compares the target's bytes and the folder's listing against what must
 * remain. All slots share one QTemporaryDir, and init empties it of files first. Failures are
 * forced by failureUnderFileSizeLimit with a 4096-byte limit, and the returned message must hold
 * the system's strerror text.
 */
#include "atomicfile.h"
#include "filesizelimit.h"
#include "ioerror.h"
#include "testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

class TestAtomicFile : public QObject {
    Q_OBJECT

private:
    // One folder for every slot; since init removes only files, a slot that makes a folder must
    // remove it itself.
    QTemporaryDir dir_;

    // Hidden files are included so that any file a write leaves behind shows up, whatever its
    // name; subfolders are not listed.
    QStringList folder() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }

private slots:
    // Qt Test calls this before each slot, so listings compared against a single name see only
    // what that slot made.
    void init() {
        for (const QString& name : folder())
            QFile::remove(dir_.filePath(name));
    }

    void writesNewFileWhole() {
        const QString path = dir_.filePath(QStringLiteral("new.txt"));
        // The target does not exist yet, so the static helper has to create it.
        AtomicFile::write(path, "hello\n");
        QCOMPARE(readFile(path), QByteArray("hello\n"));
        // A listing of exactly one name proves that no temporary file is left beside the new one.
        QCOMPARE(folder(), QStringList{QStringLiteral("new.txt")});
    }

    void replacesOldFileKeepingItsPermissions() {
        // Mode 0640 differs from a usual default, so the assertion below can only pass if the
        // replacement takes over the old file's mode.
        const QString path = writeFile(dir_.filePath(QStringLiteral("old.txt")), "old");
        ::chmod(QFile::encodeName(path).constData(), 0640);
        QByteArray big(300 * 1024, 'x'); // larger than the buffer, so both write paths are used
        big.append("end");
        AtomicFile file(path);
        file.open();
        file.writeChecked("start");
        file.writeChecked(big);
        // Writing through the QIODevice base must report the full count, 4, just as writeChecked
        // accepts its data; both routes must end up in the same file.
        QCOMPARE(static_cast<QIODevice&>(file).write("tail", 4), qint64(4));
        file.commit();
        QCOMPARE(readFile(path), QByteArray("start") + big + "tail");
        struct stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        // Masking with 0777 keeps only the permission bits and drops the file-type bits of
        // st_mode.
        QCOMPARE(int(st.st_mode & 0777), 0640);
        QCOMPARE(folder(), QStringList{QStringLiteral("old.txt")});
    }

    void discardedOrDestroyedKeepsOldFile() {
        const QString path = writeFile(dir_.filePath(QStringLiteral("keep.txt")), "old");
        {
            // The object leaves scope without commit(), so its destructor must drop "new" together
            // with its temporary file.
            AtomicFile file(path);
            file.open();
            file.writeChecked("new");
        }
        QCOMPARE(readFile(path), QByteArray("old"));
        QCOMPARE(folder(), QStringList{QStringLiteral("keep.txt")});
    }

    void symbolicLinkKeepsPointingAtReplacedFile() {
        const QString real = writeFile(dir_.filePath(QStringLiteral("real.txt")), "old");
        const QString link = dir_.filePath(QStringLiteral("link.txt"));
        QVERIFY(QFile::link(real, link));
        // The path given is the link; the content must land in the file the link names.
        AtomicFile::write(link, "new");
        // The link is not replaced by a regular file.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readFile(real), QByteArray("new"));
    }

    // A write that does not fit (a full disk, a size limit) must throw with the system's reason, whether the
    // failing part was still in the buffer or went straight to the file, and leave the old file byte for byte. Writers
    // that take the file as a device (Qt's PDF writer) ignore what a write returns and go on to commit(), which must
    // refuse then.
    void failedWriteKeepsOldFile_data() {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<bool>("resultIgnored");
        QTest::newRow("small, buffered") << qsizetype(5000) << false;
        QTest::newRow("large, direct") << qsizetype(400 * 1024) << false;
        QTest::newRow("small, buffered, result ignored") << qsizetype(5000) << true;
        QTest::newRow("large, direct, result ignored") << qsizetype(400 * 1024) << true;
    }
    void failedWriteKeepsOldFile() {
        QFETCH(qsizetype, size);
        QFETCH(bool, resultIgnored);
        // At 3000 bytes the old content fits under the 4096-byte limit, while both new sizes, 5000
        // and 409600, exceed it.
        const QByteArray old(3000, 'o');
        const QString path = writeFile(dir_.filePath(QStringLiteral("limited.txt")), old);
        // Both branches must throw; the message that comes back is checked for EFBIG's text and
        // for the path.
        const QString message = failureUnderFileSizeLimit(4096, [&] {
            if (!resultIgnored) {
                AtomicFile::write(path, QByteArray(size, 'n'));
                return;
            }
            AtomicFile file(path);
            file.open();
            // Through the base reference the result of write is dropped, as such a device writer
            // would; the failure must then surface in commit().
            QIODevice& device = file;
            device.write(QByteArray(size, 'n'));
            file.commit();
        });
        QVERIFY2(message.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(message));
        QVERIFY(message.contains(path));
        QCOMPARE(readFile(path), old);
        // No temporary file may remain after the failure.
        QCOMPARE(folder(), QStringList{QStringLiteral("limited.txt")});
    }

    void folderThatDoesNotExistIsReported() {
        // The folder "missing" is never made, so the write cannot even start.
        const QString path = dir_.filePath(QStringLiteral("missing/file.txt"));
        try {
            AtomicFile::write(path, "x");
            QFAIL("no error");
        } catch (const IoError& e) {
            // The error names the target path, not any temporary name, and gives ENOENT's text as
            // its reason.
            QCOMPARE(e.fileName(), path);
            QCOMPARE(e.reason(), QString::fromLocal8Bit(std::strerror(ENOENT)));
        }
    }

    void writeProtectedFileIsNotReplaced() {
        // Mode 0444 makes the file read-only for everyone, so replacing it must fail with EACCES.
        const QString path = writeFile(dir_.filePath(QStringLiteral("protected.txt")), "old");
        ::chmod(QFile::encodeName(path).constData(), 0444);
        try {
            AtomicFile::write(path, "new");
            QFAIL("no error");
        } catch (const IoError& e) {
            QCOMPARE(e.reason(), QString::fromLocal8Bit(std::strerror(EACCES)));
        }
        QCOMPARE(readFile(path), QByteArray("old"));
        // The refused write leaves neither a changed file nor a temporary one.
        QCOMPARE(folder(), QStringList{QStringLiteral("protected.txt")});
    }

    // Writers of tables fill in a header's counts once the rows are out.
    void seekingBackOverwritesInPlace() {
        const QString path = dir_.filePath(QStringLiteral("header.bin"));
        AtomicFile file(path);
        file.open();
        QIODevice& device = file;
        device.write("count=??;");
        const QByteArray rows(100 * 1024, 'r'); // past the buffer, so the header part is already on disk
        device.write(rows);
        QCOMPARE(device.size(), qint64(9 + rows.size()));
        // "count=" is 6 bytes, so offset 6 lands on the two placeholders, which "42" then
        // overwrites without changing the size.
        QVERIFY(device.seek(6));
        device.write("42");
        // Seeking to exactly the end is allowed and appends; one byte past it is refused.
        QVERIFY(device.seek(device.size()));
        device.write("end");
        QVERIFY(!device.seek(device.size() + 1));
        file.commit();
        QCOMPARE(readFile(path), QByteArray("count=42;") + rows + "end");
    }

    void symbolicLinkChainsAndDanglingLinksReachTheirFile() {
        const QString real = dir_.filePath(QStringLiteral("real.txt"));
        const QString first = dir_.filePath(QStringLiteral("first.txt"));
        const QString second = dir_.filePath(QStringLiteral("second.txt"));
        // first points at real before real exists, so the chain ends in a dangling link.
        QVERIFY(QFile::link(real, first)); // the file does not exist yet
        QVERIFY(QFile::link(first, second));
        // The write must follow second, then first, and create real at the end of the chain.
        AtomicFile::write(second, "new");
        QVERIFY(QFileInfo(second).isSymLink());
        QVERIFY(QFileInfo(first).isSymLink());
        QCOMPARE(readFile(real), QByteArray("new"));
    }

    void longFileNameStillGetsATemporaryFile() {
        // U+00E4 takes two bytes in UTF-8, so 123 of them plus ".txt" make 250 bytes; adding
        // ".tmp-" and six characters, as in the leftover names below, would give 261, past the
        // usual 255-byte name limit.
        const QString name = QString(123, QChar(0xE4)) + QStringLiteral(".txt"); // 250 bytes: no room for a suffix
        const QString path = writeFile(dir_.filePath(name), "old");
        AtomicFile::write(path, "new");
        QCOMPARE(readFile(path), QByteArray("new"));
        // The temporary file, whatever name it got, is gone after the write.
        QCOMPARE(folder(), QStringList{name});
    }

    // A writer that stops at its first failed write must be told the system's reason, not its own guess, and no
    // later write can turn the cut-off content into a committed file.
    void writeWithReportsTheSystemsReason() {
        const QByteArray old(3000, 'o');
        const QString path = writeFile(dir_.filePath(QStringLiteral("streamed.txt")), old);
        const QString message = failureUnderFileSizeLimit(4096, [&] {
            // 1000 writes of 1000 bytes each aim at one million bytes, far past the 4096 limit;
            // the writer throws a runtime_error at its first short write.
            AtomicFile::writeWith(path, [](QIODevice& device) {
                for (int i = 0; i < 1000; ++i)
                    if (device.write(QByteArray(1000, 'n')) != 1000) throw std::runtime_error("stopped");
            });
        });
        // The message must hold EFBIG's text, not "stopped", so writeWith reports the system's
        // failure rather than the writer's own exception.
        QVERIFY2(message.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(message));
        QCOMPARE(readFile(path), old);
        QCOMPARE(folder(), QStringList{QStringLiteral("streamed.txt")});

        // A failed writeChecked is caught and writing goes on; the later "more" and commit() must
        // still fail with EFBIG, so a failure stays with the object.
        const QString again = failureUnderFileSizeLimit(4096, [&] {
            AtomicFile file(path);
            file.open();
            try {
                file.writeChecked(QByteArray(8000, 'n'));
            } catch (const IoError&) {
            }
            file.writeChecked("more");
            file.commit();
        });
        QVERIFY2(again.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(again));
        QCOMPARE(readFile(path), old);
    }

    void writeWithPassesOnOtherFailuresAndKeepsOldFile() {
        const QString path = writeFile(dir_.filePath(QStringLiteral("kept.txt")), "old");
        // An exception other than IoError passes through writeWith as the same type, and the
        // half-written "half" is dropped.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, AtomicFile::writeWith(path, [](QIODevice& device) {
                                     device.write("half");
                                     throw std::logic_error("the writer gave up");
                                 }));
        QCOMPARE(readFile(path), QByteArray("old"));
        QCOMPARE(folder(), QStringList{QStringLiteral("kept.txt")});
    }

    void leftoversOfInterruptedWritesAreFoundAndRemoved() {
        const QString path = writeFile(dir_.filePath(QStringLiteral("data.qfl")), "good");
        // A leftover of this file is its name, ".tmp-" and exactly six letters or digits.
        writeFile(path + QStringLiteral(".tmp-a1B2c3"), "half");
        writeFile(dir_.filePath(QStringLiteral("other.qfl.tmp-a1B2c3")), "not ours");
        // Seven characters after ".tmp-" do not match, so this file is not a leftover.
        writeFile(path + QStringLiteral(".tmp-toolong"), "not ours");
        // In a wildcard pattern "[a]" would match a plain "a", so leftovers of "[a].qfl" must be
        // matched by the literal name and must not pick up "a.qfl.tmp-a1B2c3".
        const QString bracketed = writeFile(dir_.filePath(QStringLiteral("[a].qfl")), "good");
        writeFile(dir_.filePath(QStringLiteral("a.qfl.tmp-a1B2c3")), "not ours");
        writeFile(bracketed + QStringLiteral(".tmp-x1y2z3"), "half");
        QCOMPARE(AtomicFile::leftovers(bracketed), QStringList{bracketed + QStringLiteral(".tmp-x1y2z3")});
        AtomicFile::removeLeftovers(bracketed);
        // The bracketed case is cleaned up so that the final listing concerns only data.qfl.
        QFile::remove(bracketed);
        QFile::remove(dir_.filePath(QStringLiteral("a.qfl.tmp-a1B2c3")));
        QCOMPARE(AtomicFile::leftovers(path), QStringList{path + QStringLiteral(".tmp-a1B2c3")});
        AtomicFile::removeLeftovers(path);
        // The wrong-length suffix and the other file's leftover stay, while the good file is
        // untouched.
        QCOMPARE(folder(), (QStringList{QStringLiteral("data.qfl"), QStringLiteral("data.qfl.tmp-toolong"),
                                        QStringLiteral("other.qfl.tmp-a1B2c3")}));
        QCOMPARE(readFile(path), QByteArray("good"));
    }

    // A successful write removes what earlier interrupted writes of the same file left beside it, and nothing else:
    // not the leftovers of other files, and not a temporary file that appeared while it wrote.
    void successfulWriteRemovesTheFilesLeftovers() {
        const QString path = writeFile(dir_.filePath(QStringLiteral("export.bib")), "old");
        writeFile(path + QStringLiteral(".tmp-a1B2c3"), "half");
        writeFile(path + QStringLiteral(".tmp-Z9y8X7"), "half");
        writeFile(dir_.filePath(QStringLiteral("other.bib.tmp-a1B2c3")), "not ours");
        AtomicFile failing(path);
        failing.open();
        // Opened and then discarded: the count below shows that only a commit clears leftovers.
        failing.discard();
        QCOMPARE(AtomicFile::leftovers(path).size(), 2); // a failed write leaves them
        AtomicFile file(path);
        file.open();
        // Made after open(), this temporary file must survive the commit, as must other.bib's
        // leftover.
        writeFile(path + QStringLiteral(".tmp-QqRr12"), "another write going on");
        file.writeChecked("new");
        file.commit();
        QCOMPARE(readFile(path), QByteArray("new"));
        QCOMPARE(folder(), (QStringList{QStringLiteral("export.bib"), QStringLiteral("export.bib.tmp-QqRr12"),
                                        QStringLiteral("other.bib.tmp-a1B2c3")}));
    }

    // The leftovers of every file in a folder, and only such names.
    void leftoversInAFolder() {
        // These names are kept because the suffix has seven characters, five characters, an
        // underscore, or no ".tmp-" at all.
        const QStringList kept{"a.tmp-toolong", "b.tmp-12345", "quorix.ini", "quorix.qfl", "x.tmp-ab_d12"};
        for (const QString& name : kept)
            writeFile(dir_.filePath(name), "keep");
        // Each of these has ".tmp-" and six letters or digits after some name; the hidden one
        // shows that dot names are searched too.
        for (const char* name : {"quorix.ini.tmp-a1B2c3", "qrxquote_A.cfg.tmp-000000", ".hidden.tmp-zzzzzz"})
            writeFile(dir_.filePath(QString::fromLatin1(name)), "half");
        // A folder with a leftover's name stays, because only files are removed.
        QVERIFY(QDir().mkdir(dir_.filePath(QStringLiteral("folder.tmp-a1B2c3"))));
        AtomicFile::removeLeftoversIn(dir_.path());
        QStringList expected = kept;
        expected << QStringLiteral("folder.tmp-a1B2c3");
        expected.sort();
        // Sorted by name on both sides, so the comparison does not depend on the order the
        // directory returns.
        QCOMPARE(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                 expected);
        QVERIFY(QDir().rmdir(dir_.filePath(QStringLiteral("folder.tmp-a1B2c3"))));
    }

    // Where links are refused, a link (even one to nothing) or anything but a regular file is never written, and
    // what it points to stays as it is.
    void refusedLinks_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("link to a file") << "link";
        QTest::newRow("link to nothing") << "dangling";
        QTest::newRow("pipe") << "fifo";
    }
    void refusedLinks() {
        QFETCH(QString, kind);
        const QString outside = writeFile(dir_.filePath(QStringLiteral("outside.txt")), "precious");
        const QString path = dir_.filePath(QStringLiteral("table.dbt"));
        // Exactly one of these three branches makes table.dbt a link to a file, a dangling link,
        // or a named pipe.
        if (kind == QLatin1String("link")) QVERIFY(QFile::link(outside, path));
        if (kind == QLatin1String("dangling")) QVERIFY(QFile::link(dir_.filePath(QStringLiteral("gone.txt")), path));
        if (kind == QLatin1String("fifo")) QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        try {
            // Links::Refuse must throw before anything is written, whatever the path is.
            AtomicFile::write(path, "new", AtomicFile::Links::Refuse);
            QFAIL("written");
        } catch (const IoError& e) {
            // A pipe is refused as not a regular file; both kinds of link are refused as links,
            // dangling or not.
            const QString reason = kind == QLatin1String("fifo") ? QStringLiteral("it is not a regular file")
                                                                 : QStringLiteral("it is a symbolic link");
            QCOMPARE(e.reason(), reason);
            QVERIFY2(e.message().contains(path), qPrintable(e.message()));
        }
        QCOMPARE(readFile(outside), QByteArray("precious"));
        // The dangling link's target is not created through the link.
        QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("gone.txt"))));
        // The System flag lists the pipe and the links too, so this shows table.dbt is still the
        // same entry and no temporary file is left.
        QCOMPARE(QDir(dir_.path())
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
                 (QStringList{"outside.txt", "table.dbt"}));
        // A regular file is replaced as usual.
        QFile::remove(path);
        AtomicFile::write(path, "new", AtomicFile::Links::Refuse);
        QCOMPARE(readFile(path), QByteArray("new"));
    }
};

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "test_atomicfile.moc"
