/*
 * Tests the completion popup that the record editor makes for the name fields on its type panel,
 * and the keyword picker dialog. addBooks seeds book records. enter clicks into a field's editor
 * so that the window makes its AutoComplete popup for it. The tests then send keys and clicks, and
 * read the popup's entries, geometry, focus and visibility. The expected lists follow the rules in
 * wordcompletion.h: the word runs back to the nearest delimiter, needs at least five characters
 * and matches without case, and entries holding "?" are left out. runPicker drives the modal
 * picker from a zero-delay timer and reports what the dialog showed.
 */
#include "autocomplete.h"
#include "dbedit.h"
#include "editorroom.h"
#include "form_schlagworte.h"
#include "radiogroup.h"
#include "recordfields.h"
#include "recordgrid.h"
#include "windowtest.h"

#include <QClipboard>
#include <QHelpEvent>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

namespace {

// Types the text into the control key by key, letters beyond ASCII too.
void type(QWidget* control, const QString& text) {
    // Sends each character with the key code of its upper-case form and its own text. Qt's key
    // codes for Latin-1 letters are their upper-case code points, so "ü" arrives as Key_Udiaeresis
    // with the text "ü".
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, control, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

// Counts the tool-tip events a control gets.
class ToolTipCounter : public QObject {
public:
    int count = 0;
    // Only counts, and returns false, so the tool-tip event still reaches the control.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ToolTip) ++count;
        return false;
    }
};

// What a run of the keyword picker showed and left.
struct PickerRun {
    QStringList recordKeywords; // shown when it opened
    QStringList allKeywords;
    // Stays true when the step leaves the dialog visible, and also when the picker never opened.
    bool stayedOpen = true; // after each step
};

} // namespace

class TestAutoComplete : public WindowTest {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void offersWhatGoesOnFromTheWord();
    void downMovesIntoTheListAndEnterTakes();
    void enterInTheEditorTakesTheFirst();
    void mouseClickTakes();
    void escClosesOnlyThePopup();
    void closesWhenTheFocusLeaves();
    void typingInTheListGoesOnInTheEditor();
    void onlyTypingOpensThePopup();
    void placedAboveInTheLowerHalf();
    void editorFreedByATypeChange();
    void oneEditorOfARowKeepsThePopup();
    void hintsWaitWhileThePopupShows();
    void pickerShowsTheSplitKeywords_data();
    void pickerShowsTheSplitKeywords();
    void pickerButtons();
    void pickerCloseBoxStoresNothing();

private:
    // Records of type book with these authors and keywords; the first has neither and is shown.
    void addBooks(const QStringList& authors, const QStringList& keywords = {});
    // The editor of the field on the type panel.
    DbEdit* editorOf(const QString& field) const;
    // Gives the editor the keyboard focus as a click would, so that its popup is made.
    DbEdit* enter(const QString& field);
    // Is null until an editor with completion has been entered, which is why the tests check
    // popup() before they use it.
    AutoComplete* popup() const { return w_->editor()->ActiveAutoComplete; }
    // Runs the keyword picker from its button; step works in the open dialog, then it is closed by OK (accept) or
    // its close box.
    PickerRun runPicker(const std::function<void(Form_schlagworte&)>& step, bool accept);
};

// Clicks only move the keyboard focus in an active window, and enter depends on that focus.
void TestAutoComplete::init() {
    openWindow();
    w_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w_.get()));
}

void TestAutoComplete::cleanup() {
    closeWindow();
}

// Record 0 gets no author and no keyword. Record i takes authors[i - 1] and keywords[i - 1], where
// value() gives an empty text past the end, so a shorter list leaves the later records without
// that field. For example, 4 authors and no keywords give k0 to k4. first() then shows k0.
void TestAutoComplete::addBooks(const QStringList& authors, const QStringList& keywords) {
    const int count = int(qMax(authors.size(), keywords.size())) + 1;
    addRecordsDetached(count, [&](RecordTable& t, int i) {
        t.setAsString(Fld::Kuerzel, QStringLiteral("k%1").arg(i));
        t.setAsString(Fld::Typ, QStringLiteral("book"));
        if (i > 0 && !authors.value(i - 1).isEmpty()) t.setAsString(Fld::Autor, authors.value(i - 1));
        if (i > 0 && !keywords.value(i - 1).isEmpty()) t.setAsString(Fld::Schlagworte, keywords.value(i - 1));
    });
    w_->state().Main.first();
}

