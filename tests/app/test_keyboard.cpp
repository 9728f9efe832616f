#include "choicebox.h"
#include "dateedit.h"
#include "dbedit.h"
#include "editorroom.h"
#include "entrytypes.h"
#include "languageroom.h"
#include "radiogroup.h"
#include "recordfields.h"
#include "recordgrid.h"
#include "resourcestrings.h"
#include "ribbon.h"
#include "statusbar.h"
#include "windowtest.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

// The window by keyboard alone, as a user without a mouse and a screen reader meet it: where Tab and Shift+Tab go,
// the page keys, the ribbon's keys, and the names and roles a screen reader is told.
class TestKeyboard : public WindowTest {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void tabRunsThroughThePageBothWays_data();
    void tabRunsThroughThePageBothWays();
    void fromTheStartTabReachesTheAuthor();
    void gridLetsTabGo();
    void dateEditorLetsTabGo_data();
    void dateEditorLetsTabGo();
    void radioGroupIsReachedWithoutAChoice();
    void pageKeysFocusThePagesFirstEditor();
    void ribbonByKeyboard();
    void ribbonCommandsByKeyboard();
    void ribbonMenuAndSwitchByKeyboard();
    void statusLineAndEditorsOnTheAccessibilityBus();
    void languageItemsAreNamed();

private:
    void activate();
    // Puts the focus on a control and waits until it has it.
    void focus(QWidget* w);
    // Presses a key where the focus is.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // What Tab (or Shift+Tab) reaches from the focus, step by step, until it comes back (at most 80 steps).
    QStringList walk(bool forward);
    static QString describe(const QWidget* w);
    QWidget* focused() const { return QApplication::focusWidget(); }
};

void TestKeyboard::init() {
    openWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w_.get()));
    activate();
}

void TestKeyboard::cleanup() {
    w_->state().IsClosing = true;
    closeWindow();
}

void TestKeyboard::activate() {
    w_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w_.get()));
}

void TestKeyboard::focus(QWidget* w) {
    w->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(focused(), w);
}

void TestKeyboard::press(int key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(focused(), Qt::Key(key), modifiers);
}

QString TestKeyboard::describe(const QWidget* w) {
    if (!w) return QStringLiteral("(none)");
    if (auto* b = qobject_cast<const QAbstractButton*>(w); b && b->objectName().isEmpty()) return b->text();
    if (qobject_cast<const QTabBar*>(w)) return QStringLiteral("page tabs");
    return w->objectName();
}

QStringList TestKeyboard::walk(bool forward) {
    QStringList seen;
    QWidget* start = focused();
    for (int i = 0; i < 80; ++i) {
        press(forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
        seen << describe(focused());
        if (focused() == start) break;
    }
    return seen;
}

// One chain in reading order per page, the same both ways: the filter row, the page tabs, the page's editors
// (the type's first on page "Basis"), the grid, and round to the filter again.
void TestKeyboard::tabRunsThroughThePageBothWays_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("editors");
    QTest::newRow("Basis, type book") << 0 << QStringList{"Buch",      "Ed0",          "Ed1",
                                                          "Ed2",       "Ed3",          "Ed4",
                                                          "Ed5",       "Ed6",          "Ed7",
                                                          "Ed8",       "Comb9",        "BtEditKuerzel",
                                                          "EditJahr",  "ComboSprache", "EditAblagecode",
                                                          "EditNotiz", "EditURL",      "BtEditURL",
                                                          "Tabelle"};
    // ISSN is not an identifier of books: it is disabled and left out.
    QTest::newRow("Erweitert") << 1
                               << QStringList{"EditISBN",
                                              "BtISBN",
                                              "BtAmazon",
                                              "EditEAN",
                                              "EditPreis",
                                              "Auswahl_Datum",
                                              "CBKreuzref",
                                              "erworben",
                                              "StatusReset",
                                              "TITrackBar1",
                                              "AuswahlKat",
                                              "EditTitelzusatz",
                                              "EditBuchtitelzusatz",
                                              "EditKurzautor",
                                              "EditKurztitel",
                                              "EditSonderausgabe",
                                              "EditTextausgabe",
                                              "EditWiezitiert",
                                              "CBGender",
                                              "Tabelle"};
    QTest::newRow("Inhalt") << 2
                            << QStringList{"RichMemo1", "EditSchlagworte", "SchlagwortButton", "DBMemo1", "Tabelle"};
    QTest::newRow("Benutzerdefiniert") << 3 << QStringList{"BtNeuesFeld", "BtFeldLoeschen", "Tabelle"};
    // The template page hides the grid.
    QTest::newRow("Formatvorlage") << 4 << QStringList{"RadioButton1", "Feldliste",        "BitAuswahlFelder",
                                                       "Reihenfolge",  "BitNachOben",      "BitNachUnten",
                                                       "BitLoeschen",  "EditFuellzeichen", "BitFuellzeichen"};
}

