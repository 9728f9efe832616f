/*
 * Qt Test cases that check the record editor window: the typed-entry editors built for each entry
 * type, the extended choice controls, key and address editing, keyboard shortcuts and the delete
 * commands. Each case gets a fresh window from init and loses it in cleanup. It fills the main
 * record table through detached helpers or through the window, then drives widgets with simulated
 * mouse and key events and compares what they show with the table's field values and its Browse,
 * Edit or Insert state. Questions and messages go through dialogs_: tests preset its answers and
 * file names and read back the texts it recorded. questionBeforeLoss alone switches to the real
 * message box for one call.
 */
#include "abstractroom.h"
#include "choicebox.h"
#include "dateedit.h"
#include "dbcombobox.h"
#include "dbedit.h"
#include "dbmemo.h"
#include "editorroom.h"
#include "entrytypes.h"
#include "radiogroup.h"
#include "recordfields.h"
#include "recordgrid.h"
#include "resourcestrings.h"
#include "statusbar.h"
#include "stringlistfile.h"
#include "tabletexts.h"
#include "windowtest.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {
// Which type-dependent editors a type builds: the fields of Ed0, Ed1, ... in order.
QStringList editorFields(Form1& w) {
    // The editors are numbered without gaps from Ed0, so the first index with no widget ends the
    // list. For example, a type with editors Ed0 to Ed5 gives six fields, and the lookup of Ed6
    // returns null and stops the loop.
    QStringList out;
    for (int n = 0;; ++n) {
        // findChild searches all descendants of Panel_dyn, so editors inside nested layouts or
        // frames are found too.
        auto* ed = w.editor()->Panel_dyn->findChild<DbEdit*>(QStringLiteral("Ed%1").arg(n));
        if (!ed) return out;
        out << ed->dataField();
    }
}
} // namespace

// QtTest runs each private slot as one case, with init before it and cleanup after it. A slot
// ending in _data fills the rows that its namesake fetches with QFETCH, so those cases run once
// per row.
class TestEditor : public WindowTest {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void typingAtTheCaret_data();
    void typingAtTheCaret();
    void editorsPerType_data();
    void editorsPerType();
    void newRecordShowsTheTypesEditors_data();
    void newRecordShowsTheTypesEditors();
    void twoColumnLayout();
    void identifierEditors_data();
    void identifierEditors();
    void lookupButtonOffAtFirstStart();
    void sameTypeKeepsEditors();
    void unknownTypeKeepsPanel();
    void choosingTypeOnEmptyTableCreatesRecord();
    void displayStoresNothing();
    void userChoicesStore();
    void newRecordShowsEmptyChoices();
    void beforePostRule();
    void keyEditor_data();
    void keyEditor();
    void urlEditor();
    void droppedFiles();
    void crossReferenceListDoesNotMove();
    void keywordsUseComma();
    void shortcuts();
    void doubleClickPicksAbbreviation_data();
    void doubleClickPicksAbbreviation();
    void deleteCommands_data();
    void deleteCommands();
    void questionBeforeLoss_data();
    void questionBeforeLoss();
    void newRecordDroppedWithoutQuestion();
    void deleteAllFollowsFilter();
    void removeDuplicates();

private:
    // Each row holds the key first and the entry type second; a row without a type leaves the type
    // field unset.
    void addRecords(const QList<QStringList>& rows); // key, type
};

void TestEditor::init() {
    openWindow();
}

void TestEditor::cleanup() {
    closeWindow();
}

void TestEditor::addRecords(const QList<QStringList>& rows) {
    // value() returns an empty string for a missing index, so a row with only a key is accepted
    // and gets no type.
    addRecordsDetached(int(rows.size()), [&](RecordTable& t, int i) {
        t.setAsString(Fld::Kuerzel, rows[i].value(0));
        if (!rows[i].value(1).isEmpty()) t.setAsString(Fld::Typ, rows[i].value(1));
    });
    w_->state().Main.first(); // attached again: the editor shows the first record
}

// Builds twelve rows: line editor or memo, times browse or edit state, times three caret
// positions. Caret 5 lands after the first five letters of the title and 24 is the title's full
// length. Each expected text is the title with "QRS" inserted at that caret.
void TestEditor::typingAtTheCaret_data() {
    QTest::addColumn<bool>("memo");
    QTest::addColumn<bool>("editState");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("expected");
    const QString start = QStringLiteral("QRSSeminumerical Algorithms");
    const QString middle = QStringLiteral("SeminQRSumerical Algorithms");
    const QString end = QStringLiteral("Seminumerical AlgorithmsQRS");
    for (const bool memo : {false, true})
        for (const bool editState : {false, true}) {
            const QString tag = QString::fromLatin1(memo ? "memo" : "edit") + (editState ? " edit" : " browse");
            QTest::newRow(qPrintable(tag + " start")) << memo << editState << 0 << start;
            QTest::newRow(qPrintable(tag + " middle")) << memo << editState << 5 << middle;
            QTest::newRow(qPrintable(tag + " end")) << memo << editState << 24 << end;
        }
}

