/*
 * Drives the three export commands of the ribbon's second tab through the real main window, as a
 * user would. Each test fills the table with addRecordsDetached, sets what dialogs_ will hand back
 * (file names, yes/no answers) and presses a button by its object name. It then checks the
 * messages, questions and sounds that dialogs_ recorded, and the files left in the test folder
 * base_. init points HOME at base_ so the LyX pipe is looked for inside it, and cleanup restores
 * HOME. Exported dBase files are read back with DbaseTable.
 */
#include "dbasetable.h"
#include "recordfields.h"
#include "recordgrid.h"
#include "resourcestrings.h"
#include "ribbon.h"
#include "testfiles.h"
#include "windowtest.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QToolButton>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The commands of the ribbon pane "Exportieren nach" that write LibreOffice's table, Word's source list and send
// citations to LyX, driven as a user does: ribbon button, dialogs answered both ways, rows picked with the mouse.
class TestExportWindow : public WindowTest {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void buttonsAreOn();
    void libreNewTable();
    void libreSelectedRowsInClickOrder();
    void libreExistingTable_data();
    void libreExistingTable();
    void libreForeignNewTable_data();
    void libreForeignNewTable();
    void libreCancelAndFailure();
    void wordCancelled();
    void wordWritesXmlName();
    void wordReadsValuesAsProse();
    void wordOverwriteQuestion_data();
    void wordOverwriteQuestion();
    void lyxNeedsExactlyOneRow_data();
    void lyxNeedsExactlyOneRow();
    void lyxSendsTheCurrentKey();
    void lyxNotRunning();

private:
    // Resolves a bare file name inside the test's folder, so every written file stays there.
    QString path(const char* name) const { return base_->filePath(QString::fromLatin1(name)); }
    static void answerRows();
    void fill(int n);
    void clickRow(int row, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void press(const char* button);
    QStringList keysIn(const QString& dbf);
    QString pipePath() const { return base_->filePath(QStringLiteral(".lyx/lyxpipe.in")); }
    // The success text is two resource strings joined by one newline, and the tests compare it
    // exactly.
    QString success() const { return rs(rs_erfolgreichexportiert) + u'\n' + rs(rs_verschiebenzulibreoffice); }
    // HOME as it was before init, put back by cleanup.
    QByteArray oldHome_;
};

// A question answered both ways.
void TestExportWindow::answerRows() {
    // Shared rows for data functions whose only column is the yes/no answer to one question.
    QTest::addColumn<bool>("answer");
    QTest::newRow("Nein") << false;
    QTest::newRow("Ja") << true;
}

// HOME is saved before it is replaced. The LyX command looks for .lyx/lyxpipe.in under it, so
// base_ makes pipePath() the place it uses.
void TestExportWindow::init() {
    openWindow();
    oldHome_ = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(base_->path()));
    QVERIFY(QTest::qWaitForWindowExposed(w_.get()));
}

void TestExportWindow::cleanup() {
    qputenv("HOME", oldHome_);
    closeWindow();
}

// Appends n records with keys k1…kn, type book and titles "Über 1"…; fill(3) yields k1, k2, k3.
void TestExportWindow::fill(int n) {
    addRecordsDetached(n, [](RecordTable& t, int i) {
        t.setAsString(Fld::Kuerzel, QStringLiteral("k%1").arg(i + 1));
        t.setAsString(Fld::Typ, QStringLiteral("book"));
        t.setAsString(Fld::Titel, QString::fromUtf8("Über %1").arg(i + 1));
    });
    // Makes k1 current, so later clicks and checks start from a known record.
    w_->state().Main.first();
}

// Clicks the centre of the row's first cell in the grid's viewport; with Ctrl the row is added to
// the selection.
void TestExportWindow::clickRow(int row, Qt::KeyboardModifiers mods) {
    RecordGrid* g = w_->Tabelle;
    QTest::mouseClick(g->viewport(), Qt::LeftButton, mods, g->visualRect(g->model()->index(row, 0)).center());
}

void TestExportWindow::press(const char* button) {
    // The export buttons sit on tab 1, and they are only visible and clickable once it is current.
    w_->SpkToolbar1->setCurrentTab(1); // "Datenausgabe"
    auto* b = w_->SpkToolbar1->findChild<QToolButton*>(QString::fromLatin1(button));
    QVERIFY(b && b->isVisible() && b->isEnabled());
    QTest::mouseClick(b, Qt::LeftButton);
}

// Collects field 0 of each row not marked deleted, in stored order, so the result shows both which
// records were written and in what order.
QStringList TestExportWindow::keysIn(const QString& dbf) {
    DbaseTable t;
    t.open(dbf);
    QStringList keys;
    for (int r = 0; r < t.recordCount(); ++r)
        if (!t.isDeleted(r)) keys << t.value(r, 0);
    return keys;
}