// Null when the current type puts no editor for the field on the panel.
DbEdit* TestAutoComplete::editorOf(const QString& field) const {
    for (DbEdit* ed : w_->editor()->Panel_dyn->findChildren<DbEdit*>())
        if (ed->dataField() == field) return ed;
    return nullptr;
}

// Returns null when the focus never arrives, so a test fails on QVERIFY instead of crashing.
DbEdit* TestAutoComplete::enter(const QString& field) {
    DbEdit* ed = editorOf(field);
    if (!ed) return nullptr;
    QTest::mouseClick(ed, Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return ed->hasFocus(); })) return nullptr;
    return ed;
}

// "Schmm" is not typed: "Schm" is four characters and still too few, and the fifth key opens the
// list. "Schneider, Uwe" does not start with the word, and "Schmitt?, Karl" holds "?", so neither
// is offered. The two Schmidt entries differ in more than case, so both stay, in case-insensitive
// order. The popup is 300 by 65 pixels. After Backspace the word has four characters again, and
// the list closes.
void TestAutoComplete::offersWhatGoesOnFromTheWord() {
    addBooks({"Schmidt, Eva", "schmidt, Hans", "Schneider, Uwe", "Schmitt?, Karl"});
    DbEdit* ed = enter(QStringLiteral("Autor"));
    QVERIFY(ed && popup());
    QCOMPARE(popup()->editor(), ed);
    QCOMPARE(popup()->parentWidget(), w_->editor()->Panel_dyn);
    QVERIFY(!popup()->isVisible());
    type(ed, QStringLiteral("Schm"));
    QVERIFY(!popup()->isVisible()); // four characters are too few
    QTest::keyClick(ed, Qt::Key_I);
    QVERIFY(popup()->isVisible());
    QCOMPARE(popup()->entries(), (QStringList{"Schmidt, Eva", "schmidt, Hans"}));
    QCOMPARE(popup()->currentItem()->text(0), QStringLiteral("Schmidt, Eva"));
    QVERIFY(popup()->currentItem()->isSelected());
    QCOMPARE(popup()->size(), QSize(300, 65));
    QCOMPARE(popup()->columnWidth(0), 280);
    QCOMPARE(popup()->toolTip(), rs(rs_autocomplete));
    // The editor is in the upper half of the panel: the list hangs below it.
    QCOMPARE(popup()->pos(), QPoint(ed->x(), ed->y() + ed->height()));
    QCOMPARE(ed->text(), QStringLiteral("Schmi"));
    QVERIFY(ed->hasFocus());
    QTest::keyClick(ed, Qt::Key_Backspace);
    QVERIFY(!popup()->isVisible());
}