void TestKeyboard::tabRunsThroughThePageBothWays() {
    QFETCH(int, page);
    QFETCH(QStringList, editors);
    w_->editor()->DokuTypWahl->setItemIndex(1);
    w_->showPage(page);
    focus(w_->filter()->FilterEdit);
    const QStringList forward = QStringList{"CBFilterfeld", "page tabs"} + editors + QStringList{"FilterEdit"};
    QCOMPARE(walk(true), forward);
    QStringList backward = forward;
    std::reverse(backward.begin(), backward.end());
    backward.removeFirst();
    backward << "FilterEdit";
    QCOMPARE(walk(false), backward);
}

// From the start (the focus on the page tabs) Tab alone reaches the type choice, and once a type is chosen, its
// editors: the chain is built anew with them.
void TestKeyboard::fromTheStartTabReachesTheAuthor() {
    QCOMPARE(focused(), static_cast<QWidget*>(w_->KPageControl->tabBar()));
    press(Qt::Key_Tab);
    QCOMPARE(describe(focused()), QStringLiteral("Artikel")); // no type chosen yet: the group's first item
    press(Qt::Key_Down);
    QCOMPARE(describe(focused()), QStringLiteral("Buch"));
    press(Qt::Key_Space);
    QCOMPARE(w_->state().Main.asString(Fld::Typ), QStringLiteral("book"));
    press(Qt::Key_Tab);
    QCOMPARE(focused()->objectName(), QStringLiteral("Ed0"));
    QCOMPARE(dynamic_cast<DataAware*>(focused())->dataField(), QStringLiteral("Autor"));
    // Another type: its own editors are in the chain, every one of them.
    focus(w_->editor()->DokuTypWahl->tabStop());
    press(Qt::Key_Down); // "Buch" is chosen, so the arrow chooses the next item
    QCOMPARE(w_->state().Main.asString(Fld::Typ), QString::fromLatin1(EntryTypeNames[2]));
    QStringList fields;
    for (press(Qt::Key_Tab); focused()->parentWidget() == w_->editor()->Panel_dyn; press(Qt::Key_Tab))
        fields << dynamic_cast<DataAware*>(focused())->dataField();
    QStringList expected;
    for (int field : EntryTypeEditorFields(2))
        expected << StandardFieldName(field);
    expected << QStringLiteral("Monat");
    QCOMPARE(fields.size(), expected.size());
    QCOMPARE(QSet<QString>(fields.begin(), fields.end()), QSet<QString>(expected.begin(), expected.end()));
    QCOMPARE(focused()->objectName(), QStringLiteral("BtEditKuerzel"));
}

// Tab and Shift+Tab leave the grid; the arrow keys move between its cells and records.
void TestKeyboard::gridLetsTabGo() {
    addRecordsDetached(3, [](RecordTable& t, int i) { t.setAsString(Fld::Kuerzel, QStringLiteral("k%1").arg(i)); });
    w_->state().Main.first();
    RecordGrid* g = w_->Tabelle;
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 0)).center());
    QCOMPARE(focused(), static_cast<QWidget*>(g));
    const int column = g->currentIndex().column();
    press(Qt::Key_Right);
    QVERIFY(g->currentIndex().column() != column);
    press(Qt::Key_Down);
    QCOMPARE(w_->state().Main.recNo(), 2);
    press(Qt::Key_Tab);
    QCOMPARE(focused(), static_cast<QWidget*>(w_->filter()->FilterEdit));
    focus(g);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focused(), static_cast<QWidget*>(w_->editor()->BtEditURL));
    QCOMPARE(w_->state().Main.recNo(), 2);
}

