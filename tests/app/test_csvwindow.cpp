/*
 * Tests the main window's CSV export and import and its PDF and spreadsheet copies of the grid,
 * all started by clicking ribbon buttons. WatchingDialogs extends the scripted dialogs so that
 * each played sound also records the page shown and whether the grid is visible; that is how the
 * tests observe the window in the middle of an import. onModalDialog polls for the next modal
 * dialog, so the spreadsheet setup form can be filled in while the command that opened it is still
 * waiting. fill adds three known records, and clickRibbon clears the recorded sounds and page
 * lists before each command, so index i of sounds, pages and gridShown belong to the same call.
 */
#include "csvexport.h"
#include "dbedit.h"
#include "editorroom.h"
#include "exchangeroom.h"
#include "gridexport.h"
#include "odsspreadsheet.h"
#include "recordfields.h"
#include "recordgrid.h"
#include "resourcestrings.h"
#include "ribbon.h"
#include "spreadsheetsetupform.h"
#include "tabletexts.h"
#include "testfiles.h"
#include "windowtest.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>

namespace {

// Records, while a sound plays, which editor page is shown and whether the grid is: the import plays "open.wav"
// once it has switched the window over.
class WatchingDialogs : public ScriptedDialogs {
public:
    // Left null, sounds are recorded only by the base class and not watched.
    Form1* window = nullptr;
    QList<int> pages;
    QList<bool> gridShown;
    void playSound(const QString& file) override {
        // The base class records the sound first, so sounds, pages and gridShown keep one entry
        // each per call.
        ScriptedDialogs::playSound(file);
        if (!window) return;
        pages << window->currentPage();
        gridShown << window->Panel_Tabelle->isVisible();
    }
};

// Works on the next modal dialog as soon as it is shown.
void onModalDialog(std::function<void(QWidget*)> work) {
    // The timer has no parent; deleteLater removes it once a modal dialog has been found.
    auto* timer = new QTimer;
    timer->setInterval(10);
    // work is captured by value, so it outlives this function, whose return comes before any
    // dialog is shown.
    QObject::connect(timer, &QTimer::timeout, [timer, work] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Stopping before work runs keeps the timer from firing again while work clicks in the
            // dialog.
            timer->stop();
            timer->deleteLater();
            work(modal);
        }
    });
    timer->start();
}

} // namespace

class TestCsvWindow : public WindowTest {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void exportWritesAndOffersTheFile_data();
    void exportWritesAndOffersTheFile();
    void cancelledExportDoesNothing();
    void failedExportIsNoSuccess();
    void exportPostsTheTypedRecordByItsRules();
    void importReplacesRecordsAtTheEnd();
    void declinedImportDoesNothing();
    void wrongStructureKeepsRecords();
    void cellThatDoesNotFitKeepsRecords();
    void importNamesDroppedNulBytes();
    void snapshotFollowsTheGrid();
    void pdfCopy();
    void spreadsheetCopy_data();
    void spreadsheetCopy();
    void spreadsheetSetupCancelled();
    void sheetNameMustBeValid();

private:
    // UTF-8 here because callers may pass names with non-ASCII letters.
    QString path(const char* name) const { return base_->filePath(QString::fromUtf8(name)); }
    // The cast holds because init always installs a WatchingDialogs.
    WatchingDialogs* watch() const { return static_cast<WatchingDialogs*>(dialogs_.get()); }
    void fill();
    void clickRibbon(int tab, const char* button);
};

void TestCsvWindow::init() {
    openWindow();
    // Scripted dialogs that also watch the window (the first set goes first, so the service is never left unset).
    dialogs_.reset();
    auto dialogs = std::make_unique<WatchingDialogs>();
    dialogs->window = w_.get();
    dialogs_ = std::move(dialogs);
    // Clicks on the ribbon's tab header only reach a window that is actually shown on screen.
    QVERIFY(QTest::qWaitForWindowExposed(w_.get()));
}

void TestCsvWindow::cleanup() {
    closeWindow();
}

