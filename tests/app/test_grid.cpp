/*
 * Exercises the main window's record grid through simulated mouse and key input: selection by
 * plain, Ctrl, Shift and right clicks, the selection keys, header sorting, the ranking and reset
 * buttons, keyboard navigation, the column chooser dialog and width fitting. Each test gets a
 * fresh window from init and loses it in cleanup, and most fill it with a few records through fill
 * before acting. The checks read the shared record table in w_->state().Main, the grid's
 * selection, the editor's key field and the status line panels, and agree cross-checks that these
 * three views name one record.
 */
#include "columnlayoutstore.h"
#include "dbedit.h"
#include "editorroom.h"
#include "inifile.h"
#include "languageroom.h"
#include "recordfields.h"
#include "recordgrid.h"
#include "resourcestrings.h"
#include "rxdbgridcolumsform.h"
#include "statusbar.h"
#include "tabletexts.h"
#include "windowtest.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

// Test slots run in declaration order, each wrapped by init and cleanup; keysMoveTheRecord runs
// once per row of keysMoveTheRecord_data.
class TestGrid : public WindowTest {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void plainCtrlAndRightClick();
    void shiftClickRange();
    void selectionKeys();
    void selectionCountInStatusLine();
    void sortByTitle();
    void sortKeepsGridEditorAndStatusTogether();
    void keysMoveTheRecord_data();
    void keysMoveTheRecord();
    void rankingAndReset();
    void layoutSurvivesRestartAndLanguage();
    void columnChooser();
    void chooserWidthValidation();
    void chooserShowsTheWidthColumnWhole();
    void chooserWidthZeroKeepsTickedColumnVisible();
    void navigationAndNewRecord();
    void columnsSurviveNewRecords();
    void fittingWidthsMeasuresTheRowsNearTheView();

private:
    // The grid's current row, the record in the editor and the status line name the same record.
    bool agree(QString* failure);
    // Used after a restart in place of init, so the window reopens without the per-test setup that
    // init performs.
    void start();
    void fill(int n);
    void click(int row, Qt::KeyboardModifiers mods = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton);
    QStringList selectedKeys();
};

// The exposure wait matters because click positions come from visualRect, which is only meaningful
// once the grid is laid out on screen.
void TestGrid::init() {
    openWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w_.get()));
}

void TestGrid::start() {
    startWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w_.get()));
}

void TestGrid::cleanup() {
    closeWindow();
}

// Record i (1-based) gets key "k0i", title "Titel " plus the letter i places before Z, and rating
// (i*37)%101. For five records that gives titles Y, X, W, V, U and ratings 37, 74, 10, 47, 84, so
// sorting reverses the key order.
void TestGrid::fill(int n) {
    addRecordsDetached(n, [](RecordTable& t, int index) {
        const int i = index + 1;
        t.setAsString(Fld::Kuerzel, QStringLiteral("k%1").arg(i, 2, 10, QLatin1Char('0')));
        t.setAsString(Fld::Titel, QStringLiteral("Titel %1").arg(QChar(QLatin1Char(char('Z' - i)))));
        t.setAsInteger(Fld::Bewertung, (i * 37) % 101);
    });
    // Leaves the first record current so every test starts on k01.
    w_->state().Main.first();
}

// Clicks the centre of the row's first cell in viewport coordinates, which is what the grid's
// mouse handling receives from a real click.
void TestGrid::click(int row, Qt::KeyboardModifiers mods, Qt::MouseButton button) {
    RecordGrid* g = w_->Tabelle;
    const QRect r = g->visualRect(g->model()->index(row, 0));
    QTest::mouseClick(g->viewport(), button, mods, r.center());
}

// Sorted so comparisons do not depend on the order in which rows were selected.
QStringList TestGrid::selectedKeys() {
    QStringList keys;
    SelectedRows& s = w_->Tabelle->selectedRows();
    for (int i = 0; i < s.count(); ++i)
        keys << w_->state().Main.textAt(s.at(i), Fld::Kuerzel);
    keys.sort();
    return keys;
}

