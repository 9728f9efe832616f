/*
 * Drives the backup, restore and reset buttons of the ribbon tab "Optionen" by mouse clicks, then
 * checks the records, settings and files on disk that result. The fake dialog object stands in for
 * every question, message and sound: tests set its answers beforehand and read back what was asked
 * and played. fill adds records detached and leaves the first one current. press clicks a button
 * by its object name. keys reads the short keys in the grid's row order. The backup room's
 * moveFileHook replaces its file moves so that failed deletions can be forced. files() snapshots
 * the configuration folder so that a close can be shown to write nothing.
 */
#include "backuproom.h"
#include "dbedit.h"
#include "editorroom.h"
#include "inifile.h"
#include "recordfields.h"
#include "recordgrid.h"
#include "resourcestrings.h"
#include "ribbon.h"
#include "testfiles.h"
#include "windowtest.h"
#include "zipwriter.h"

#include <QDir>
#include <QDirIterator>
#include <QProgressBar>
#include <QToolButton>
#include <QtTest>
#include <cerrno>
#include <cstdio>
#include <cstring>

// The ribbon pane "Sicherung" of the tab "Optionen", driven as a user does.
class TestBackupWindow : public WindowTest {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void backupAndRestore();
    void restoreWithoutArchive();
    void reset();
    void askFirst_data();
    void askFirst();
    void refusedRestoreWorksOn_data();
    void refusedRestoreWorksOn();
    void deletionFailure_data();
    void deletionFailure();

private:
    QString cfg() const { return w_->state().ConfigDir; }
    // The configuration folder path is used with a trailing separator, so plain concatenation
    // gives a path inside it.
    QString archive() const { return cfg() + QStringLiteral("Backup/backup.zip"); }
    void press(const char* button);
    void fill(const QStringList& keys);
    QStringList keys() const;
    // Every file of the configuration folder and its subfolders, with its bytes.
    QMap<QString, QByteArray> files() const;
};

void TestBackupWindow::init() {
    openWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w_.get()));
}

void TestBackupWindow::cleanup() {
    closeWindow();
}

// A missing, hidden or disabled button fails the test through QVERIFY, which returns from this
// helper only; the caller runs on, but the test is already marked as failed.
void TestBackupWindow::press(const char* button) {
    w_->SpkToolbar1->setCurrentTab(3); // "Optionen"
    auto* b = w_->SpkToolbar1->findChild<QToolButton*>(QString::fromLatin1(button));
    QVERIFY(b && b->isVisible() && b->isEnabled());
    QTest::mouseClick(b, Qt::LeftButton);
}

void TestBackupWindow::fill(const QStringList& keys) {
    addRecordsDetached(int(keys.size()), [&](RecordTable& t, int i) {
        t.setAsString(Fld::Kuerzel, keys.at(i));
        t.setAsString(Fld::Typ, QStringLiteral("book"));
    });
    // Leaves the first record current after the detached additions.
    w_->state().Main.first();
}

// Walks the grid model's rows and maps each one through visibleBookmark to its record, so both the
// grid's order and any filter decide the result.
QStringList TestBackupWindow::keys() const {
    QStringList list;
    const int rows = w_->Tabelle->model()->rowCount();
    for (int row = 0; row < rows; ++row)
        list << w_->state().Main.textAt(w_->state().Main.visibleBookmark(row), Fld::Kuerzel);
    return list;
}