void TestCsvWindow::fill() {
    // Three records k1 to k3. Each title holds a semicolon and quotes to test CSV quoting, Jahr
    // runs from 2000 to 2002 and Bewertung is 0, 10 and 20.
    addRecordsDetached(3, [](RecordTable& t, int i) {
        t.setAsString(Fld::Kuerzel, QStringLiteral("k%1").arg(i + 1));
        t.setAsString(Fld::Titel, QStringLiteral("Titel %1; mit \"Zitat\"").arg(i + 1));
        t.setAsString(Fld::Jahr, QString::number(2000 + i));
        t.setAsInteger(Fld::Bewertung, 10 * i);
    });
    // Puts the cursor on k1, which the export test then expects to be unchanged.
    w_->state().Main.first();
}

// Opens the ribbon tab by its header and clicks the button, as the user does.
void TestCsvWindow::clickRibbon(int tab, const char* button) {
    // Clicks the centre of the tab's header rectangle instead of setting the tab, so the ribbon
    // handles a real click.
    QTest::mouseClick(w_->SpkToolbar1, Qt::LeftButton, {}, w_->SpkToolbar1->tabRect(tab).center());
    QCOMPARE(w_->SpkToolbar1->currentTab(), tab);
    // The tab's own click sound is not the command's.
    dialogs_->sounds.clear();
    watch()->pages.clear();
    watch()->gridShown.clear();
    auto* b = w_->SpkToolbar1->findChild<QToolButton*>(QString::fromLatin1(button));
    QVERIFY(b && b->isEnabled() && b->isVisible());
    QTest::mouseClick(b, Qt::LeftButton);
}

void TestCsvWindow::exportWritesAndOffersTheFile_data() {
    // The answer given to the question whether to view the created file.
    QTest::addColumn<bool>("view");
    QTest::newRow("Ja") << true;
    QTest::newRow("Nein") << false;
}

void TestCsvWindow::exportWritesAndOffersTheFile() {
    QFETCH(bool, view);
    fill();
    dialogs_->fileNames = {path("liste")};
    dialogs_->answers = {view};
    clickRibbon(1, "SpreadsheetEx");
    // "liste" is written with ".csv" added.
    const QByteArray written = readFile(path("liste.csv"));
    QVERIFY(written.startsWith("Kürzel;Autor(en);Titel;"));
    // One header line plus three record lines.
    QCOMPARE(written.count('\n'), 4);
    // The title with a semicolon is quoted, and its inner quotes are doubled: Titel 2; mit "Zitat"
    // becomes "Titel 2; mit ""Zitat""".
    QVERIFY(written.contains("\nk2;;\"Titel 2; mit \"\"Zitat\"\"\";2001;"));
    QCOMPARE(dialogs_->saveDialogTitles, QStringList{rs(rs_exportimcsvformat)});
    QCOMPARE(dialogs_->saveDialogFilters, QStringList{rs(rs_csv)});
    QCOMPARE(dialogs_->questions, QStringList{rs(rs_erzeugtedateiansehen)});
    // "open.wav" once the export starts, then "frage.wav" before the question about viewing the
    // file.
    QCOMPARE(dialogs_->sounds.size(), 2);
    QVERIFY(dialogs_->sounds.first().endsWith(QLatin1String("open.wav")));
    QVERIFY(dialogs_->sounds.last().endsWith(QLatin1String("frage.wav")));
    // The file is opened only when the question is answered "yes".
    QCOMPARE(dialogs_->opened, view ? QStringList{path("liste.csv")} : QStringList());
    QVERIFY(w_->state().Main.beforePost()); // attached again
    QVERIFY(!w_->ProgressBar1->isVisible());
    QCOMPARE(w_->state().Main.asString(Fld::Kuerzel), QStringLiteral("k1")); // the cursor stays
}

void TestCsvWindow::cancelledExportDoesNothing() {
    fill();
    // No file name is scripted, so the save dialog counts as cancelled.
    clickRibbon(1, "SpreadsheetEx");
    QVERIFY(dialogs_->questions.isEmpty());
    QVERIFY(dialogs_->messages.isEmpty());
    QVERIFY(w_->state().Main.beforePost());
}

