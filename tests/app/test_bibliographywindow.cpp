/*
 * Drives the ribbon's HTML bibliography export (button "HTMLEx" on tab 1) and its Word style sheet
 * export (button "WordStyleSheet" on tab 2) by mouse clicks on the grid, its header and the
 * ribbon. fill adds titled records detached, keyed k1, k2 and so on, before calling the template
 * room's PresetLadenClick. clickRow clicks a row's first cell, with modifiers for multiple
 * selection. clickRibbon opens a tab and clicks a named button. The fake dialog object supplies
 * file names and answers, and records questions, messages, sounds and opened files for the checks.
 * recordLines strips the exported file's fixed head and end, so the tests compare only the lines
 * written per record.
 */
#include "dbedit.h"
#include "editorroom.h"
#include "languageroom.h"
#include "recordfields.h"
#include "recordgrid.h"
#include "resourcestrings.h"
#include "ribbon.h"
#include "statusbar.h"
#include "templateroom.h"
#include "testfiles.h"
#include "windowtest.h"

#include <QDate>
#include <QDir>
#include <QHeaderView>
#include <QProgressBar>
#include <QToolButton>
#include <QtTest>

// The ribbon's HTML bibliography and Word style sheet, driven as a user does: rows clicked in the grid, the
// buttons clicked on their ribbon tabs, every question answered both ways.
class TestBibliographyWindow : public WindowTest {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void noSelectedRowWritesNothing();
    void oneRowWritesEveryShownRecord();
    void oneRowFollowsTheGridsOrderAndFilter();
    void selectedRowsInTheOrderClicked();
    void recordBeingEditedIsWritten();
    void viewingTheFile_data();
    void viewingTheFile();
    void cancelledDialogWritesNothing();
    void overwriteQuestionNamesTheFileWritten_data();
    void overwriteQuestionNamesTheFileWritten();
    void failedExportIsNoSuccess();
    void titleFollowsTheLanguage();
    void valuesAsProse();
    void styleSheetOfTheShownTemplates();
    void styleSheetOverwriteAndCancel();
    void failedStyleSheetShowsNoMessage();

private:
    QString path(const QString& name) const { return base_->filePath(name); }
    void fill(const QStringList& titles);
    void clickRow(int row, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void clickRibbon(int tab, const char* button);
    QStringList soundNames() const;
    static QList<QByteArray> recordLines(const QByteArray& html);
};

void TestBibliographyWindow::init() {
    openWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w_.get()));
}

void TestBibliographyWindow::cleanup() {
    closeWindow();
}

void TestBibliographyWindow::fill(const QStringList& titles) {
    addRecordsDetached(int(titles.size()), [&](RecordTable& t, int i) {
        // Keys count from one: row i = 0 gets k1.
        t.setAsString(Fld::Kuerzel, QStringLiteral("k%1").arg(i + 1));
        t.setAsString(Fld::Titel, titles.at(i));
    });
    w_->state().Main.first();
    w_->templates()->PresetLadenClick();
}

void TestBibliographyWindow::clickRow(int row, Qt::KeyboardModifiers mods) {
    RecordGrid* g = w_->Tabelle;
    // Item views take mouse input on their viewport, so the click goes there, at the centre of the
    // cell in column 0.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, mods, g->visualRect(g->model()->index(row, 0)).center());
}