void TestBackupWindow::backupAndRestore() {
    fill({"k1", "k2"});
    // A change typed but not yet stored is part of the backup.
    w_->editor()->EditJahr->setFocus();
    QTest::keyClicks(w_->editor()->EditJahr, QStringLiteral("1999"));
    dialogs_->sounds.clear();
    press("AllesSichern");
    QVERIFY(QFile::exists(archive()));
    QVERIFY(dialogs_->messages.isEmpty()); // no success message
    QVERIFY(dialogs_->sounds.isEmpty());
    QVERIFY(dialogs_->questions.isEmpty());
    QVERIFY(w_->state().Main.beforePost()); // attached again

    // k3 is added after the backup, so a correct restore drops it: the expected keys shrink from
    // three to two.
    fill({"k3"});
    QCOMPARE(keys(), (QStringList{"k1", "k2", "k3"}));
    // The settings object is remembered by address, so the test can tell that the restore loaded a
    // new one instead of keeping the old.
    IniFile* settingsBefore = w_->state().Settings.get();
    dialogs_->answers = {true};
    press("RestoreAll");
    QVERIFY(dialogs_->messages.isEmpty());
    QCOMPARE(dialogs_->questions, QStringList{rs(rs_x_wiederherstellen_frage)});
    QCOMPARE(keys(), (QStringList{"k1", "k2"}));
    QVERIFY(w_->state().Settings && w_->state().Settings.get() != settingsBefore);
    QVERIFY(w_->state().Main.active());
    QCOMPARE(w_->state().Main.asString(Fld::Jahr), QStringLiteral("1999"));
    QCOMPARE(w_->editor()->EditJahr->text(), QStringLiteral("1999"));
    QVERIFY(w_->centralWidget()->isEnabled());

    // Closing writes the restored table as usual.
    dialogs_->answers = {true};
    // The answer queued here is for the question asked on closing; the file then read back holds
    // the two restored records.
    QVERIFY(w_->close());
    RecordTable read;
    read.loadFromFile(cfg() + QStringLiteral("quorix.qfl"));
    QCOMPARE(read.recordCount(), 2);
}

// No backup was made, so there is no archive: the restore leaves the records as they were and
// shows no message.
void TestBackupWindow::restoreWithoutArchive() {
    fill({"k1"});
    press("RestoreAll");
    QVERIFY(dialogs_->messages.isEmpty());
    QCOMPARE(keys(), QStringList{"k1"});
    QVERIFY(!QFile::exists(cfg() + QStringLiteral("quorix.qfl"))); // nothing was written either
    QVERIFY(!QFile::exists(cfg() + QStringLiteral("quorix.ini")));
}