void TestCsvWindow::failedExportIsNoSuccess() {
    fill();
    writeFile(path("blocker"), "x");
    // "blocker" is a plain file used as a directory, so the write fails and the message names the
    // file.
    dialogs_->fileNames = {path("blocker") + QStringLiteral("/out.csv")};
    clickRibbon(1, "SpreadsheetEx");
    QCOMPARE(dialogs_->messages.size(), 1);
    QVERIFY(dialogs_->messages.first().contains(QLatin1String("out.csv")));
    QVERIFY(dialogs_->questions.isEmpty()); // nothing to view after a failure
    QVERIFY(w_->state().Main.beforePost());
}

void TestCsvWindow::exportPostsTheTypedRecordByItsRules() {
    // A record typed but not yet stored is exported as a stored one: with the key and the time stamp its rules give.
    fill();
    w_->records()->NeuerDatenSatzClick();
    QTest::keyClicks(w_->editor()->EditJahr, QStringLiteral("2024"));
    QCOMPARE(w_->state().Main.state(), RecordTable::State::Insert);
    dialogs_->fileNames = {path("typed")};
    dialogs_->answers = {false};
    clickRibbon(1, "SpreadsheetEx");
    QCOMPARE(w_->state().Main.state(), RecordTable::State::Browse);
    const QString key = w_->state().Main.asString(Fld::Kuerzel);
    QVERIFY(!key.isEmpty());
    QVERIFY(!w_->state().Main.isNull(Fld::Datum));
    const QByteArray written = readFile(path("typed.csv"));
    // After the generated key come the empty Autor and Titel cells, then the typed year.
    QVERIFY2(written.contains("\n" + key.toUtf8() + ";;;2024;"), written.constData());
}

// The records are replaced once the whole file is read; the window comes back as it was, columns included.
void TestCsvWindow::importReplacesRecordsAtTheEnd() {
    fill();
    // A separate table is filled and exported as the import's input. With its index name cleared,
    // the test expects the rows to keep their append order, zeta before alpha.
    RecordTable source;
    CreateNewRecordTable(source);
    source.setIndexName(QString());
    for (const char* key : {"zeta", "alpha"}) {
        source.append();
        source.setAsString(Fld::Kuerzel, QString::fromLatin1(key));
        source.setAsString(Fld::Titel, QStringLiteral("Über %1").arg(QString::fromLatin1(key)));
        source.post();
    }
    CsvExport(source).write(path("in.csv"));
    // Grid page with Jahr moved to the first column; Abstrakt is hidden by default. Both are
    // checked again after the import.
    w_->showPage(1);
    w_->Tabelle->moveColumnTo(Fld::Jahr, 0);
    QVERIFY(w_->Tabelle->isColumnHidden(Fld::Abstrakt));

    // "yes" confirms the question that the current data will be deleted.
    dialogs_->answers = {true};
    dialogs_->fileNames = {path("in.csv")};
    clickRibbon(0, "SpreadsheetImportieren");
    // The question joins three resource strings with newlines.
    QCOMPARE(dialogs_->questions, QStringList{rs(rs_sicherstellendatenbank) + u'\n' + rs(rs_zunaechstcsv) + u'\n' +
                                              rs(rs_aktuelledatenwerdengeloescht)});
    QCOMPARE(dialogs_->riskyQuestions, dialogs_->questions); // "Nein" is the default
    QCOMPARE(dialogs_->fileDialogTitles, QStringList{rs(rs_importauscsvformat)});
    QCOMPARE(dialogs_->fileDialogFilters, QStringList{rs(rs_csv)});
    QVERIFY2(dialogs_->messages.isEmpty(), qPrintable(dialogs_->messages.join(u'\n')));
    QCOMPARE(columnTexts(w_->state().Main, Fld::Kuerzel), (QStringList{"zeta", "alpha"})); // the file's order
    QCOMPARE(w_->state().Main.asString(Fld::Kuerzel), QStringLiteral("zeta"));
    QCOMPARE(w_->editor()->EditKuerzel->text(), QStringLiteral("zeta"));
    // "frage.wav" before the question, "open.wav" once page "Inhalt" shows without the grid.
    QCOMPARE(dialogs_->sounds.size(), 2);
    QVERIFY(dialogs_->sounds.at(0).endsWith(QLatin1String("frage.wav")));
    QVERIFY(dialogs_->sounds.at(1).endsWith(QLatin1String("open.wav")));
    // Index 1 pairs with "open.wav", since clickRibbon cleared all three lists together.
    QCOMPARE(watch()->pages.at(1), 2);
    QCOMPARE(watch()->gridShown.at(1), false);
    // Back as it was.
    QCOMPARE(w_->currentPage(), 1);
    QVERIFY(w_->Panel_Tabelle->isVisible());
    QVERIFY(w_->state().Main.beforePost());
    QCOMPARE(w_->Tabelle->fieldAtPosition(0), int(Fld::Jahr));
    QVERIFY(w_->Tabelle->isColumnHidden(Fld::Abstrakt));
    // The grid's model shows the two imported rows.
    QCOMPARE(w_->Tabelle->model()->rowCount(), 2);
}