// The comma is a delimiter and the blank is not, so the word is " Johan", from position 6. "Smith,
// Johanna" does not begin with it. Down moves both the focus and the current item into the list.
// Taking " Johanna" replaces the 6 characters from position 6 with " Johanna " (9 characters).
// That gives 15 characters, with the caret at 6 + 9 = 15.
void TestAutoComplete::downMovesIntoTheListAndEnterTakes() {
    addBooks({"Smith, Johanna", " Johanna", " Johannes"});
    DbEdit* ed = enter(QStringLiteral("Autor"));
    QVERIFY(ed && popup());
    type(ed, QStringLiteral("Smith, Johan"));
    QCOMPARE(popup()->entries(), (QStringList{" Johanna", " Johannes"}));
    QTest::keyClick(ed, Qt::Key_Down);
    QVERIFY(popup()->hasFocus());
    QCOMPARE(popup()->currentItem()->text(0), QStringLiteral(" Johannes"));
    QCOMPARE(ed->text(), QStringLiteral("Smith, Johan")); // the editor did not get the key
    QTest::keyClick(popup(), Qt::Key_Up);
    QCOMPARE(popup()->currentItem()->text(0), QStringLiteral(" Johanna"));
    QTest::keyClick(popup(), Qt::Key_Return);
    QCOMPARE(ed->text(), QStringLiteral("Smith, Johanna "));
    QCOMPARE(ed->cursorPosition(), 15);
    QVERIFY(ed->hasFocus());
    QVERIFY(!popup()->isVisible());
    // Taken as typed: the record holds it, not yet posted.
    QCOMPARE(w_->state().Main.state(), RecordTable::State::Edit);
    QCOMPARE(w_->state().Main.asString(Fld::Autor), QStringLiteral("Smith, Johanna "));
    // The next Enter in the editor is swallowed, the one after it is not.
    QSignalSpy entered(ed, &QLineEdit::returnPressed);
    QTest::keyClick(ed, Qt::Key_Return);
    QCOMPARE(entered.count(), 0);
    QTest::keyClick(ed, Qt::Key_Return);
    QCOMPARE(entered.count(), 1);
    QVERIFY(!popup()->isVisible());
    // The take can be undone like typing.
    ed->undo();
    QCOMPARE(ed->text(), QStringLiteral("Smith, Johan"));
}

// With no delimiter in "Hans Mül", the whole text is the word. "mülheim" sorts before "Müller"
// because "h" comes before "l" at the ninth character when case is ignored, so Enter takes "hans
// mülheim".
void TestAutoComplete::enterInTheEditorTakesTheFirst() {
    addBooks({"Hans Müller", "hans mülheim"});
    DbEdit* ed = enter(QStringLiteral("Autor"));
    QVERIFY(ed && popup());
    type(ed, QStringLiteral("Hans Mül"));
    QCOMPARE(popup()->entries(), (QStringList{"hans mülheim", "Hans Müller"}));
    QSignalSpy entered(ed, &QLineEdit::returnPressed);
    QTest::keyClick(ed, Qt::Key_Return);
    QCOMPARE(ed->text(), QStringLiteral("hans mülheim "));
    QVERIFY(!popup()->isVisible());
    QCOMPARE(entered.count(), 0); // the Enter that took the entry reaches neither the editor nor the window
    QTest::keyClick(ed, Qt::Key_Return);
    QCOMPARE(entered.count(), 1);
    QVERIFY(dialogs_->questions.isEmpty());
}

// The mouse click takes the entry the same way Enter does, and the following Enter is swallowed in
// the same way too.
void TestAutoComplete::mouseClickTakes() {
    addBooks({"Schmidt, Eva", "schmidt, Hans"});
    DbEdit* ed = enter(QStringLiteral("Autor"));
    QVERIFY(ed && popup());
    type(ed, QStringLiteral("Schmi"));
    QTreeWidgetItem* second = popup()->topLevelItem(1);
    QTest::mouseClick(popup()->viewport(), Qt::LeftButton, {}, popup()->visualItemRect(second).center());
    QCOMPARE(ed->text(), QStringLiteral("schmidt, Hans "));
    QVERIFY(ed->hasFocus());
    QVERIFY(!popup()->isVisible());
    QCOMPARE(popup()->editor(), ed); // going into the list and back keeps the popup
    QSignalSpy entered(ed, &QLineEdit::returnPressed);
    QTest::keyClick(ed, Qt::Key_Return);
    QCOMPARE(entered.count(), 0);
}