void TestGrid::plainCtrlAndRightClick() {
    fill(6);
    // A plain click both moves the current record and replaces the selection with that one row.
    click(2);
    QCOMPARE(w_->state().Main.asString(Fld::Kuerzel), QStringLiteral("k03"));
    QCOMPARE(selectedKeys(), QStringList{"k03"});
    click(4, Qt::ControlModifier);
    QCOMPARE(selectedKeys(), (QStringList{"k03", "k05"}));
    // Ctrl-clicking an already selected row removes it, leaving only k05.
    click(2, Qt::ControlModifier);
    QCOMPARE(selectedKeys(), QStringList{"k05"});
    // A right click adds the row to the selection and makes it current without dropping k05; the
    // popup it opens is hidden so later input reaches the grid.
    click(0, Qt::NoModifier, Qt::RightButton);
    QCOMPARE(selectedKeys(), (QStringList{"k01", "k05"}));
    QCOMPARE(w_->state().Main.asString(Fld::Kuerzel), QStringLiteral("k01"));
    w_->grid()->PopupTabelle->hide();
    // The selection lives apart from the current record.
    w_->records()->NaechsterDatensatzClick();
    QCOMPARE(selectedKeys(), (QStringList{"k01", "k05"}));
}

void TestGrid::shiftClickRange() {
    fill(10);
    click(5, Qt::ShiftModifier); // no plain click since the start: only the clicked row
    QCOMPARE(selectedKeys(), QStringList{"k06"});
    // This plain click sets the anchor at row 2; the following Shift-clicks select the span
    // between the anchor and the clicked row, inclusive: rows 2..6 give k03..k07.
    click(2);
    click(6, Qt::ShiftModifier);
    QCOMPARE(selectedKeys(), (QStringList{"k03", "k04", "k05", "k06", "k07"}));
    click(0, Qt::ShiftModifier); // above the anchor: the range is measured from the same row
    QCOMPARE(selectedKeys(), (QStringList{"k01", "k02", "k03"}));
    // Shift-clicking the anchor itself shrinks the range to that single row, and the current
    // record follows the click.
    click(2, Qt::ShiftModifier);
    QCOMPARE(selectedKeys(), QStringList{"k03"});
    QCOMPARE(w_->state().Main.asString(Fld::Kuerzel), QStringLiteral("k03"));
}