void TestExportWindow::buttonsAreOn() {
    w_->SpkToolbar1->setCurrentTab(1);
    for (const char* name : {"Libre_Open", "WordXML", "LyXEx"})
        QVERIFY2(w_->SpkToolbar1->findChild<QToolButton*>(QString::fromLatin1(name))->isEnabled(), name);
}

// A folder without biblio.dbf: the typed name does not matter, the records go into biblio_new.dbf unasked.
void TestExportWindow::libreNewTable() {
    fill(3);
    // Clicking row 1 makes k2 current and selects one row; the export still writes every record.
    clickRow(1); // one selected row: still every record
    dialogs_->fileNames = {path("mybib.dbf")};
    press("Libre_Open");
    // The navigation hint comes before the file dialog and the success message after the export.
    QCOMPARE(dialogs_->messages, (QStringList{rs(rs_navigierezulibreoffice), success()}));
    QVERIFY(dialogs_->questions.isEmpty());
    QVERIFY(!QFile::exists(path("mybib.dbf")));
    QCOMPARE(keysIn(path("biblio_new.dbf")), (QStringList{"k1", "k2", "k3"}));
    QVERIFY(dialogs_->sounds.first().endsWith(QLatin1String("open.wav")));
    QCOMPARE(w_->state().Main.asString(Fld::Kuerzel), QStringLiteral("k2")); // the current record stays
    QVERIFY(w_->state().Main.beforePost());                                  // attached again
    QVERIFY(!w_->ProgressBar1->isVisible());
}

void TestExportWindow::libreSelectedRowsInClickOrder() {
    fill(4);
    clickRow(2);
    // Ctrl adds row 0 after row 2, so the selection holds k3 then k1, and the file keeps that
    // click order, not the table order.
    clickRow(0, Qt::ControlModifier);
    dialogs_->fileNames = {path("biblio.dbf")};
    press("Libre_Open");
    QCOMPARE(keysIn(path("biblio_new.dbf")), (QStringList{"k3", "k1"}));
}

// The question about the records already in the table, answered both ways.
void TestExportWindow::libreExistingTable_data() {
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("keys");
    // "Nein" keeps the two records written by the first export and appends two more; "Ja" empties
    // the table first.
    QTest::newRow("Nein") << false << QStringList{"k1", "k2", "k1", "k2"};
    QTest::newRow("Ja") << true << QStringList{"k1", "k2"};
}
void TestExportWindow::libreExistingTable() {
    QFETCH(bool, answer);
    QFETCH(QStringList, keys);
    fill(2);
    dialogs_->fileNames = {path("biblio.dbf")};
    press("Libre_Open");
    // Drops the first export's messages so that messages.last() refers to the second export.
    dialogs_->messages.clear();
    // Choosing biblio_new.dbf itself makes the second export write into the table filled by the
    // first.
    dialogs_->fileNames = {path("biblio_new.dbf")};
    dialogs_->answers = {answer};
    press("Libre_Open");
    QCOMPARE(dialogs_->questions, QStringList{rs(rs_vorhandenedatensaetzeloeschen)});
    // Equal lists mean every question asked was one whose default answer is no.
    QCOMPARE(dialogs_->riskyQuestions, dialogs_->questions); // "Nein" is the default
    QCOMPARE(dialogs_->messages.last(), success());
    QCOMPARE(keysIn(path("biblio_new.dbf")), keys);
}

// A biblio_new.dbf that is no table is replaced only after a yes.
void TestExportWindow::libreForeignNewTable_data() {
    answerRows();
}
void TestExportWindow::libreForeignNewTable() {
    QFETCH(bool, answer);
    fill(1);
    // Plain text, so the file is no dBase table.
    writeFile(path("biblio_new.dbf"), "my notes");
    dialogs_->fileNames = {path("biblio.dbf")};
    dialogs_->answers = {answer};
    press("Libre_Open");
    QCOMPARE(dialogs_->questions.size(), 1);
    QVERIFY(dialogs_->questions.first().contains(path("biblio_new.dbf")));
    QCOMPARE(dialogs_->riskyQuestions, dialogs_->questions); // "Nein" is the default
    if (answer) {
        QCOMPARE(keysIn(path("biblio_new.dbf")), QStringList{"k1"});
        QCOMPARE(dialogs_->messages.last(), success());
    } else {
        QCOMPARE(readFile(path("biblio_new.dbf")), QByteArray("my notes"));
        QCOMPARE(dialogs_->messages, QStringList{rs(rs_navigierezulibreoffice)});
    }
    QVERIFY(w_->state().Main.beforePost());
}