// processEvents lets queued events run before the popup is checked. The third Esc comes with the
// popup closed, and it is answered "Nein" through dialogs_, so the window stays open.
void TestAutoComplete::escClosesOnlyThePopup() {
    addBooks({"Schmidt, Eva"});
    DbEdit* ed = enter(QStringLiteral("Autor"));
    QVERIFY(ed && popup());
    type(ed, QStringLiteral("Schmi"));
    QVERIFY(popup()->isVisible());
    QTest::keyClick(ed, Qt::Key_Escape);
    QApplication::processEvents();
    QVERIFY(!popup()->isVisible());
    QCOMPARE(ed->text(), QStringLiteral("Schmi"));
    QVERIFY(dialogs_->questions.isEmpty());
    QVERIFY(w_->isVisible());
    // Esc in the list closes it as well, and the typing goes on in the editor.
    QTest::keyClick(ed, Qt::Key_D);
    QTest::keyClick(ed, Qt::Key_Down);
    QVERIFY(popup()->hasFocus());
    QTest::keyClick(popup(), Qt::Key_Escape);
    QApplication::processEvents();
    QVERIFY(!popup()->isVisible());
    QVERIFY(ed->hasFocus());
    QVERIFY(dialogs_->questions.isEmpty());
    // With the popup closed, Esc asks to close the window as before.
    dialogs_->answers = {false};
    QTest::keyClick(ed, Qt::Key_Escape);
    QApplication::processEvents();
    QCOMPARE(dialogs_->questions.size(), 1);
    QVERIFY(w_->isVisible());
}