void TestBibliographyWindow::clickRibbon(int tab, const char* name) {
    // The tab is opened by clicking its rectangle, as a user would, rather than by setCurrentTab.
    QTest::mouseClick(w_->SpkToolbar1, Qt::LeftButton, {}, w_->SpkToolbar1->tabRect(tab).center());
    auto* button = w_->SpkToolbar1->findChild<QToolButton*>(QString::fromLatin1(name));
    QVERIFY(button && button->isVisible() && button->isEnabled());
    // Sounds are cleared just before the button click, so soundNames holds only what this command
    // played.
    dialogs_->sounds.clear();
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

QStringList TestBibliographyWindow::soundNames() const {
    QStringList names;
    for (const QString& s : dialogs_->sounds)
        names << QFileInfo(s).fileName();
    return names;
}

QList<QByteArray> TestBibliographyWindow::recordLines(const QByteArray& html) {
    // The document head takes eight lines and its end seven.
    const QList<QByteArray> lines = html.split('\n');
    return lines.mid(8, lines.size() - 15);
}

void TestBibliographyWindow::noSelectedRowWritesNothing() {
    fill({"Eins", "Zwei"});
    // With no row selected, the export stops before asking for a file name.
    w_->Tabelle->clearSelectedRows();
    dialogs_->fileNames = {path("out.htm")};
    clickRibbon(1, "HTMLEx");
    QCOMPARE(dialogs_->fileNames.size(), 1); // no dialog
    QVERIFY(dialogs_->sounds.isEmpty());
    QVERIFY(!QFile::exists(path("out.htm")));
}

void TestBibliographyWindow::oneRowWritesEveryShownRecord() {
    fill({"Eins", "Zwei", "Drei"});
    clickRow(1);
    dialogs_->fileNames = {path("out.htm")};
    clickRibbon(1, "HTMLEx");
    // A single selected row exports every record the grid shows, three here.
    QCOMPARE(
        recordLines(readFile(path("out.htm"))),
        (QList<QByteArray>{"), <I>Eins</I><I></I><BR>", "), <I>Zwei</I><I></I><BR>", "), <I>Drei</I><I></I><BR>"}));
    QCOMPARE(soundNames(), (QStringList{"open.wav", "frage.wav"}));
    QCOMPARE(dialogs_->questions, QStringList{rs(rs_erzeugtedateiansehen)});
    // No answer is queued, so the question about viewing the file is declined and nothing is
    // opened.
    QVERIFY(dialogs_->opened.isEmpty());
    // The last record written is current, and the table is attached again.
    QCOMPARE(w_->state().Main.asString(Fld::Kuerzel), QStringLiteral("k3"));
    QCOMPARE(w_->editor()->EditKuerzel->text(), QStringLiteral("k3"));
    QVERIFY(w_->state().Main.beforePost());
    QVERIFY(!w_->ProgressBar1->isVisible());
    QVERIFY(dialogs_->messages.isEmpty());
}

void TestBibliographyWindow::oneRowFollowsTheGridsOrderAndFilter() {
    fill({"b", "c", "a", "d"});
    // Sorted by the title column's header, as a user sorts, and filtered as the filter row will filter.
    QHeaderView* header = w_->Tabelle->horizontalHeader();
    // The click lands 5 pixels into the title section, halfway down the header, which sorts the
    // grid by title.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(Fld::Titel) + 5, header->height() / 2));
    // The filter removes "c", so the sorted export holds a, b and d.
    w_->state().Main.setFilterExpression(QStringLiteral("Titel <> 'c'"));
    w_->state().Main.setFiltered(true);
    clickRow(0);
    dialogs_->fileNames = {path("out.htm")};
    clickRibbon(1, "HTMLEx");
    QCOMPARE(recordLines(readFile(path("out.htm"))),
             (QList<QByteArray>{"), <I>a</I><I></I><BR>", "), <I>b</I><I></I><BR>", "), <I>d</I><I></I><BR>"}));
}

void TestBibliographyWindow::selectedRowsInTheOrderClicked() {
    fill({"Eins", "Zwei", "Drei", "Vier"});
    // Rows are clicked in the order 3, 0, 2; the export follows that order, not the grid's, and
    // leaves the last one written ("Drei") current.
    clickRow(3);
    clickRow(0, Qt::ControlModifier);
    clickRow(2, Qt::ControlModifier);
    dialogs_->fileNames = {path("out.htm")};
    clickRibbon(1, "HTMLEx");
    QCOMPARE(
        recordLines(readFile(path("out.htm"))),
        (QList<QByteArray>{"), <I>Vier</I><I></I><BR>", "), <I>Eins</I><I></I><BR>", "), <I>Drei</I><I></I><BR>"}));
    QCOMPARE(w_->state().Main.asString(Fld::Titel), QStringLiteral("Drei"));
}

void TestBibliographyWindow::recordBeingEditedIsWritten() {
    fill({"Eins"});
    clickRow(0);
    // The typed year is not posted; it shows up in the export, and the Browse state afterwards
    // shows that the edit was posted.
    QTest::keyClicks(w_->editor()->EditJahr, QStringLiteral("2001"));
    dialogs_->fileNames = {path("out.htm")};
    clickRibbon(1, "HTMLEx");
    QCOMPARE(recordLines(readFile(path("out.htm"))), QList<QByteArray>{" (2001), <I>Eins</I><I></I><BR>"});
    QCOMPARE(w_->state().Main.state(), RecordTable::State::Browse);
}

void TestBibliographyWindow::viewingTheFile_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void TestBibliographyWindow::viewingTheFile() {
    QFETCH(bool, yes);
    fill({"Eins"});
    clickRow(0);
    dialogs_->fileNames = {path("out.htm")};
    dialogs_->answers = {yes};
    clickRibbon(1, "HTMLEx");
    QCOMPARE(dialogs_->opened, yes ? QStringList{path("out.htm")} : QStringList());
}

void TestBibliographyWindow::cancelledDialogWritesNothing() {
    fill({"Eins", "Zwei"});
    clickRow(1);
    // No file name is queued, so the save dialog counts as cancelled: only the opening sound plays
    // and no file is written.
    clickRibbon(1, "HTMLEx");
    QCOMPARE(soundNames(), QStringList{"open.wav"});
    QVERIFY(dialogs_->questions.isEmpty());
    QVERIFY(QDir(base_->path()).entryList({"*.htm"}).isEmpty());
    QCOMPARE(w_->state().Main.asString(Fld::Titel), QStringLiteral("Zwei"));
    QVERIFY(w_->state().Main.beforePost());
}

void TestBibliographyWindow::overwriteQuestionNamesTheFileWritten_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("replace") << true;
    QTest::newRow("keep") << false;
}