void TestCsvWindow::declinedImportDoesNothing() {
    fill();
    dialogs_->answers = {false};
    // With the question answered "no", the file dialog never opens and the three records stay.
    dialogs_->fileNames = {path("never.csv")};
    clickRibbon(0, "SpreadsheetImportieren");
    QCOMPARE(dialogs_->questions.size(), 1);
    QVERIFY(dialogs_->fileDialogTitles.isEmpty());
    QCOMPARE(w_->state().Main.recordCount(), 3);
}

void TestCsvWindow::wrongStructureKeepsRecords() {
    fill();
    // A single line of three columns does not match the table's structure, so only the structure
    // message appears and nothing is replaced.
    writeFile(path("short.csv"), "a;b;c\n");
    dialogs_->answers = {true};
    dialogs_->fileNames = {path("short.csv")};
    // Page 3 is shown first, to check that the failed import returns to it.
    w_->showPage(3);
    clickRibbon(0, "SpreadsheetImportieren");
    QCOMPARE(dialogs_->messages, QStringList{rs(rs_csv_struktur_falsch)});
    QCOMPARE(columnTexts(w_->state().Main, Fld::Kuerzel), (QStringList{"k1", "k2", "k3"}));
    QCOMPARE(w_->currentPage(), 3);
    QVERIFY(w_->Panel_Tabelle->isVisible());
    QVERIFY(w_->state().Main.beforePost());
}

void TestCsvWindow::importNamesDroppedNulBytes() {
    fill();
    QByteArray text = CsvExport(w_->state().Main).render();
    // Replaces k2 by four bytes: k, two NUL bytes and 2.
    text.replace("k2", QByteArray("k\0\x00"
                                  "2",
                                  4));
    writeFile(path("nul.csv"), text);
    dialogs_->answers = {true};
    dialogs_->fileNames = {path("nul.csv")};
    clickRibbon(0, "SpreadsheetImportieren");
    // The message gives the count of dropped NUL bytes (2), and the key is read as k2 again.
    QCOMPARE(dialogs_->messages, QStringList{rs(rs_x_nullbytes).arg(2)});
    QCOMPARE(columnTexts(w_->state().Main, Fld::Kuerzel), (QStringList{"k1", "k2", "k3"}));
}

void TestCsvWindow::cellThatDoesNotFitKeepsRecords() {
    fill();
    QByteArray text = CsvExport(w_->state().Main).render();
    // Bewertung is numeric, so a word in its cell makes loading fail. The message begins with the
    // loading error and quotes the cell, and the old records are kept.
    text.replace(";20;", ";zwanzig;"); // k3's Bewertung
    writeFile(path("bad.csv"), text);
    dialogs_->answers = {true};
    dialogs_->fileNames = {path("bad.csv")};
    clickRibbon(0, "SpreadsheetImportieren");
    QCOMPARE(dialogs_->messages.size(), 1);
    QVERIFY(dialogs_->messages.first().startsWith(rs(rs_fehlerbeimladen) + u'\n'));
    QVERIFY(dialogs_->messages.first().contains(QLatin1String("zwanzig")));
    QCOMPARE(columnTexts(w_->state().Main, Fld::Kuerzel), (QStringList{"k1", "k2", "k3"}));
    QVERIFY(w_->state().Main.beforePost());
}