// After "T" the word is "Schmit", and only "Schmitz, Udo" goes on from it, so the list shows
// again. Clicking another editor from inside the list takes nothing, so the text stays "Schmit".
void TestAutoComplete::closesWhenTheFocusLeaves() {
    addBooks({"Schmidt, Eva", "Schmitz, Udo"});
    DbEdit* ed = enter(QStringLiteral("Autor"));
    QVERIFY(ed && popup());
    // Opened by a paste, the list closes as the user clicks into another editor.
    QApplication::clipboard()->setText(QStringLiteral("Schmi"));
    QTest::keyClick(ed, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(popup()->isVisible());
    QTest::mouseClick(w_->editor()->EditJahr, Qt::LeftButton);
    QTRY_VERIFY(w_->editor()->EditJahr->hasFocus());
    QVERIFY(!popup()->isVisible());
    // Going from the editor into the list keeps it; leaving the list for another editor closes it.
    QTest::mouseClick(ed, Qt::LeftButton);
    QTRY_VERIFY(ed->hasFocus());
    QTest::keyClick(ed, Qt::Key_T);
    QVERIFY(popup()->isVisible());
    QTest::keyClick(ed, Qt::Key_Down);
    QVERIFY(popup()->hasFocus());
    QVERIFY(popup()->isVisible());
    QTest::mouseClick(w_->editor()->EditNotiz, Qt::LeftButton);
    QTRY_VERIFY(w_->editor()->EditNotiz->hasFocus());
    QVERIFY(!popup()->isVisible());
    QCOMPARE(ed->text(), QStringLiteral("Schmit"));
}

// The key pressed in the list lands in the editor. The list is then narrowed to the entries that
// go on from "Schmid", still in list order.
void TestAutoComplete::typingInTheListGoesOnInTheEditor() {
    addBooks({"Schmidt, Eva", "Schmitz, Udo", "Schmidtke"});
    DbEdit* ed = enter(QStringLiteral("Autor"));
    QVERIFY(ed && popup());
    type(ed, QStringLiteral("Schmi"));
    QCOMPARE(popup()->entries().size(), 3);
    QTest::keyClick(ed, Qt::Key_Down);
    QVERIFY(popup()->hasFocus());
    QTest::keyClick(popup(), Qt::Key_D);
    QVERIFY(ed->hasFocus());
    QCOMPARE(ed->text(), QStringLiteral("Schmid"));
    QCOMPARE(popup()->entries(), (QStringList{"Schmidt, Eva", "Schmidtke"}));
}

// Records k1 and k2 hold the two authors, and k0 has none. cancel drops the edit of k0, so next
// can move to k1. Text set by loading a record never opens the list, and the table stays in
// Browse.
void TestAutoComplete::onlyTypingOpensThePopup() {
    addBooks({"Schmidt, Eva", "Schmidt, Egon"});
    DbEdit* ed = enter(QStringLiteral("Autor"));
    QVERIFY(ed && popup());
    type(ed, QStringLiteral("Schmi"));
    QVERIFY(popup()->isVisible());
    // Showing another record puts its author in the editor: the list closes and nothing is offered.
    w_->state().Main.cancel();
    w_->state().Main.next();
    QCOMPARE(ed->text(), QStringLiteral("Schmidt, Eva"));
    QVERIFY(!popup()->isVisible());
    w_->Tabelle->setFocus();
    QTRY_VERIFY(!ed->hasFocus());
    w_->state().Main.next();
    QCOMPARE(ed->text(), QStringLiteral("Schmidt, Egon"));
    QVERIFY(!popup()->isVisible());
    QVERIFY(!ed->hasFocus()); // a record being shown does not pull the focus into the editor
    QCOMPARE(w_->state().Main.state(), RecordTable::State::Browse);
}

// The editor is moved just below the middle of the panel, so the popup is placed its own height,
// 65 pixels, above it.
void TestAutoComplete::placedAboveInTheLowerHalf() {
    addBooks({"Schmidt, Eva"});
    DbEdit* ed = enter(QStringLiteral("Autor"));
    QVERIFY(ed && popup());
    ed->move(ed->x(), w_->editor()->Panel_dyn->height() / 2 + 1);
    type(ed, QStringLiteral("Schmi"));
    QVERIFY(popup()->isVisible());
    QCOMPARE(popup()->pos(), QPoint(ed->x(), ed->y() - 65));
}

// After the rebuild the popup object stays but holds no editor. Both of its handlers are then
// called to check that they show nothing, and the next editor entered becomes its editor.
void TestAutoComplete::editorFreedByATypeChange() {
    addBooks({"Schmidt, Eva"});
    DbEdit* ed = enter(QStringLiteral("Autor"));
    QVERIFY(ed && popup());
    type(ed, QStringLiteral("Schmi"));
    QVERIFY(popup()->isVisible());
    AutoComplete* kept = popup();
    w_->state().Main.cancel();
    w_->editor()->DokuTypWahl->setItemIndex(0); // another type rebuilds the editors
    QApplication::processEvents();
    QCOMPARE(popup(), kept);
    QVERIFY(!popup()->editor());
    QVERIFY(!popup()->isVisible());
    popup()->AutoCompleteClick(); // idle: nothing to take into
    popup()->EditOnChange();
    QVERIFY(!popup()->isVisible());
    // The next editor entered gets a popup of its own.
    DbEdit* again = enter(QStringLiteral("Autor"));
    QVERIFY(again && popup());
    QCOMPARE(popup()->editor(), again);
    type(again, QStringLiteral("Schmi"));
    QVERIFY(popup()->isVisible());
}

// Title has no completion, so entering it keeps the author's popup. Publisher replaces it, but the
// old popup only goes once the event loop has run. After that, the panel holds exactly one popup.
void TestAutoComplete::oneEditorOfARowKeepsThePopup() {
    addBooks({"Schmidt, Eva"});
    DbEdit* author = enter(QStringLiteral("Autor"));
    QVERIFY(author && popup());
    AutoComplete* kept = popup();
    QVERIFY(enter(QStringLiteral("Titel")));
    QCOMPARE(popup(), kept); // no completion for the title: the author's popup stays
    QCOMPARE(popup()->editor(), author);
    DbEdit* publisher = enter(QStringLiteral("Verlag"));
    QVERIFY(publisher);
    QApplication::processEvents(); // the author's popup goes once the event is over
    QVERIFY(popup() && popup() != kept);
    QCOMPARE(popup()->editor(), publisher);
    QCOMPARE(w_->editor()->Panel_dyn->findChildren<AutoComplete*>().size(), 1);
}

// The hint is asked for by sending a ToolTip help event straight to EditJahr. While the list
// shows, it must not arrive. Esc closes the list, and after that hints arrive again.
void TestAutoComplete::hintsWaitWhileThePopupShows() {
    addBooks({"Schmidt, Eva"});
    DbEdit* ed = enter(QStringLiteral("Autor"));
    QVERIFY(ed && popup());
    ToolTipCounter counter;
    w_->editor()->EditJahr->installEventFilter(&counter);
    auto askHint = [&] {
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), w_->editor()->EditJahr->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(w_->editor()->EditJahr, &help);
    };
    askHint();
    QCOMPARE(counter.count, 1);
    type(ed, QStringLiteral("Schmi"));
    askHint();
    QCOMPARE(counter.count, 1); // held back while the list shows
    QTest::keyClick(ed, Qt::Key_Escape);
    askHint();
    QCOMPARE(counter.count, 2);
}