void TestExportWindow::libreCancelAndFailure() {
    fill(1);
    // With no file names queued the file dialog is cancelled: only the hint appears and no .dbf or
    // .dbt is created.
    press("Libre_Open");
    QCOMPARE(dialogs_->messages, QStringList{rs(rs_navigierezulibreoffice)});
    QVERIFY(QDir(base_->path()).entryList({"*.dbf", "*.dbt"}).isEmpty());

    // A dBase table of too few fields: a message, no success, nothing written, the window restored.
    DbaseTable small;
    // One character field of width 50, fewer fields than the export needs; the error message gives
    // the count as "1 Felder".
    small.create(path("biblio.dbf"), {{QStringLiteral("IDENTIFIER"), 'C', 50}});
    small.close();
    const QByteArray before = readFile(path("biblio.dbf"));
    dialogs_->messages.clear();
    dialogs_->fileNames = {path("biblio.dbf")};
    press("Libre_Open");
    QCOMPARE(dialogs_->messages.size(), 2);
    QVERIFY(dialogs_->messages.last().contains(QStringLiteral("1 Felder")));
    QVERIFY(dialogs_->questions.isEmpty());
    // A byte comparison shows the existing table was not touched.
    QCOMPARE(readFile(path("biblio.dbf")), before);
    QVERIFY(w_->state().Main.beforePost());
    QVERIFY(!w_->ProgressBar1->isVisible());
}

void TestExportWindow::wordCancelled() {
    fill(1);
    press("WordXML"); // the question answered "Nein"
    QCOMPARE(dialogs_->questions, QStringList{rs(rs_wordxml)});
    QCOMPARE(dialogs_->riskyQuestions, dialogs_->questions); // "Nein" is the default
    // Yes to the question, but with no file name queued the file dialog that follows is cancelled.
    dialogs_->answers = {true};
    press("WordXML"); // the file dialog cancelled
    QVERIFY(QDir(base_->path()).entryList({"*.xml"}).isEmpty());
    QVERIFY(dialogs_->messages.isEmpty());
}

void TestExportWindow::wordWritesXmlName() {
    fill(2);
    // The last record is put into edit mode and changed without a post, and the export must
    // include the change.
    w_->state().Main.last();
    w_->state().Main.edit();
    w_->state().Main.setAsString(Fld::Autor, QStringLiteral("Ada Lovelace"));
    dialogs_->answers = {true};
    // The .txt extension is replaced: quellen.xml is written and quellen.txt is not.
    dialogs_->fileNames = {path("quellen.txt")};
    press("WordXML");
    QVERIFY(!QFile::exists(path("quellen.txt")));
    const QByteArray xml = readFile(path("quellen.xml"));
    QVERIFY(xml.startsWith("<?xml version=\"1.0\"?>\n<b:Sources "));
    // The literal is split because otherwise the hex escape would also consume the letters "be"
    // that follow it.
    QVERIFY(xml.contains("<b:Tag>k1</b:Tag>\n<b:Title>\xC3\x9C"
                         "ber 1</b:Title>"));
    // the record being edited is written as edited
    QVERIFY(xml.contains("<b:Person><b:Last>Lovelace</b:Last><b:First>Ada</b:First></b:Person>"));
    QVERIFY(xml.endsWith("</b:Source>\n</b:Sources>\n"));
    QVERIFY(dialogs_->messages.isEmpty()); // no message follows
    QVERIFY(w_->state().Main.beforePost());
}

// Word shows text: a @string name of the list as its text, LaTeX markup as characters.
void TestExportWindow::wordReadsValuesAsProse() {
    // strings.qrx defines the @string tug, so the Zeitschrift value "tug" is written as TUGboat,
    // and "{\LaTeX} Guide" loses its braces and backslash.
    writeFile(w_->state().ConfigDir + QStringLiteral("strings.qrx"), "tug = {TUGboat}\n");
    addRecordsDetached(1, [](RecordTable& t, int) {
        t.setAsString(Fld::Kuerzel, QStringLiteral("k1"));
        t.setAsString(Fld::Titel, QStringLiteral("{\\LaTeX} Guide"));
        t.setAsString(Fld::Zeitschrift, QStringLiteral("tug"));
    });
    dialogs_->answers = {true};
    dialogs_->fileNames = {path("prose.xml")};
    press("WordXML");
    const QByteArray xml = readFile(path("prose.xml"));
    QVERIFY2(xml.contains("<b:Title>LaTeX Guide</b:Title>\n<b:JournalName>TUGboat</b:JournalName>\n"), xml.constData());
}

