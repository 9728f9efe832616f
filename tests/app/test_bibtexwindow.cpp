/*
 * Tests the main window's BibTeX import and export. Each test writes an input file under base_,
 * scripts the dialog service dialogs_ with file names and yes/no answers, and starts the command
 * either on w_->exchange() directly or through a ribbon button. It then checks the records in
 * state().Main and the messages, questions and sounds that dialogs_ recorded. init and cleanup
 * give every test a fresh window, so no records or scripted answers carry over from one test to
 * the next.
 */
#include "dbedit.h"
#include "exchangeroom.h"
#include "languageroom.h"
#include "recordfields.h"
#include "recordgrid.h"
#include "resourcestrings.h"
#include "ribbon.h"
#include "statusbar.h"
#include "testfiles.h"
#include "windowtest.h"

#include <QFile>
#include <QProgressBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

class TestBibTeXWindow : public WindowTest {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void importKeepsKeysAndReattaches();
    void importWarnsOfDuplicates();
    void cancelledImportDoesNothing();
    void unreadableImportIsReported();
    void exportWritesAndOffersViewer();
    void exportWritesTheAbstractAsPlainText();
    void failedExportIsNoSuccess();
    void importNamesCutValues();
    void importRecoversAsBibTeXDoes_data();
    void importRecoversAsBibTeXDoes();
    void importMessageFollowsTheLanguage();
    void exportNamesAdjustedEntries();
    void exportPostsTheTypedRecordByItsRules();

private:
    // Resolves a file name inside the test's own base_ directory; Latin-1 is enough because
    // callers pass ASCII literals.
    QString path(const char* name) const { return base_->filePath(QString::fromLatin1(name)); }
    // Clicks a ribbon button on its tab, as the user does.
    void clickRibbon(int tab, const char* button) {
        // The tab is selected first because a button on a hidden tab is not visible, and the
        // QVERIFY below would fail on it.
        w_->findChild<Ribbon*>(QStringLiteral("SpkToolbar1"))->setCurrentTab(tab);
        auto* b = w_->findChild<QToolButton*>(QString::fromLatin1(button));
        // On failure QVERIFY returns from this helper only, so the calling test records the
        // failure and goes on without the click.
        QVERIFY(b && b->isVisible());
        QTest::mouseClick(b, Qt::LeftButton);
    }
};

void TestBibTeXWindow::init() {
    openWindow();
}

void TestBibTeXWindow::cleanup() {
    closeWindow();
}

void TestBibTeXWindow::importKeepsKeysAndReattaches() {
    // Two entries, one with braced values and one with a quoted title, so both value delimiters of
    // the format are read in one file.
    writeFile(path("in.bib"), "@book{Goethe1808,\n  author = {Johann Wolfgang von Goethe},\n  title = {Faust},\n"
                              "  year = 1808\n}\n\n@article{x2,\n  title = \"Zwei\"\n}\n");
    dialogs_->fileNames = {path("in.bib")};
    w_->exchange()->BtnBibImportClick();
    QCOMPARE(w_->state().Main.recordCount(), 2);
    // The file spells the key Goethe1808, and the test expects a lookup by the lowercase spelling
    // to find it.
    QVERIFY(w_->state().Main.locate(Fld::Kuerzel, QStringLiteral("goethe1808")));
    QCOMPARE(w_->state().Main.asString(Fld::Titel), QStringLiteral("Faust"));
    QCOMPARE(w_->state().Main.asString(Fld::Typ), QStringLiteral("book"));
    QVERIFY(w_->state().Main.isNull(Fld::Datum)); // imported without the before-post rule
    QVERIFY(w_->state().Main.beforePost());       // attached again
    // The import hides its progress bar again and shows the page control and grid again
    // afterwards.
    QVERIFY(!w_->ProgressBar1->isVisible());
    QVERIFY(w_->KPageControl->isVisible());
    QVERIFY(w_->Panel_Tabelle->isVisible());
    QString failure; // the first record's editors show whole
    QVERIFY2(typeEditorsShownWhole(*w_, &failure), qPrintable(failure));
    QVERIFY(dialogs_->messages.isEmpty());
    // Only the first recorded sound is checked, which is the one played once the import has
    // switched the window over.
    QVERIFY(dialogs_->sounds.first().endsWith(QLatin1String("open.wav")));
}