// Keywords are split at "," and ";". Empty pieces are dropped, while a piece of only blanks is
// shown as an empty entry. After OK they are stored joined by ", " with a trailing blank, and an
// empty list stores an empty text.
void TestAutoComplete::pickerShowsTheSplitKeywords_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("storedAfterOk");
    QTest::newRow("both separators") << "Physik, Chemie; Optik" << QStringList{"Physik", "Chemie", "Optik"}
                                     << "Physik, Chemie, Optik ";
    QTest::newRow("empty pieces") << ",,Physik," << QStringList{"Physik"} << "Physik ";
    QTest::newRow("blank piece") << "Physik, , Optik" << QStringList{"Physik", "", "Optik"} << "Physik, , Optik ";
    QTest::newRow("no keywords") << "" << QStringList() << "";
}

// The shown record is k0. Its editor text is set before the picker opens. "all keywords" gathers
// the split keywords of every record.
void TestAutoComplete::pickerShowsTheSplitKeywords() {
    QFETCH(QString, text);
    QFETCH(QStringList, shown);
    QFETCH(QString, storedAfterOk);
    addBooks({}, {"Mathe; Physik", "Akustik"});
    w_->showPage(2);
    w_->editor()->EditSchlagworte->setText(text);
    const PickerRun run = runPicker([](Form_schlagworte&) {}, true);
    QCOMPARE(run.recordKeywords, shown);
    QCOMPARE(run.allKeywords, (QStringList{"Akustik", "Physik", "Mathe"}));
    QCOMPARE(w_->state().Main.asString(Fld::Schlagworte), storedAfterOk);
    QCOMPARE(w_->editor()->EditSchlagworte->text(), storedAfterOk);
    QCOMPARE(w_->state().Main.state(), RecordTable::State::Edit); // stored, not posted
}

// Works on record k2 ("Akustik"). Add, take and remove with nothing to act on change nothing.
// "Optik" is added twice, once by Enter and once by the button. Item 2 ("Mathe") is taken by the
// button and item 1 ("Physik") by a double-click. Removing item 0 drops "Akustik", which leaves
// the stored "Optik, Optik, Mathe, Physik ".
void TestAutoComplete::pickerButtons() {
    addBooks({}, {"Mathe; Physik", "Akustik"});
    w_->state().Main.next();
    w_->state().Main.next(); // the record with «Akustik»
    w_->showPage(2);
    QString caption;
    const PickerRun run = runPicker(
        [&](Form_schlagworte& dlg) {
            caption = dlg.windowTitle();
            auto* edit = dlg.findChild<QLineEdit*>(QStringLiteral("Edit1"));
            auto* mine = dlg.findChild<QListWidget*>(QStringLiteral("Schlagwortliste"));
            auto* all = dlg.findChild<QListWidget*>(QStringLiteral("Gesamtliste"));
            auto* add = dlg.findChild<QToolButton*>(QStringLiteral("BitBtn2"));
            auto* take = dlg.findChild<QToolButton*>(QStringLiteral("BitBtn1"));
            auto* remove = dlg.findChild<QToolButton*>(QStringLiteral("BitBtn4"));
            QTest::mouseClick(add, Qt::LeftButton);  // empty edit: nothing added
            QTest::mouseClick(take, Qt::LeftButton); // nothing chosen: nothing taken
            QTest::mouseClick(remove, Qt::LeftButton);
            QTest::keyClicks(edit, QStringLiteral("Optik"));
            QTest::keyClick(edit, Qt::Key_Return);  // adds, and the dialog stays
            QTest::mouseClick(add, Qt::LeftButton); // the same text again
            QTest::mouseClick(all->viewport(), Qt::LeftButton, {}, all->visualItemRect(all->item(2)).center());
            QTest::mouseClick(take, Qt::LeftButton);
            const QPoint second = all->visualItemRect(all->item(1)).center();
            QTest::mouseClick(all->viewport(), Qt::LeftButton, {}, second);
            QTest::mouseDClick(all->viewport(), Qt::LeftButton, {}, second);
            QTest::mouseClick(mine->viewport(), Qt::LeftButton, {}, mine->visualItemRect(mine->item(0)).center());
            QTest::mouseClick(remove, Qt::LeftButton);
        },
        true);
    QVERIFY(run.stayedOpen);
    QCOMPARE(caption, rs(rs_schlagworte));
    QCOMPARE(run.recordKeywords, QStringList{"Akustik"});
    QCOMPARE(w_->state().Main.asString(Fld::Schlagworte), QStringLiteral("Optik, Optik, Mathe, Physik "));
    QCOMPARE(w_->state().Main.state(), RecordTable::State::Edit);
}