// Typing at a clicked caret must insert there, move the caret by exactly the typed length, and
// write each keystroke into the record. It also checks that the editor's undo reverts both the
// editor and the record.
void TestEditor::typingAtTheCaret() {
    QFETCH(bool, memo);
    QFETCH(bool, editState);
    QFETCH(int, caret);
    QFETCH(QString, expected);
    const QString title = QStringLiteral("Seminumerical Algorithms");
    // The same title goes into both the title field and the notes field, so the same caret
    // positions and expected texts serve the line editor and the memo.
    addRecordsDetached(1, [&](RecordTable& t, int) {
        t.setAsString(Fld::Kuerzel, QStringLiteral("knuth1981"));
        t.setAsString(Fld::Typ, QStringLiteral("book"));
        t.setAsString(Fld::Titel, title);
        t.setAsString(Fld::Anmerkungen, title);
    });
    w_->state().Main.first();
    w_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w_.get()));
    // The memo only becomes visible and clickable on page 2.
    if (memo) w_->showPage(2);
    // Typing a year into another editor first puts the record into Edit state, so the insertion is
    // tested both on a record already being edited and on one still in Browse.
    if (editState) {
        QTest::mouseClick(w_->editor()->EditJahr, Qt::LeftButton);
        QTest::keyClicks(w_->editor()->EditJahr, QStringLiteral("1981"));
        QCOMPARE(w_->state().Main.state(), RecordTable::State::Edit);
    } else {
        QCOMPARE(w_->state().Main.state(), RecordTable::State::Browse);
    }
    // The lambdas capture editor by reference, so they see the widget assigned further down, not
    // this null.
    QWidget* editor = nullptr;
    auto shown = [&] {
        return memo ? w_->abstract()->DBMemo1->toPlainText() : static_cast<QLineEdit*>(editor)->text();
    };
    auto caretNow = [&] {
        return memo ? w_->abstract()->DBMemo1->textCursor().position()
                    : static_cast<QLineEdit*>(editor)->cursorPosition();
    };
    if (memo) {
        editor = w_->abstract()->DBMemo1;
        clickAtCaret(w_->abstract()->DBMemo1, caret);
    } else {
        // For a book, Ed1 is the title editor; the next check guards that layout assumption before
        // the test types into it.
        auto* ed = w_->editor()->Panel_dyn->findChild<DbEdit*>(QStringLiteral("Ed1"));
        QCOMPARE(ed->dataField(), QStringLiteral("Titel"));
        editor = ed;
        clickAtCaret(ed, caret);
    }
    QCOMPARE(caretNow(), caret);
    QTest::keyClicks(editor, QStringLiteral("QRS"));
    QCOMPARE(shown(), expected);
    QCOMPARE(caretNow(), caret + 3);
    const int field = memo ? Fld::Anmerkungen : Fld::Titel;
    // The record holds the new text before any post, so each keystroke is stored as it is typed.
    QCOMPARE(w_->state().Main.asString(field), expected);
    // The editor's own undo takes the typing back, in the editor and in the record.
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(shown(), title);
    QCOMPARE(w_->state().Main.asString(field), title);
}

// The type is an index into the entry-type choice; the list is the order of fields its editors
// must show, Ed0 first.
void TestEditor::editorsPerType_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("article") << 0 << QStringList{"Autor", "Titel", "Zeitschrift", "Seiten", "Volumen", "Nummer"};
    QTest::newRow("proceedings") << 7 << QStringList{"Titel",       "Nummer", "Verlag",      "Ort",
                                                     "Herausgeber", "Serie",  "Organisation"};
    QTest::newRow("unpublished") << 4 << QStringList{"Autor", "Titel"};
    QTest::newRow("misc") << 11 << QStringList{"Autor", "Titel", "ArtVeroeff"};
    QTest::newRow("techreport") << 9 << QStringList{"Autor", "Titel", "Nummer", "Ort", "Institution", "Art"};
}

// Choosing a type must rebuild the editors, add a month combo box after them, and store the type's
// name in the record.
void TestEditor::editorsPerType() {
    QFETCH(int, type);
    QFETCH(QStringList, fields);
    w_->editor()->DokuTypWahl->setItemIndex(type);
    QCOMPARE(editorFields(*w_), fields);
    // The month combo and its label take the number after the last editor. An article has six
    // fields, so they are Comb6 and Lab6.
    auto* month = w_->editor()->Panel_dyn->findChild<DbComboBox*>(QStringLiteral("Comb%1").arg(fields.size()));
    QVERIFY(month);
    QCOMPARE(month->count(), 12);
    // Index 4 is the fifth of the twelve months.
    QCOMPARE(month->itemText(4), QStringLiteral("mai"));
    QCOMPARE(w_->editor()->Panel_dyn->findChild<QLabel*>(QStringLiteral("Lab%1").arg(fields.size()))->text(),
             QStringLiteral("Monat"));
    QCOMPARE(w_->editor()->Panel_dyn->findChild<QLabel*>(QStringLiteral("Lab0"))->text(), FieldCaption(fields.first()));
    QCOMPARE(w_->state().Main.asString(Fld::Typ), QString::fromLatin1(EntryTypeNames[type]));
}

// One row per entry type, named by the type's name, so each type is tested once.
void TestEditor::newRecordShowsTheTypesEditors_data() {
    QTest::addColumn<int>("type");
    for (int type = 0; type < EntryTypeCount; ++type)
        QTest::newRow(EntryTypeNames[type]) << type;
}

void TestEditor::newRecordShowsTheTypesEditors() {
    QFETCH(int, type);
    // Starting from a record with a short type makes the new type's editors grow the panel, which
    // is what the later size checks cover.
    addRecords({{"a", "unpublished"}}); // a short type before
    QVERIFY(QTest::qWaitForWindowExposed(w_.get()));
    QTest::mouseClick(w_->findChild<QToolButton*>(QStringLiteral("NeuerDatensatz")), Qt::LeftButton);
    QCOMPARE(w_->state().Main.state(), RecordTable::State::Insert);
    // The choice's buttons are taken in type order; the caption check that follows confirms the
    // index points at the intended type.
    auto* choice = w_->editor()->DokuTypWahl->findChildren<QAbstractButton*>().at(type);
    QCOMPARE(choice->text(), EntryTypeCaptions().at(type));
    // The click lands near the button's left edge at half its height, not at its centre.
    QTest::mouseClick(choice, Qt::LeftButton, Qt::NoModifier, QPoint(6, choice->height() / 2));
    QCOMPARE(w_->state().Main.asString(Fld::Typ), QString::fromLatin1(EntryTypeNames[type]));
    // The number of editors built must match the field list that EntryTypeEditorFields gives for
    // the type.
    QCOMPARE(editorFields(*w_).size(), EntryTypeEditorFields(type).size());
    QString failure;
    // On failure, typeEditorsShownWhole writes its reason into failure, which QVERIFY2 then
    // prints.
    QVERIFY2(typeEditorsShownWhole(*w_, &failure), qPrintable(failure));
    // The record table still has room below the editors.
    QVERIFY(w_->Tabelle->viewport()->height() >= 3 * w_->Tabelle->rowHeight(0));
}