void TestBibTeXWindow::importWarnsOfDuplicates() {
    // The keys differ only in case: both entries are still imported, and a single hint message is
    // expected.
    writeFile(path("dup.bib"), "@misc{Abc,\n title={one}\n}\n@misc{abc,\n title={two}\n}\n");
    dialogs_->fileNames = {path("dup.bib")};
    w_->exchange()->BtnBibImportClick();
    QCOMPARE(w_->state().Main.recordCount(), 2);
    QCOMPARE(dialogs_->messages, QStringList{rs(rs_hinweis)});
}

void TestBibTeXWindow::cancelledImportDoesNothing() {
    // No file name is scripted, so the file dialog counts as cancelled and the new record from the
    // first start stays in Insert.
    w_->exchange()->BtnBibImportClick();
    QCOMPARE(w_->state().Main.recordCount(), 0);
    QCOMPARE(w_->state().Main.state(), RecordTable::State::Insert); // the first start's new record is untouched
}

void TestBibTeXWindow::unreadableImportIsReported() {
    // The file is never written, so reading it fails. One message is expected, and the table must
    // be attached again all the same.
    dialogs_->fileNames = {path("missing.bib")};
    w_->exchange()->BtnBibImportClick();
    QCOMPARE(dialogs_->messages.size(), 1);
    QVERIFY(w_->state().Main.beforePost());
    QVERIFY(w_->KPageControl->isVisible());
}

void TestBibTeXWindow::exportWritesAndOffersViewer() {
    w_->state().Main.setAsString(Fld::Kuerzel, QStringLiteral("smith2000"));
    w_->state().Main.setAsString(Fld::Typ, QStringLiteral("article"));
    w_->state().Main.setAsString(Fld::Autor, QStringLiteral("Smith, J."));
    w_->state().Main.setAsString(Fld::Titel, QStringLiteral("On Lines"));
    w_->state().Main.setAsString(Fld::Jahr, QStringLiteral("2000"));
    w_->state().Main.post();
    // The abstract converter is replaced by identity, so this test does not depend on how
    // abstracts are converted.
    w_->exchange()->abstractToText = [](const QString& v) { return v; };
    // The name has no suffix; the export adds ".bib", which is why out.bib is read back below.
    dialogs_->fileNames = {path("out")};
    // Answers "no" to the question about viewing the created file.
    dialogs_->answers = {false};
    w_->exchange()->ExportNachBibTeXClick();
    const QByteArray written = readFile(path("out.bib"));
    // Field names are written in upper case, indented by eight spaces, with each value in braces.
    QVERIFY(written.contains("@article{smith2000,\n        AUTHOR = {Smith, J.},\n        TITLE = {On Lines},\n"));
    QCOMPARE(dialogs_->questions, QStringList{rs(rs_erzeugtedateiansehen)});
    QVERIFY(dialogs_->sounds.last().endsWith(QLatin1String("frage.wav")));
    QVERIFY(w_->state().Main.beforePost());
}

// The export gets the abstract editor's converter: a stored RTF abstract is written as its plain text.
void TestBibTeXWindow::exportWritesTheAbstractAsPlainText() {
    // Adds one record through the table while it is detached from the editors, so no before-post
    // rule runs on it.
    addRecordsDetached(1, [](RecordTable& t, int) {
        t.setAsString(Fld::Kuerzel, QStringLiteral("smith2000"));
        t.setAsString(Fld::Abstrakt, QStringLiteral("{\\rtf1\\ansi {\\b Fett} und mehr}"));
    });
    dialogs_->fileNames = {path("out")};
    dialogs_->answers = {false};
    w_->exchange()->ExportNachBibTeXClick();
    const QByteArray written = readFile(path("out.bib"));
    QVERIFY2(written.contains("Fett und mehr"), written.constData());
    QVERIFY2(!written.contains("rtf1"), written.constData());
}