void TestGrid::selectionKeys() {
    fill(5);
    w_->Tabelle->setFocus();
    // Ctrl+A selects all five, Ctrl+Minus clears, and Ctrl+Asterisk inverts: after selecting only
    // k02, the inversion yields k01, k03, k04, k05.
    QTest::keyClick(w_->Tabelle, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(selectedKeys().size(), 5);
    QTest::keyClick(w_->Tabelle, Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(selectedKeys().size(), 0);
    click(1);
    QTest::keyClick(w_->Tabelle, Qt::Key_Asterisk, Qt::ControlModifier);
    QCOMPARE(selectedKeys(), (QStringList{"k01", "k03", "k04", "k05"}));
    // Down moves the current record from k02 to k03 regardless of the selection.
    QTest::keyClick(w_->Tabelle, Qt::Key_Down);
    QCOMPARE(w_->state().Main.asString(Fld::Kuerzel), QStringLiteral("k03"));
    // With the ratings from fill only k02 (74) and k05 (84) pass "Bewertung > 50", so two records
    // are visible and select-all must pick exactly those.
    w_->state().Main.setFilterExpression(QStringLiteral("Bewertung > 50"));
    w_->state().Main.setFiltered(true);
    w_->Tabelle->clearSelectedRows();
    w_->grid()->Alles_AuswaehlenClick(); // only the records the filter shows
    QCOMPARE(selectedKeys().size(), w_->state().Main.visibleCount());
    QVERIFY(w_->state().Main.visibleCount() < 5);
}

void TestGrid::selectionCountInStatusLine() {
    fill(5);
    click(1);
    // Panel 2 shows the count with singular or plural wording and is emptied once Ctrl-clicks
    // deselect every row.
    QCOMPARE(w_->statusLine()->panelText(2), QString::fromUtf8("1 Datensatz ausgewählt"));
    click(2, Qt::ControlModifier);
    click(3, Qt::ControlModifier);
    QCOMPARE(w_->statusLine()->panelText(2), QString::fromUtf8("3 Datensätze ausgewählt"));
    click(3, Qt::ControlModifier);
    click(2, Qt::ControlModifier);
    click(1, Qt::ControlModifier);
    QCOMPARE(w_->statusLine()->panelText(2), QString());
}

void TestGrid::sortByTitle() {
    fill(4);
    // The title column's screen position is remembered to prove that sorting does not move it.
    const int title = w_->Tabelle->columnPosition(Fld::Titel);
    auto header = w_->Tabelle->horizontalHeader();
    auto titles = [&] { return columnTexts(w_->state().Main, Fld::Titel); };
    // Clicking five pixels inside the title header section sorts ascending; a second click
    // reverses. The four titles start as Y, X, W, V.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(Fld::Titel) + 5, 5));
    QCOMPARE(titles(), (QStringList{"Titel V", "Titel W", "Titel X", "Titel Y"}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(Fld::Titel) + 5, 5));
    QCOMPARE(titles(), (QStringList{"Titel Y", "Titel X", "Titel W", "Titel V"}));
    QCOMPARE(w_->Tabelle->columnPosition(Fld::Titel), title);
    // Sorting also plays a sound, recorded as the last entry of dialogs_->sounds.
    QVERIFY(dialogs_->sounds.last().endsWith(QLatin1String("click.wav")));
}

// Fills the failure text first so QVERIFY2 can print all three views whichever one disagrees. The
// status line must read "Datensatz recNo/recordCount", the grid row must be the visible row of the
// current bookmark, and the editor's key field must equal the record's key.
bool TestGrid::agree(QString* failure) {
    const int row = w_->Tabelle->currentIndex().row();
    const QString key = w_->state().Main.asString(Fld::Kuerzel);
    const QString status = w_->statusLine()->panelText(0);
    const QString expected =
        QStringLiteral("Datensatz %1/%2").arg(w_->state().Main.recNo()).arg(w_->state().Main.recordCount());
    *failure = QStringLiteral("grid row %1 (%2), record %3, editor %4, status \"%5\"")
                   .arg(row)
                   .arg(w_->state().Main.textAt(w_->state().Main.visibleBookmark(row), Fld::Kuerzel), key,
                        w_->editor()->EditKuerzel->text(), status);
    return row == w_->state().Main.visibleRowOf(w_->state().Main.bookmark()) &&
           w_->editor()->EditKuerzel->text() == key && status == expected;
}

void TestGrid::sortKeepsGridEditorAndStatusTogether() {
    fill(5);
    click(1);
    QCOMPARE(w_->state().Main.asString(Fld::Kuerzel), QStringLiteral("k02"));
    QCOMPARE(w_->statusLine()->panelText(0), QStringLiteral("Datensatz 2/5"));
    auto header = w_->Tabelle->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(Fld::Titel) + 5, 5));
    // Sorted by title (U, V, W, X, Y) the record "k02" ("Titel X") is the fourth.
    QCOMPARE(w_->state().Main.asString(Fld::Kuerzel), QStringLiteral("k02"));
    // The status position follows the sorted order, so the same record is now reported as number
    // 4.
    QCOMPARE(w_->statusLine()->panelText(0), QStringLiteral("Datensatz 4/5"));
    QString failure;
    QVERIFY2(agree(&failure), qPrintable(failure));
}

void TestGrid::keysMoveTheRecord_data() {
    // Key and modifiers are stored as plain ints and cast back to Qt types in keysMoveTheRecord.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("current");
    // Five records; "k03" is current before the key.
    QTest::newRow("Ctrl+End") << int(Qt::Key_End) << int(Qt::ControlModifier) << "k05";
    QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << int(Qt::ControlModifier) << "k01";
    QTest::newRow("End") << int(Qt::Key_End) << int(Qt::NoModifier) << "k05";
    QTest::newRow("Home") << int(Qt::Key_Home) << int(Qt::NoModifier) << "k01";
    QTest::newRow("Down") << int(Qt::Key_Down) << int(Qt::NoModifier) << "k04";
    QTest::newRow("Ctrl+Down") << int(Qt::Key_Down) << int(Qt::ControlModifier) << "k04";
    QTest::newRow("Ctrl+Up") << int(Qt::Key_Up) << int(Qt::ControlModifier) << "k02";
    // With only five records, Page Down from k03 runs past the end and stops on the last record.
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << int(Qt::NoModifier) << "k05";
    QTest::newRow("Right keeps the row") << int(Qt::Key_Right) << int(Qt::NoModifier) << "k03";
}