void TestBibliographyWindow::overwriteQuestionNamesTheFileWritten() {
    QFETCH(bool, yes);
    fill({"Eins"});
    clickRow(0);
    writeFile(path("liste.htm"), "old");
    // The name has no extension, so ".htm" is added, and the overwrite question names liste.htm.
    // The second answer, false, declines viewing the file after a replace.
    dialogs_->fileNames = {path("liste")};
    dialogs_->answers = {yes, false};
    clickRibbon(1, "HTMLEx");
    QCOMPARE(dialogs_->questions.first(),
             rs(rs_x_datei_ueberschreiben).arg(QDir::toNativeSeparators(path("liste.htm"))));
    QCOMPARE(dialogs_->riskyQuestions, QStringList{dialogs_->questions.first()}); // "Nein" is the default
    QCOMPARE(readFile(path("liste.htm")).startsWith("<HTML>"), yes);
    QCOMPARE(dialogs_->questions.size(), yes ? 2 : 1);
    QVERIFY(!QFile::exists(path("liste")));
}

void TestBibliographyWindow::failedExportIsNoSuccess() {
    fill({"Eins"});
    clickRow(0);
    // A plain file named "blocker" makes "blocker/out.htm" impossible to create; the blocker keeps
    // its bytes.
    writeFile(path("blocker"), "x");
    dialogs_->fileNames = {path("blocker/out.htm")};
    clickRibbon(1, "HTMLEx");
    QCOMPARE(dialogs_->messages.size(), 1);
    QVERIFY2(dialogs_->messages.first().contains(QDir::toNativeSeparators(path("blocker/out.htm"))),
             qPrintable(dialogs_->messages.first()));
    QVERIFY(dialogs_->questions.isEmpty()); // nothing to view after a failure
    QCOMPARE(readFile(path("blocker")), QByteArray("x"));
    QVERIFY(w_->state().Main.beforePost());
    QVERIFY(!w_->ProgressBar1->isVisible());
}

// A bibliography to be read: @string names of the list as their text, LaTeX markup as characters.
void TestBibliographyWindow::valuesAsProse() {
    // strings.qrx holds the @string names. The title "J-X" matches the name "j-x" although the
    // case differs, and becomes its text "{{\TeX}niques}", shown as "TeXniques". "IEEE
    // Transactions" is no name and stays as it is.
    writeFile(w_->state().ConfigDir + QStringLiteral("strings.qrx"), "ieee = {IEEE Press}\nj-x = {{\\TeX}niques}\n");
    fill({QStringLiteral("{\\LaTeX{}} Command Summary"), QStringLiteral("J-X"), QStringLiteral("IEEE Transactions")});
    clickRow(0);
    dialogs_->fileNames = {path("prose.htm")};
    clickRibbon(1, "HTMLEx");
    QCOMPARE(recordLines(readFile(path("prose.htm"))),
             (QList<QByteArray>{"), <I>LaTeX Command Summary</I><I></I><BR>", "), <I>TeXniques</I><I></I><BR>",
                                "), <I>IEEE Transactions</I><I></I><BR>"}));
}