// Runs twice: once closing by the close box alone, and once after Esc as well. Each time the added
// "Neu" must not be stored, the record stays in Browse, and no picker is left among the window's
// children.
void TestAutoComplete::pickerCloseBoxStoresNothing() {
    addBooks({}, {"Physik; Optik"});
    w_->state().Main.next();
    w_->showPage(2);
    for (const bool escape : {false, true}) {
        runPicker(
            [&](Form_schlagworte& dlg) {
                auto* edit = dlg.findChild<QLineEdit*>(QStringLiteral("Edit1"));
                QTest::keyClicks(edit, QStringLiteral("Neu"));
                QTest::keyClick(edit, Qt::Key_Return);
                if (escape) QTest::keyClick(&dlg, Qt::Key_Escape);
            },
            false);
        QCOMPARE(w_->state().Main.asString(Fld::Schlagworte), QStringLiteral("Physik; Optik"));
        QCOMPARE(w_->editor()->EditSchlagworte->text(), QStringLiteral("Physik; Optik"));
        QCOMPARE(w_->state().Main.state(), RecordTable::State::Browse);
        QVERIFY(!w_->findChild<Form_schlagworte*>()); // freed after use
    }
}

// The test relies on the click on SchlagwortButton not returning until the picker closes. The
// zero-delay timer is expected to fire inside the picker's own event loop. If some other modal
// window is active instead, it is closed so the test cannot hang, and ran stays false.
PickerRun TestAutoComplete::runPicker(const std::function<void(Form_schlagworte&)>& step, bool accept) {
    PickerRun run;
    bool ran = false;
    QTimer::singleShot(0, w_.get(), [&] {
        auto* dlg = qobject_cast<Form_schlagworte*>(QApplication::activeModalWidget());
        if (!dlg) {
            if (QWidget* other = QApplication::activeModalWidget()) other->close();
            return;
        }
        ran = true;
        auto texts = [](QListWidget* list) {
            QStringList out;
            for (int i = 0; i < list->count(); ++i)
                out << list->item(i)->text();
            return out;
        };
        run.recordKeywords = texts(dlg->findChild<QListWidget*>(QStringLiteral("Schlagwortliste")));
        run.allKeywords = texts(dlg->findChild<QListWidget*>(QStringLiteral("Gesamtliste")));
        step(*dlg);
        run.stayedOpen = dlg->isVisible();
        // The step may already have closed the dialog, for example by Esc. In that case it is not
        // closed a second time.
        if (!dlg->isVisible()) return;
        if (accept)
            QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("BitBtn3")), Qt::LeftButton);
        else
            dlg->close(); // the window's close box
    });
    QTest::mouseClick(w_->editor()->SchlagwortButton, Qt::LeftButton);
    if (!ran) qWarning("the keyword picker did not open");
    return run;
}

QTEST_MAIN(TestAutoComplete)
#include "test_autocomplete.moc"
