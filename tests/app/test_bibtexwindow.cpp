#include "recordfields.h"
#include "recordgrid.h"
#include "resourcestrings.h"
#include "statusbar.h"
#include "testfiles.h"
#include "windowtest.h"

#include <QFile>
#include <QProgressBar>
#include <QTabWidget>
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

private:
    QString path(const char* name) const { return base_->filePath(QString::fromLatin1(name)); }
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

QTEST_MAIN(TestBibTeXWindow)
#include "test_bibtexwindow.moc"