// Checks the pixel layout. The first four editors span the full width of 620 at x 110, stacked
// without gaps from y 5. The next editors come in pairs: the left one at x 110 with width 236 and
// label at x 5, the right one at x 450 with its label at x 366, both on the same row.
void TestEditor::twoColumnLayout() {
    w_->editor()->DokuTypWahl->setItemIndex(8); // inproceedings: 10 fields, two columns
    auto ed = [&](int n) { return w_->editor()->Panel_dyn->findChild<DbEdit*>(QStringLiteral("Ed%1").arg(n)); };
    auto lab = [&](int n) { return w_->editor()->Panel_dyn->findChild<QLabel*>(QStringLiteral("Lab%1").arg(n)); };
    for (int n = 0; n < 4; ++n) {
        QCOMPARE(ed(n)->geometry().left(), 110);
        QCOMPARE(ed(n)->width(), 620);
        if (n > 0) QCOMPARE(ed(n)->y(), ed(n - 1)->y() + ed(n - 1)->height());
    }
    QCOMPARE(ed(0)->y(), 5);
    // Four full-width editors plus three pairs make ten, so no Ed10 exists.
    for (int n = 4; n < 10; n += 2) {
        QCOMPARE(ed(n)->x(), 110);
        QCOMPARE(ed(n + 1)->x(), 450);
        QCOMPARE(ed(n)->width(), 236);
        QCOMPARE(ed(n + 1)->y(), ed(n)->y());
        QCOMPARE(lab(n + 1)->x(), 366);
        QCOMPARE(lab(n)->x(), 5);
    }
    QVERIFY(!ed(10));

    // Thirteen editors make four full-width rows and four pairs, leaving Ed12 alone in the left
    // column, directly under the last pair. The month combo Comb13 follows below it at the same x.
    w_->editor()->DokuTypWahl->setItemIndex(3); // incollection: 13 fields, the last alone on the left
    QCOMPARE(editorFields(*w_).size(), 13);
    QCOMPARE(ed(12)->x(), 110);
    QCOMPARE(ed(12)->y(), ed(10)->y() + ed(10)->height());
    auto* month = w_->editor()->Panel_dyn->findChild<QWidget*>(QStringLiteral("Comb13"));
    QCOMPARE(month->y(), ed(12)->y() + ed(12)->height());
    QCOMPARE(month->x(), 110);

    // A book's nine editors stay in one column while inproceedings' ten are split, so Ed8 keeps
    // the full width.
    w_->editor()->DokuTypWahl->setItemIndex(1); // book: 9 fields stay in one column
    QCOMPARE(editorFields(*w_).size(), 9);
    QCOMPARE(ed(8)->width(), 620);
}

// Each row says which of the EAN, ISBN and ISSN editors the type enables.
void TestEditor::identifierEditors_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("ean");
    QTest::addColumn<bool>("isbn");
    QTest::addColumn<bool>("issn");
    QTest::newRow("book") << 1 << true << true << false;
    QTest::newRow("unpublished") << 4 << false << false << false;
    QTest::newRow("www") << 16 << true << false << false;
    QTest::newRow("article") << 0 << true << false << false;
    QTest::newRow("periodical") << 14 << true << false << false;
    QTest::newRow("conference") << 15 << false << false << true;
}

void TestEditor::identifierEditors() {
    QFETCH(int, type);
    QFETCH(bool, ean);
    QFETCH(bool, isbn);
    QFETCH(bool, issn);
    w_->editor()->DokuTypWahl->setItemIndex(type);
    QCOMPARE(w_->extended()->EditEAN->isEnabled(), ean);
    QCOMPARE(w_->findChild<QLabel*>(QStringLiteral("LabelEAN"))->isEnabled(), ean);
    QCOMPARE(w_->extended()->EditISBN->isEnabled(), isbn);
    QCOMPARE(w_->extended()->EditISSN->isEnabled(), issn);
    // The lookup button is enabled exactly when the ISBN editor is.
    QCOMPARE(w_->extended()->BtISBN->isEnabled(), isbn); // the lookup goes with the ISBN
}

void TestEditor::lookupButtonOffAtFirstStart() {
    // The first start shows no entry type, so none allows the lookup yet.
    QVERIFY(QTest::qWaitForWindowExposed(w_.get()));
    // Page 1 holds the extended editors, so the button is visible there but still disabled.
    w_->showPage(1);
    QVERIFY(w_->extended()->BtISBN->isVisible());
    QVERIFY(!w_->extended()->BtISBN->isEnabled());
}

// Moving between two records of the same type must keep the very same Ed0 widget; the pointer
// comparison fails if the editors were rebuilt. Moving to a different type must rebuild them.
void TestEditor::sameTypeKeepsEditors() {
    addRecords({{"a", "book"}, {"b", "book"}, {"c", "article"}});
    QWidget* first = w_->editor()->Panel_dyn->findChild<QWidget*>(QStringLiteral("Ed0"));
    QVERIFY(first);
    w_->state().Main.next();
    QCOMPARE(w_->editor()->Panel_dyn->findChild<QWidget*>(QStringLiteral("Ed0")), first);
    QCOMPARE(w_->editor()->EditKuerzel->text(), QStringLiteral("b"));
    w_->state().Main.next();
    QCOMPARE(w_->editor()->DokuTypWahl->itemIndex(), 0);
    QCOMPARE(editorFields(*w_).size(), 6);
}