void TestGrid::keysMoveTheRecord() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, current);
    fill(5);
    // Clicking row 2 makes k03 current, the starting point every data row assumes.
    click(2);
    QTest::keyClick(w_->Tabelle, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(w_->state().Main.asString(Fld::Kuerzel), current);
    QString failure;
    QVERIFY2(agree(&failure), qPrintable(failure));
}

// With four records the ratings are 37, 74, 10, 47, so neither sorted order matches insertion
// order and both is_sorted checks have something to prove.
void TestGrid::rankingAndReset() {
    fill(4);
    auto ratings = [&] {
        QList<int> r;
        for (int i = 0; i < w_->state().Main.visibleCount(); ++i)
            r << w_->state().Main.valueAt(w_->state().Main.visibleBookmark(i), Fld::Bewertung).toInt();
        return r;
    };
    // The first ranking click moves the rating column to position 0 and sorts ascending; the
    // second sorts descending, checked by is_sorted over reverse iterators.
    w_->grid()->BtRankingClick();
    QCOMPARE(w_->Tabelle->fieldAtPosition(0), int(Fld::Bewertung));
    QList<int> up = ratings();
    QVERIFY(std::is_sorted(up.begin(), up.end()));
    w_->grid()->BtRankingClick();
    QList<int> down = ratings();
    QVERIFY(std::is_sorted(down.rbegin(), down.rend()));
    w_->Tabelle->setColumnHidden(Fld::Typ, false);
    // Reset restores the default layout: the rating column goes back to position 45 and the
    // columns at positions 5, 10, 11, 13 and 41 are hidden again.
    w_->grid()->ResetClick();
    QCOMPARE(w_->Tabelle->columnPosition(Fld::Bewertung), 45);
    for (int pos : {5, 10, 11, 13, 41})
        QVERIFY(w_->Tabelle->isColumnHidden(w_->Tabelle->fieldAtPosition(pos)));
}

void TestGrid::layoutSurvivesRestartAndLanguage() {
    RecordGrid* g = w_->Tabelle;
    // Order, width and visibility are all changed so each can be checked after the restart.
    g->moveColumnTo(Fld::Jahr, 0);
    g->setKnownColumnWidth(Fld::Titel, 321);
    g->setColumnHidden(Fld::Verlag, true);
    g->setColumnHidden(Fld::Typ, false);
    w_->language()->switchLanguage(QStringLiteral("en")); // titles stored in English
    // Typ is unhidden again after the language switch because switching the language puts the
    // default hidden columns back.
    g->setColumnHidden(Fld::Typ, false);
    // The single true answers the question asked while closing, letting close succeed and the
    // layout be written.
    dialogs_->answers = {true};
    QVERIFY(w_->close());
    // The stored layout is read straight from the ini file under the test's base directory to
    // check what was actually written.
    IniFile ini(base_->path() + QStringLiteral("/Quorix.cfg/quorix.ini"));
    QCOMPARE(ini.readString(QStringLiteral("Tabelle"), QStringLiteral("Form1.Tabelle.Item0.Caption"), QString()),
             ColumnLayoutStore::encodeCaption(FieldCaption(QStringLiteral("Jahr"))));
    QCOMPARE(ini.readString(QStringLiteral("Default"), QStringLiteral("Language"), QString()), QStringLiteral("en"));
    ini.writeString(QStringLiteral("Default"), QStringLiteral("Language"), QStringLiteral("de"));
    ini.save(); // the next start speaks German: the English titles still find their columns

    // Destroying the window and starting again reloads the layout from the edited ini file, now
    // with German as the language.
    w_.reset();
    start();
    g = w_->Tabelle;
    QCOMPARE(w_->state().LanguageCode, QStringLiteral("de"));
    QCOMPARE(g->fieldAtPosition(0), int(Fld::Jahr));
    QCOMPARE(g->knownColumnWidth(Fld::Titel), 321);
    QVERIFY(g->isColumnHidden(Fld::Verlag));
    QVERIFY(g->isColumnHidden(Fld::Typ)); // the language puts the default hidden columns back

    // No answers are queued, so Reset must act without asking; the Tabelle section is gone while
    // Default survives.
    dialogs_->answers = {};
    w_->grid()->ResetClick(); // erases the stored layout at once
    IniFile after(base_->path() + QStringLiteral("/Quorix.cfg/quorix.ini"));
    QVERIFY(!after.sectionExists(QStringLiteral("Tabelle")));
    QVERIFY(after.sectionExists(QStringLiteral("Default")));
}

