#include "dbedit.h"
#include "inifile.h"
#include "recordfields.h"
#include "recordgrid.h"
#include "ribbon.h"
#include "testfiles.h"
#include "windowtest.h"

#include <QDir>
#include <QProgressBar>
#include <QToolButton>
#include <QtTest>

// The ribbon pane "Sicherung" of the tab "Optionen", driven as a user does.
class TestBackupWindow : public WindowTest {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void backupAndRestore();
    void restoreWithoutArchive();
    void reset();
    void deletionFailure_data();
    void deletionFailure();

private:
    QString cfg() const { return w_->ConfigDir; }
    QString archive() const { return cfg() + QStringLiteral("Backup/backup.zip"); }
    void press(const char* button);
    void fill(const QStringList& keys);
    QStringList keys() const;
};

void TestBackupWindow::init() {
    openWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w_.get()));
}

void TestBackupWindow::cleanup() {
    closeWindow();
}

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
    w_->Main.first();
}

QStringList TestBackupWindow::keys() const {
    QStringList list;
    const int rows = w_->Tabelle->model()->rowCount();
    for (int row = 0; row < rows; ++row)
        list << w_->Main.textAt(w_->Main.visibleBookmark(row), Fld::Kuerzel);
    return list;
}

void TestBackupWindow::backupAndRestore() {
    fill({"k1", "k2"});
    // A change typed but not yet stored is part of the backup.
    w_->EditJahr->setFocus();
    QTest::keyClicks(w_->EditJahr, QStringLiteral("1999"));
    dialogs_->sounds.clear();
    press("AllesSichern");
    QVERIFY(QFile::exists(archive()));
    QVERIFY(dialogs_->messages.isEmpty()); // no success message
    QVERIFY(dialogs_->sounds.isEmpty());
    QVERIFY(dialogs_->questions.isEmpty());
    QVERIFY(w_->Main.beforePost()); // attached again

    fill({"k3"});
    QCOMPARE(keys(), (QStringList{"k1", "k2", "k3"}));
    IniFile* settingsBefore = w_->Settings.get();
    press("RestoreAll");
    QVERIFY(dialogs_->messages.isEmpty());
    QVERIFY(dialogs_->questions.isEmpty());
    QCOMPARE(keys(), (QStringList{"k1", "k2"}));
    QVERIFY(w_->Settings && w_->Settings.get() != settingsBefore);
    QVERIFY(w_->Main.active());
    QCOMPARE(w_->Main.asString(Fld::Jahr), QStringLiteral("1999"));
    QCOMPARE(w_->EditJahr->text(), QStringLiteral("1999"));
    QVERIFY(w_->centralWidget()->isEnabled());

    // Closing writes the restored table as usual.
    dialogs_->answers = {true};
    QVERIFY(w_->close());
    RecordTable read;
    read.loadFromFile(cfg() + QStringLiteral("quorix.qfl"));
    QCOMPARE(read.recordCount(), 2);
}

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
    press("ResetQuorix");
    QVERIFY(dialogs_->messages.isEmpty());
    QVERIFY(dialogs_->questions.isEmpty());
    QCOMPARE(w_->Main.recordCount(), 0);
    QCOMPARE(w_->Main.state(), RecordTable::State::Insert);
    QCOMPARE(w_->Main.fieldCount(), 47);
    QCOMPARE(w_->EditKuerzel->text(), QString());
    QCOMPARE(QDir(cfg()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(QFile::exists(archive()));
    QVERIFY(w_->centralWidget()->isEnabled());

    press("RestoreAll");
    QCOMPARE(keys(), (QStringList{"k1", "k2"}));
}

// Deleting the old files fails: the message shows in the interface language, and closing writes neither settings nor
// records.
void TestBackupWindow::deletionFailure_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    QTest::newRow("restore") << "RestoreAll"
                             << "Fehler beim Wiederherstellen der Daten. Bitte beenden Sie Quorix und versuchen Sie, "
                                "%1Backup/backup.zip von Hand zu entpacken.";
    QTest::newRow("reset") << "ResetQuorix"
                           << "Fehler beim Zurücksetzen der Daten. Bitte schließen Sie Quorix und löschen Sie alle "
                              "Dateien in %1. Starten Sie Quorix dann neu.";
}

void TestBackupWindow::deletionFailure() {
    QFETCH(QString, button);
    QFETCH(QString, message);
    fill({"k1"});
    press("AllesSichern");
    fill({"k2"});
    w_->moveFileHook = [](const QString&, const QString&) {
        errno = EACCES;
        return false;
    };
    press(button.toLatin1().constData());
    QCOMPARE(dialogs_->messages, QStringList{message.arg(cfg())});
    QVERIFY(!w_->Main.active());
    QVERIFY(!w_->Settings);
    QVERIFY(!w_->centralWidget()->isEnabled());
    QVERIFY(!w_->ProgressBar1->isVisible());

    const QByteArray ini = readFile(cfg() + QStringLiteral("quorix.ini"));
    const QByteArray records = readFile(cfg() + QStringLiteral("quorix.qfl"));
    dialogs_->messages.clear();
    dialogs_->answers = {true};
    QVERIFY(w_->close());
    QVERIFY(dialogs_->messages.isEmpty());
    QCOMPARE(readFile(cfg() + QStringLiteral("quorix.ini")), ini);
    QCOMPARE(readFile(cfg() + QStringLiteral("quorix.qfl")), records);
    RecordTable read;
    read.loadFromFile(cfg() + QStringLiteral("quorix.qfl"));
    QCOMPARE(read.recordCount(), 2); // what was saved when the command began
}

QTEST_MAIN(TestBackupWindow)
#include "test_backupwindow.moc"