// A type name that is not among the choices leaves the choice and its editors as they were, here a
// book with nine editors, and stores nothing over the record's own type.
void TestEditor::unknownTypeKeepsPanel() {
    addRecords({{"a", "book"}, {"b", "patent"}});
    QCOMPARE(w_->editor()->DokuTypWahl->itemIndex(), 1);
    w_->state().Main.next();
    QCOMPARE(w_->editor()->DokuTypWahl->itemIndex(), 1);
    QCOMPARE(editorFields(*w_).size(), 9);
    QCOMPARE(w_->state().Main.asString(Fld::Typ), QStringLiteral("patent")); // nothing was stored
}

void TestEditor::choosingTypeOnEmptyTableCreatesRecord() {
    // After cancel the table must be empty, so the type choice below meets a table without
    // records.
    w_->state().Main.cancel();
    QVERIFY(w_->state().Main.isEmpty());
    // Choosing a type on an empty table must create one record that carries only the type.
    w_->editor()->DokuTypWahl->setItemIndex(1);
    QCOMPARE(w_->state().Main.recordCount(), 1);
    QCOMPARE(w_->state().Main.asString(Fld::Typ), QStringLiteral("book"));
    QVERIFY(w_->state().Main.isNull(Fld::Datum)); // posted detached: no key, no time stamp
    QCOMPARE(w_->state().Main.asString(Fld::Kuerzel), QString());
}

// Showing stored values in the extended editors must never put the record into Edit state,
// whatever the values are. The records are written inside the Detached object's scope and shown
// only after it ends.
void TestEditor::displayStoresNothing() {
    {
        Detached detached(w_.get());
        w_->state().Main.cancel();
        w_->state().Main.append();
        w_->state().Main.setAsString(Fld::Kuerzel, QStringLiteral("a"));
        w_->state().Main.setAsString(Fld::Typ, QStringLiteral("book"));
        w_->state().Main.setAsInteger(Fld::Status, 2);
        w_->state().Main.setAsInteger(Fld::Bewertung, 70);
        w_->state().Main.setAsInteger(Fld::Kategorie, 3);
        w_->state().Main.setAsString(Fld::Geschlecht, QStringLiteral("PF"));
        w_->state().Main.setAsDateTime(Fld::Erwerbsdatum, RecordTable::toDays(QDateTime(QDate(2020, 5, 17), QTime())));
        w_->state().Main.post();
        w_->state().Main.append();
        w_->state().Main.setAsString(Fld::Kuerzel, QStringLiteral("b"));
        w_->state().Main.setAsString(Fld::Typ, QStringLiteral("book"));
        w_->state().Main.setAsInteger(Fld::Status, 5);
        w_->state().Main.setAsInteger(Fld::Bewertung, 150);
        w_->state().Main.setAsInteger(Fld::Kategorie, 7);
        w_->state().Main.post();
        w_->state().Main.append();
        w_->state().Main.setAsString(Fld::Kuerzel, QStringLiteral("c"));
        w_->state().Main.setAsString(Fld::Typ, QStringLiteral("book"));
        w_->state().Main.setAsInteger(Fld::Kategorie, 0);
        w_->state().Main.post();
    }
    w_->showPage(1);
    w_->state().Main.first();
    // The choices show stored numbers one lower: status 2 shows index 1 and category 3 shows index
    // 2, the same offset userChoicesStore checks in the other direction.
    QCOMPARE(w_->extended()->StatusGroup->itemIndex(), 1);
    QCOMPARE(w_->extended()->TITrackBar1->value(), 70);
    QCOMPARE(w_->extended()->AuswahlKat->currentIndex(), 2);
    // The record stores "PF" and the combo lists "pf", so the match ignores case.
    QCOMPARE(w_->extended()->CBGender->currentText(), QStringLiteral("pf")); // found without regard to case
    QCOMPARE(w_->extended()->Auswahl_Datum->shownDate(), QDate(2020, 5, 17));
    QCOMPARE(w_->state().Main.state(), RecordTable::State::Browse);
    w_->state().Main.next();
    // Status 5 has no button, so no button is checked.
    QCOMPARE(w_->extended()->StatusGroup->itemIndex(), -1);
    // The rating 150 shows as 100 on the slider while the record keeps 150, as the check below
    // confirms.
    QCOMPARE(w_->extended()->TITrackBar1->value(), 100);
    QCOMPARE(w_->extended()->AuswahlKat->currentIndex(), 2); // 7 leaves the category as it was
    QVERIFY(!w_->extended()->Auswahl_Datum->shownDate().isValid());
    QCOMPARE(w_->state().Main.state(), RecordTable::State::Browse);
    QCOMPARE(w_->state().Main.asInteger(Fld::Bewertung), 150);
    w_->state().Main.next();
    // Category 0 is one below the first entry and selects nothing.
    QCOMPARE(w_->extended()->AuswahlKat->currentIndex(), -1);
    QCOMPARE(w_->state().Main.state(), RecordTable::State::Browse);

    w_->showPage(0); // with page "Basis" shown the choices are not touched
    w_->state().Main.first();
    QCOMPARE(w_->extended()->TITrackBar1->value(), 0);
}

// Each extended control writes its value as soon as the user uses it. A status button also posts
// the record, while the reset button and the other controls leave it in Edit state.
void TestEditor::userChoicesStore() {
    addRecords({{"a", "book"}});
    w_->showPage(1);
    // The third button stores status 3, following the same offset of one as in
    // displayStoresNothing.
    w_->extended()->StatusGroup->findChildren<QAbstractButton*>().at(2)->click();
    QCOMPARE(w_->state().Main.state(), RecordTable::State::Browse); // stored and posted
    QCOMPARE(w_->state().Main.asInteger(Fld::Status), 3);
    QVERIFY(!w_->state().Main.isNull(Fld::Datum)); // posted through the rule
    w_->extended()->StatusReset->click();
    QVERIFY(w_->state().Main.isNull(Fld::Status));
    QCOMPARE(w_->extended()->StatusGroup->itemIndex(), -1);
    QCOMPARE(w_->state().Main.state(), RecordTable::State::Edit); // not posted
    w_->extended()->TITrackBar1->setValue(40);
    QCOMPARE(w_->state().Main.asInteger(Fld::Bewertung), 40);
    // Activating the second entry stores category 2.
    w_->extended()->AuswahlKat->activated(1);
    QCOMPARE(w_->state().Main.asInteger(Fld::Kategorie), 2);
    // The date is typed as day, month and year separated by dots.
    QTest::keyClicks(w_->extended()->Auswahl_Datum,
                     QStringLiteral("31.01.2024")); // a date typed in the date edit is stored
    QCOMPARE(RecordTable::fromDays(w_->state().Main.asDateTime(Fld::Erwerbsdatum)).date(), QDate(2024, 1, 31));
    // Gender entry 1 stores its lower-case code.
    w_->extended()->CBGender->activated(1);
    QCOMPARE(w_->state().Main.asString(Fld::Geschlecht), QStringLiteral("sm"));
    w_->state().Main.post();
    QCOMPARE(w_->state().Main.asInteger(Fld::Bewertung), 40);
}