void TestBackupWindow::reset() {
    fill({"k1", "k2"});
    press("AllesSichern");
    dialogs_->answers = {true};
    press("ResetQuorix");
    QVERIFY(dialogs_->messages.isEmpty());
    QCOMPARE(dialogs_->questions, QStringList{rs(rs_x_zuruecksetzen_frage)});
    // After a reset the table is empty and in Insert state, with the field count shown.
    QCOMPARE(w_->state().Main.recordCount(), 0);
    QCOMPARE(w_->state().Main.state(), RecordTable::State::Insert);
    QCOMPARE(w_->state().Main.fieldCount(), 47);
    QCOMPARE(w_->editor()->EditKuerzel->text(), QString());
    // Every file at the top of the configuration folder is gone, hidden ones included, yet the
    // archive survives, since entryList does not look into the subfolder Backup.
    QCOMPARE(QDir(cfg()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(QFile::exists(archive()));
    QVERIFY(w_->centralWidget()->isEnabled());

    // The archive made before the reset brings back both records.
    dialogs_->answers = {true};
    press("RestoreAll");
    QCOMPARE(keys(), (QStringList{"k1", "k2"}));
}

// Both commands replace every record and setting: they ask first, and "Nein" (the default) keeps everything.
void TestBackupWindow::askFirst_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("question");
    QTest::newRow("restore") << "RestoreAll" << rs(rs_x_wiederherstellen_frage);
    QTest::newRow("reset") << "ResetQuorix" << rs(rs_x_zuruecksetzen_frage);
}

void TestBackupWindow::askFirst() {
    QFETCH(QString, button);
    QFETCH(QString, question);
    fill({"k1"});
    press("AllesSichern");
    fill({"k2"});
    // The files are read before the click so that a declined question can be shown to leave them
    // unchanged byte for byte.
    const QByteArray ini = readFile(cfg() + QStringLiteral("quorix.ini"));
    const QByteArray records = readFile(cfg() + QStringLiteral("quorix.qfl"));
    dialogs_->sounds.clear();
    // No answer is queued, so the question gets the default "Nein".
    press(button.toLatin1().constData()); // answered "Nein"
    QCOMPARE(dialogs_->questions, QStringList{question});
    QCOMPARE(dialogs_->sounds, QStringList{cfg() + QStringLiteral("frage.wav")});
    QCOMPARE(keys(), (QStringList{"k1", "k2"}));
    QVERIFY(w_->state().Main.active() && w_->state().Settings && w_->centralWidget()->isEnabled());
    QCOMPARE(readFile(cfg() + QStringLiteral("quorix.ini")), ini);
    QCOMPARE(readFile(cfg() + QStringLiteral("quorix.qfl")), records);
    // A reset that went ahead would have emptied the configuration folder, so click.wav still
    // being there shows that nothing was deleted.
    QVERIFY(QFile::exists(cfg() + QStringLiteral("click.wav")));
}

// A restore that the archive's content refuses after the old files were moved aside puts them back and loads them
// again: the window works on with the records and settings it had.
void TestBackupWindow::refusedRestoreWorksOn_data() {
    QTest::addColumn<QString>("entry");
    QTest::newRow("an entry named like the folder \"covers\"") << "covers";
    QTest::newRow("a record file that does not load") << "quorix.qfl";
}

void TestBackupWindow::refusedRestoreWorksOn() {
    QFETCH(QString, entry);
    fill({"k1", "k2"});
    // "Mine" differs from the archive's "Theirs", so the settings read afterwards show which side
    // won.
    w_->state().Settings->writeString(QStringLiteral("Kat"), QStringLiteral("A"), QStringLiteral("Mine"));
    // The existing folder "covers" collides with an archive entry of the same name in the first
    // data row.
    QVERIFY(QDir().mkpath(cfg() + QStringLiteral("covers")));
    QVERIFY(QDir().mkpath(cfg() + QStringLiteral("Backup")));
    {
        ZipWriter zip;
        zip.addData(QStringLiteral("quorix.ini"), "[Kat]\nA=Theirs\n");
        // The same bytes serve as a file where the folder "covers" should be, or as a record file
        // that cannot be loaded.
        zip.addData(entry, "no record file, no folder");
        zip.write(archive());
    }
    dialogs_->answers = {true};
    press("RestoreAll");
    QCOMPARE(dialogs_->messages.size(), 1);
    // The message is checked at its end only, and QVERIFY2 prints it in full when the check fails.
    QVERIFY2(dialogs_->messages.first().endsWith(rs(rs_x_nicht_wiederhergestellt)),
             qPrintable(dialogs_->messages.first()));
    QVERIFY(w_->state().Main.active());
    QCOMPARE(keys(), (QStringList{"k1", "k2"}));
    QVERIFY(w_->state().Settings);
    QCOMPARE(w_->state().Settings->readString(QStringLiteral("Kat"), QStringLiteral("A"), QString()),
             QStringLiteral("Mine"));
    QVERIFY(w_->centralWidget()->isEnabled());
    QVERIFY(!w_->ProgressBar1->isVisible());
    QVERIFY(QFileInfo(cfg() + QStringLiteral("covers")).isDir());
    // The window goes on as before: a new record, and the close writes records and settings.
    w_->records()->NeuerDatenSatzClick();
    w_->state().Main.setAsString(Fld::Kuerzel, QStringLiteral("k3"));
    w_->state().Main.post();
    dialogs_->answers = {true};
    QVERIFY(w_->close());
    RecordTable read;
    read.loadFromFile(cfg() + QStringLiteral("quorix.qfl"));
    // Three records: the two from before the refused restore, plus k3 added afterwards.
    QCOMPARE(read.recordCount(), 3);
    QVERIFY(readFile(cfg() + QStringLiteral("quorix.ini")).contains("A=Mine"));
}

// Deleting the old files fails. When they are all back in place, the window loads them again and works on; when
// some cannot be put back, the message says where they are, and closing writes neither settings nor records.
void TestBackupWindow::deletionFailure_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("allBack");
    QTest::addColumn<QString>("message");
    QTest::newRow("restore, all back") << "RestoreAll" << true << rs(rs_x_nicht_wiederhergestellt);
    QTest::newRow("reset, all back") << "ResetQuorix" << true << rs(rs_x_nicht_zurueckgesetzt);
    QTest::newRow("restore, some kept aside")
        << "RestoreAll" << false
        << "Fehler beim Wiederherstellen der Daten. Bitte beenden Sie Quorix und versuchen Sie, "
           "%1Backup/backup.zip von Hand zu entpacken.";
    QTest::newRow("reset, some kept aside")
        << "ResetQuorix" << false
        << "Fehler beim Zurücksetzen der Daten. Bitte schließen Sie Quorix und löschen Sie alle "
           "Dateien in %1. Starten Sie Quorix dann neu.";
}