void TestBibTeXWindow::failedExportIsNoSuccess() {
    w_->state().Main.setAsString(Fld::Kuerzel, QStringLiteral("k"));
    w_->state().Main.post();
    // A plain file named "blocker" is then used as a directory in the chosen path, so writing
    // out.bib inside it must fail.
    writeFile(path("blocker"), "x");
    dialogs_->fileNames = {path("blocker") + QStringLiteral("/out.bib")};
    w_->exchange()->ExportNachBibTeXClick();
    QCOMPARE(dialogs_->messages.size(), 1);
    QVERIFY(dialogs_->questions.isEmpty()); // nothing to view after a failure
    QVERIFY(w_->state().Main.beforePost());
}

void TestBibTeXWindow::importNamesCutValues() {
    // The 14-digit year is longer than the Jahr field holds. It is kept cut to its first ten
    // digits, and the message names the entry key and the BibTeX field.
    writeFile(path("cut.bib"), "@book{long,\n  title = {T},\n  year = {12345678901234}\n}\n");
    dialogs_->fileNames = {path("cut.bib")};
    clickRibbon(0, "BibTeXImportieren");
    QCOMPARE(dialogs_->messages, QStringList{rs(rs_x_werte_gekuerzt).arg(1) + QStringLiteral("\nlong: YEAR")});
    QVERIFY(w_->state().Main.locate(Fld::Kuerzel, QStringLiteral("long")));
    QCOMPARE(w_->state().Main.asString(Fld::Jahr), QStringLiteral("1234567890"));
}

namespace {

const QByteArray OpenQuote = "@misc{open,\n  title = \"oops,\n  year = 2000\n}\n@misc{after, title = {After}}\n"
                             "@book{last, title = {Last}}\n";

} // namespace

void TestBibTeXWindow::importRecoversAsBibTeXDoes_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("message");
    // The entry name as it appears inside the line messages of the last two rows.
    const QString open = rs(rs_x_eintrag_kuerzel).arg(QStringLiteral("open"));
    // Row 1: an "@" alone on its line before the type. Both entries are read, and no message is
    // expected.
    QTest::newRow("a lone @ before the type")
        << QByteArray("@\nmisc{a3, title={x3}}\n@misc{a4, title={x4}}\n") << QStringList{"a3", "a4"} << QString();
    QTest::newRow("quotation mark never closed")
        << OpenQuote << QStringList{"after", "last", "open"}
        << rs(rs_x_eintraege_unvollstaendig).arg(1) + u'\n' + rs(rs_x_anfuehrungszeichen_offen).arg(open).arg(2);
    QTest::newRow("brace never closed, fields without a column")
        << QByteArray("@misc{first, title = {First}, doi = {10.1/x}}\n@misc{open,\n  doi = {10.1/y},\n"
                      "  title = {oops,\n  year = 2000,\n\n@misc{after, title = {After}}\n")
        << QStringList{"first", "open"}
        << rs(rs_x_eintraege_unvollstaendig).arg(1) + u'\n' + rs(rs_x_klammer_bis_ende).arg(open).arg(4) +
               QStringLiteral("\n\n") + rs(rs_x_felder_nicht_uebernommen).arg(QStringLiteral("DOI (2)"));
}

void TestBibTeXWindow::importRecoversAsBibTeXDoes() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, keys);
    QFETCH(QString, message);
    writeFile(path("shape.bib"), file);
    dialogs_->fileNames = {path("shape.bib")};
    clickRibbon(0, "BibTeXImportieren");
    // Every entry that bibtex reads arrives; the message names the broken entry with its line, and the fields not
    // kept with the number of their values.
    QStringList imported;
    // Walks every record from first to eof; sorting afterwards makes the comparison independent of
    // the table's order.
    for (w_->state().Main.first(); !w_->state().Main.eof(); w_->state().Main.next())
        imported << w_->state().Main.asString(Fld::Kuerzel);
    imported.sort();
    QCOMPARE(imported, keys);
    // An empty expected message stands for no message at all.
    QCOMPARE(dialogs_->messages, message.isEmpty() ? QStringList() : QStringList{message});
}