// A new record must clear every extended choice without marking the record as modified, though the
// stored record before it showed values.
void TestEditor::newRecordShowsEmptyChoices() {
    addRecords({{"a", "book"}});
    {
        Detached detached(w_.get());
        w_->state().Main.edit();
        w_->state().Main.setAsInteger(Fld::Status, 1);
        w_->state().Main.setAsInteger(Fld::Bewertung, 80);
        w_->state().Main.setAsInteger(Fld::Kategorie, 2);
        w_->state().Main.post();
    }
    w_->showPage(1);
    QCOMPARE(w_->extended()->TITrackBar1->value(), 80);
    // This is the same handler that the new-record tool button triggers.
    w_->records()->NeuerDatenSatzClick();
    QCOMPARE(w_->state().Main.state(), RecordTable::State::Insert);
    QCOMPARE(w_->extended()->StatusGroup->itemIndex(), -1);
    QCOMPARE(w_->extended()->TITrackBar1->value(), 0);
    QCOMPARE(w_->extended()->AuswahlKat->currentIndex(), -1);
    QVERIFY(!w_->extended()->Auswahl_Datum->shownDate().isValid());
    QCOMPARE(w_->state().Main.state(), RecordTable::State::Insert);
    QVERIFY(!w_->state().Main.modified()); // showing the empty record changed nothing
}

// Posting builds a missing key from the authors and the year. Here two authors and the year 2001
// give both surnames in lower case joined by underscores, then the year. Posting also stamps the
// change date with the current time.
void TestEditor::beforePostRule() {
    w_->state().Main.setAsString(Fld::Autor, QString::fromUtf8("Hans Müller and Eva Schmidt"));
    w_->state().Main.setAsString(Fld::Jahr, QStringLiteral("2001"));
    w_->state().Main.post();
    QCOMPARE(w_->state().Main.asString(Fld::Kuerzel), QString::fromUtf8("müller_schmidt_2001"));
    QVERIFY(!w_->state().Main.isNull(Fld::Datum));
    const double stamp = w_->state().Main.asDateTime(Fld::Datum);
    // The stamp is counted in days, so 0.001 allows about 86 seconds of difference.
    QVERIFY(qAbs(stamp - RecordTable::toDays(QDateTime::currentDateTime())) < 0.001);
    w_->state().Main.edit();
    w_->state().Main.setAsString(Fld::Jahr, QStringLiteral("2002"));
    w_->state().Main.post();
    QCOMPARE(w_->state().Main.asString(Fld::Kuerzel), QString::fromUtf8("müller_schmidt_2001")); // a shown key stays
}

// Six rows: a key no record holds, the record's own key and the key of the other record, each
// tried in browse and in edit state.
void TestEditor::keyEditor_data() {
    QTest::addColumn<bool>("editState");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    for (const bool editState : {false, true}) {
        const char* state = editState ? " (edit state)" : " (browse state)";
        QTest::newRow(qPrintable(QStringLiteral("free key") + state)) << editState << "faust" << false;
        QTest::newRow(qPrintable(QStringLiteral("its own key") + state)) << editState << "goethe" << false;
        QTest::newRow(qPrintable(QStringLiteral("taken key") + state)) << editState << "schiller" << true;
    }
}

// The key editor stays disabled until its button is clicked. Each typed letter goes into the
// record at once, and the uniqueness check runs only when the focus moves to another editor. A
// refused key puts the record's old key back and shows one message.
void TestEditor::keyEditor() {
    QFETCH(bool, editState);
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    addRecords({{"goethe", "book"}, {"schiller", "book"}});
    w_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w_.get()));
    if (editState) {
        QTest::mouseClick(w_->editor()->EditJahr, Qt::LeftButton);
        QTest::keyClicks(w_->editor()->EditJahr, QStringLiteral("1808"));
    }
    QVERIFY(!w_->editor()->EditKuerzel->isEnabled());
    QTest::mouseClick(w_->editor()->BtEditKuerzel, Qt::LeftButton);
    QVERIFY(w_->editor()->EditKuerzel->isEnabled());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w_->editor()->EditKuerzel));
    // The user deletes the key letter by letter and types the new one.
    QTest::keyClick(w_->editor()->EditKuerzel, Qt::Key_End);
    // Six backspaces after End clear the current record's six-letter key.
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(w_->editor()->EditKuerzel, Qt::Key_Backspace);
    QTest::keyClicks(w_->editor()->EditKuerzel, typed);
    QCOMPARE(w_->state().Main.asString(Fld::Kuerzel), typed);
    // Leaving the key editor for another editor runs the check.
    QTest::mouseClick(w_->editor()->EditNotiz, Qt::LeftButton);
    QVERIFY(!w_->editor()->EditKuerzel->isEnabled());
    const QString kept = refused ? QStringLiteral("goethe") : typed;
    QCOMPARE(dialogs_->messages, refused ? QStringList{QString::fromUtf8("Kürzel existiert bereits!")} : QStringList());
    QCOMPARE(w_->editor()->EditKuerzel->text(), kept);
    QCOMPARE(w_->state().Main.asString(Fld::Kuerzel), kept);
    if (editState) QCOMPARE(w_->state().Main.asString(Fld::Jahr), QStringLiteral("1808")); // other typing stays
    // Moving on posts the record, and the stored keys then show whether the change was kept or
    // undone.
    w_->records()->NaechsterDatensatzClick();
    QCOMPARE(columnTexts(w_->state().Main, Fld::Kuerzel), (QStringList{kept, "schiller"}));
}