void TestExportWindow::wordOverwriteQuestion_data() {
    answerRows();
}
void TestExportWindow::wordOverwriteQuestion() {
    QFETCH(bool, answer);
    fill(1);
    writeFile(path("Sources.xml"), "old");
    // The first answer opens the export; the second answers the overwrite question.
    dialogs_->answers = {true, answer};
    // The extension becomes .xml, which hits the Sources.xml written just before.
    dialogs_->fileNames = {path("Sources.bak")}; // becomes the existing Sources.xml
    press("WordXML");
    QCOMPARE(dialogs_->questions.size(), 2);
    QVERIFY(dialogs_->questions.last().contains(path("Sources.xml")));
    // The old contents survive exactly when the answer is no.
    QCOMPARE(readFile(path("Sources.xml")) == "old", !answer);
}

void TestExportWindow::lyxNeedsExactlyOneRow_data() {
    QTest::addColumn<QList<int>>("rows");
    QTest::newRow("none") << QList<int>{};
    QTest::newRow("two") << QList<int>{0, 2};
}
void TestExportWindow::lyxNeedsExactlyOneRow() {
    QFETCH(QList<int>, rows);
    fill(3);
    QVERIFY(QDir(base_->path()).mkpath(QStringLiteral(".lyx")));
    // Creates the named pipe the command writes to; mkfifo returns 0 on success.
    QCOMPARE(::mkfifo(QFile::encodeName(pipePath()).constData(), 0600), 0);
    // Non-blocking, so the open returns at once without a writer. A later read returns 0 when no
    // writer is attached and no bytes are waiting.
    const int reader = ::open(QFile::encodeName(pipePath()).constData(), O_RDONLY | O_NONBLOCK);
    for (int row : rows)
        clickRow(row, Qt::ControlModifier);
    press("LyXEx");
    QCOMPARE(dialogs_->messages, QStringList{rs(rs_bittegenaueinendatensatz)});
    char c;
    QCOMPARE(::read(reader, &c, 1), ssize_t(0)); // nothing sent
    ::close(reader);
    QVERIFY(dialogs_->sounds.last().endsWith(QLatin1String("click.wav")));
}

void TestExportWindow::lyxSendsTheCurrentKey() {
    addRecordsDetached(2, [](RecordTable& t, int i) {
        // The second key holds spaces, quotes and shell characters. The test checks that it
        // arrives byte for byte and that no file named x appears, in the test folder or the
        // working directory.
        t.setAsString(Fld::Kuerzel, i == 0 ? QStringLiteral("smith2000") : QStringLiteral("a b;$(touch x)`id`\"'"));
    });
    w_->state().Main.first();
    QVERIFY(QDir(base_->path()).mkpath(QStringLiteral(".lyx")));
    QCOMPARE(::mkfifo(QFile::encodeName(pipePath()).constData(), 0600), 0);
    const int reader = ::open(QFile::encodeName(pipePath()).constData(), O_RDONLY | O_NONBLOCK);
    QByteArray got;
    // Row 1 is clicked first, and the expected bytes list smith2000 first, so each press sends the
    // key of the record just clicked.
    for (int row : {1, 0}) {
        clickRow(row);
        press("LyXEx");
        char buf[256];
        // A read that finds nothing gives -1 or 0; both add no bytes to got.
        const ssize_t n = ::read(reader, buf, sizeof buf);
        got.append(buf, n > 0 ? n : 0);
    }
    ::close(reader);
    QCOMPARE(got, QByteArray("LYXCMD:Quorix:citation-insert:smith2000\n"
                             "LYXCMD:Quorix:citation-insert:a b;$(touch x)`id`\"'\n"));
    QVERIFY(dialogs_->messages.isEmpty());
    QVERIFY(!QFile::exists(path("x")) && !QFile::exists(QStringLiteral("x")));
}

void TestExportWindow::lyxNotRunning() {
    fill(1);
    clickRow(0);
    // With no pipe the message names the path, and the command does not create the pipe.
    press("LyXEx"); // no pipe at all
    QCOMPARE(dialogs_->messages.size(), 1);
    QVERIFY(dialogs_->messages.last().contains(pipePath()));
    QVERIFY(!QFile::exists(pipePath()));
    QVERIFY(QDir(base_->path()).mkpath(QStringLiteral(".lyx")));
    QCOMPARE(::mkfifo(QFile::encodeName(pipePath()).constData(), 0600), 0);
    // The pipe exists, but no process has it open for reading.
    press("LyXEx"); // a pipe that nobody reads
    QCOMPARE(dialogs_->messages.size(), 2);
    QCOMPARE(dialogs_->messages.last(), rs(rs_x_lyx_laeuft_nicht).arg(pipePath()));
}

// Builds the application and runs every private slot, with init before and cleanup after each one.
QTEST_MAIN(TestExportWindow)
#include "test_exportwindow.moc"