void TestGrid::columnChooser() {
    RecordGrid* g = w_->Tabelle;
    // The dialog lists one row per field: column 0 holds the visibility tick, column 1 the
    // caption, column 2 the width.
    RxDBGridColumsForm form(g, w_.get());
    form.FillColumnsGrid();
    QTableWidget* list = form.list();
    QCOMPARE(list->rowCount(), 47);
    QCOMPARE(list->item(5, 0)->checkState(), Qt::Unchecked); // Typ is hidden
    QCOMPARE(list->item(1, 1)->text(), QStringLiteral("Autor(en)"));
    // Ticking "Alle" checks every row, so after OK no column is hidden.
    form.findChild<QCheckBox*>(QStringLiteral("Alle"))->setChecked(true);
    // Row 2 holds Titel; moving it up swaps it with "Autor(en)" and the current row follows to 1.
    list->setCurrentCell(2, 1);
    form.sbUpClick();
    QCOMPARE(list->currentRow(), 1);
    QCOMPARE(list->item(1, 1)->text(), QStringLiteral("Titel"));
    form.btnOKClick();
    // Field numbers 0..46 are used directly as column indices, one per chooser row.
    for (int f = 0; f < 47; ++f)
        QVERIFY(!g->isColumnHidden(f));
    QCOMPARE(g->fieldAtPosition(1), int(Fld::Titel));
    QCOMPARE(g->fieldAtPosition(2), int(Fld::Autor));
}

void TestGrid::chooserWidthValidation() {
    RxDBGridColumsForm form(w_->Tabelle, w_.get());
    form.FillColumnsGrid();
    QTableWidgetItem* width = form.list()->item(0, 2);
    const QString before = width->text();
    // The width cell rejects non-numeric text by keeping the previous value and clamps negative
    // numbers to 0.
    width->setText(QStringLiteral("abc"));
    QCOMPARE(width->text(), before);
    width->setText(QStringLiteral("-5"));
    QCOMPARE(width->text(), QStringLiteral("0"));
}

void TestGrid::chooserShowsTheWidthColumnWhole() {
    RxDBGridColumsForm form(w_->Tabelle, w_.get());
    form.FillColumnsGrid();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTableWidget* list = form.list();
    QVERIFY(list->verticalScrollBar()->isVisible()); // 47 rows need the scroll bar
    // The width column must end inside the viewport even with the vertical scroll bar taking
    // space, so no part of it is cut off.
    QVERIFY(list->columnViewportPosition(2) + list->columnWidth(2) <= list->viewport()->width());
    QVERIFY(list->columnWidth(2) >= 60);
    QVERIFY(list->columnWidth(1) > 100);
    // Every button without a caption says what it does.
    for (const char* name : {"Alle", "sbUp", "sbDown", "btnApply", "btnOK"}) {
        auto* button = form.findChild<QAbstractButton*>(QString::fromLatin1(name));
        QVERIFY2(!button->accessibleName().isEmpty(), name);
        QVERIFY2(!button->toolTip().isEmpty() || !button->text().isEmpty(), name);
    }
    QCOMPARE(form.findChild<QAbstractButton*>(QStringLiteral("sbUp"))->toolTip(), QStringLiteral("Spalte nach oben"));
}