void TestBibliographyWindow::titleFollowsTheLanguage() {
    fill({"Eins"});
    // After switching to English, the title and the heading of the page read "Bibliography".
    w_->language()->switchLanguage(QStringLiteral("en"));
    clickRow(0);
    dialogs_->fileNames = {path("out.htm")};
    clickRibbon(1, "HTMLEx");
    const QByteArray html = readFile(path("out.htm"));
    QVERIFY2(html.startsWith("<HTML>\n<HEAD>\n<TITLE>Bibliography</TITLE>\n"), html.constData());
    QVERIFY(html.contains("<H2>\nBibliography</H2>\n"));
    QCOMPARE(dialogs_->questions, QStringList{rs(rs_erzeugtedateiansehen)});
}

void TestBibliographyWindow::styleSheetOfTheShownTemplates() {
    fill({"Eins"});
    // The extension given is replaced by .xsl, so Quorix.txt itself is never written.
    dialogs_->fileNames = {path("Quorix.txt")};
    clickRibbon(2, "WordStyleSheet");
    QCOMPARE(soundNames(), QStringList{"knock.wav"});
    QVERIFY(!QFile::exists(path("Quorix.txt")));
    const QList<QByteArray> lines = readFile(path("Quorix.xsl")).split('\n');
    // Splitting on LF leaves an empty last piece after the final newline, hence 294 + 1.
    QCOMPARE(lines.size(), 294 + 1); // every line ends with LF
    const QDate today = QDate::currentDate();
    // arg with integers adds no leading zeros, so month 3 is written as "3", not "03".
    QCOMPARE(
        lines.at(7),
        QStringLiteral("<xsl:text>%1.%2.%3</xsl:text>").arg(today.year()).arg(today.month()).arg(today.day()).toUtf8());
    QCOMPARE(dialogs_->messages, QStringList{rs(rs_msbib)});
    QVERIFY(rs(rs_msbib).contains(
        QStringLiteral("\"C:\\Program Files\\Microsoft Office\\Office14\\Bibliography\\Style\".")));
    // The table is only read.
    QCOMPARE(w_->state().Main.state(), RecordTable::State::Browse);
}

void TestBibliographyWindow::styleSheetOverwriteAndCancel() {
    fill({"Eins"});
    // An empty file name is a cancelled dialog: nothing is written and no message follows.
    dialogs_->fileNames = {QString()};
    clickRibbon(2, "WordStyleSheet");
    QVERIFY(dialogs_->messages.isEmpty());
    writeFile(path("Quorix.xsl"), "old");
    // The name is given with an upper-case extension, yet the question and the file written use
    // "Quorix.xsl".
    dialogs_->fileNames = {path("Quorix.XSL")};
    dialogs_->answers = {false};
    clickRibbon(2, "WordStyleSheet");
    QCOMPARE(dialogs_->questions,
             QStringList{rs(rs_x_datei_ueberschreiben).arg(QDir::toNativeSeparators(path("Quorix.xsl")))});
    QCOMPARE(soundNames(), (QStringList{"knock.wav", "frage.wav"}));
    QCOMPARE(readFile(path("Quorix.xsl")), QByteArray("old"));
    QVERIFY(dialogs_->messages.isEmpty());
    dialogs_->fileNames = {path("Quorix.XSL")};
    dialogs_->answers = {true};
    clickRibbon(2, "WordStyleSheet");
    QVERIFY(readFile(path("Quorix.xsl")).startsWith("<?xml"));
    QCOMPARE(dialogs_->messages, QStringList{rs(rs_msbib)});
}

// A style sheet that cannot be written gives one message, and it is not the message shown after
// success.
void TestBibliographyWindow::failedStyleSheetShowsNoMessage() {
    writeFile(path("blocker"), "x");
    dialogs_->fileNames = {path("blocker/Quorix.xsl")};
    clickRibbon(2, "WordStyleSheet");
    QCOMPARE(dialogs_->messages.size(), 1);
    QVERIFY(dialogs_->messages.first() != rs(rs_msbib));
}

QTEST_MAIN(TestBibliographyWindow)
#include "test_bibliographywindow.moc"