void TestEditor::urlEditor() {
    addRecords({{"a", "book"}});
    auto* link = w_->editor()->LinkLabel;
    w_->editor()->EditURL->setText(QStringLiteral("www.example.org"));
    QVERIFY(link->isEnabled());
    QCOMPARE(link->toolTip(), QStringLiteral("http://www.example.org"));
    w_->editor()->EditURL->setText(QStringLiteral("WWW.example.org"));
    QCOMPARE(link->toolTip(), QStringLiteral("WWW.example.org"));
    w_->editor()->EditURL->setText(QStringLiteral("/home/anna/paper.pdf"));
    QCOMPARE(link->toolTip(), QStringLiteral("/home/anna/paper.pdf"));
    w_->editor()->EditURL->setText(QString());
    QVERIFY(!link->isEnabled());

    // Resting the mouse on the editor changes nothing.
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QApplication::sendEvent(w_->editor()->EditURL, &enter);
    QApplication::sendEvent(w_->editor()->EditURL, &leave);
    QCOMPARE(w_->state().Main.state(), RecordTable::State::Browse);
    QVERIFY(w_->state().Main.isNull(Fld::Datum));
    // A typed address is stored and posted when the editor is left.
    QTest::keyClicks(w_->editor()->EditURL, QStringLiteral("https://example.org"));
    QCOMPARE(w_->state().Main.state(), RecordTable::State::Edit);
    // Leaving the address editor posts what was typed.
    focusOut(w_->editor()->EditURL);
    QCOMPARE(w_->state().Main.state(), RecordTable::State::Browse);
    QCOMPARE(w_->state().Main.asString(Fld::URL), QStringLiteral("https://example.org"));
    // The file button empties the address and links the chosen file.
    dialogs_->fileNames = {QStringLiteral("/tmp/some file.pdf")};
    w_->editor()->BtEditURL->click();
    QCOMPARE(w_->state().Main.asString(Fld::URL), QStringLiteral("/tmp/some file.pdf"));
    w_->editor()->BtEditURL->click(); // cancelled: the address stays empty
    QCOMPARE(w_->state().Main.asString(Fld::URL), QString());
}

// Dropping more than one file is refused with a message and stores nothing. A single dropped file
// becomes the address, but the record is left in Edit state without a post.
void TestEditor::droppedFiles() {
    addRecords({{"a", "book"}});
    w_->FormDropFiles({QStringLiteral("/a.pdf"), QStringLiteral("/b.pdf")});
    QCOMPARE(dialogs_->messages.size(), 1);
    QVERIFY(w_->state().Main.isNull(Fld::URL));
    w_->FormDropFiles({QStringLiteral("/a.pdf")});
    QCOMPARE(w_->state().Main.asString(Fld::URL), QStringLiteral("/a.pdf"));
    QCOMPARE(w_->state().Main.state(), RecordTable::State::Edit);
}

// Focusing the cross-reference combo fills it with the keys of the stored records (two, not the
// new one). It must neither post nor leave the record being inserted.
void TestEditor::crossReferenceListDoesNotMove() {
    addRecords({{"a", "book"}, {"b", "book"}});
    w_->state().Main.last();
    w_->state().Main.append();
    w_->state().Main.setAsString(Fld::Kuerzel, QStringLiteral("new"));
    w_->showPage(1);
    focusIn(w_->extended()->CBKreuzref);
    QCOMPARE(w_->extended()->CBKreuzref->count(), 2);
    QCOMPARE(w_->state().Main.state(), RecordTable::State::Insert); // the new record is still being written
    QCOMPARE(w_->state().Main.asString(Fld::Kuerzel), QStringLiteral("new"));
    w_->extended()->CBKreuzref->activated(0);
    // Entry 0 is the first stored key.
    QCOMPARE(w_->state().Main.asString(Fld::Kreuzreferenz), QStringLiteral("a"));
}

// Semicolons between keywords are stored as commas; the spaces around them stay.
void TestEditor::keywordsUseComma() {
    addRecords({{"a", "book"}});
    w_->showPage(2);
    w_->editor()->EditSchlagworte->setText(QStringLiteral("a;b; c"));
    focusOut(w_->editor()->EditSchlagworte);
    QCOMPARE(w_->state().Main.asString(Fld::Schlagworte), QStringLiteral("a,b, c"));
}