// The acquisition date keeps Tab neither empty nor with a date; the arrow keys move between its parts.
void TestKeyboard::dateEditorLetsTabGo_data() {
    QTest::addColumn<QDate>("date");
    QTest::newRow("empty") << QDate();
    QTest::newRow("a date") << QDate(2019, 5, 1);
}

void TestKeyboard::dateEditorLetsTabGo() {
    QFETCH(QDate, date);
    w_->showPage(1);
    w_->extended()->Auswahl_Datum->showDate(date);
    focus(w_->extended()->Auswahl_Datum);
    press(Qt::Key_Tab);
    QCOMPARE(focused(), static_cast<QWidget*>(w_->extended()->CBKreuzref));
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focused(), static_cast<QWidget*>(w_->extended()->Auswahl_Datum));
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focused(), static_cast<QWidget*>(w_->extended()->EditPreis));
}

// Tab stops at a radio group whether or not one of its items is chosen: at the chosen item, else at the first,
// or at the one the arrow keys moved to.
void TestKeyboard::radioGroupIsReachedWithoutAChoice() {
    w_->showPage(1);
    QCOMPARE(w_->extended()->StatusGroup->itemIndex(), -1);
    focus(w_->extended()->CBKreuzref);
    press(Qt::Key_Tab);
    QCOMPARE(describe(focused()), QStringLiteral("erworben"));
    press(Qt::Key_Down);
    QCOMPARE(describe(focused()), QStringLiteral("bestellt"));
    QCOMPARE(w_->extended()->StatusGroup->itemIndex(), -1); // moving does not choose
    press(Qt::Key_Tab);
    QCOMPARE(focused(), static_cast<QWidget*>(w_->extended()->StatusReset));
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(describe(focused()), QStringLiteral("bestellt"));
    w_->extended()->StatusGroup->setItemIndex(2);
    focus(w_->extended()->CBKreuzref);
    press(Qt::Key_Tab);
    QCOMPARE(describe(focused()), QStringLiteral("verliehen"));
    w_->extended()->StatusGroup->setItemIndex(-1);
    focus(w_->extended()->StatusReset);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(describe(focused()), QStringLiteral("erworben"));
}