// The copies see the grid as shown: shown columns in visual order with their titles, rows under filter and sort.
void TestCsvWindow::snapshotFollowsTheGrid() {
    fill();
    // Titel becomes the first visual column, Jahr is hidden, rows are sorted by Jahr and filtered
    // to Bewertung above 0. The filter drops k1, whose Bewertung is 0, and leaves k2 and k3 in
    // year order.
    w_->Tabelle->moveColumnTo(Fld::Titel, 0);
    w_->Tabelle->setColumnHidden(Fld::Jahr, true);
    w_->state().Main.setIndexFieldNames(QStringLiteral("Jahr"));
    w_->state().Main.setFilterExpression(QStringLiteral("Bewertung > 0"));
    w_->state().Main.setFiltered(true);
    const GridSnapshot s = SnapshotOf(*w_->Tabelle, w_->state().Main);
    QCOMPARE(s.titles.value(0), rs(rs_titel));
    QCOMPARE(s.titles.value(1), rs(rs_kuerzel));
    QVERIFY(!s.titles.contains(rs(rs_jahr)));
    QVERIFY(!s.titles.contains(rs(rs_abstrakt))); // hidden by default
    // One width for each shown column.
    QCOMPARE(s.titles.size(), s.widths.size());
    QCOMPARE(s.rows.size(), 2);
    QCOMPARE(s.rows[0].mid(0, 2), (QStringList{"Titel 2; mit \"Zitat\"", "k2"}));
    QCOMPARE(s.rows[1].mid(0, 2), (QStringList{"Titel 3; mit \"Zitat\"", "k3"}));
    QCOMPARE(s.rows[0].size(), s.titles.size());
}

void TestCsvWindow::pdfCopy() {
    fill();
    dialogs_->fileNames = {path("tabelle")};
    // "tabelle" gets ".pdf" added; the copy opens without a question or a sound.
    clickRibbon(1, "BtPDF");
    const QByteArray pdf = readFile(path("tabelle.pdf"));
    QVERIFY(pdf.startsWith("%PDF-"));
    QCOMPARE(dialogs_->saveDialogTitles, QStringList{rs(rs_exportpdf)});
    QCOMPARE(dialogs_->saveDialogFilters, QStringList{rs(rs_pdf_filter)});
    QCOMPARE(dialogs_->opened, QStringList{path("tabelle.pdf")});
    QVERIFY(dialogs_->sounds.isEmpty());
    QVERIFY(dialogs_->messages.isEmpty());

    // A copy that cannot be written is reported and not opened.
    writeFile(path("blocker"), "x");
    dialogs_->fileNames = {path("blocker") + QStringLiteral("/t.pdf")};
    clickRibbon(1, "BtPDF");
    QCOMPARE(dialogs_->messages.size(), 1);
    // The count stays at 1 from the first copy: the failed one is not opened.
    QCOMPARE(dialogs_->opened.size(), 1);
}

void TestCsvWindow::spreadsheetCopy_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("file");
    // An explicit .ods suffix writes ODS; a name without a suffix is written as CSV.
    QTest::newRow("ods") << "kopie.ods"
                         << "kopie.ods";
    QTest::newRow("csv by default") << "kopie"
                                    << "kopie.csv";
}