// Alt with Right or Left moves to the next or previous record. Ctrl with Left or Right changes the
// page without going below page 0 or past page 4. Esc in the grid does nothing, Shift+Esc asks
// whether to quit, and keypad plus opens a new record.
void TestEditor::shortcuts() {
    addRecords({{"a", "book"}, {"b", "book"}});
    w_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w_.get()));
    w_->editor()->EditJahr->setFocus();
    // QTRY_COMPARE waits, because the focus change arrives through the event loop once the window
    // is active.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w_->editor()->EditJahr));
    QTest::keyClick(w_->editor()->EditJahr, Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(w_->state().Main.asString(Fld::Kuerzel), QStringLiteral("b"));
    QTest::keyClick(w_->editor()->EditJahr, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(w_->state().Main.asString(Fld::Kuerzel), QStringLiteral("a"));
    QTest::keyClick(w_->editor()->EditJahr, Qt::Key_Left, Qt::ControlModifier);
    QCOMPARE(w_->currentPage(), 0);
    w_->showPage(3);
    w_->editor()->EditJahr->setFocus(); // the focus stays in an editor whose name holds "Ed"
    QTest::keyClick(w_->editor()->EditJahr, Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(w_->currentPage(), 4);
    QTest::keyClick(w_->editor()->EditJahr, Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(w_->currentPage(), 4);
    w_->showPage(0);
    w_->Tabelle->setFocus();
    QTest::keyClick(w_->Tabelle, Qt::Key_Escape);
    QApplication::processEvents();
    QVERIFY(dialogs_->questions.isEmpty()); // Esc in the grid does nothing
    w_->editor()->EditJahr->setFocus();
    // Answering no to the quit question must keep the window open.
    dialogs_->answers = {false};
    QTest::keyClick(w_->editor()->EditJahr, Qt::Key_Escape, Qt::ShiftModifier);
    // The question may be asked only after queued events run, so the check waits for it.
    QTRY_COMPARE(dialogs_->questions, QStringList{QStringLiteral("Quorix beenden?")});
    QVERIFY(w_->isVisible());
    QTest::keyClick(w_->editor()->EditJahr, Qt::Key_Plus, Qt::KeypadModifier);
    QCOMPARE(w_->state().Main.state(), RecordTable::State::Insert);
}

// With OK the chosen abbreviation replaces the title; on cancel the title stays.
void TestEditor::doubleClickPicksAbbreviation_data() {
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("title");
    QTest::newRow("OK") << true << QStringLiteral("JACM");
    QTest::newRow("cancel") << false << QStringLiteral("Seminumerical Algorithms");
}

// Double-clicking a text editor opens the abbreviation list saved in the config directory, with a
// sound ending in "open.wav". Picking an entry and pressing OK writes the entry's name into the
// editor and the record.
void TestEditor::doubleClickPicksAbbreviation() {
    QFETCH(bool, ok);
    QFETCH(QString, title);
    // The file is saved before the records are added, so the dialog reads these two name=value
    // pairs.
    StringListFile(w_->state().ConfigDir).save({"JACM=Journal of the ACM", "ACM=Association for Computing Machinery"});
    addRecordsDetached(1, [&](RecordTable& t, int) {
        t.setAsString(Fld::Kuerzel, QStringLiteral("knuth1981"));
        t.setAsString(Fld::Typ, QStringLiteral("book"));
        t.setAsString(Fld::Titel, QStringLiteral("Seminumerical Algorithms"));
    });
    w_->state().Main.first();
    auto* ed = w_->editor()->Panel_dyn->findChild<DbEdit*>(QStringLiteral("Ed1"));
    QCOMPARE(ed->dataField(), QStringLiteral("Titel"));
    dialogs_->sounds.clear();
    bool answered = false;
    // A zero timer fires inside the modal dialog's own event loop, which the double-click below
    // starts, so this lambda can drive the dialog. A failing QVERIFY or QCOMPARE here returns only
    // from the lambda, and answered then stays false.
    QTimer::singleShot(0, w_.get(), [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), rs(rs_bibtexstrings));
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("ValueListEditor1"));
        QCOMPARE(table->rowCount(), 2);
        // The pair saved first shows in row 1.
        QCOMPARE(table->item(1, 0)->text(), QStringLiteral("JACM"));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(1, 0)).center());
        if (ok)
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("BitBtn4")), Qt::LeftButton);
        else
            QTest::keyClick(dialog, Qt::Key_Escape);
        answered = true;
    });
    QTest::mouseDClick(ed, Qt::LeftButton);
    QVERIFY(answered);
    QCOMPARE(dialogs_->sounds.size(), 1);
    QVERIFY(dialogs_->sounds.first().endsWith(QLatin1String("open.wav")));
    QCOMPARE(ed->text(), title);
    QCOMPARE(w_->state().Main.asString(Fld::Titel), title);
}

// Each row gives a command, the answer to its question, the expected question and the records
// left, each written as key/type.
void TestEditor::deleteCommands_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("left");
    // The new table is ordered by its key index.
    const QStringList all{"a/book", "a/www", "b/article", "c/misc"};
    const QStringList firstOfEachKey{"a/book", "b/article", "c/misc"};
    const QString single = QString::fromUtf8("Datensatz löschen");
    const QString selected = QString::fromUtf8("Wirklich ausgewählte Datensätze löschen?");
    const QString everything = QString::fromUtf8("Wirklich alle Datensätze löschen?");
    QTest::newRow("current record, Ja") << "current" << true << single << firstOfEachKey;
    QTest::newRow("current record, Nein") << "current" << false << single << all;
    // Rows 1 and 3 are the selected ones in deleteCommands, so "a/www" and "c/misc" go.
    QTest::newRow("selected rows, Ja") << "selected" << true << selected << QStringList{"a/book", "b/article"};
    QTest::newRow("selected rows, Nein") << "selected" << false << selected << all;
    QTest::newRow("all, Ja") << "all" << true << everything << QStringList();
    QTest::newRow("all, Nein") << "all" << false << everything << all;
    QTest::newRow("duplicates, Ja") << "duplicates" << true << "Duplikate entfernen?" << firstOfEachKey;
    QTest::newRow("duplicates, Nein") << "duplicates" << false << "Duplikate entfernen?" << all;
}