void TestBibTeXWindow::importMessageFollowsTheLanguage() {
    // After switching to English the message is compared with a literal English text, not with a
    // resource string.
    w_->language()->switchLanguage(QStringLiteral("en"));
    writeFile(path("shape.bib"), OpenQuote);
    dialogs_->fileNames = {path("shape.bib")};
    clickRibbon(0, "BibTeXImportieren");
    QCOMPARE(dialogs_->messages,
             QStringList{QStringLiteral("Entries that could not be read completely: 1\nEntry «open», line 2: quotation "
                                        "mark not closed; the entry was not imported from there on.")});
}

void TestBibTeXWindow::exportNamesAdjustedEntries() {
    // A key with a space, a title with a lone brace and a bare month. The key is written as "ab",
    // the brace is dropped from the title, leaving two spaces, and MONTH stays unbraced. The
    // message lists the entry as "a b → ab: TITLE". With no Typ set, the entry is written as
    // @misc.
    w_->state().Main.setAsString(Fld::Kuerzel, QStringLiteral("a b"));
    w_->state().Main.setAsString(Fld::Titel, QStringLiteral("x { y"));
    w_->state().Main.setAsString(Fld::Monat, QStringLiteral("mar"));
    w_->state().Main.post();
    dialogs_->fileNames = {path("adjusted.bib")};
    dialogs_->answers = {false};
    clickRibbon(1, "ExportNachBibTeX");
    QVERIFY(readFile(path("adjusted.bib")).startsWith("@misc{ab,\n        TITLE = {x  y},\n        MONTH = mar,\n"));
    QCOMPARE(dialogs_->messages,
             QStringList{rs(rs_x_bibtex_angepasst).arg(1) + QStringLiteral("\na b \u2192 ab: TITLE")});
    QCOMPARE(dialogs_->questions, QStringList{rs(rs_erzeugtedateiansehen)}); // the file is still offered
}

void TestBibTeXWindow::exportPostsTheTypedRecordByItsRules() {
    // A record typed but not yet stored is exported as a stored one: with the key and the time stamp its rules give.
    w_->state().Main.setAsString(Fld::Kuerzel, QStringLiteral("first"));
    w_->state().Main.post();
    // Starts a new record and types a year into its editor, so the record is in Insert and has not
    // been stored yet.
    w_->records()->NeuerDatenSatzClick();
    QTest::keyClicks(w_->editor()->EditJahr, QStringLiteral("2024"));
    QCOMPARE(w_->state().Main.state(), RecordTable::State::Insert);
    dialogs_->fileNames = {path("typed.bib")};
    dialogs_->answers = {false};
    clickRibbon(1, "ExportNachBibTeX");
    // The export has posted the typed record: it is back in Browse with the year kept, a generated
    // key and a time stamp.
    QCOMPARE(w_->state().Main.state(), RecordTable::State::Browse);
    QCOMPARE(w_->state().Main.asString(Fld::Jahr), QStringLiteral("2024"));
    const QString key = w_->state().Main.asString(Fld::Kuerzel);
    QVERIFY(!key.isEmpty());
    QVERIFY(!w_->state().Main.isNull(Fld::Datum));
    // The written entry must carry the generated key followed directly by the typed YEAR.
    QVERIFY2(readFile(path("typed.bib")).contains("{" + key.toUtf8() + ",\n        YEAR = {2024}"),
             readFile(path("typed.bib")).constData());
}

QTEST_MAIN(TestBibTeXWindow)
#include "test_bibtexwindow.moc"