void TestGrid::chooserWidthZeroKeepsTickedColumnVisible() {
    RecordGrid* g = w_->Tabelle;
    RxDBGridColumsForm form(g, w_.get());
    form.FillColumnsGrid();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTableWidget* list = form.list();
    QCOMPARE(list->item(2, 1)->text(), QStringLiteral("Titel"));
    // The user types 0 into the width of the ticked column "Titel".
    const QRect cell = list->visualItemRect(list->item(2, 2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    // F2 opens the cell editor; the focus widget is then that editor, not the list itself.
    QTest::keyClick(list, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && editor != list);
    // Ctrl+A selects the existing width so typing "0" replaces it rather than appending.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("0"));
    QTest::keyClick(editor, Qt::Key_Return); // ends the cell's editing, not the dialog
    // QTRY_COMPARE waits because the edited value may reach the item only after the event loop
    // runs.
    QTRY_COMPARE(list->item(2, 2)->text(), QStringLiteral("0"));
    QVERIFY(form.isVisible());
    QTest::mouseClick(form.findChild<QAbstractButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
    // A width of 0 on a ticked column does not hide it; the grid falls back to the header's
    // default section size.
    QVERIFY(!g->isColumnHidden(Fld::Titel));
    QVERIFY(g->columnWidth(Fld::Titel) > 0);
    QCOMPARE(g->columnWidth(Fld::Titel), g->horizontalHeader()->defaultSectionSize());
}

void TestGrid::navigationAndNewRecord() {
    fill(3);
    // From the last record Next leaves k03 current, while Previous then moves to k02.
    w_->state().Main.last();
    w_->records()->NaechsterDatensatzClick();
    QCOMPARE(w_->state().Main.asString(Fld::Kuerzel), QStringLiteral("k03")); // at the end nothing moves
    w_->records()->VorigerDatensatzClick();
    QCOMPARE(w_->state().Main.asString(Fld::Kuerzel), QStringLiteral("k02"));
    // A new record is in Insert state with no grid row and position 0 in the status line, while
    // the count stays 3.
    w_->records()->NeuerDatenSatzClick();
    QCOMPARE(w_->state().Main.state(), RecordTable::State::Insert);
    QVERIFY(!w_->Tabelle->currentIndex().isValid()); // no stored row stands for the new record
    QCOMPARE(w_->statusLine()->panelText(0), QStringLiteral("Datensatz 0/3"));
    w_->state().Main.setAsString(Fld::Autor, QStringLiteral("Anna Berg"));
    w_->state().Main.setAsString(Fld::Jahr, QStringLiteral("1999"));
    // The locate check expects a key built from the surname in Autor and the Jahr value set just
    // above.
    w_->records()->VorigerDatensatzClick(); // posting runs the key rule
    QVERIFY(w_->state().Main.locate(Fld::Kuerzel, QStringLiteral("berg_1999")));
}

void TestGrid::columnsSurviveNewRecords() {
    RecordGrid* g = w_->Tabelle;
    // Layout changes are made before records exist, so the check shows that filling, inserting and
    // cancelling keep order and hidden state.
    g->moveColumnTo(Fld::Jahr, 0);
    g->setColumnHidden(Fld::Titel, true);
    fill(3);
    w_->records()->NeuerDatenSatzClick();
    w_->state().Main.cancel();
    QCOMPARE(g->fieldAtPosition(0), int(Fld::Jahr));
    QVERIFY(g->isColumnHidden(Fld::Titel));
    // The cancelled insert leaves no extra row in the model.
    QCOMPARE(g->model()->rowCount(), 3);
}

QTEST_MAIN(TestGrid)
// Ctrl with plus fits every column to the texts of the rows in view and near them; a text far below does not count.
void TestGrid::fittingWidthsMeasuresTheRowsNearTheView() {
    const QString near = QStringLiteral("Ein recht langer Titel, der in der Ansicht steht");
    const QString far = near + QStringLiteral(" und einer, der noch viel weiter reicht als jener");
    // Twice the fit sample puts the last record, with the longest title, beyond the rows that
    // Ctrl+Plus measures from the first record, while the second record lies inside.
    const int count = RecordGrid::FitSampleRows * 2;
    addRecordsDetached(count, [&](RecordTable& t, int index) {
        // Keys are padded to three digits so they stay distinct for more than 99 records.
        t.setAsString(Fld::Kuerzel, QStringLiteral("k%1").arg(index + 1, 3, 10, QLatin1Char('0')));
        t.setAsString(Fld::Titel, index == 1 ? near : index == count - 1 ? far : QStringLiteral("T"));
    });
    w_->state().Main.first();
    RecordGrid* g = w_->Tabelle;
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Plus, Qt::ControlModifier);
    // The title column must be at least as wide as the near title in the grid's font but narrower
    // than the far one.
    const int width = g->horizontalHeader()->sectionSize(Fld::Titel);
    const QFontMetrics metrics(g->font());
    QVERIFY2(width >= metrics.horizontalAdvance(near), qPrintable(QString::number(width)));
    QVERIFY2(width < metrics.horizontalAdvance(far), qPrintable(QString::number(width)));
}

#include "test_grid.moc"
