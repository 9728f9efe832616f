/*
 * Checks that the backup archive made by the ribbon button "AllesSichern" on a freshly opened
 * window can be read by the unzip command-line tool. The test runs unzip three times on the same
 * archive: -Z1 lists the entry names, -t tests the archive, and -q with -d extracts it into the
 * test's base folder. Every entry must be a plain name with no folder part. Every extracted file
 * must match the file of the same name in the configuration folder. Where no unzip executable is
 * found, the test is skipped.
 */
#include "ribbon.h"
#include "testfiles.h"
#include "windowtest.h"

#include <QProcess>
#include <QStandardPaths>
#include <QToolButton>
#include <QtTest>

// What ordinary ZIP tools make of the backup archive.
class TestBackupPeer : public WindowTest {
    Q_OBJECT
private slots:
    void init() {
        openWindow();
        QVERIFY(QTest::qWaitForWindowExposed(w_.get()));
    }
    void cleanup() { closeWindow(); }
    void firstStartArchiveForUnzip();
};

// A backup made on a first start, read by the ZIP tool everybody has.
void TestBackupPeer::firstStartArchiveForUnzip() {
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (unzip.isEmpty()) QSKIP("unzip is not installed");
    const QString archive = w_->state().ConfigDir + QStringLiteral("Backup/backup.zip");
    w_->SpkToolbar1->setCurrentTab(3); // "Optionen"
    QTest::mouseClick(w_->SpkToolbar1->findChild<QToolButton*>(QStringLiteral("AllesSichern")), Qt::LeftButton);
    QProcess list;
    list.start(unzip, {QStringLiteral("-Z1"), archive});
    QVERIFY(list.waitForFinished());
    QCOMPARE(list.exitCode(), 0);
    // With -Z1, unzip prints one name per line; SkipEmptyParts drops the empty piece left after
    // the final newline.
    QStringList names = QString::fromUtf8(list.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // unzip lists entries in archive order, so sorting makes the comparison with the fixed list
    // independent of that order.
    names.sort();
    QCOMPARE(names, (QStringList{"click.wav", "close.wav", "frage.wav", "knock.wav", "open.wav", "quorix.ini",
                                 "quorix.qfl", "quorix.wav"}));
    for (const QString& name : names)
        QVERIFY(!name.contains(QLatin1Char('/')));
    QProcess test;
    test.start(unzip, {QStringLiteral("-t"), archive});
    QVERIFY(test.waitForFinished());
    QCOMPARE(test.exitCode(), 0);
    QVERIFY(test.readAllStandardOutput().contains("No errors detected"));
    // unzip extracts the entries next to each other, byte for byte.
    const QString out = base_->filePath(QStringLiteral("unzipped"));
    QProcess extract;
    extract.start(unzip, {QStringLiteral("-q"), archive, QStringLiteral("-d"), out});
    QVERIFY(extract.waitForFinished());
    QCOMPARE(extract.exitCode(), 0);
    for (const QString& name : names)
        QCOMPARE(readFile(out + QLatin1Char('/') + name), readFile(w_->state().ConfigDir + name));
}

QTEST_MAIN(TestBackupPeer)
#include "test_backuppeer.moc"
