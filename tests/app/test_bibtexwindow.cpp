#include "dbedit.h"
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
    void failedExportIsNoSuccess();
    void importNamesCutValues();
    void exportNamesAdjustedEntries();
    void exportPostsTheTypedRecordByItsRules();

private:
    QString path(const char* name) const { return base_->filePath(QString::fromLatin1(name)); }
    // Clicks a ribbon button on its tab, as the user does.
    void clickRibbon(int tab, const char* button) {
        w_->findChild<Ribbon*>(QStringLiteral("SpkToolbar1"))->setCurrentTab(tab);
        auto* b = w_->findChild<QToolButton*>(QString::fromLatin1(button));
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
    writeFile(path("in.bib"), "@book{Goethe1808,\n  author = {Johann Wolfgang von Goethe},\n  title = {Faust},\n"
                              "  year = 1808\n}\n\n@article{x2,\n  title = \"Zwei\"\n}\n");
    dialogs_->fileNames = {path("in.bib")};
    w_->BtnBibImportClick();
    QCOMPARE(w_->Main.recordCount(), 2);
    QVERIFY(w_->Main.locate(Fld::Kuerzel, QStringLiteral("goethe1808")));
    QCOMPARE(w_->Main.asString(Fld::Titel), QStringLiteral("Faust"));
    QCOMPARE(w_->Main.asString(Fld::Typ), QStringLiteral("book"));
    QVERIFY(w_->Main.isNull(Fld::Datum)); // imported without the before-post rule
    QVERIFY(w_->Main.beforePost());       // attached again
    QVERIFY(!w_->ProgressBar1->isVisible());
    QVERIFY(w_->KPageControl->isVisible());
    QVERIFY(w_->Panel_Tabelle->isVisible());
    QString failure; // the first record's editors show whole
    QVERIFY2(typeEditorsShownWhole(*w_, &failure), qPrintable(failure));
    QVERIFY(dialogs_->messages.isEmpty());
    QVERIFY(dialogs_->sounds.first().endsWith(QLatin1String("open.wav")));
}

void TestBibTeXWindow::importWarnsOfDuplicates() {
    writeFile(path("dup.bib"), "@misc{Abc,\n title={one}\n}\n@misc{abc,\n title={two}\n}\n");
    dialogs_->fileNames = {path("dup.bib")};
    w_->BtnBibImportClick();
    QCOMPARE(w_->Main.recordCount(), 2);
    QCOMPARE(dialogs_->messages, QStringList{rs(rs_hinweis)});
}

void TestBibTeXWindow::cancelledImportDoesNothing() {
    w_->BtnBibImportClick();
    QCOMPARE(w_->Main.recordCount(), 0);
    QCOMPARE(w_->Main.state(), RecordTable::State::Insert); // the first start's new record is untouched
}

void TestBibTeXWindow::unreadableImportIsReported() {
    dialogs_->fileNames = {path("missing.bib")};
    w_->BtnBibImportClick();
    QCOMPARE(dialogs_->messages.size(), 1);
    QVERIFY(w_->Main.beforePost());
    QVERIFY(w_->KPageControl->isVisible());
}

void TestBibTeXWindow::exportWritesAndOffersViewer() {
    w_->Main.setAsString(Fld::Kuerzel, QStringLiteral("smith2000"));
    w_->Main.setAsString(Fld::Typ, QStringLiteral("article"));
    w_->Main.setAsString(Fld::Autor, QStringLiteral("Smith, J."));
    w_->Main.setAsString(Fld::Titel, QStringLiteral("On Lines"));
    w_->Main.setAsString(Fld::Jahr, QStringLiteral("2000"));
    w_->Main.post();
    w_->abstractToText = [](const QString& v) { return v; };
    dialogs_->fileNames = {path("out")};
    dialogs_->answers = {false};
    w_->ExportNachBibTeXClick();
    const QByteArray written = readFile(path("out.bib"));
    QVERIFY(written.contains("@article{smith2000,\n        AUTHOR = {Smith, J.},\n        TITLE = {On Lines},\n"));
    QCOMPARE(dialogs_->questions, QStringList{rs(rs_erzeugtedateiansehen)});
    QVERIFY(dialogs_->sounds.last().endsWith(QLatin1String("frage.wav")));
    QVERIFY(w_->Main.beforePost());
}

void TestBibTeXWindow::failedExportIsNoSuccess() {
    w_->Main.setAsString(Fld::Kuerzel, QStringLiteral("k"));
    w_->Main.post();
    writeFile(path("blocker"), "x");
    dialogs_->fileNames = {path("blocker") + QStringLiteral("/out.bib")};
    w_->ExportNachBibTeXClick();
    QCOMPARE(dialogs_->messages.size(), 1);
    QVERIFY(dialogs_->questions.isEmpty()); // nothing to view after a failure
    QVERIFY(w_->Main.beforePost());
}

void TestBibTeXWindow::importNamesCutValues() {
    writeFile(path("cut.bib"), "@book{long,\n  title = {T},\n  year = {12345678901234}\n}\n");
    dialogs_->fileNames = {path("cut.bib")};
    clickRibbon(0, "BibTeXImportieren");
    QCOMPARE(dialogs_->messages, QStringList{rs(rs_x_werte_gekuerzt).arg(1) + QStringLiteral("\nlong: YEAR")});
    QVERIFY(w_->Main.locate(Fld::Kuerzel, QStringLiteral("long")));
    QCOMPARE(w_->Main.asString(Fld::Jahr), QStringLiteral("1234567890"));
}

void TestBibTeXWindow::exportNamesAdjustedEntries() {
    w_->Main.setAsString(Fld::Kuerzel, QStringLiteral("a b"));
    w_->Main.setAsString(Fld::Titel, QStringLiteral("x { y"));
    w_->Main.setAsString(Fld::Monat, QStringLiteral("mar"));
    w_->Main.post();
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
    w_->Main.setAsString(Fld::Kuerzel, QStringLiteral("first"));
    w_->Main.post();
    w_->NeuerDatenSatzClick();
    QTest::keyClicks(w_->EditJahr, QStringLiteral("2024"));
    QCOMPARE(w_->Main.state(), RecordTable::State::Insert);
    dialogs_->fileNames = {path("typed.bib")};
    dialogs_->answers = {false};
    clickRibbon(1, "ExportNachBibTeX");
    QCOMPARE(w_->Main.state(), RecordTable::State::Browse);
    QCOMPARE(w_->Main.asString(Fld::Jahr), QStringLiteral("2024"));
    const QString key = w_->Main.asString(Fld::Kuerzel);
    QVERIFY(!key.isEmpty());
    QVERIFY(!w_->Main.isNull(Fld::Datum));
    QVERIFY2(readFile(path("typed.bib")).contains("{" + key.toUtf8() + ",\n        YEAR = {2024}"),
             readFile(path("typed.bib")).constData());
}

QTEST_MAIN(TestBibTeXWindow)
#include "test_bibtexwindow.moc"
