#include "configfolder.h"
#include "filesizelimit.h"
#include "folderfiles.h"
#include "inifile.h"
#include "ioerror.h"
#include "recordfields.h"
#include "recordtable.h"
#include "resourcestrings.h"
#include "testfiles.h"
#include "zipreader.h"
#include "zipwriter.h"

#include <QDir>
#include <QDirIterator>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <zip.h>

// Backup, restore and reset on a configuration folder in a temporary folder, with the table, settings and record
// file name that the window would own.
class TestConfigFolder : public QObject {
    Q_OBJECT

    const char* const Sounds[6] = {"quorix.wav", "click.wav", "open.wav", "close.wav", "frage.wav", "knock.wav"};

    std::unique_ptr<QTemporaryDir> base_;
    QString cfg_;
    RecordTable table_;
    std::unique_ptr<IniFile> settings_;
    QString dataFileName_;
    std::unique_ptr<ConfigFolder> folder_;

    QString path(const QString& name) const { return cfg_ + name; }
    QString archive() const { return cfg_ + QStringLiteral("Backup/backup.zip"); }

    // The files of a folder and all folders below it, by path relative to it, with their bytes.
    static QMap<QString, QByteArray> tree(const QString& dir) {
        QMap<QString, QByteArray> files;
        QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            files.insert(QDir(dir).relativeFilePath(p), readFile(p));
        }
        return files;
    }
    // The folder's own files and everything outside it in the temporary folder, without the archive, which a
    // backup rewrites.
    QMap<QString, QByteArray> everything() const {
        QMap<QString, QByteArray> files = tree(base_->path());
        files.remove(QStringLiteral("Quorix.cfg/Backup/backup.zip"));
        return files;
    }
    QStringList entries() const {
        ZipReader zip(archive());
        QStringList names;
        for (int i = 0; i < zip.count(); ++i)
            names << zip.name(i);
        return names;
    }
    void addRecord(const QString& key, const QString& title) {
        table_.append();
        table_.setAsString(Fld::Kuerzel, key);
        table_.setAsString(Fld::Titel, title);
        table_.post();
    }
    QStringList keys() {
        QStringList list;
        for (int row = 0; row < table_.visibleCount(); ++row)
            list << table_.textAt(table_.visibleBookmark(row), Fld::Kuerzel);
        return list;
    }
    // An archive written by the ZIP library alone, so that it may hold any names; a name ending with "/" is a
    // folder entry.
    using ArchiveItems = QList<QPair<QByteArray, QByteArray>>;
    void rawArchive(const ArchiveItems& items) {
        QVERIFY(QDir().mkpath(cfg_ + QStringLiteral("Backup")));
        int error = 0;
        zip_t* z = zip_open(QFile::encodeName(archive()).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        QVERIFY(z);
        for (const auto& item : items) {
            if (item.first.endsWith('/')) {
                QVERIFY(zip_dir_add(z, item.first.constData(), 0) >= 0);
            } else {
                zip_source_t* s = zip_source_buffer(z, item.second.constData(), zip_uint64_t(item.second.size()), 0);
                const zip_int64_t index = zip_file_add(z, item.first.constData(), s, 0);
                QVERIFY(index >= 0);
                // Stored, so that a test can change the data in place.
                zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0);
            }
        }
        QCOMPARE(zip_close(z), 0);
    }
    // A move that fails at the count-th call, as a file that cannot be deleted does.
    static ConfigFolder::MoveFile failingMove(int count, int* calls) {
        return [count, calls](const QString& from, const QString& to) {
            if (++*calls == count) {
                errno = EACCES;
                return false;
            }
            return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
        };
    }
    // The message of the failure of a command that put every file back (a UserError), or a text that says why not.
    static QString refusalOf(const std::function<void()>& command) {
        try {
            command();
        } catch (const ConfigFolderError& e) {
            return QStringLiteral("<given up> ") + e.message();
        } catch (const UserError& e) {
            return e.message();
        }
        return QStringLiteral("<no failure>");
    }
    // The state after a restore or reset that failed once the table was closed and could not put every file back.
    void verifyGivenUp() {
        QVERIFY(!table_.active());
        QVERIFY(!settings_);
    }
    // The state after a restore or reset that failed once the table was closed and put every file back: the
    // records and settings of the folder are loaded again.
    void verifyLoadedAgain(const QStringList& keys) {
        QVERIFY(table_.active());
        QCOMPARE(this->keys(), keys);
        QVERIFY(settings_);
        QCOMPARE(settings_->fileName(), path(QStringLiteral("quorix.ini")));
        QCOMPARE(settings_->readString(QStringLiteral("Default"), QStringLiteral("Language"), QString()),
                 QStringLiteral("en"));
    }