void TestBackupWindow::deletionFailure() {
    QFETCH(QString, button);
    QFETCH(bool, allBack);
    QFETCH(QString, message);
    fill({"k1"});
    press("AllesSichern");
    fill({"k2"});
    // Either nothing moves at all, or the first file moves and then nothing moves any more, back neither.
    int calls = 0;
    // When allBack is true, every move fails and nothing is moved aside. Otherwise only the first
    // call really renames, so that file stays aside while every later move fails, the moves back
    // included.
    w_->backup()->moveFileHook = [allBack, &calls](const QString& from, const QString& to) {
        if (!allBack && ++calls == 1)
            return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
        // errno is set so that the failure's message can carry the system text for EACCES, checked
        // for the allBack rows.
        errno = EACCES;
        return false;
    };
    dialogs_->answers = {true};
    press(button.toLatin1().constData());
    QCOMPARE(dialogs_->messages.size(), 1);
    if (allBack) {
        QVERIFY2(dialogs_->messages.first().endsWith(message), qPrintable(dialogs_->messages.first()));
        QVERIFY2(dialogs_->messages.first().contains(QString::fromLocal8Bit(std::strerror(EACCES))),
                 qPrintable(dialogs_->messages.first()));
        QVERIFY(w_->state().Main.active());
        QCOMPARE(keys(), (QStringList{"k1", "k2"}));
        QVERIFY(w_->state().Settings);
        QVERIFY(w_->centralWidget()->isEnabled());
        QVERIFY(!w_->ProgressBar1->isVisible());
        return;
    }
    // arg fills %1 with the configuration folder; startsWith lets further text follow.
    QVERIFY2(dialogs_->messages.first().startsWith(message.arg(cfg())), qPrintable(dialogs_->messages.first()));
    QVERIFY(!w_->state().Main.active());
    QVERIFY(!w_->state().Settings);
    QVERIFY(!w_->centralWidget()->isEnabled());
    QVERIFY(!w_->ProgressBar1->isVisible());

    // Snapshot of every file and its bytes, so that the close can be shown to write and delete
    // nothing.
    const QMap<QString, QByteArray> before = files();
    dialogs_->messages.clear();
    dialogs_->answers = {true};
    QVERIFY(w_->close());
    QVERIFY(dialogs_->messages.isEmpty());
    QCOMPARE(files(), before); // closing wrote nothing
}

// Keys are the iterator's full paths; QMap keeps them sorted, so two snapshots compare regardless
// of the order the folder was walked in.
QMap<QString, QByteArray> TestBackupWindow::files() const {
    QMap<QString, QByteArray> found;
    QDirIterator it(cfg(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        found.insert(p, readFile(p));
    }
    return found;
}

QTEST_MAIN(TestBackupWindow)
#include "test_backupwindow.moc"