// Each delete command must ask exactly once with "Nein" as the default, remove only what its
// answer allows, clear the selection, turn the question back on for single deletions and update
// the status line count.
void TestEditor::deleteCommands() {
    QFETCH(QString, command);
    QFETCH(bool, answer);
    QFETCH(QString, question);
    QFETCH(QStringList, left);
    // Records of several types: every move between them rebuilds the type's editors.
    addRecords({{"a", "book"}, {"b", "article"}, {"c", "misc"}, {"a", "www"}});
    QVERIFY(QTest::qWaitForWindowExposed(w_.get()));
    auto click = [&](const char* name) {
        auto* button = w_->findChild<QToolButton*>(QString::fromLatin1(name));
        QVERIFY(button && button->isVisible() && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    };
    auto clickRow = [&](int row, Qt::KeyboardModifiers mods) {
        const QRect r = w_->Tabelle->visualRect(w_->Tabelle->model()->index(row, 1));
        QTest::mouseClick(w_->Tabelle->viewport(), Qt::LeftButton, mods, r.center());
    };
    if (command == QLatin1String("current")) {
        click("NaechsterDatensatz"); // "a/www" is current and no row is selected
    } else if (command == QLatin1String("selected")) {
        clickRow(1, Qt::NoModifier);
        clickRow(3, Qt::ControlModifier);
        QCOMPARE(w_->Tabelle->selectedRows().count(), 2);
    }
    // Four answers are queued, so a question asked more than once would still be answered, and the
    // check on the recorded questions would catch it.
    dialogs_->answers = {answer, answer, answer, answer};
    if (command == QLatin1String("current") || command == QLatin1String("selected"))
        click("DatensatzLoeschen");
    else if (command == QLatin1String("all"))
        click("Alles_loeschen");
    else
        click("Duplikate_Entfernen");
    QCOMPARE(dialogs_->questions, QStringList{question});      // asked once
    QCOMPARE(dialogs_->riskyQuestions, QStringList{question}); // with "Nein" as the default
    QStringList rows;
    // The remaining records are read through visible bookmarks in display order, so the comparison
    // follows the grid's order.
    for (int row = 0; row < w_->state().Main.visibleCount(); ++row) {
        const RecordTable::Bookmark bm = w_->state().Main.visibleBookmark(row);
        rows << w_->state().Main.textAt(bm, Fld::Kuerzel) + QLatin1Char('/') + w_->state().Main.textAt(bm, Fld::Typ);
    }
    QCOMPARE(rows, left);
    QCOMPARE(w_->Tabelle->selectedRows().count(), 0);
    QVERIFY(w_->state().Main.beforeDelete()); // the question is back for single deletions
    // The status line counts what is left.
    QCOMPARE(w_->statusLine()->panelText(0),
             QStringLiteral("Datensatz %1/%2").arg(w_->state().Main.recNo()).arg(w_->state().Main.recordCount()));
}

// The real question before a deletion: "Nein" is the default button, Return and Escape keep the data, only a click
// on "Ja" deletes.
void TestEditor::questionBeforeLoss_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("Return") << "Return" << false;
    QTest::newRow("Escape") << "Escape" << false;
    QTest::newRow("click on Nein") << "Nein" << false;
    QTest::newRow("click on Ja") << "Ja" << true;
}

// A zero timer without a context object fires inside the message box's modal loop. If no message
// box is active, it returns and answered stays false, which fails the check below.
void TestEditor::questionBeforeLoss() {
    QFETCH(QString, action);
    QFETCH(bool, deleted);
    addRecords({{"a", "book"}, {"b", "book"}});
    DialogService::setInstance(nullptr); // the real message box
    QString defaultButton;
    bool answered = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        if (action == QLatin1String("Return"))
            QTest::keyClick(box, Qt::Key_Return);
        else if (action == QLatin1String("Escape"))
            QTest::keyClick(box, Qt::Key_Escape);
        else
            for (QAbstractButton* button : box->buttons())
                if (button->text() == action) QTest::mouseClick(button, Qt::LeftButton);
        answered = true;
    });
    w_->records()->DatensatzLoeschenClick();
    // The dialogs are restored before any check, because a failing QCOMPARE returns early and
    // would leave the real message box in place for later cases.
    DialogService::setInstance(dialogs_.get());
    QVERIFY(answered);
    QCOMPARE(defaultButton, rs(rs_nein));
    // Two records were added, so one is left only when "Ja" was clicked.
    QCOMPARE(w_->state().Main.recordCount(), deleted ? 1 : 2);
}

void TestEditor::newRecordDroppedWithoutQuestion() {
    addRecords({{"a", "book"}, {"b", "book"}});
    // A new record that was never stored goes without the question.
    w_->state().Main.append();
    w_->state().Main.setAsString(Fld::Kuerzel, QStringLiteral("x"));
    w_->records()->DatensatzLoeschenClick();
    QVERIFY(dialogs_->questions.isEmpty());
    // Deleting it cancels the insert, so the two stored records remain and no question is asked.
    QCOMPARE(w_->state().Main.recordCount(), 2);
}

// Deleting all removes only the records the active filter lets through. Of the three records, one
// gets status 1 and matches the filter, so two are left once the filter is turned off.
void TestEditor::deleteAllFollowsFilter() {
    addRecords({{"a", "book"}, {"b", "book"}, {"c", "book"}});
    {
        Detached detached(w_.get());
        w_->state().Main.setRecNo(2);
        w_->state().Main.edit();
        w_->state().Main.setAsInteger(Fld::Status, 1);
        w_->state().Main.post();
    }
    w_->state().Main.setFilterExpression(QStringLiteral("Status = 1"));
    w_->state().Main.setFiltered(true);
    dialogs_->answers = {true};
    w_->records()->Alles_loeschenClick();
    QCOMPARE(dialogs_->questions, QStringList{QString::fromUtf8("Wirklich alle Datensätze löschen?")});
    w_->state().Main.setFiltered(false);
    QCOMPARE(w_->state().Main.recordCount(), 2);
}

// The duplicate check ignores case: keys x, y, X and x leave only x and y, and the first "x"
// record is the one kept.
void TestEditor::removeDuplicates() {
    addRecords({{"x", "book"}, {"y", "book"}, {"X", "article"}, {"x", "misc"}});
    w_->state().Main.first();
    dialogs_->answers = {true};
    w_->records()->Duplikate_EntfernenClick();
    QCOMPARE(dialogs_->questions, QStringList{QStringLiteral("Duplikate entfernen?")});
    QCOMPARE(w_->state().Main.recordCount(), 2);
    w_->state().Main.first();
    QCOMPARE(w_->state().Main.asString(Fld::Typ), QStringLiteral("book")); // the first occurrence stays
    // After the removal the question before single deletions is on again.
    QVERIFY(w_->state().Main.beforeDelete());
}

// QTEST_MAIN builds the application object and runs every test slot. The moc include is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestEditor)
#include "test_editor.moc"