private slots:
    // A first start: the sounds are written, the settings and one unposted record are in memory only, and a cover
    // exists.
    void init() {
        base_ = std::make_unique<QTemporaryDir>();
        cfg_ = base_->path() + QStringLiteral("/Quorix.cfg/");
        QVERIFY(QDir().mkpath(cfg_ + QStringLiteral("covers")));
        for (const char* sound : Sounds)
            writeFile(path(QString::fromLatin1(sound)), QByteArray("RIFF") + sound);
        writeFile(path(QStringLiteral("covers/k1.jpg")), "cover");
        settings_ = std::make_unique<IniFile>(path(QStringLiteral("quorix.ini")));
        settings_->writeString(QStringLiteral("Default"), QStringLiteral("Language"), QStringLiteral("en"));
        dataFileName_ = path(QStringLiteral("quorix.qfl"));
        CreateNewRecordTable(table_);
        table_.append();
        folder_ = std::make_unique<ConfigFolder>(cfg_, table_, settings_, dataFileName_);
    }
    void cleanup() {
        folder_.reset();
        settings_.reset();
        table_.close();
        base_.reset();
    }

    void backupOnFirstStart() {
        QVERIFY(!QFile::exists(cfg_ + QStringLiteral("Backup")));
        folder_->backup();
        QStringList names = entries();
        names.sort();
        QCOMPARE(names, (QStringList{"click.wav", "close.wav", "frage.wav", "knock.wav", "open.wav", "quorix.ini",
                                     "quorix.qfl", "quorix.wav"}));
        // The records were saved before the folder was listed, and each entry holds its file's bytes.
        ZipReader zip(archive());
        for (int i = 0; i < zip.count(); ++i)
            QCOMPARE(zip.readAll(i), readFile(path(zip.name(i))));
        QVERIFY(table_.active());
        QVERIFY(settings_);
        QCOMPARE(table_.state(), RecordTable::State::Insert); // the window keeps its state
    }

    void backupFailureKeepsTheLastArchive() {
        folder_->backup();
        const QByteArray good = readFile(archive());
        QByteArray noise(64 * 1024, '\0');
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
        writeFile(path(QStringLiteral("big.bin")), noise);
        // The new archive cannot grow beyond what the disk takes; the records and settings still fit.
        const QString failure = failureUnderFileSizeLimit(20000, [this] { folder_->backup(); });
        QVERIFY2(failure.contains(QLatin1String("backup.zip")), qPrintable(failure));
        QCOMPARE(readFile(archive()), good);
        QCOMPARE(QDir(cfg_ + QStringLiteral("Backup")).entryList(QDir::Files), QStringList{"backup.zip"});
    }

    void restoreBringsBackTheArchivedFiles() {
        addRecord(QStringLiteral("k1"), QStringLiteral("Erstes"));
        writeFile(path(QStringLiteral("qrxquote_A.cfg")), "slot A");
        folder_->backup();
        const QMap<QString, QByteArray> backedUp = tree(cfg_);

        // Every file changes, a new file and a new cover come, and the records and settings change in memory.
        for (const QString& name : QDir(cfg_).entryList(QDir::Files))
            writeFile(path(name), "changed " + name.toUtf8());
        writeFile(path(QStringLiteral("x.txt")), "new");
        writeFile(path(QStringLiteral("covers/k2.jpg")), "new cover");
        addRecord(QStringLiteral("k2"), QStringLiteral("Zweites"));
        settings_->writeString(QStringLiteral("Default"), QStringLiteral("Language"), QStringLiteral("de"));

        QVERIFY(folder_->restore());
        QMap<QString, QByteArray> expected = backedUp;
        expected.insert(QStringLiteral("covers/k2.jpg"), "new cover");
        expected.remove(QStringLiteral("Backup/backup.zip"));
        QMap<QString, QByteArray> now = tree(cfg_);
        now.remove(QStringLiteral("Backup/backup.zip"));
        QCOMPARE(now.keys(), expected.keys()); // "x.txt" is gone, no temporary folder is left
        QCOMPARE(now, expected);
        QVERIFY(table_.active());
        QCOMPARE(keys(), QStringList{"k1"});
        QVERIFY(settings_);
        QCOMPARE(settings_->fileName(), path(QStringLiteral("quorix.ini")));
        QCOMPARE(settings_->readString(QStringLiteral("Default"), QStringLiteral("Language"), QString()),
                 QStringLiteral("en"));
    }

    void noArchiveDoesNothing() {
        const QMap<QString, QByteArray> before = everything();
        QVERIFY(!folder_->hasArchive());
        QVERIFY(!folder_->restore());
        QCOMPARE(everything(), before);
        QVERIFY(table_.active());
        QCOMPARE(table_.state(), RecordTable::State::Insert);
        QVERIFY(settings_);
    }

    void damagedArchiveIsRefused_data() {
        QTest::addColumn<QString>("damage");
        QTest::newRow("truncated") << "truncated";
        QTest::newRow("checksum") << "checksum";
        QTest::newRow("parent") << "../evil";
        QTest::newRow("subfolder") << "sub/x";
    }
    void damagedArchiveIsRefused() {
        QFETCH(QString, damage);
        folder_->backup();
        if (damage == QLatin1String("truncated")) {
            const QByteArray bytes = readFile(archive());
            writeFile(archive(), bytes.left(bytes.size() / 2));
        } else if (damage == QLatin1String("checksum")) {
            const QByteArray content = "the content of a stored file that changes on its way";
            rawArchive({{"quorix.ini", "[Default]\n"}, {"a.txt", content}});
            QByteArray bytes = readFile(archive());
            const qsizetype at = bytes.indexOf(content);
            QVERIFY(at > 0);
            bytes[at + 5] = 'X';
            writeFile(archive(), bytes);
        } else {
            rawArchive({{"quorix.ini", "[Default]\n"}, {damage.toUtf8(), "evil"}, {"quorix.qfl", "x"}});
        }
        const QMap<QString, QByteArray> before = everything();
        QVERIFY_THROWS_EXCEPTION(IoError, folder_->restore());
        QCOMPARE(everything(), before); // nothing changed, nothing was written outside
        QVERIFY(!QFile::exists(base_->filePath(QStringLiteral("evil"))));
        // Nothing was given up: the window goes on working.
        QVERIFY(table_.active());
        QVERIFY(settings_);
    }

    // A failure while the old files are moved out of the way puts back those already moved.
    void deletionFailure_data() {
        QTest::addColumn<bool>("reset");
        QTest::newRow("restore") << false;
        QTest::newRow("reset") << true;
    }
    void deletionFailure() {
        QFETCH(bool, reset);
        folder_->backup();
        writeFile(path(QStringLiteral("x.txt")), "new");
        int calls = 0;
        folder_->moveFile = failingMove(4, &calls);
        // What the folder holds once the table and settings are written at the start of the command.
        settings_->save();
        table_.saveToFile(dataFileName_);
        const QMap<QString, QByteArray> before = everything();
        const QString message = refusalOf([&] { reset ? folder_->reset() : void(folder_->restore()); });
        // The system's reason, and that the old state is back.
        QVERIFY2(message.contains(QString::fromLocal8Bit(std::strerror(EACCES))), qPrintable(message));
        QVERIFY2(message.endsWith(rs(reset ? rs_x_nicht_zurueckgesetzt : rs_x_nicht_wiederhergestellt)),
                 qPrintable(message));
        QVERIFY(calls > 4); // the moved files were moved back
        QCOMPARE(everything(), before);
        verifyLoadedAgain({});
    }

    // When the old files cannot all be put back, the message says where they are and the table stays closed.
    void deletionFailureWithoutWayBack_data() { deletionFailure_data(); }
    void deletionFailureWithoutWayBack() {
        QFETCH(bool, reset);
        folder_->backup();
        int calls = 0;
        folder_->moveFile = [&calls](const QString& from, const QString& to) {
            if (++calls > 1) return false; // the second file stays, and the first does not come back
            return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
        };
        try {
            reset ? folder_->reset() : void(folder_->restore());
            QFAIL("no failure");
        } catch (const ConfigFolderError& e) {
            const QString expected =
                reset ? QStringLiteral("Fehler beim Zurücksetzen der Daten. Bitte schließen Sie Quorix und löschen Sie "
                                       "alle Dateien in ") +
                            cfg_ + QStringLiteral(". Starten Sie Quorix dann neu.")
                      : QStringLiteral("Fehler beim Wiederherstellen der Daten. Bitte beenden Sie Quorix und versuchen "
                                       "Sie, ") +
                            cfg_ + QStringLiteral("Backup/backup.zip von Hand zu entpacken.");
            QVERIFY2(e.message().startsWith(expected + QStringLiteral(" Die bisherigen Dateien liegen in ")),
                     qPrintable(e.message()));
        }
        verifyGivenUp();
    }

    // When even the way back fails, the message says where the old files are.
    void failedRollbackNamesTheKeptFiles() {
        int calls = 0;
        folder_->moveFile = [&calls](const QString& from, const QString& to) {
            if (++calls == 2) return false;
            if (calls > 2) return false; // nothing comes back either
            return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
        };
        try {
            folder_->reset();
            QFAIL("no failure");
        } catch (const ConfigFolderError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("Die bisherigen Dateien liegen in ") + cfg_ +
                                          QLatin1String(".quorix-replaced-")),
                     qPrintable(e.message()));
        }
        const QStringList kept =
            QDir(cfg_).entryList({QStringLiteral(".quorix-replaced-*")}, QDir::Dirs | QDir::Hidden);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(QDir(cfg_ + kept.first()).entryList(QDir::Files).size(), 1);
    }

    // A restore that fails while the archive's files take their places puts everything back: an entry that cannot
    // take its place (here: the name of a folder), or an archive without the record file, which then cannot load.
    // A file that only the archive held (a template slot deleted since the backup) is gone again.
    void failedRestorePutsBack_data() {
        QTest::addColumn<ArchiveItems>("items");
        const QPair<QByteArray, QByteArray> settings{"quorix.ini", "[Default]\n"};
        QTest::newRow("an entry names a folder") << ArchiveItems{settings, {"covers", "not a folder"}};
        QTest::newRow("no record file") << ArchiveItems{settings};
        QTest::newRow("no record file, a slot the folder lacks")
            << ArchiveItems{settings, {"qrxquote_B.cfg", "slot B"}};
    }
    void failedRestorePutsBack() {
        QFETCH(ArchiveItems, items);
        rawArchive(items);
        settings_->save();
        table_.saveToFile(dataFileName_);
        const QMap<QString, QByteArray> before = everything();
        const QString message = refusalOf([&] { folder_->restore(); });
        QVERIFY2(message.endsWith(rs(rs_x_nicht_wiederhergestellt)), qPrintable(message));
        QCOMPARE(everything().keys(), before.keys());
        QCOMPARE(everything(), before);
        verifyLoadedAgain({});
    }

    // Before anything is unpacked, the archive's stated sizes must fit twice onto the disk, with room to spare.
    void archiveLargerThanTheFreeSpace() {
        folder_->backup();
        const qint64 data = ZipReader(archive()).totalSize();
        QVERIFY(data > 0);
        settings_->save();
        table_.saveToFile(dataFileName_);
        const QMap<QString, QByteArray> before = everything();
        QStringList asked;
        folder_->freeSpace = [&](const QString& folder) {
            asked << folder;
            return 2 * data + 16 * 1024 * 1024 - 1;
        };
        QCOMPARE(refusalOf([&] { folder_->restore(); }), rs(rs_x_sicherung_kein_platz).arg(archive()).arg(17).arg(16));
        QCOMPARE(asked, QStringList{cfg_ + QStringLiteral("Backup")});
        QCOMPARE(everything(), before);
        QVERIFY(table_.active());
        QVERIFY(settings_);
        // One byte more, and it fits.
        folder_->freeSpace = [&](const QString&) { return 2 * data + 16 * 1024 * 1024; };
        QVERIFY(folder_->restore());
    }

    // An entry that unpacks to more than its stated size is refused before the old files are touched, and the
    // reader never hands on more than the stated size.
    void entryLargerThanItSays() {
        const QByteArray zeros(1024 * 1024, '\0');
        {
            ZipWriter zip;
            zip.addData(QStringLiteral("quorix.ini"), "[Default]\n");
            zip.addData(QStringLiteral("big.bin"), zeros);
            QVERIFY(QDir().mkpath(cfg_ + QStringLiteral("Backup")));
            zip.write(archive());
        }
        // The stated size of "big.bin" shrinks to 1000 in its local header and in the directory.
        QByteArray bytes = readFile(archive());
        const QByteArray name = "big.bin";
        int patched = 0;
        for (qsizetype at = bytes.indexOf(name); at >= 0; at = bytes.indexOf(name, at + 1)) {
            const quint32 local = 0x04034b50, central = 0x02014b50;
            auto le32 = [&](qsizetype p) {
                return quint32(quint8(bytes[p])) | quint32(quint8(bytes[p + 1])) << 8 |
                       quint32(quint8(bytes[p + 2])) << 16 | quint32(quint8(bytes[p + 3])) << 24;
            };
            auto put32 = [&](qsizetype p, quint32 v) {
                for (int i = 0; i < 4; ++i)
                    bytes[p + i] = char(v >> (8 * i));
            };
            if (at >= 30 && le32(at - 30) == local) {
                put32(at - 30 + 22, 1000);
                ++patched;
            } else if (at >= 46 && le32(at - 46) == central) {
                put32(at - 46 + 24, 1000);
                ++patched;
            }
        }
        QCOMPARE(patched, 2);
        writeFile(archive(), bytes);
        qint64 handedOn = 0;
        {
            ZipReader zip(archive());
            QCOMPARE(zip.size(1), qint64(1000));
            QVERIFY_THROWS_EXCEPTION(IoError, zip.read(1, [&](QByteArrayView chunk) { handedOn += chunk.size(); }));
        }
        QVERIFY(handedOn <= 1000);
        settings_->save();
        table_.saveToFile(dataFileName_);
        const QMap<QString, QByteArray> before = everything();
        const QString message = refusalOf([&] { folder_->restore(); });
        QVERIFY2(
            message.startsWith(rs(rs_x_zip_mehr_als_angegeben).arg(QStringLiteral("big.bin"), archive()).arg(1000)),
            qPrintable(message));
        QCOMPARE(everything(), before);
        QVERIFY(table_.active());
        QVERIFY(settings_);
    }

    void resetThenRestore() {
        // A table with a user field and a record, and a template slot.
        CreateNewRecordTable(table_, {QStringLiteral("Eigenes")});
        addRecord(QStringLiteral("k1"), QStringLiteral("Erstes"));
        writeFile(path(QStringLiteral("qrxquote_A.cfg")), "slot A");
        writeFile(path(QStringLiteral("strings.qrx")), "a=b");
        folder_->backup();
        const QByteArray archived = readFile(archive());
        const QMap<QString, QByteArray> backedUp = tree(cfg_);

        folder_->reset();
        QCOMPARE(table_.fieldCount(), int(Fld::StandardCount));
        QCOMPARE(table_.recordCount(), 0);
        QCOMPARE(table_.state(), RecordTable::State::Insert); // one new, empty record
        QVERIFY(table_.isNull(Fld::Kuerzel));
        QCOMPARE(table_.indexName(), QStringLiteral("index_Kuerzel"));
        QCOMPARE(BibTeXNameTable().size(), int(Fld::StandardCount));
        QVERIFY(settings_);
        QCOMPARE(settings_->sections(), QStringList());
        QVERIFY(!QFile::exists(path(QStringLiteral("quorix.ini"))));
        QCOMPARE(ListFiles(cfg_), QStringList());
        QCOMPARE(readFile(path(QStringLiteral("covers/k1.jpg"))), QByteArray("cover"));
        QCOMPARE(readFile(archive()), archived);
        QCOMPARE(QDir(cfg_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"Backup", "covers"}));

        QVERIFY(folder_->restore());
        QCOMPARE(tree(cfg_), backedUp);
        QCOMPARE(keys(), QStringList{"k1"});
        QVERIFY(table_.findField(QStringLiteral("Eigenes")) >= 0);
    }

    void recordFileOutsideTheFolder() {
        const QString outside = base_->filePath(QStringLiteral("elsewhere.qfl"));
        dataFileName_ = outside;
        addRecord(QStringLiteral("k1"), QStringLiteral("Erstes"));
        folder_->backup();
        QVERIFY(QFile::exists(outside)); // saved
        QVERIFY(!entries().contains(QStringLiteral("elsewhere.qfl")));
        QVERIFY(!entries().contains(QStringLiteral("quorix.qfl")));

        addRecord(QStringLiteral("k2"), QStringLiteral("Zweites"));
        QVERIFY(folder_->restore());
        QCOMPARE(dataFileName_, outside);
        QCOMPARE(keys(), (QStringList{"k1", "k2"})); // the outside file, saved at the restore's start

        folder_->reset();
        QVERIFY(QFile::exists(outside)); // not deleted
        RecordTable read;
        read.loadFromFile(outside);
        QCOMPARE(read.recordCount(), 2);
    }

    // A record file name that no longer exists becomes the folder's own.
    void missingRecordFileBecomesTheFolders() {
        dataFileName_ = base_->filePath(QStringLiteral("gone/quorix.qfl"));
        folder_->reset();
        QCOMPARE(dataFileName_, path(QStringLiteral("quorix.qfl")));
    }
};

QTEST_GUILESS_MAIN(TestConfigFolder)
#include "test_configfolder.moc"