// Ctrl+Right and Ctrl+Left turn the page and put the focus into its first editor, where they go on working.
void TestKeyboard::pageKeysFocusThePagesFirstEditor() {
    w_->editor()->DokuTypWahl->setItemIndex(1);
    focus(w_->editor()->EditJahr);
    const QStringList firstEditors{"Buch", "EditISBN", "RichMemo1", "BtNeuesFeld", "RadioButton1"};
    for (int page = 1; page <= 4; ++page) {
        press(Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(w_->currentPage(), page);
        QTRY_COMPARE(describe(focused()), firstEditors[page]);
    }
    press(Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(w_->currentPage(), 4);
    for (int page = 3; page >= 0; --page) {
        press(Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(w_->currentPage(), page);
        QTRY_COMPARE(describe(focused()), firstEditors[page]);
    }
    press(Qt::Key_Left, Qt::ControlModifier);
    QCOMPARE(w_->currentPage(), 0);
}

// F10 or Alt alone take the focus to the ribbon's tabs; the arrows move between tabs and into a tab's buttons and
// among them; Esc, F10 or Alt go back to where the focus was.
void TestKeyboard::ribbonByKeyboard() {
    Ribbon* ribbon = w_->SpkToolbar1;
    w_->editor()->DokuTypWahl->setItemIndex(1);
    focus(w_->editor()->EditJahr);
    press(Qt::Key_F10);
    QCOMPARE(focused(), static_cast<QWidget*>(ribbon));
    QCOMPARE(ribbon->focusedTab(), 0);
    press(Qt::Key_Escape);
    QCOMPARE(focused(), static_cast<QWidget*>(w_->editor()->EditJahr));
    QVERIFY(!ribbon->inKeyboardMode());
    // Alt pressed and released alone, twice.
    for (int round = 0; round < 2; ++round) {
        QTest::keyPress(focused(), Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(focused(), Qt::Key_Alt, Qt::NoModifier);
        QCOMPARE(focused(), round == 0 ? static_cast<QWidget*>(ribbon) : static_cast<QWidget*>(w_->editor()->EditJahr));
    }
    // Alt with another key is no way to the ribbon: Alt+Right goes to the next record.
    QTest::keyPress(focused(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyClick(focused(), Qt::Key_Right, Qt::AltModifier);
    QTest::keyRelease(focused(), Qt::Key_Alt, Qt::NoModifier);
    QCOMPARE(focused(), static_cast<QWidget*>(w_->editor()->EditJahr));

    press(Qt::Key_F10);
    press(Qt::Key_Right);
    QCOMPARE(ribbon->currentTab(), 1);
    QCOMPARE(ribbon->focusedTab(), 1);
    press(Qt::Key_Down);
    QCOMPARE(describe(focused()), QStringLiteral("ExportNachBibTeX"));
    press(Qt::Key_Right);
    QCOMPARE(describe(focused()), QStringLiteral("WordXML"));
    press(Qt::Key_Left);
    press(Qt::Key_Left); // round to the tab's last item
    QCOMPARE(describe(focused()), QStringLiteral("BtZuruecksetzen"));
    press(Qt::Key_Up);
    QCOMPARE(focused(), static_cast<QWidget*>(ribbon));
    press(Qt::Key_Left);
    QCOMPARE(ribbon->currentTab(), 0);
    // The small buttons of a pane stand one above the other.
    press(Qt::Key_Down);
    for (int i = 0; i < 5; ++i)
        press(Qt::Key_Right);
    QCOMPARE(describe(focused()), QStringLiteral("Duplikate_Entfernen"));
    press(Qt::Key_Down);
    QCOMPARE(describe(focused()), QStringLiteral("Alles_loeschen"));
    press(Qt::Key_Up);
    QCOMPARE(describe(focused()), QStringLiteral("Duplikate_Entfernen"));
    press(Qt::Key_F10);
    QCOMPARE(focused(), static_cast<QWidget*>(w_->editor()->EditJahr));
    // The ribbon is not in the Tab chain.
    for (QWidget* w = w_->editor()->EditJahr->nextInFocusChain(); w != w_->editor()->EditJahr;
         w = w->nextInFocusChain())
        QVERIFY2(!ribbon->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus), qPrintable(w->objectName()));
}

// Enter or Space runs a button as from the place the user came from; the focus goes back there.
void TestKeyboard::ribbonCommandsByKeyboard() {
    addRecordsDetached(2, [](RecordTable& t, int i) {
        t.setAsString(Fld::Kuerzel, QStringLiteral("k%1").arg(i));
        t.setAsString(Fld::Typ, QStringLiteral("book"));
    });
    w_->state().Main.first();
    w_->showCurrentRecord();
    focus(w_->editor()->EditJahr);
    press(Qt::Key_F10);
    press(Qt::Key_Down);
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Right);
    QCOMPARE(describe(focused()), QStringLiteral("NaechsterDatensatz"));
    press(Qt::Key_Return);
    QCOMPARE(w_->state().Main.recNo(), 2);
    QCOMPARE(focused(), static_cast<QWidget*>(w_->editor()->EditJahr));
    QVERIFY(!w_->SpkToolbar1->inKeyboardMode());
    press(Qt::Key_F10);
    press(Qt::Key_Down);
    QCOMPARE(describe(focused()), QStringLiteral("NeuerDatensatz"));
    press(Qt::Key_Space);
    QCOMPARE(w_->state().Main.state(), RecordTable::State::Insert);
    QCOMPARE(focused(), static_cast<QWidget*>(w_->editor()->EditJahr));
}

// A menu button opens its menu with the first item active; a chosen item ends the visit; a check box is switched
// and keeps the focus.
void TestKeyboard::ribbonMenuAndSwitchByKeyboard() {
    focus(w_->editor()->EditJahr);
    press(Qt::Key_F10);
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Right);
    QCOMPARE(w_->SpkToolbar1->currentTab(), 3);
    press(Qt::Key_Down);
    QCOMPARE(describe(focused()), QStringLiteral("SprachenauswahlButton"));
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Right);
    QCOMPARE(describe(focused()), QStringLiteral("Sounds"));
    const bool sounds = w_->language()->Sounds->isChecked();
    press(Qt::Key_Space);
    QCOMPARE(w_->language()->Sounds->isChecked(), !sounds);
    QCOMPARE(describe(focused()), QStringLiteral("Sounds"));
    press(Qt::Key_Home);
    QCOMPARE(describe(focused()), QStringLiteral("SprachenauswahlButton"));
    press(Qt::Key_Return);
    QTRY_VERIFY(w_->language()->DropSprachen->isVisible());
    QCOMPARE(w_->language()->DropSprachen->activeAction()->objectName(), QStringLiteral("Deutsch"));
    QTest::keyClick(w_->language()->DropSprachen, Qt::Key_Down);
    QTest::keyClick(w_->language()->DropSprachen, Qt::Key_Return);
    QTRY_VERIFY(!w_->language()->DropSprachen->isVisible());
    QCOMPARE(w_->state().LanguageCode, QStringLiteral("en"));
    // The window's focus is back in the editor (the desktop makes the window active again after the menu).
    QTRY_COMPARE(w_->focusWidget(), static_cast<QWidget*>(w_->editor()->EditJahr));
    QVERIFY(!w_->SpkToolbar1->inKeyboardMode());
    // Opened again, the menu starts on the language in force; Esc closes it and leaves the focus on its button.
    activate();
    focus(w_->editor()->EditJahr);
    press(Qt::Key_F10);
    press(Qt::Key_Down);
    QCOMPARE(describe(focused()), QStringLiteral("SprachenauswahlButton"));
    press(Qt::Key_Space);
    QTRY_VERIFY(w_->language()->DropSprachen->isVisible());
    QCOMPARE(w_->language()->DropSprachen->activeAction()->objectName(), QStringLiteral("Englisch"));
    QTest::keyClick(w_->language()->DropSprachen, Qt::Key_Escape);
    QTRY_VERIFY(!w_->language()->DropSprachen->isVisible());
    QVERIFY(w_->SpkToolbar1->inKeyboardMode());
    QCOMPARE(w_->state().LanguageCode, QStringLiteral("en"));
}

// The status line and the editors are on the accessibility bus: the status line with its panels, each editor named
// by its label.
void TestKeyboard::statusLineAndEditorsOnTheAccessibilityBus() {
    w_->editor()->DokuTypWahl->setItemIndex(1);
    QAccessibleInterface* status = QAccessible::queryAccessibleInterface(w_->StatusBar1);
    QVERIFY(status);
    QCOMPARE(status->role(), QAccessible::StatusBar);
    QCOMPARE(status->text(QAccessible::Name), QStringLiteral("Statuszeile"));
    QVERIFY(status->childCount() >= 3);
    QCOMPARE(status->child(0)->role(), QAccessible::StaticText);
    QCOMPARE(status->child(0)->text(QAccessible::Name), QStringLiteral("Datensatz 1/1"));
    QCOMPARE(status->child(1)->text(QAccessible::Name), QStringLiteral("Nicht gefiltert"));
    QCOMPARE(status->indexOfChild(status->child(1)), 1);
    QCOMPARE(status->child(1)->parent(), status);
    QVERIFY(status->child(0)->rect().isValid());

    const auto nameOf = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name); };
    QCOMPARE(nameOf(w_->editor()->EditJahr), QStringLiteral("Jahr"));
    QCOMPARE(nameOf(w_->editor()->Panel_dyn->findChild<QWidget*>(QStringLiteral("Ed0"))), QStringLiteral("Autor(en)"));
    QCOMPARE(nameOf(w_->extended()->Auswahl_Datum), QStringLiteral("Erwerbsdatum"));
    QCOMPARE(nameOf(w_->editor()->BtEditKuerzel), QStringLiteral("Kürzel bearbeiten"));
    w_->language()->switchLanguage(QStringLiteral("en"));
    QCOMPARE(status->text(QAccessible::Name), QStringLiteral("Status line"));
    QCOMPARE(status->child(0)->text(QAccessible::Name), QStringLiteral("Record 1/1"));
    QCOMPARE(nameOf(w_->editor()->EditJahr), QStringLiteral("Year"));
}

// The language items carry their languages' names: a screen reader reads "Deutsch", "English".
void TestKeyboard::languageItemsAreNamed() {
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(w_->language()->DropSprachen);
    QVERIFY(menu);
    QStringList names;
    for (int i = 0; i < menu->childCount(); ++i)
        names << menu->child(i)->text(QAccessible::Name);
    QCOMPARE(names, (QStringList{"Deutsch", "English", "Français", "Español"}));
}

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