// The setup form comes first; the suffix chooses the format; the file opens afterwards.
void TestCsvWindow::spreadsheetCopy() {
    QFETCH(QString, chosen);
    QFETCH(QString, file);
    fill();
    dialogs_->fileNames = {base_->filePath(chosen)};
    QString caption;
    // Any other modal dialog is closed so that the test cannot hang on it.
    onModalDialog([&caption](QWidget* modal) {
        auto* form = qobject_cast<SpreadsheetSetupForm*>(modal);
        if (!form) {
            modal->close();
            return;
        }
        caption = form->windowTitle();
        // The form starts with the default sheet name and the title row switched on.
        QCOMPARE(form->EditSheetName->text(), QStringLiteral("Quorix"));
        QVERIFY(form->CheckTitleRow->isChecked());
        // Selecting all makes the typed name replace the default; the click below switches the
        // title row off.
        form->EditSheetName->selectAll();
        QTest::keyClicks(form->EditSheetName, QStringLiteral("Meine Liste"));
        QTest::mouseClick(form->CheckTitleRow, Qt::LeftButton);
        QTest::mouseClick(form->BtnOK, Qt::LeftButton);
    });
    clickRibbon(1, "Tab_Spreadsheet");
    QCOMPARE(caption, QStringLiteral("Export to speadsheet"));
    QCOMPARE(dialogs_->saveDialogTitles, QStringList{rs(rs_exportimcsvformat)});
    QCOMPARE(dialogs_->saveDialogFilters, QStringList{rs(rs_csv)});
    QCOMPARE(dialogs_->opened, QStringList{base_->filePath(file)});
    QVERIFY(dialogs_->sounds.isEmpty());
    const QByteArray written = readFile(base_->filePath(file));
    if (file.endsWith(QLatin1String(".ods"))) {
        // An ODS file is a ZIP archive: it begins with "PK", and its first entry's name,
        // "mimetype", starts at byte 30, right after the fixed local header.
        QVERIFY(written.startsWith("PK"));
        QCOMPARE(written.mid(30, 8), QByteArray("mimetype"));
    } else {
        // No title row; the shown columns only, in the grid's order.
        QVERIFY(written.startsWith("k1;;\"Titel 1; mit \"\"Zitat\"\"\";2000;"));
        // Three record lines and no title line.
        QCOMPARE(written.count('\n'), 3);
    }
    // The choices made in the form are kept on ExportTabelle after the copy.
    QCOMPARE(w_->exchange()->ExportTabelle->sheetName, QStringLiteral("Meine Liste"));
    QVERIFY(!w_->exchange()->ExportTabelle->titleRow);
}

void TestCsvWindow::spreadsheetSetupCancelled() {
    fill();
    dialogs_->fileNames = {path("nie.ods")};
    onModalDialog([](QWidget* modal) {
        auto* form = qobject_cast<SpreadsheetSetupForm*>(modal);
        if (!form) {
            modal->close();
            return;
        }
        QTest::mouseClick(form->BtnCancel, Qt::LeftButton);
    });
    clickRibbon(1, "Tab_Spreadsheet");
    // "<missing>" is what the test expects readFile to return when no file was written.
    QCOMPARE(readFile(path("nie.ods")), QByteArray("<missing>"));
    QVERIFY(dialogs_->opened.isEmpty());
    QVERIFY(dialogs_->messages.isEmpty());
}

// A name that spreadsheet programs refuse keeps OK off and says why.
void TestCsvWindow::sheetNameMustBeValid() {
    // Builds the form directly with a caption, a sheet name, the title row flag and the window as
    // parent.
    SpreadsheetSetupForm form(QStringLiteral("Export to speadsheet"), QStringLiteral("Quorix"), true, w_.get());
    form.show();
    QVERIFY(form.BtnOK->isEnabled());
    QVERIFY(!form.LabelHint->isVisible());
    // Typing "/" after "Quo" makes the name invalid: OK is disabled and the hint says why.
    form.EditSheetName->setCursorPosition(3);
    QTest::keyClicks(form.EditSheetName, QStringLiteral("/"));
    QCOMPARE(form.EditSheetName->text(), QStringLiteral("Quo/rix"));
    QVERIFY(!form.BtnOK->isEnabled());
    QVERIFY(form.LabelHint->isVisible());
    QCOMPARE(form.LabelHint->text(), rs(rs_x_blattname_ungueltig));
    // Removing the slash restores a valid name, and OK is enabled again.
    QTest::keyClick(form.EditSheetName, Qt::Key_Backspace);
    QVERIFY(form.BtnOK->isEnabled());
}

QTEST_MAIN(TestCsvWindow)
#include "test_csvwindow.moc"
